// The k run: kChunks chunks of N / kChunks photons through the a-channel tube without
// water; k = weight / N.

#include "pallix/engine/ChannelTally.h"
#include "pallix/engine/DetectorEstimator.h"
#include "pallix/engine/ParallelTracing.h"
#include "pallix/engine/PhotonLoops.h"
#include "pallix/engine/RunPlan.h"
#include "pallix/engine/RunSetup.h"
#include "pallix/engine/RunValidation.h"
#include "pallix/engine/Runs.h"

namespace pallix {

KResult runK(const RunSettings& settings, const RunContext& context) {
  // The refusal check runs before any setup, so a refused run builds nothing.
  if (const auto refusal = checkKRun(settings)) throw RunRefused(*refusal);

  const std::int64_t N = settings.control.Nphoton;
  const KRunSetup setup = initializeForK(settings.control);
  ChannelTally tally(setup.aSensor);
  // Each of the kChunks chunks traces N / kChunks photons from the run's seed.
  traceChunks(
      kChunks, N / kChunks, settings.seed, {StreamMode::KRun, 0, 0}, context, setup.aSensor,
      [&setup, localEstimate = settings.control.estimatorType == kLocalEstimate](
          std::int64_t n, PallixSensor& sensor, Photon& photon, Random& rng, StopPoll stop) {
        // The estimator is chosen once, through the captured flag, rather than per photon.
        if (localEstimate)
          runForKLocalEstimate(n, sensor, setup.aLED, setup.aHousing, setup.aHeight, photon, rng, stop);
        else
          runForK(n, sensor, setup.aLED, setup.aHousing, setup.aHeight, photon, rng, stop);
      },
      [&](std::int64_t chunk, int j, SubChunkTally<PallixSensor>&& part) {
        // Every sub-chunk's tally is merged, but progress is reported only after a chunk's last
        // sub-chunk; for example, chunk 0 finishing reports chunkProgress(1, kChunks).
        tally.add(part);
        if (j == kSubChunks - 1) context.reportProgress(chunkProgress(chunk + 1, kChunks), MAXIMUM);
      });

  KResult result;
  // k is the detector weight divided by N.
  result.k = tally.weightPerPhoton(N);
  result.weight = tally.detector.getWeight();
  result.photons = N;
  // The captured count is the number of detector events, not a photon count.
  result.captured = tally.detector.getEventCount();
  return result;
}

}  // namespace pallix
