#pragma once
// The photon packet of the visibility simulator.
//
// The driver traces photons backwards from a sensor: every direction stored here is the
// packet's direction of travel. Coordinates are x, y horizontal and z depth, positive
// downwards, with the sea surface at z = 0; lengths are in the engine unit (optical
// depths of the medium, see HomogeneousWater.h).
//
// A photon belongs to one thread: it is reused for every packet that thread traces, and
// `launch` resets what a packet needs. It also carries the counters of the scattering
// test (a check of the phase-function sampling), which the photons of several threads
// merge after a run (`getScatteringTest() +=`), and the sinks its lines go to (the
// trace, and warnings such as a direction that lost its unit length). A step and a
// scattering allocate nothing.

#include <algorithm>

#include "orvel/engine/ScatteringTest.h"
#include "orvel/phase/PhaseKernel.h"
#include "shared/BasicEquations.h"
#include "shared/LineSink.h"
#include "shared/Random.h"
#include "shared/SinCos.h"
#include "shared/Vec3.h"

class Source;

namespace orvel {

class HomogeneousWater;
class Sensor;
struct SensorTally;

// What a photon's further path depends on: where it is and came from, where it goes,
// its weight and its scattering count (a split point of the visibility run's tracer).
struct PhotonState {
  Vec3 oldPosition;
  Vec3 newPosition;
  Vec3 direction;
  double weight;
  int multipleScattering;
};

class Photon {
 public:
  // Zero position and direction, weight 1.0, no scattering test.
  Photon() = default;

  // Backward launch from a sensor, in this order: position, then direction (the sensor
  // records the launch weight in `sums` when it hands out the direction, drawing from
  // `rng` where it spreads its directions), then weight; the scattering count restarts
  // at 0. The old position and `isHitSensor` are left as they are.
  void launch(const Sensor& sensor, SensorTally& sums, Random& rng);
  // The same, recording the launch in the sensor's own tally (single-threaded use).
  void launch(Sensor& sensor, Random& rng);

  // Launch from a source: its position and direction, weight 1.0 (the source's own
  // weight is not asked for), scattering count 0, `isHitSensor` false.
  void launch(const Source& source, Random& rng);

  // Free-path step: the current position becomes the old one and the photon moves
  // `pathLength` engine units along its direction.
  void updatePosition(double pathLength) {
    oldPosition_ = newPosition_;
    for (int i = 0; i < 3; ++i) newPosition_[i] = oldPosition_[i] + pathLength * direction_[i];
  }

  // weight <- weight x factor.
  void updateWeight(double factor) { weight_ *= factor; }

  // The photon's state, and a return to a state taken earlier.
  PhotonState getState() const { return {oldPosition_, newPosition_, direction_, weight_, multipleScattering}; }
  void setState(const PhotonState& state) {
    oldPosition_ = state.oldPosition;
    newPosition_ = state.newPosition;
    direction_ = state.direction;
    weight_ = state.weight;
    multipleScattering = state.multipleScattering;
  }

  // One volume-scattering event in `hw`: a scattering angle from its phase function, an
  // azimuth 2 pi R, the direction turned by both, the weight times w0, the count plus 1;
  // then the scattering test counts the deflection, and the trace line "volume
  // scattering" is written when the trace is on. Draws from `rng` only.
  void volumeScattering(const HomogeneousWater& hw, Random& rng);

  // The same event with the phase function's kernel form `kernel` (one of the forms of
  // PhaseKernel, resolved by the caller) and the albedo `w0`: the body of the photon
  // loops. The deflection comes as its cosine and sine, and so does the azimuth 2 pi R
  // (sinCosOfTurn(R)).
  template <class Kernel>
  void scatter(const Kernel& kernel, double w0, Random& rng) {
    const phasekernel::Deflection deflection = kernel.draw(rng);
    const SinCos azimuth = sinCosOfTurn(rng.uniform());
    direction_ = BasicEquations::rotateDirection(direction_, deflection.cosTheta, deflection.sinTheta,
                                                 azimuth.cos, azimuth.sin, sinks_->warning);
    weight_ *= w0;
    ++multipleScattering;
    if (scatteringTest_.isEnabled()) [[unlikely]] {
      // The scattering direction about +z: (sin t cos p, sin t sin p, cos t).
      countScattering(
          Vec3{deflection.sinTheta * azimuth.cos, deflection.sinTheta * azimuth.sin, deflection.cosTheta});
    }
    if (isPhotonDebug_) [[unlikely]] traceScattering();
  }

