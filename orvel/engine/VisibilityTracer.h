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
// Sunward sampling. In the direct-sun pass with PhotonPairing::sunwardShare > 0 (the
// visibility run's sunwardSamplingShare) a volume
// scattering draws its new direction from a mixture of the phase function about the old
// direction and about the direction to the sun, the weight corrected
// (Photon::scatterSunward, which gives the formula).
//
// Target reflections drawn about the sun. In the direct-sun pass with
// PhotonPairing::reflectionSunwardShare = a > 0 (the run's targetSunwardShare), a photon
// just reflected by the target or the reference object (reflectSunward) leaves in a
// direction u drawn from the mixture
//   q(u) = (1 - a) f(u) + a p(u . s),   f(u) = max(0, n . u) / pi
// with f the Lambertian density about the face's normal n (the reflection's lobe axis),
// p the phase function per steradian and s the direction to the refracted sun: one
// uniform number keeps the cosine-weighted draw the hit made, or (with probability a)
// replaces it by a deflection drawn from p about s; either way the weight is multiplied by
//   f(u) / q(u)
// (0 for a direction behind the face). Whatever the path tallies after the reflection
// then has the expectation it has with the plain cosine-weighted draw, for any a < 1
// (q > 0 wherever f > 0). The point: the next local estimate of the sun, w x w0 x p(u . s)
// x T, carries f(u) p(u . s) / q(u) <= min(p(u . s) / (1 - a), f(u) / a) <= 1 / (pi a)
// instead of up to the forward peak of p / pi: the light the target reflects from the
// sun's aureole, most of the target's scattered light in forward-peaked water and the
// largest share of the variance of L_t - L_b about the visibility range, no longer hangs
// on the rare cosine-weighted reflections towards the sun (bench/variance_sources_main.cpp
// measures it). With a = 0 the reflection is drawn as always, draw for draw; so it is
// with isLambertianPhotons off, where the disk's weight factor albedo x theta depends on
// the reflection it drew.
//
// Splitting where the pair parts (m = PhotonPairing::splitCount > 1, from targetSplitCount). With correlated sampling a
// photon of the background array follows its pair of the target-viewing array shifted
// sideways until the pair meets the target, and there the two part: one is reflected
// by the target, the other goes on through the water behind the target's shifted place.
// Most of the variance of L_t - L_b is then that of the two continuations, each a whole
// new path. So a photon, at the first step on which it meets the target (or the
// reference object) or crosses the target's place shifted onto its own line of sight
// (VisibilityScene::getShiftedTarget), is split: its state before that step's hit is
// kept, and m continuations are traced from it one after another, each with weight
// w / m, each drawing its own reflection at the target (or, at the shifted place,
// going on from the crossing point with a fresh free path) and its own path after it.
// The continuations do not split again. The estimate of a photon is then
//   X = sum_{before the split} c_k + (1/m) sum_{j=1..m} X_j
// with c_k the contributions tallied before the split and X_j those of continuation j.
// Each X_j has the conditional mean of the unsplit photon's continuation given the path
// up to the split (a free path is memoryless, so a path restarted at the crossing point
// with a fresh free path goes on as the path that crossed it), hence E[X] is unchanged:
// splitting is unbiased for any m, and m = 1 is the unsplit photon, draw for draw.
//
// The scattering cut-off (maxScatEvents) and the Russian roulette that may replace it
// (isCutoffRoulette) are those of shared/ScatteringCutoff.h: a photon whose scattering
// count exceeds maxScatEvents is abandoned, its last order being the one entered with
// the maxScatEvents-th scattering done; with the roulette, each scattering past it is
// followed by the game. Off, the photon ends at the cut-off, draw for draw as always.
//
// The loop is compiled once for each kind of target and each form of the water's
// phase-function kernel (PhaseKernel.h), so that its hit tests, draws and values are
// direct calls; a target's cheap test (mayHit) rules out most steps before the full
// hit test.
//
// The tracer reads the scene only; any number of threads may trace with one tracer,
// each into its own ChunkTally with its own photon and random stream.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "orvel/engine/LambertianTest.h"
#include "orvel/engine/ScatteringTest.h"
#include "orvel/engine/Sensor.h"
#include "orvel/engine/VisibilityScene.h"
#include "shared/Random.h"
#include "shared/ScatteringCutoff.h"
#include "shared/StopPoll.h"
#include "shared/Vec3.h"

namespace orvel {

class Photon;
class Target;
struct TargetHit;

// Where each photon's random numbers come from when the photons of a chunk do not
// share the chunk's stream: photon i of a sensor draws from
// Random::stream(seed, {pass, array, sensor, kPhotonStreamTag, i}) from its launch to
// its end. Two arrays given the same key trace their photon i with the same numbers
// however differently their earlier photons ended (correlated sampling).
struct PhotonStreams {
  static constexpr std::uint64_t kPhotonStreamTag = 0x70686f746f6eULL;
  std::uint64_t seed = 0;
  std::uint64_t pass = 0;
  std::uint64_t array = 0;
  std::uint64_t sensor = 0;
  Random photon(std::int64_t i) const {
    return Random::stream(seed, {pass, array, sensor, kPhotonStreamTag, static_cast<std::uint64_t>(i)});
  }
};

// How the photons of one sensor are traced beside those of the arrays paired with it.
struct PhotonPairing {
  // Each photon on a stream of its own (correlated sampling); nullptr: all the photons
  // on the caller's generator, one after another.
  const PhotonStreams* streams = nullptr;
  // The target's place shifted onto the sensor's line of sight, where a photon splits
  // (VisibilityScene::getShiftedTarget), or nullptr.
  const Target* shiftedTarget = nullptr;
  // Continuations traced from a photon's split point; 1: no splitting.
  int splitCount = 1;
  // The direct-sun pass's sunward sampling share (Photon::scatterSunward); 0: none.
  double sunwardShare = 0.0;
  // The direct-sun pass's share of target reflections drawn about the direction to the
  // sun (targetSunwardShare, VisibilityTracer::reflectSunward); 0: none.
  double reflectionSunwardShare = 0.0;
};

class VisibilityTracer {
 public:
  // The per-chunk state of the photon loop: the chunk's tally and its own copies of
  // the test counters.
  // What the scattering cut-off left behind in a chunk (shared/ScatteringCutoff.h).
  using CutoffTally = ::CutoffTally;

