#pragma once
// The photon kernel of a visibility run: backward photons from one sensor through the
// scene, into a chunk's own tally.
//
// For each photon: launch from the sensor; then free-path steps, each tested against
// the target and the reference object before the sea surface and the bottom; local
// estimates of the sun at every scattering point in the direct-sun pass, or the sky
// radiance where the photon leaves through the surface in the diffuse pass; until the
// weight falls to minWeight or below or the scattering count exceeds maxScatEvents.
//
// Direct sun at reflections. In the direct-sun pass the sun is counted by a local
// estimate at every volume scattering (Sensor::tallyCollimationBackMC) and, in the
// same way, at every target or bottom reflection: the Lambertian reflector adds
//   weight x albedo x max(0, n . s) / pi x exp(-z_hit / mu_w)
// with n the normal of the face met, s the direction to the refracted sun and z_hit the
// depth of the hit point (no shadowing test, as for the volume estimate). Without it
// sunlight reaching the target or the bottom unscattered and reflected to the sensor
// would never be counted. The estimate counts in the direct scattered part.
//
// The loop is compiled once for each kind of target and each form of the water's
// phase-function kernel (PhaseKernel.h), so that its hit tests, draws and values are
// direct calls; a target's cheap test (mayHit) rules out most steps before the full
// hit test.
//
// The tracer reads the scene only; any number of threads may trace with one tracer,
// each into its own ChunkTally with its own photon and random stream.

#include <cstdint>

#include "orvel/engine/LambertianTest.h"
#include "orvel/engine/ScatteringTest.h"
#include "orvel/engine/Sensor.h"
#include "orvel/engine/VisibilityScene.h"
#include "shared/Random.h"
#include "shared/StopPoll.h"
#include "shared/Vec3.h"

namespace orvel {

class Photon;
struct TargetHit;

class VisibilityTracer {
 public:
  // The per-chunk state of the photon loop: the chunk's tally and its own copies of
  // the test counters.
  struct ChunkTally {
    SensorTally sums;
    std::int64_t steps = 0;         // free-path steps traced
    LambertianTest lambertianTest;  // counts of the target's Lambertian test
    ScatteringTest scatteringTest;  // counts of the photon's scattering test
  };

  explicit VisibilityTracer(const VisibilityScene& scene) : scene_(scene) {}

  // The photon loop for photons firstPhoton ... firstPhoton + count - 1 of `sensor`
  // (the numbers name the photons in the trace). Adds to `tally`; draws from `rng`;
  // `photon` is the caller's, reused. Every step is counted on `stop` (StopPoll.h), which
  // raises RunStopped soon after a stop request.
  void runSingleSensor(const Sensor& sensor, std::int64_t firstPhoton, std::int64_t count, Random& rng,
                       Photon& photon, ChunkTally& tally, StopPoll stop = {}) const;

  // Applies a target hit to the photon: position to the hit point, direction to the
  // reflected one, weight times the hit's albedo factor; in the direct-sun pass of
  // `sensor` the reflector's local sun estimate is added to `sums`.
  void targetInteraction(const TargetHit& hit, const Sensor& sensor, Photon& photon, SensorTally& sums) const;

  // The reflector's local estimate of the direct sun for a photon of weight `weight`
  // (after the reflection's albedo factor) leaving a Lambertian face of unit normal
  // `normal` at depth `depth` [engine length], for the sun seen by `sensor`:
  // weight x max(0, normal . s) / pi x exp(-max(depth, 0) / mu_w).
  static double reflectorSunEstimate(double weight, const Vec3& normal, double depth, const Sensor& sensor);

 private:
  // The photon loop, compiled for one kind of target and one phase-function kernel form.
  template <class TargetT, class KernelT>
  void tracePhotons(const Sensor& sensor, std::int64_t firstPhoton, std::int64_t count, Random& rng, Photon& photon,
                    ChunkTally& tally, const TargetT* target, const TargetT* reference,
                    const KernelT& kernel, StopPoll& stop) const;
  // The hit test of `object` for a step that may have met it, and the interaction on a
  // hit; false when the step missed it.
  template <class TargetT>
  bool reflectOnHit(const TargetT& object, const Sensor& sensor, Photon& photon, Random& rng,
                    LambertianTest* test, SensorTally& sums) const;

  const VisibilityScene& scene_;
};

}  // namespace orvel