  // The same event with the new direction drawn partly towards the sun (the direct-sun
  // pass's sunwardSamplingShare a, in (0, 1)), for photons whose later local estimates of
  // the sun would otherwise hang on rare directions near the sun's.
  //
  // With u' the direction before the event, s the unit direction towards the refracted
  // sun and p the phase function per steradian, the new direction u is drawn from the
  // mixture
  //   q(u) = (1 - a) p(u . u') + a p(u . s)
  // (one uniform number chooses the axis, u' or s, then the deflection and the azimuth
  // are drawn about it as in `scatter`), and the weight is multiplied by
  //   w0 p(u . u') / q(u)
  // instead of w0. The expectation of anything the photon's further path tallies is
  // that of the unbiased scattering, for any a < 1 (q > 0 wherever p(u . u') > 0). The
  // point: the next local estimate of the sun, weight x w0 x p(u . s) x T, then carries
  // p(u . u') p(u . s) / q(u) <= min(p(u . s) / (1 - a), p(u . u') / a), bounded by the
  // lower of the two peaks instead of by the forward peak of p. The kernel's value
  // stands for the density of its draw in q, to the kernel's accuracy (PhaseKernel.h).
  // The scattering test counts the deflections drawn about u' (distributed as p).
  template <class Kernel>
  void scatterSunward(const Kernel& kernel, double w0, const Vec3& sun, double share, Random& rng) {
    const Vec3 previous = direction_;
    const bool isSunward = rng.uniform() < share;
    const phasekernel::Deflection deflection = kernel.draw(rng);
    const SinCos azimuth = sinCosOfTurn(rng.uniform());
    direction_ =
        BasicEquations::rotateDirection(isSunward ? sun : previous, deflection.cosTheta, deflection.sinTheta,
                                        azimuth.cos, azimuth.sin, sinks_->warning);
    const double pPrevious = kernel.value(std::clamp(dot(previous, direction_), -1.0, 1.0));
    const double pSun = kernel.value(std::clamp(dot(sun, direction_), -1.0, 1.0));
    const double q = (1.0 - share) * pPrevious + share * pSun;
    weight_ *= q > 0.0 ? w0 * pPrevious / q : 0.0;
    ++multipleScattering;
    if (scatteringTest_.isEnabled() && !isSunward) [[unlikely]] {
      countScattering(
          Vec3{deflection.sinTheta * azimuth.cos, deflection.sinTheta * azimuth.sin, deflection.cosTheta});
    }
    if (isPhotonDebug_) [[unlikely]] traceScattering();
  }

  // Sets up the scattering test: with `isSPFTest` the cones of ScatteringTest(testAngle,
  // rng) with counts at 0; without it the photon counts nothing.
  void initializeScatteringTest(bool isSPFTest, double testAngle, Random& rng);
  ScatteringTest& getScatteringTest() { return scatteringTest_; }
  const ScatteringTest& getScatteringTest() const { return scatteringTest_; }

  // Trace of the volume scatterings (the driver, surface and targets write the other
  // trace lines).
  void setPhotonDebug(bool isPhotonDebug) { isPhotonDebug_ = isPhotonDebug; }
  bool isPhotonDebug() const { return isPhotonDebug_; }

  // Where the photon's lines go: the trace, and warnings ("norm of the direction vector
  // is not 1.0", "Multiple"); `sinks` must outlive the photon's use of them. None (every
  // line dropped) until set.
  void setSinks(const RunSinks& sinks) { sinks_ = &sinks; }
  const RunSinks& sinks() const { return *sinks_; }

  // The photon's own arrays: a caller that changes an element changes the photon (the
  // sea surface flips the z component of the direction in place).
  Vec3& getDirection() { return direction_; }
  const Vec3& getDirection() const { return direction_; }
  Vec3& getNewPosition() { return newPosition_; }
  const Vec3& getNewPosition() const { return newPosition_; }
  Vec3& getOldPosition() { return oldPosition_; }
  const Vec3& getOldPosition() const { return oldPosition_; }

  double getWeight() const { return weight_; }
  int getMultipleScattering() const { return multipleScattering; }

  void setDirection(const Vec3& d) { direction_ = d; }
  void setDirection(double x, double y, double z) { direction_ = {x, y, z}; }
  void setNewPosition(const Vec3& p) { newPosition_ = p; }
  void setNewPosition(double x, double y, double z) { newPosition_ = {x, y, z}; }

  int multipleScattering = 0;  // volume scatterings since the last launch
  bool isHitSensor = false;    // set by the forward-mode sensor tallies; nothing reads it

 private:
  [[gnu::cold]] void traceScattering() const;
  // Counts a scattering direction in the scattering test; "Multiple" when it falls in
  // more than one cone.
  void countScattering(const Vec3& s) {
    if (scatteringTest_.count(s) > 1 && sinks_->warning) [[unlikely]]
      sinks_->warning("Multiple");
  }

  double weight_ = 1.0;
  Vec3 oldPosition_{0.0, 0.0, 0.0};  // position before the last free-path step
  Vec3 newPosition_{0.0, 0.0, 0.0};  // current position
  Vec3 direction_{0.0, 0.0, 0.0};    // unit direction of travel
  bool isPhotonDebug_ = false;
  const RunSinks* sinks_ = &RunSinks::none();
  ScatteringTest scatteringTest_;
};

}  // namespace orvel
