// A single medium run: the a channel in chunks, then the beta channel in repetitions
// (RunPlan.h), both in the same water.
//
// The a channel's chunks all add to one tally: E and K from the whole weight. Each beta
// repetition starts from a zero weight (its count keeps growing): its P = weight / photons
// per repetition gives beta = P / weighting integral, and the run's beta is the mean of
// the repetitions'; its standard error comes from all the repetitions' sub-chunks.

#include <numbers>

#include "pallix/engine/AChannelAttenuation.h"
#include "pallix/engine/ChannelTally.h"
#include "pallix/engine/DetectorEstimator.h"
#include "pallix/engine/ParallelTracing.h"
#include "pallix/engine/PhotonLoops.h"
#include "pallix/engine/RunPlan.h"
#include "pallix/engine/RunSetup.h"
#include "pallix/engine/RunValidation.h"
#include "pallix/engine/Runs.h"

namespace pallix {
namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

SingleRunResult runSingle(const RunSettings& settings, const WeightingInput& weighting,
                          const RunContext& context, HomogeneousWater water,
                          const std::function<void(const AChannelResult&)>& aChannelDone) {
  if (const auto refusal = checkMediumRun(RunMode::Single, settings, weighting, water, context.warning))
    throw RunRefused(*refusal);

  const Control& c = settings.control;
  const std::int64_t N = c.Nphoton;
  const SingleRunPlan plan = planSingleRun(settings.channelA, settings.channelBeta, c.betaRepetition, N);
  const MediumRunSetup setup = initializePallix(c, water, context.warning);
  const bool localEstimate = c.estimatorType == kLocalEstimate;
  SingleRunResult result;
  result.nMaxScat = c.nMaxScat;
  result.isCutoffRoulette = c.isCutoffRoulette;

  if (plan.a.chunks > 0) {
    ChannelTally tally(setup.aSensor);
    traceChunks(
        plan.a.chunks, plan.a.photonsPerChunk, settings.seed, {StreamMode::Single, 0, 0}, context,
        setup.aSensor,
        [&setup, &water, localEstimate](std::int64_t n, PallixSensor& sensor, Photon& photon, Random& rng, StopPoll stop) {
          if (localEstimate)
            runPallixLocalEstimate(n, sensor, setup.aLED, setup.aHousing, water, setup.limits,
                                   localEstimateGeometry(setup.aHousing), photon, rng, stop);
          else
            runPallix(n, sensor, setup.aLED, setup.aHousing, water, setup.limits, photon, rng, stop);
        },
        [&](std::int64_t chunk, int j, SubChunkTally<PallixSensor>&& part) {
          tally.add(part);
          if (j == kSubChunks - 1) context.reportProgress(plan.aProgress(static_cast<int>(chunk)), MAXIMUM);
        });
    const Attenuation attenuation = aChannelAttenuation(tally, N, *settings.k, c.aHeight);
    result.a = AChannelResult{attenuation.E, attenuation.K, N, tally.detector.getEventCount(),
                              tally.cutoffLoss(1.0 / (static_cast<double>(N) * *settings.k))};
    if (aChannelDone) aChannelDone(*result.a);
  }

  if (plan.beta.chunks > 0) {
    const WeightingDecision decision = chooseWeighting(weighting, c, context.warning);
    if (decision.refusal) throw RunRefused(weightingRefusal(decision));
    if (!decision.choice.note.empty()) context.note(decision.choice.note);
    const double integral = decision.choice.weighting.weightingIntegral();

    BetaChannelResult& beta = result.beta.emplace();
    beta.weighting = decision.choice;
    beta.photons = N;
    ChannelTally tally(setup.betaSensor);
    const double perRepetition = static_cast<double>(plan.beta.photonsPerChunk);
    double sum = 0.0;
    traceChunks(
        plan.beta.chunks, plan.beta.photonsPerChunk, settings.seed, {StreamMode::Single, 1, 0}, context,
        setup.betaSensor,
        [&setup, &water, localEstimate](std::int64_t n, PallixSensor& sensor, Photon& photon, Random& rng, StopPoll stop) {
          if (localEstimate)
            runPallixLocalEstimate(n, sensor, setup.betaLED, setup.betaHousing, water, setup.limits,
                                   localEstimateGeometry(setup.betaHousing), photon, rng, stop);
          else
            runPallix(n, sensor, setup.betaLED, setup.betaHousing, water, setup.limits, photon, rng, stop);
        },
        [&](std::int64_t chunk, int j, SubChunkTally<PallixSensor>&& part) {
          tally.add(part);
          if (j != kSubChunks - 1) return;
          context.reportProgress(plan.betaProgress(static_cast<int>(chunk)), MAXIMUM);
          beta.relativeScattering = tally.detector.getWeight() / perRepetition;
          tally.detector.setWeight(0.0);
          const double value = beta.relativeScattering / integral;
          beta.repetitions.push_back(value);
          sum += value;
        });
    // Every repetition traces the same photons: the mean of their beta is the run's
    // weight per photon over the integral, whose error the sub-chunks give.
    beta.beta = {sum / plan.beta.chunks, tally.statistics.standardError() / integral,
                 tally.statistics.varianceOfVariance(), static_cast<double>(tally.statistics.chunks())};
    beta.captured = tally.detector.getEventCount();
    beta.cutoff = tally.cutoffLoss(1.0 / (tally.statistics.photons() * integral));
    // beta of the phase function itself: p(theta) [1/sr] x b, with b = c w0 [1/m].
    const double b = c.c * c.w0;
    beta.vsf = water.getPF(radians(140.0)) * b;
    for (int angle = 124; angle <= 144; angle += 2)
      beta.vsfByAngle.push_back({angle, water.getPF(radians(angle)) * b});
  }
  return result;
}

}  // namespace pallix
