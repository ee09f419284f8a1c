#pragma once
// One channel's detector tally over a run, with the spread that gives its standard error.
//
// The sub-chunks of a run (ParallelTracing.h) are added in their fixed order: their
// weights and counts into the channel's detector, exactly as the detector sums them, and
// each sub-chunk's (photons, detected weight) into a ChunkStatistics. Every sub-chunk
// is an independent replica of the measurement, so the statistics give the standard
// error of the detected weight per photon.

#include <cstdint>

#include "pallix/engine/PallixSensor.h"
#include "pallix/engine/ParallelTracing.h"
#include "shared/ChunkStatistics.h"
#include "shared/Estimate.h"
#include "shared/ScatteringCutoff.h"

namespace pallix {

struct ChannelTally {
  explicit ChannelTally(const PallixSensor& sensor) : detector(sensor.emptyCopy()) {}

  // Adds one sub-chunk (one without photons changes nothing).
  void add(const SubChunkTally<PallixSensor>& part) {
    if (part.photons <= 0) return;
    detector.merge(part.detector);
    statistics.add(static_cast<double>(part.photons), part.detector.getWeight());
  }

  // The detector's weight divided by `nphoton` (the photons the result is reckoned
  // over, which may exceed those traced by the rest of a division into chunks), with
  // its standard error.
  Estimate weightPerPhoton(std::int64_t nphoton) const {
    const double n = static_cast<double>(nphoton);
    return {detector.getWeight() / n, statistics.standardError() * statistics.photons() / n,
            statistics.varianceOfVariance(), static_cast<double>(statistics.chunks())};
  }

  // What the scattering cut-off left out of an estimate that is the detector's weight
  // over all the photons traced times `scale` (1 / (N k) for E, 1 / (N integral) for
  // beta), and the weight it abandoned per photon traced.
  CutoffLoss cutoffLoss(double scale) const {
    const CutoffTally& cutoff = detector.cutoff();
    const double photons = statistics.photons();
    const double missing = cutoff.missingTally();
    return {photons > 0.0 ? cutoff.abandonedWeight / photons : 0.0, missing == 0.0 ? 0.0 : missing * scale};
  }

  PallixSensor detector;
  ChunkStatistics statistics;
};

}  // namespace pallix
