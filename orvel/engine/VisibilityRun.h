#pragma once
// One visibility run: the backward Monte Carlo driver of the visibility simulator.
//
// A run is built from a copy of the settings taken when it is created and never reads
// anything else of its host. It builds its scene (VisibilityScene.h: incident light,
// water and phase function, sea surface and bottom, target and reference objects, six
// sensor arrays), then traces `Nphoton` photons backwards from every sensor of every
// enabled array with the photon kernel (VisibilityTracer.h), once for the diffuse sky
// and once for the direct sun, finishes each sensor's tally and hands back the results
// as values (VisibilityResults.h), every sensor with its standard error. It prints
// nothing: the console tables and reports are made from the results.
//
// Host. The run talks to its host through its RunContext: progress (sensors finished,
// T) on the thread that runs it, a stop request checked between chunks (a stopped run
// raises RunStopped and hands back nothing), the library's warnings, and the photon
// trace (isPhotonDebug).
//
// Reproducible on any number of threads. Each sensor's photons are traced in chunks of
// kPhotonsPerChunk; chunk k of sensor s of array a in pass p draws from its own stream
// Random::stream(seed, {p, streamArray(a), s, k}); the (sensor, chunk) pairs of an array run on
// all threads (shared/ChunkScheduler.h), and the chunk tallies and test counters are
// added in chunk order. The same seed gives the same numbers, to the last digit, for
// 1 thread and for N. The photon trace forces one thread so that its lines stay in
// order. Each chunk is also one replica for the standard errors.
//
// Correlated sampling (isCorrelatedSampling, the default). The target-viewing,
// background and reference radiance arrays take the streams of the target-viewing
// array, and the two irradiance arrays those of the target-viewing irradiance array
// (streamArray), and every photon draws from a stream of its own, keyed by its index
// (PhotonStreams in VisibilityTracer.h), so that photon k of two arrays starts on the
// same numbers however their earlier photons ended. A radiance sensor launches straight along its viewing direction and
// the water, surface, sky, sun and bottom do not change under a sideways shift, so the
// background sensor's photon k follows the target sensor's photon k shifted sideways,
// drawing the same numbers, until one of them meets the target or the reference disk.
// The path radiance they share then cancels in L_t - L_b instead of adding its noise
// twice. Each array on its own is traced exactly as before (its streams are as
// independent of each other as ever), so every estimate keeps its expected value; what
// changes is that the arrays' estimates are correlated, and the run hands back the
// covariance of each radiance array's total with the target-viewing array's, from the
// paired chunks (ChunkCovariance.h), for the contrasts' standard errors. With
// isCorrelatedSampling off each array draws its own streams, one per chunk (and the
// covariances are 0).
//
// Three devices shrink the errors further without changing an expected value (each
// documented where it is done): sunward sampling in the direct-sun pass
// (sunwardSamplingShare, Photon::scatterSunward), splitting where a pair parts
// (targetSplitCount, VisibilityTracer.h, with the count per sensor of splitCount) and
// target reflections drawn partly about the sun in the direct-sun pass
// (targetSunwardShare, VisibilityTracer.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "orvel/engine/Control.h"
#include "orvel/engine/LambertianTest.h"
#include "orvel/engine/ScatteringTest.h"
#include "orvel/engine/SensorArrayId.h"
#include "orvel/engine/VisibilityResults.h"
#include "orvel/engine/VisibilityScene.h"
#include "orvel/engine/VisibilityTracer.h"
#include "shared/ChunkCovariance.h"
#include "shared/RunContext.h"

namespace orvel {

class VisibilityRun {
 public:
  // Photons per chunk: the unit of work, of random streams and of the standard errors
  // (independent of the number of threads).
  static constexpr int kPhotonsPerChunk = 500;

  // Takes the run's copy of `control`; nothing is built yet. The photon loops use the
  // phase function along `path` (HomogeneousWater.h; the kernel unless a test asks for
  // the models' own operations).
  VisibilityRun(const Control& control, std::uint64_t seed, RunContext context = {},
                PhaseFunctionPath path = PhaseFunctionPath::kKernel);
  ~VisibilityRun();
  VisibilityRun(const VisibilityRun&) = delete;
  VisibilityRun& operator=(const VisibilityRun&) = delete;

  // The whole run: initializeBackMC, then runVisibility. Returns the results (also kept,
  // see results()).
  const VisibilityResults& run();

