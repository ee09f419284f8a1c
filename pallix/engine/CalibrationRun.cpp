// The beta calibration: at each diffuser distance d, N photons in one chunk; the
// detected fraction P of the LED's energy gives W(d) = P (pi / diffuserAlbedo) / cos(theta_d),
// with theta_d between the face normal and the line from the detector centre to the
// axis point at distance d.

#include <cmath>
#include <numbers>

#include "pallix/engine/ChannelTally.h"
#include "pallix/engine/DetectorEstimator.h"
#include "pallix/engine/ParallelTracing.h"
#include "pallix/engine/PhotonLoops.h"
#include "pallix/engine/RunPlan.h"
#include "pallix/engine/RunSetup.h"
#include "pallix/engine/RunValidation.h"
#include "pallix/engine/Runs.h"
#include "pallix/engine/WeightingFunction.h"

namespace pallix {

CalibrationResult runCalibration(const RunSettings& settings, const RunContext& context) {
  if (const auto refusal = checkCalibration(settings)) throw RunRefused(*refusal);

  const Control& c = settings.control;
  const std::int64_t N = c.Nphoton;
  const std::int64_t n = valueCount(c.startDiffuser, c.endDiffuser, c.intervalDiffuser);
  // The detector centre lies 0.1 x BcenterSensorSliderValue cm off the axis.
  const double detectorOffset = 0.1 * c.BcenterSensorSliderValue;
  CalibrationResult result;
  result.photons = N;
  for (std::int64_t i = 0; i < n; ++i) {
    const double d = seriesValue(c.startDiffuser, c.endDiffuser, c.intervalDiffuser, i);
    const CalibrationSetup setup = initializeForBetaCalibration(c, d);
    ChannelTally tally(setup.betaSensor);
    traceChunks(
        1, N, settings.seed, {StreamMode::Calibration, static_cast<std::uint64_t>(i), 0}, context,
        setup.betaSensor,
        [&setup, localEstimate = c.estimatorType == kLocalEstimate](std::int64_t count, PallixSensor& sensor,
                                                                    Photon& photon, Random& rng, StopPoll stop) {
          if (localEstimate)
            runForBetaCalibrationLocalEstimate(count, sensor, setup.betaLED, setup.betaCalibrationHousing,
                                               setup.betaCalibrationHousing.getHeight(), setup.minWeight,
                                               photon, rng, stop);
          else
            runForBetaCalibration(count, sensor, setup.betaLED, setup.betaCalibrationHousing, setup.minWeight,
                                  photon, rng, stop);
        },
        [&tally](std::int64_t, int, SubChunkTally<PallixSensor>&& part) { tally.add(part); });

    const Estimate P = tally.weightPerPhoton(N);
    const double cosThetaD = d / std::sqrt(d * d + detectorOffset * detectorOffset);
    const double scale = (std::numbers::pi / c.diffuserAlbedo) / cosThetaD;
    CalibrationPoint& point = result.points.emplace_back();
    point.distance = d;
    point.W = {P.value * (std::numbers::pi / c.diffuserAlbedo) / cosThetaD, P.error * scale, P.varianceOfVariance,
               P.replicas};
    point.relative = P.value / cosThetaD;
    point.captured = tally.detector.getEventCount();
    context.reportProgress(calibrationProgress(i, n), MAXIMUM);
  }
  // A table the weighting reader would refuse replaces no weighting file.
  if (const auto refusal = checkWeightingTable(result.weightingTable()))
    throw RunRefused("The calibration gives no usable weighting table (" + *refusal +
                     "); the weighting file is left as it was.");
  return result;
}

}  // namespace pallix
