#pragma once
// The three photon loops of the instrument simulator.
//
// Each loop launches `nphoton` photons from an LED, moves them through a housing and
// tallies those that come back onto the detector. They are templates over the concrete
// detector, source and housing types so that the compiler sees every per-step call (no
// virtual dispatch in the loop); all random numbers come from `rng`, and nothing is
// allocated.
//
//   runPallix              medium run: free paths of -ln(xi) attenuation lengths, a
//                          scattering after every step that stays in the water
//   runForK                k run, no water: LED -> a-diffuser -> a-detector, in cm
//   runForBetaCalibration  calibration run, no water: LED -> large diffuser -> beta
//                          detector (and the face plate, when it reflects), in cm
//
// Each loop has a twin that forms the detector's tally by the local estimate
// (DetectorEstimator.h): runPallixLocalEstimate, runForKLocalEstimate and
// runForBetaCalibrationLocalEstimate. The twins take the steps of the analog loops and
// add an estimate after every event from which the analog loop would take another step;
// a photon that crosses the detector after such an event ends without a tally. The
// medium twin also draws the directions after its events partly towards the detector
// and forces the flight after an a-channel diffuser reflection to collide, carrying the
// likelihood ratio beside the weight.
//
// The medium loops end a photon at the scattering cut-off, after nMaxScat steps, and
// keep on the detector what that left behind (sensor.cutoff(), a CutoffTally of
// shared/ScatteringCutoff.h): the weight abandoned, and the weight that entered the last
// order (the nMaxScat-th flight) with what that order tallied. With `cutoffRoulette`
// they play Russian roulette after every event from the nMaxScat-th step on instead,
// and keep nothing there.
//
// Every loop counts its steps (the k loop its photons) on `stop` (StopPoll.h), which
// raises RunStopped soon after the run's host asks it to stop; a loop given no poll
// never stops early.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "pallix/engine/Photon.h"
#include "shared/BasicEquations.h"
#include "shared/Random.h"
#include "shared/ScatteringCutoff.h"
#include "shared/SinCos.h"
#include "shared/StopPoll.h"
#include "shared/Vec3.h"

namespace pallix {

// What the medium loop reads from the run's settings.
struct MediumLoopLimits {
  double minWeight;  // a photon whose weight is at or below this is dropped
  int nMaxScat;      // most free-path steps per photon
  double w0;         // single-scattering albedo: the weight factor at each scattering
  bool cutoffRoulette = false;  // Russian roulette past nMaxScat steps instead of the cut-off
};

namespace detail {

// The scattering cut-off of one photon of a medium loop (see the top of this file). The
// loop always takes one step, so the cut-off ends a photon after N = max(nMaxScat, 1)
// steps, and its last order is its N-th flight: the weight it carries into that flight
// (its likelihood ratio then included, so that no photon leaves the order with more than
// it brought) goes to W_N, and the detector's tally from the event that starts the
// flight on (an estimate made there included) to C_N; the weight still carried when the
// cut-off ends it is abandoned. With the roulette, the game is played after every event
// from the N-th step on. The weights are the photon's times the likelihood ratio it
// carries (1 in the analog loop). Nothing is allocated.
template <class Sensor>
class PhotonCutoff {
 public:
  PhotonCutoff(Sensor& sensor, const MediumLoopLimits& limits)
      : sensor_(sensor),
        limits_(limits),
        lastOrder_(std::max(limits.nMaxScat, 1)),
        survival_(cutoffRouletteSurvival(limits.w0)) {}

  // Whether the photon goes on after its last event: its weight above minWeight and,
  // without the roulette, fewer than nMaxScat steps taken.
  bool goesOn(const Photon& photon) const {
    return photon.getWeight() > limits_.minWeight &&
           (limits_.cutoffRoulette || photon.getMultipleScattering() < limits_.nMaxScat);
  }

  void launched() { lastOrderStart_ = -1.0; }

  // Before each flight: the last one brings its weight into the last order.
  void beforeStep(const Photon& photon, double ratio) {
    if (limits_.cutoffRoulette || photon.getMultipleScattering() != lastOrder_ - 1) return;
    sensor_.cutoff().lastOrderWeight += photon.getWeight() * ratio;
    if (lastOrderStart_ < 0.0) lastOrderStart_ = sensor_.getWeight();
  }