  // Builds the run's scene (see VisibilityScene). Throws VisibilityRunError (or the error
  // of the failing part) when the run cannot be built.
  void initializeBackMC();

  // Runs the enabled passes over the enabled arrays and keeps the results, with the
  // elapsed whole seconds since initializeBackMC. Raises RunStopped when the host asks
  // the run to stop; the results are then not set.
  void runVisibility();

  // Traces and finishes the sensors of one array in pass `passIndex` (0 diffuse sky,
  // 1 direct sun): the photons of all its sensors on all threads, then finishTally with
  // the light model's irradiances; progress after each sensor.
  void callSensorArray(SensorArrayId array, int passIndex);

  // Sensors the run traces: NSensor x enabled arrays x enabled passes (T).
  static int totalSensors(const Control& control);

  // The continuations a photon of sensor `i` splits into where it parts from its pair:
  // targetSplitCount, or with 0 a count chosen from the sensor's distance r from the
  // target in optical depths, exp(r / 2) rounded, 1 to 16 (1: no splitting).
  static int splitCount(const Control& control, int i);
  // The same for a sensor at distance `r` optical depths from the target.
  static int splitCountAt(const Control& control, double r);

  // The array whose random streams `array` draws from: itself, or with
  // isCorrelatedSampling the target-viewing array of its kind (radiance: the target,
  // background and reference arrays; irradiance: both irradiance arrays).
  static SensorArrayId streamArray(const Control& control, SensorArrayId array);

  // --- State of a built run. ---
  // The run's settings; once built, with the aWater and bWater of its wavelength.
  const Control& getControl() const { return scene_ ? scene_->getControl() : control_; }
  std::uint64_t getSeed() const { return seed_; }
  bool isBuilt() const { return scene_ != nullptr; }
  const VisibilityScene& getScene() const;
  const HomogeneousWater& getWater() const { return getScene().getWater(); }
  const IncidentRadiance& getIncidentRadiance() const { return getScene().getIncidentRadiance(); }
  const InfiniteHorizonBoundary& getBoundary() const { return getScene().getBoundary(); }
  const Sensor& getSensor(SensorArrayId array, int i) const { return getScene().getSensor(array, i); }

  // The merged test counters of the run.
  const LambertianTest& getLambertianTest() const { return lambertianTest_; }
  const ScatteringTest& getScatteringTest() const { return scatteringTest_; }

  // Photons traced and free-path steps taken so far in the run (for speed figures).
  std::int64_t getPhotonCount() const { return photonCount_; }
  std::int64_t getStepCount() const { return stepCount_; }

  // The results of the finished run; empty until runVisibility has ended.
  const std::optional<VisibilityResults>& results() const { return results_; }

 private:
  RunContext tracingContext() const;
  void finishSensor(SensorArrayId array, int s);
  VisibilityResults collectResults() const;
  std::array<std::vector<double>, kSensorArrayCount> covariancesWithTarget() const;

  Control control_;
  std::uint64_t seed_;
  RunContext context_;
  PhaseFunctionPath path_;

  std::int64_t startMilliseconds_ = 0;
  std::unique_ptr<VisibilityScene> scene_;
  LambertianTest lambertianTest_;  // the run's merged counts
  ScatteringTest scatteringTest_;  // the run's merged counts
  // Photons and tally events of every sensor over the passes run so far.
  std::array<std::vector<std::int64_t>, kSensorArrayCount> sensorPhotons_;
  std::array<std::vector<std::int64_t>, kSensorArrayCount> sensorEvents_;
  // With correlated sampling, the chunks of the radiance arrays that share streams, and
  // each sensor's pass scale, per pass: [pass][array][sensor].
  using PerSensor = std::array<std::vector<std::vector<ChunkSample>>, kSensorArrayCount>;
  std::array<PerSensor, 2> chunkSamples_;
  std::array<std::array<std::vector<double>, kSensorArrayCount>, 2> passScales_;
  // Per pass, array and sensor: what the scattering cut-off left, and the moments of the
  // photons' scores that check the pass's standard error.
  std::array<std::array<std::vector<VisibilityTracer::CutoffTally>, kSensorArrayCount>, 2> cutoffs_;
  std::array<std::array<std::vector<VisibilityTracer::HistoryMoments>, kSensorArrayCount>, 2> histories_;
  int current_ = 0;  // sensors finished so far
  int total_ = 0;    // T
  std::int64_t photonCount_ = 0;
  std::int64_t stepCount_ = 0;
  std::optional<VisibilityResults> results_;
};

}  // namespace orvel