  // The powers of each photon's score x (all it tallied, its continuations included),
  // summed over the photons of a chunk: the relative variance of the variance of the
  // sensor's mean over its photons, as transport codes form it per history,
  //   VOV = sum (x - m)^4 / (sum (x - m)^2)^2 - 1 / N,
  // the check of its standard error (shared/Estimate.h).
  struct HistoryMoments {
    double photons = 0.0;
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
    void add(double x) {
      const double x2 = x * x;
      photons += 1.0;
      s1 += x;
      s2 += x2;
      s3 += x2 * x;
      s4 += x2 * x2;
    }
    HistoryMoments& operator+=(const HistoryMoments& other) {
      photons += other.photons;
      s1 += other.s1;
      s2 += other.s2;
      s3 += other.s3;
      s4 += other.s4;
      return *this;
    }
    // NaN with fewer than two photons, 0 when every photon scored alike.
    double varianceOfVariance() const {
      if (!(photons > 1.0)) return std::numeric_limits<double>::quiet_NaN();
      const double m = s1 / photons;
      const double squares = s2 - photons * m * m;
      if (!(squares > 0.0)) return 0.0;
      const double fourth = s4 - 4.0 * m * s3 + 6.0 * m * m * s2 - 3.0 * photons * m * m * m * m;
      return std::max(fourth / (squares * squares) - 1.0 / photons, 0.0);
    }
  };

  struct ChunkTally {
    SensorTally sums;
    CutoffTally cutoff;
    HistoryMoments histories;
    std::int64_t steps = 0;         // free-path steps traced
    LambertianTest lambertianTest;  // counts of the target's Lambertian test
    ScatteringTest scatteringTest;  // counts of the photon's scattering test
  };

  explicit VisibilityTracer(const VisibilityScene& scene) : scene_(scene) {}

  // The photon loop for photons firstPhoton ... firstPhoton + count - 1 of `sensor`
  // (the numbers name the photons in the trace). Adds to `tally`; draws from `rng`;
  // `photon` is the caller's, reused. Every step is counted on `stop` (StopPoll.h), which
  // raises RunStopped soon after a stop request. `pairing` may give each photon a stream
  // of its own (`rng` is then overwritten at every launch) and split the photons.
  void runSingleSensor(const Sensor& sensor, std::int64_t firstPhoton, std::int64_t count, Random& rng,
                       Photon& photon, ChunkTally& tally, StopPoll stop = {}, const PhotonPairing& pairing = {}) const;

  // Applies a target hit to the photon: position to the hit point, direction to the
  // reflected one, weight times the hit's albedo factor; in the direct-sun pass of
  // `sensor` the reflector's local sun estimate is added to `sums`.
  void targetInteraction(const TargetHit& hit, const Sensor& sensor, Photon& photon, SensorTally& sums) const;

  // The reflector's local estimate of the direct sun for a photon of weight `weight`
  // (after the reflection's albedo factor) leaving a Lambertian face of unit normal
  // `normal` at depth `depth` [engine length], for the sun seen by `sensor`:
  // weight x max(0, normal . s) / pi x exp(-max(depth, 0) / mu_w).
  static double reflectorSunEstimate(double weight, const Vec3& normal, double depth, const Sensor& sensor);

  // The reflected direction of a photon just reflected by a Lambertian face of unit
  // normal `normal` drawn again from the mixture with the phase function about the
  // direction to the sun `sun`, for a share `share` in (0, 1) (see above).
  template <class KernelT>
  static void reflectSunward(Photon& photon, const Vec3& normal, const KernelT& kernel, const Vec3& sun,
                             double share, Random& rng);

 private:
  // The photon loop, compiled for one kind of target and one phase-function kernel form.
  template <class TargetT, class KernelT>
  void tracePhotons(const Sensor& sensor, std::int64_t firstPhoton, std::int64_t count, Random& rng, Photon& photon,
                    ChunkTally& tally, const TargetT* target, const TargetT* reference, const TargetT* shifted,
                    const KernelT& kernel, StopPoll& stop, const PhotonPairing& pairing) const;
  template <class TargetT>
  struct Split;
  // The hit test of `object` for a step that may have met it, and the interaction on a
  // hit (a split point first, when `split` splits there); false when the step missed it.
  template <class TargetT>
  bool reflectOnHit(const TargetT& object, const Sensor& sensor, Photon& photon, Random& rng,
                    LambertianTest* test, SensorTally& sums, Split<TargetT>& split, Vec3& normal) const;

  const VisibilityScene& scene_;
};

}  // namespace orvel