  // After the event that ends a step, before any estimate from it: the event before the
  // last flight starts the last order's tally; with the roulette, a photon past the
  // cut-off plays the game.
  void afterEvent(Photon& photon, Random& rng) {
    const int steps = photon.getMultipleScattering();
    if (!(photon.getWeight() > limits_.minWeight)) return;
    if (!limits_.cutoffRoulette) {
      if (steps == lastOrder_ - 1) lastOrderStart_ = sensor_.getWeight();
    } else if (steps >= limits_.nMaxScat) {
      if (survival_ > 0.0 && rng.uniform() < survival_)
        photon.updateWeight(1.0 / survival_);
      else
        photon.updateWeight(0.0);
    }
  }

  // The photon has ended: its last order's tally is complete, and a weight it still
  // carries at the cut-off is abandoned.
  void ended(const Photon& photon, double ratio) {
    if (limits_.cutoffRoulette) return;
    CutoffTally& cutoff = sensor_.cutoff();
    if (lastOrderStart_ >= 0.0) cutoff.lastOrderTally += sensor_.getWeight() - lastOrderStart_;
    if (photon.getMultipleScattering() >= lastOrder_ && photon.getWeight() > limits_.minWeight)
      cutoff.abandonedWeight += photon.getWeight() * ratio;
  }

