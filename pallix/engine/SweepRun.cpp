// A w0 sweep: for each selected channel (a first) and each w0 value, a medium run of N
// photons in one chunk, in water with that w0 and fresh objects.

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

SweepResult runSweep(const RunSettings& settings, const WeightingInput& weighting, const RunContext& context,
                     HomogeneousWater water) {
  // A refusal is thrown before any object is set up or any photon traced, so a refused sweep
  // leaves no partial result.
  if (const auto refusal = checkMediumRun(RunMode::Sweep, settings, weighting, water, context.warning))
    throw RunRefused(*refusal);

  const Control& c = settings.control;
  const std::int64_t N = c.Nphoton;
  const std::int64_t n = valueCount(c.startw0, c.endw0, c.intervalw0);
  // The progress denominator: with both channels selected and n = 9 w0 values, totalRuns is 18.
  const std::int64_t totalRuns = n * ((settings.channelA ? 1 : 0) + (settings.channelBeta ? 1 : 0));
  std::int64_t runsDone = 0;

  SweepResult result;
  result.c = c.c;
  result.photons = N;
  result.hasA = settings.channelA;
  result.hasBeta = settings.channelBeta;
  result.nMaxScat = c.nMaxScat;
  result.isCutoffRoulette = c.isCutoffRoulette;
  // The point of w0 value i, made when its first channel is traced: the memory of a
  // sweep grows with the points traced, never with the points still to come.
  const auto pointAt = [&](std::int64_t i) -> SweepPoint& {
    const auto index = static_cast<std::size_t>(i);
    // A point is appended only when i equals the current size, so i must never exceed it. Both
    // channel loops run i upwards from 0: the a loop creates each point, and the beta loop then
    // finds it, or creates it when a was not selected.
    if (index == result.points.size()) result.points.emplace_back().w0 = seriesValue(c.startw0, c.endw0, c.intervalw0, i);
    return result.points[index];
  };

  // One sweep step: the settings with this w0, fresh objects, all N photons in one chunk.
  const auto traceStep = [&](std::int64_t i, int channel) {
    // Each step works on its own copies of the settings and the water, so no step's w0 or water
    // state carries into the next.
    Control step = c;
    step.w0 = pointAt(i).w0;
    HomogeneousWater stepWater = water;
    const MediumRunSetup setup = initializePallix(step, stepWater, context.warning);
    const PallixSensor& sensor = channel == 0 ? setup.aSensor : setup.betaSensor;
    const PallixLEDSource& led = channel == 0 ? setup.aLED : setup.betaLED;
    ChannelTally tally(sensor);
    const bool localEstimate = c.estimatorType == kLocalEstimate;
    // The lambda is generic, so it can take whichever housing the channel uses.
    const auto trace = [&](const auto& housing) {
      // All N photons go in one chunk. The stream key carries the sweep mode, the w0 index and the
      // channel, so each (i, channel) step is told apart under the same seed.
      traceChunks(
          1, N, settings.seed,
          {StreamMode::Sweep, static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(channel)}, context,
          sensor,
          [&](std::int64_t count, PallixSensor& part, Photon& photon, Random& rng, StopPoll stop) {
            if (localEstimate)
              runPallixLocalEstimate(count, part, led, housing, stepWater, setup.limits,
                                     localEstimateGeometry(housing), photon, rng, stop);
            else
              runPallix(count, part, led, housing, stepWater, setup.limits, photon, rng, stop);
          },
          [&tally](std::int64_t, int, SubChunkTally<PallixSensor>&& part) { tally.add(part); });
    };
    if (channel == 0)
      trace(setup.aHousing);
    else
      trace(setup.betaHousing);
    // runsDone counts the finished steps of both channels, so progress goes to totalRuns across
    // the two loops.
    context.reportProgress(sweepProgress(++runsDone, totalRuns), MAXIMUM);
    return tally;
  };

  if (settings.channelA) {
    for (std::int64_t i = 0; i < n; ++i) {
      const ChannelTally tally = traceStep(i, 0);
      const Attenuation attenuation = aChannelAttenuation(tally, N, *settings.k, c.aHeight);
      SweepPoint& point = pointAt(i);
      point.E = attenuation.E;
      point.K = attenuation.K;
      point.aCaptured = tally.detector.getEventCount();
      // The cutoff loss is scaled by 1 / (N k), the same normalisation as the a channel's photon
      // count times k.
      point.aCutoff = tally.cutoffLoss(1.0 / (static_cast<double>(N) * *settings.k));
    }
  }
  if (settings.channelBeta) {
    // The weighting is chosen only when beta is selected, after every a step has run. A refusal
    // here throws away the a points already traced, because result is never returned.
    const WeightingDecision decision = chooseWeighting(weighting, c, context.warning);
    if (decision.refusal) throw RunRefused(weightingRefusal(decision));
    if (!decision.choice.note.empty()) context.note(decision.choice.note);
    result.weighting = decision.choice;
    const double integral = decision.choice.weighting.weightingIntegral();
    for (std::int64_t i = 0; i < n; ++i) {
      const ChannelTally tally = traceStep(i, 1);
      const Estimate P = tally.weightPerPhoton(N);
      SweepPoint& point = pointAt(i);
      // The value and the error of beta are the weight per photon divided by the attenuated
      // weighting integral; the variance of variance and the replica count pass through unchanged.
      point.beta = {P.value / integral, P.error / integral, P.varianceOfVariance, P.replicas};
      point.betaCaptured = tally.detector.getEventCount();
      // The cutoff loss is normalised the same way as beta, by 1 / (N × integral).
      point.betaCutoff = tally.cutoffLoss(1.0 / (static_cast<double>(N) * integral));
    }
  }
  return result;
}

}  // namespace pallix