 private:
  Sensor& sensor_;
  const MediumLoopLimits& limits_;
  int lastOrder_;
  double survival_;
  double lastOrderStart_ = -1.0;  // the detector's tally when the last order began; negative: not there
};

}  // namespace detail

// Medium photon loop. For each photon: launch; then step by a free path of -ln(xi)
// attenuation lengths. A step that ends in the water ends on the detector (tally) or
// in a scattering; a step that leaves the water ends on the detector or at the
// housing's boundary. The detector is asked first, so a photon that comes back through
// the face onto the detector disk is tallied whatever the housing would do with it.
// Steps repeat while the weight is above `minWeight` and fewer than `nMaxScat` steps
// were taken (with `cutoffRoulette`, past nMaxScat steps while the roulette lets the
// photon go on).
template <class Sensor, class Source, class Housing, class Water>
void runPallix(std::int64_t nphoton, Sensor& sensor, const Source& source, const Housing& housing,
               const Water& water, const MediumLoopLimits& limits, Photon& photon, Random& rng,
               StopPoll stop = {}) {
  detail::PhotonCutoff<Sensor> cutoff(sensor, limits);
  for (std::int64_t n = 0; n < nphoton; ++n) {
    photon.launch(source, rng);
    cutoff.launched();
    do {
      stop.step();
      cutoff.beforeStep(photon, 1.0);
      // 1 - uniform() lies in (0, 1], so the path is finite.
      photon.updatePosition(-std::log(1.0 - rng.uniform()));
      if (sensor.isHit(photon)) {
        sensor.tally(photon);
      } else if (housing.isWithinBoundary(photon.getNewPosition())) {
        photon.volumeScattering(water, limits.w0, rng);
      } else {
        housing.processBoundary(photon, rng);
      }
      cutoff.afterEvent(photon, rng);
    } while (cutoff.goesOn(photon));
    cutoff.ended(photon, 1.0);
  }
}

// k photon loop: two straight steps of 2 x aHeight cm each. The first reaches the
// a-diffuser plane, where the housing reflects a photon within the tube's radius back
// towards the face and ends any other; the second brings it back to the face, where the
// detector tallies it if it lands on the disk. No weight test, no scattering.
template <class Sensor, class Source, class Housing>
void runForK(std::int64_t nphoton, Sensor& sensor, const Source& source, const Housing& housing,
             double aHeight, Photon& photon, Random& rng, StopPoll stop = {}) {
  const double stepLength = 2.0 * aHeight;  // [cm]
  for (std::int64_t n = 0; n < nphoton; ++n) {
    stop.step();
    photon.launch(source, rng);
    photon.updatePosition(stepLength);
    housing.processBoundary(photon, rng);
    photon.updatePosition(stepLength);
    if (sensor.isHit(photon)) sensor.tally(photon);
  }
}

// Calibration photon loop: steps of 1000 cm, far beyond the slab between the face and
// the large diffuser, so that every step ends at a boundary. After the first step the
// diffuser reflects the photon; then, at least once and while the weight is above
// `minWeight`, a step either ends on the detector or at the housing (the face plate
// reflects it when it has an albedo, anything else ends the photon).
template <class Sensor, class Source, class Housing>
void runForBetaCalibration(std::int64_t nphoton, Sensor& sensor, const Source& source, const Housing& housing,
                           double minWeight, Photon& photon, Random& rng, StopPoll stop = {}) {
  constexpr double stepLength = 1000.0;  // [cm]
  for (std::int64_t n = 0; n < nphoton; ++n) {
    photon.launch(source, rng);
    photon.updatePosition(stepLength);
    housing.processBoundary(photon, rng);
    do {
      stop.step();
      photon.updatePosition(stepLength);
      if (sensor.isHit(photon)) sensor.tally(photon);
      else housing.processBoundary(photon, rng);
    } while (photon.getWeight() > minWeight);
  }
}

// --- Local estimate toward the detector (DetectorEstimator.h) ---------------------

// No diffuser: the `diffuserHeight` of a housing without one (the beta half-space).
inline constexpr double kNoDiffuser = std::numeric_limits<double>::infinity();

// Detector points averaged in the estimate from a diffuser reflection. Seen from the
// diffuser the disk spans several degrees of a field of view a few degrees wide, so the
// drawn point alone spreads the estimate; four points remove most of that part of the
// spread (about a fifth of the k run's variance) at little cost.
inline constexpr int kDiffuserEstimatePoints = 4;

// Events closer than this many detector radii to the detector's centre make no local
// estimate; the photon's next flight is tallied by the analog detector instead (the
// estimate's A cos / d^2 has an infinite variance at d -> 0).
inline constexpr double kNearZoneRadii = 2.0;

// Importance sampling of the directions after the events of the medium loop: with a
// given probability the new direction is drawn uniformly within a cone aimed at the
// detector's centre, of half angle atan(kAimConeRadii x radius / distance), otherwise
// from the event's own law (the phase function after a volume scattering, the
// Lambertian law after a diffuser reflection).
inline constexpr double kAimScatteringProbability = 0.3;
inline constexpr double kAimDiffuserProbability = 0.5;
inline constexpr double kAimConeRadii = 3.0;

namespace detail {

// The local estimate from a volume scattering at the photon's position: `incident` is
// its direction before the scattering, `weight` its weight after it (w0 included):
//   weight p(cos Theta) exp(-d) A cos(theta_n) / d^2 R(alpha), d in attenuation lengths.
template <class Sensor, class Housing, class Water>
void estimateFromScattering(Sensor& sensor, const Housing& housing, const Water& water, const Photon& photon,
                            const Vec3& incident, double weight, Random& rng) {
  const auto view = sensor.viewFrom(photon.getNewPosition(), rng);
  if (!(view.factor > 0.0) || !housing.isWithinBoundary(view.point)) return;
  sensor.addEstimate(weight * water.getPFAtCosine(dot(incident, view.direction)) * std::exp(-view.distance) *
                     view.factor);
}

// The local estimate from a Lambertian reflection at the photon's position on a diffuser
// that faces the instrument (normal -z); `weight` includes the albedo:
//   weight (cos theta_o / pi) transmission(d) A cos(theta_n) / d^2 R(alpha)
// with transmission exp(-d) in water (`inWater`), 1 without, and 0 for a path longer
// than `maxDistance`; the mean over kDiffuserEstimatePoints detector points.
template <class Sensor, class Housing>
void estimateFromDiffuser(Sensor& sensor, const Housing& housing, const Photon& photon, double weight,
                          bool inWater, double maxDistance, Random& rng) {
  for (int i = 0; i < kDiffuserEstimatePoints; ++i) {
    const auto view = sensor.viewFrom(photon.getNewPosition(), rng);
    if (!(view.factor > 0.0) || !(view.distance <= maxDistance) || !housing.isWithinBoundary(view.point))
      continue;
    const double cosOut = -view.direction[2];
    const double transmission = inWater ? std::exp(-view.distance) : 1.0;
    sensor.addEstimate(weight / kDiffuserEstimatePoints * (cosOut / std::numbers::pi) * transmission *
                       view.factor);
  }
}

// Whether the photon sits where a housing's diffuser at `diffuserHeight` has just
// reflected it (a reflection puts it exactly on the plane; a lost photon has weight 0).
inline bool reflectedByDiffuser(const Photon& photon, double diffuserHeight) {
  return photon.getWeight() > 0.0 && photon.getNewPosition()[2] == diffuserHeight;
}

// Whether `position` lies in the detector's near zone.
template <class Sensor>
bool inNearZone(const Sensor& sensor, const Vec3& position) {
  const double dx = position[0] - sensor.getCenter();
  const double reach = kNearZoneRadii * sensor.getRadius();
  return dx * dx + position[1] * position[1] + position[2] * position[2] < reach * reach;
}

// Redraws the direction of a photon just scattered or reflected from the mixture
// q f_cone + (1 - q) f: one draw chooses; the cone (about the direction to the
// detector's centre) takes two more, otherwise the direction the event drew from its
// own law f stands. `density(direction)` is f [1/sr]. Returns the likelihood ratio
// f / (q f_cone + (1 - q) f) of the direction the photon now has, which its later
// tallies carry.
template <class Sensor, class Density>
double aimAtDetector(Photon& photon, const Sensor& sensor, double q, const Density& density, Random& rng) {
  const Vec3& x = photon.getNewPosition();
  const Vec3 toCentre = minus(Vec3{sensor.getCenter(), 0.0, 0.0}, x);
  const double distance = norm(toCentre);
  const Vec3 axis = scaled(toCentre, 1.0 / distance);
  const double tanHalf = kAimConeRadii * sensor.getRadius() / distance;
  const double cosHalf = 1.0 / std::sqrt(1.0 + tanHalf * tanHalf);
  if (rng.uniform() < q) {
    // Uniform in solid angle within the cone: cos psi uniform on [cos half, 1].
    const double cosPsi = 1.0 - rng.uniform() * (1.0 - cosHalf);
    const double sinPsi = std::sqrt(std::max(0.0, (1.0 - cosPsi) * (1.0 + cosPsi)));
    const SinCos azimuth = sinCosOfTurn(rng.uniform());
    photon.setDirection(BasicEquations::rotateDirection(axis, cosPsi, sinPsi, azimuth.cos, azimuth.sin,
                                                        photon.sinks().warning));
  }
  const Vec3& d = photon.getDirection();
  const double f = density(d);
  const double cone = dot(d, axis) >= cosHalf ? 1.0 / (2.0 * std::numbers::pi * (1.0 - cosHalf)) : 0.0;
  return f > 0.0 ? f / (q * cone + (1.0 - q) * f) : 0.0;
}

}  // namespace detail

// What the medium loop with the local estimate needs of its housing besides the housing
// itself: its diffuser plane (kNoDiffuser for none) and whether its face plate is black
// (a photon that goes back through the face is then lost, unless it lands on the
// detector).
struct LocalEstimateGeometry {
  double diffuserHeight = kNoDiffuser;
  bool blackFace = true;
};

// Medium photon loop with the local estimate. The photon's steps, scatterings, boundary
// events, weight and stopping follow runPallix; the detector's tally is formed thus:
//   - after a volume scattering from which the loop goes on (weight above minWeight,
//     fewer than nMaxScat steps, or the roulette won past them) outside the detector's near zone: the local estimate
//     toward the detector; a photon that then crosses the detector is absorbed (ended
//     without a tally). After a scattering inside the near zone: no estimate, and the
//     photon's next flight is tallied by the analog detector. The direction after the
//     scattering is then drawn from the phase function mixed with a cone aimed at the
//     detector (aimAtDetector, kAimScatteringProbability).
//   - after a reflection by the diffuser from which the loop goes on: the local estimate
//     (mean over kDiffuserEstimatePoints points); the reflected direction is then drawn
//     from the Lambertian law mixed with the aimed cone (kAimDiffuserProbability), and,
//     with a black face plate, the flight that follows is forced to end in a collision
//     before the face plane: its length is drawn from exp(-s) truncated to the distance
//     s_f to the face, carrying the factor 1 - exp(-s_f). The part of the photon that
//     would have flown through to the face is dropped: it could only have landed on the
//     detector, which the reflection's estimate has counted, or been lost.
// The likelihood ratios of the aimed directions and forced flights are carried apart
// from the photon's weight, so that the weight limit stops the photon where the analog
// loop would; every tally is the photon's weight times that ratio. No allocation.
template <class Sensor, class Source, class Housing, class Water>
void runPallixLocalEstimate(std::int64_t nphoton, Sensor& sensor, const Source& source,
                            const Housing& housing, const Water& water, const MediumLoopLimits& limits,
                            const LocalEstimateGeometry& geometry, Photon& photon, Random& rng,
                            StopPoll stop = {}) {
  detail::PhotonCutoff<Sensor> cutoff(sensor, limits);
  const auto goesOn = [&cutoff](const Photon& p) { return cutoff.goesOn(p); };
  for (std::int64_t n = 0; n < nphoton; ++n) {
    photon.launch(source, rng);
    cutoff.launched();
    double ratio = 1.0;           // likelihood ratio of the aimed directions and forced flights
    bool tallyNextHit = false;    // the last event was in the near zone
    bool forceCollision = false;  // the next flight ends before the face plane
    do {
      stop.step();
      cutoff.beforeStep(photon, ratio);
      if (forceCollision) {
        const double toFace = photon.getNewPosition()[2] / -photon.getDirection()[2];
        const double collided = -std::expm1(-toFace);  // 1 - exp(-s_f)
        ratio *= collided;
        photon.updatePosition(-std::log1p(-rng.uniform() * collided));
        forceCollision = false;
      } else {
        // 1 - uniform() lies in (0, 1], so the path is finite.
        photon.updatePosition(-std::log(1.0 - rng.uniform()));
      }
      if (sensor.isHit(photon)) {
        if (tallyNextHit) {
          photon.updateWeight(ratio);
          sensor.tally(photon);
        } else {
          sensor.absorb(photon);
        }
      } else if (housing.isWithinBoundary(photon.getNewPosition())) {
        const Vec3 incident = photon.getDirection();
        photon.volumeScattering(water, limits.w0, rng);
        cutoff.afterEvent(photon, rng);
        tallyNextHit = detail::inNearZone(sensor, photon.getNewPosition());
        if (goesOn(photon)) {
          if (!tallyNextHit)
            detail::estimateFromScattering(sensor, housing, water, photon, incident,
                                           photon.getWeight() * ratio, rng);
          ratio *= detail::aimAtDetector(
              photon, sensor, kAimScatteringProbability,
              [&](const Vec3& d) { return water.getPFAtCosine(dot(incident, d)); }, rng);
          if (!(ratio > 0.0)) photon.updateWeight(0.0);  // a direction its own law never draws
        }
      } else {
        housing.processBoundary(photon, rng);
        cutoff.afterEvent(photon, rng);
        tallyNextHit = false;
        if (detail::reflectedByDiffuser(photon, geometry.diffuserHeight) && goesOn(photon)) {
          detail::estimateFromDiffuser(sensor, housing, photon, photon.getWeight() * ratio, true, kNoDiffuser,
                                       rng);
          ratio *= detail::aimAtDetector(
              photon, sensor, kAimDiffuserProbability,
              [](const Vec3& d) { return d[2] < 0.0 ? -d[2] / std::numbers::pi : 0.0; }, rng);
          if (ratio > 0.0)
            forceCollision = geometry.blackFace;  // the direction points to the face
          else
            photon.updateWeight(0.0);  // away from the face: the Lambertian law never draws it
        }
      }
    } while (goesOn(photon));
    cutoff.ended(photon, ratio);
  }
}

// k photon loop with the local estimate: after the diffuser's reflection, the estimate
// for the paths the return step of 2 aHeight cm reaches; a photon that then lands on
// the detector is absorbed.
template <class Sensor, class Source, class Housing>
void runForKLocalEstimate(std::int64_t nphoton, Sensor& sensor, const Source& source, const Housing& housing,
                          double aHeight, Photon& photon, Random& rng, StopPoll stop = {}) {
  const double stepLength = 2.0 * aHeight;  // [cm]
  for (std::int64_t n = 0; n < nphoton; ++n) {
    stop.step();
    photon.launch(source, rng);
    photon.updatePosition(stepLength);
    housing.processBoundary(photon, rng);
    if (detail::reflectedByDiffuser(photon, aHeight))
      detail::estimateFromDiffuser(sensor, housing, photon, photon.getWeight(), false, stepLength, rng);
    photon.updatePosition(stepLength);
    if (sensor.isHit(photon)) sensor.absorb(photon);
  }
}

// Calibration photon loop with the local estimate: the estimate after every reflection
// by the large diffuser at `diffuserHeight` cm from which the loop takes another step
// (the first always, later ones while the weight is above minWeight).
template <class Sensor, class Source, class Housing>
void runForBetaCalibrationLocalEstimate(std::int64_t nphoton, Sensor& sensor, const Source& source,
                                        const Housing& housing, double diffuserHeight, double minWeight,
                                        Photon& photon, Random& rng, StopPoll stop = {}) {
  constexpr double stepLength = 1000.0;  // [cm]
  constexpr double anyDistance = std::numeric_limits<double>::infinity();
  for (std::int64_t n = 0; n < nphoton; ++n) {
    photon.launch(source, rng);
    photon.updatePosition(stepLength);
    housing.processBoundary(photon, rng);
    if (detail::reflectedByDiffuser(photon, diffuserHeight))
      detail::estimateFromDiffuser(sensor, housing, photon, photon.getWeight(), false, anyDistance, rng);
    do {
      stop.step();
      photon.updatePosition(stepLength);
      if (sensor.isHit(photon)) {
        sensor.absorb(photon);
      } else {
        housing.processBoundary(photon, rng);
        if (detail::reflectedByDiffuser(photon, diffuserHeight) && photon.getWeight() > minWeight)
          detail::estimateFromDiffuser(sensor, housing, photon, photon.getWeight(), false, anyDistance, rng);
      }
    } while (photon.getWeight() > minWeight);
  }
}

}  // namespace pallix
