#include "orvel/engine/VisibilityTracer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "orvel/engine/DiskTarget.h"
#include "orvel/engine/Photon.h"
#include "orvel/engine/SphereTarget.h"
#include "orvel/engine/Target.h"
#include "orvel/engine/TargetHit.h"
#include "shared/NumberText.h"

namespace orvel {

namespace {

constexpr double kPi = 3.141592653589793;

// A photon that keeps stepping outside the water without meeting a face it could cross
// back through (possible only for an object placed above the surface or below the
// bottom) is abandoned after this many such steps in a row.
constexpr int kMaxStepsOutside = 1000;

}  // namespace

// A photon's split point (targetSplitCount, see the class comment).
template <class TargetT>
struct VisibilityTracer::Split {
  int count = 1;         // m; 1: no splitting
  int left = 0;          // continuations still to trace from `state`
  bool isDone = false;   // the photon has met its split point (its continuations split no more)
  PhotonState state{};   // before the step that met `object`, the weight already divided by m
  const TargetT* object = nullptr;
  bool isShifted = false;  // `object` is the target's shifted place: the photon goes through it

  // A new photon: no split point met yet.
  void reset() {
    left = 0;
    isDone = false;
  }
  // The photon's step has met `at`: its first continuation goes on at once with the
  // weight w / m; the state is kept for the others.
  void begin(Photon& photon, const TargetT& at, bool shiftedPlace) {
    isDone = true;
    if (count <= 1) return;
    photon.updateWeight(1.0 / count);
    state = photon.getState();
    object = &at;
    isShifted = shiftedPlace;
    left = count - 1;
  }
};

void VisibilityTracer::runSingleSensor(const Sensor& sensor, std::int64_t firstPhoton, std::int64_t count,
                                       Random& rng, Photon& photon, ChunkTally& tally, StopPoll stop,
                                       const PhotonPairing& pairing) const {
  // Both objects are of one kind and the phase function is of one form: the loop is
  // compiled for them, so the hit tests, the draws and the values are direct calls.
  const bool isDisk = scene_.getControl().isDisk;
  scene_.getWater().getKernel().visit([&](const auto& kernel) {
    if (isDisk) {
      tracePhotons(sensor, firstPhoton, count, rng, photon, tally,
                   static_cast<const DiskTarget*>(scene_.getTestedTarget()),
                   static_cast<const DiskTarget*>(scene_.getTestedReference()),
                   static_cast<const DiskTarget*>(pairing.shiftedTarget), kernel, stop, pairing);
    } else {
      tracePhotons(sensor, firstPhoton, count, rng, photon, tally,
                   static_cast<const SphereTarget*>(scene_.getTestedTarget()),
                   static_cast<const SphereTarget*>(scene_.getTestedReference()),
                   static_cast<const SphereTarget*>(pairing.shiftedTarget), kernel, stop, pairing);
    }
  });
}

template <class KernelT>
void VisibilityTracer::reflectSunward(Photon& photon, const Vec3& normal, const KernelT& kernel, const Vec3& sun,
                                      double share, Random& rng) {
  if (rng.uniform() < share) {
    const phasekernel::Deflection deflection = kernel.draw(rng);
    const SinCos azimuth = sinCosOfTurn(rng.uniform());
    photon.setDirection(BasicEquations::rotateDirection(sun, deflection.cosTheta, deflection.sinTheta, azimuth.cos,
                                                        azimuth.sin, photon.sinks().warning));
  }
  const Vec3& u = photon.getDirection();
  const double lambert = std::max(dot(normal, u), 0.0) / kPi;
  const double q = (1.0 - share) * lambert + share * kernel.value(std::clamp(dot(sun, u), -1.0, 1.0));
  photon.updateWeight(q > 0.0 ? lambert / q : 0.0);
}

template <class TargetT>
[[gnu::noinline]] bool VisibilityTracer::reflectOnHit(const TargetT& object, const Sensor& sensor,
                                                      Photon& photon, Random& rng, LambertianTest* test,
                                                      SensorTally& sums, Split<TargetT>& split,
                                                      Vec3& normal) const {
  const std::optional<TargetHit> hit = object.isHit(photon, rng, test);
  if (!hit) return false;
  normal = hit->normal;
  if (!split.isDone) split.begin(photon, object, false);
  targetInteraction(*hit, sensor, photon, sums);
  return true;
}

template <class TargetT, class KernelT>
void VisibilityTracer::tracePhotons(const Sensor& sensor, std::int64_t firstPhoton, std::int64_t count, Random& rng,
                                    Photon& photon, ChunkTally& tally, const TargetT* target,
                                    const TargetT* reference, const TargetT* shifted, const KernelT& kernel,
                                    StopPoll& stop, const PhotonPairing& pairing) const {
  const Control& control = scene_.getControl();
  const double w0 = scene_.getWater().w0;
  const InfiniteHorizonBoundary& boundary = scene_.getBoundary();
  const bool collimated = sensor.isCollimated();
  const SunConePhase* sunCone = scene_.getSunCone();
  const bool trace = control.isPhotonDebug;
  const double minWeight = control.minWeight;
  const int maxScatEvents = control.maxScatEvents;
  const bool roulette = control.isCutoffRoulette;
  const double survival = cutoffRouletteSurvival(w0);
  CutoffTally& cutoff = tally.cutoff;
  // What the path had tallied when it entered its last order; negative: not there.
  double lastOrderStart = -1.0;
  int roulettePlayed = 0;  // the scattering count at which roulette was last played
  const double sunwardShare = pairing.sunwardShare;
  const bool sunward = collimated && sunwardShare > 0.0;
  const Vec3 sunDirection = sensor.getSolarGeometry().solarDirection;
  const double reflectionShare = pairing.reflectionSunwardShare;
  // Not where the disk's weight factor depends on the reflection drawn (albedo x theta
  // with isLambertianPhotons off): the correction holds for the direction alone.
  const bool reflectionSunward = collimated && reflectionShare > 0.0 && control.isLambertianPhotons;
  Vec3 normal{0.0, 0.0, 0.0};  // the face met by the step's reflection
  LambertianTest* test = tally.lambertianTest.isEnabled() ? &tally.lambertianTest : nullptr;
  SensorTally& sums = tally.sums;
  std::int64_t steps = 0;
  Split<TargetT> split;
  split.count = std::max(pairing.splitCount, 1);
  const PhotonStreams* streams = pairing.streams;
  // The path ends (or a continuation replaces it): its last order's tally is complete.
  const auto closeLastOrder = [&]() {
    if (lastOrderStart >= 0.0) cutoff.lastOrderTally += sums.weight - lastOrderStart;
    lastOrderStart = -1.0;
  };
  // The path has entered order n (n scatterings done).
  const auto enterOrder = [&](int n) {
    if (!roulette && n == maxScatEvents) {
      cutoff.lastOrderWeight += photon.getWeight();
      lastOrderStart = sums.weight;
    }
  };
  // The next continuation from the split point: the photon back before the step that
  // met the object, the same step's hit again (the same point, a fresh reflection).
  const auto resume = [&]() {
    closeLastOrder();
    --split.left;
    photon.setState(split.state);
    const std::optional<TargetHit> hit = split.object->isHit(photon, rng, nullptr);
    if (!hit) return false;  // the same step meets the same object: never taken
    if (trace) [[unlikely]]
      Control::writePhotonInfo(photon.sinks().trace, "continuation from the split point", photon);
    roulettePlayed = photon.multipleScattering;
    // A continuation from within the last order goes on in it: its weight entered with
    // the path before the split, its tally from here counts again.
    if (!roulette && photon.multipleScattering == maxScatEvents) lastOrderStart = sums.weight;
    if (split.isShifted) {
      photon.setNewPosition(hit->hitPosition);
    } else {
      targetInteraction(*hit, sensor, photon, sums);
      if (reflectionSunward) reflectSunward(photon, hit->normal, kernel, sunDirection, reflectionShare, rng);
    }
    return true;
  };

  for (std::int64_t i = firstPhoton; i < firstPhoton + count; ++i) {
    if (streams != nullptr) rng = streams->photon(i);
    photon.launch(sensor, sums, rng);
    if (trace) [[unlikely]]
      Control::writePhotonInfo(photon.sinks().trace, std::to_string(i) + " th photon launched!", photon);
    split.reset();
    const double scoredBefore = sums.weight;
    roulettePlayed = 0;
    if (maxScatEvents == 0) enterOrder(0);
    int stepsOutside = 0;
    while (true) {
      stop.step();
      // A free path of tau optical depths is tau engine units.
      const double tau = HomogeneousWater::getFreePathLength(rng);
      photon.updatePosition(tau);
      ++steps;
      if (trace) [[unlikely]]
        Control::writePhotonInfo(photon.sinks().trace, "updated by pathLength " + numtext::formatD(tau),
                                 photon);

      const bool inside = boundary.isWithinBoundary(photon.getNewPosition());
      // The targets are met before the surface and the bottom; the full hit test runs
      // only for a step its cheap test (mayHit) does not rule out.
      bool hit = false;
      if (target != nullptr && target->mayHit(photon)) {
        hit = reflectOnHit(*target, sensor, photon, rng, test, sums, split, normal);
      }
      if (!hit && reference != nullptr && reference->mayHit(photon)) {
        hit = reflectOnHit(*reference, sensor, photon, rng, nullptr, sums, split, normal);
      }
      if (hit && reflectionSunward) reflectSunward(photon, normal, kernel, sunDirection, reflectionShare, rng);
      if (!hit && shifted != nullptr && !split.isDone && shifted->mayHit(photon)) {
        // The pair of the target-viewing array meets the target on this step: the photon
        // splits where it crosses the target's shifted place, and goes on from there.
        if (const std::optional<TargetHit> crossing = shifted->isHit(photon, rng, nullptr)) {
          split.begin(photon, *shifted, true);
          photon.setNewPosition(crossing->hitPosition);
          hit = true;
        }
      }
      if (hit) {
        // reflectOnHit has moved, turned and weighted the photon.
      } else if (inside) {
        // The local estimate of the sun is taken before the photon scatters here.
        if (collimated) sensor.tallyCollimation(photon, kernel, w0, sums, sunCone);
        if (sunward) {
          photon.scatterSunward(kernel, w0, sunDirection, sunwardShare, rng);
        } else {
          photon.scatter(kernel, w0, rng);
        }
        if (photon.multipleScattering == maxScatEvents) enterOrder(maxScatEvents);
      } else {
        const BoundaryEvent event = boundary.outOfBoundOperation(photon, collimated, rng);
        if (event.isSkyTallied) Sensor::tallyBackMC(event.skyEnergy, sums);
        if (event.kind == BoundaryEvent::Kind::kBottom && collimated) {
          Sensor::tallyBackMC(reflectorSunEstimate(photon.getWeight(), event.normal, event.hitPosition[2], sensor),
                              sums);
        }
        if (event.kind == BoundaryEvent::Kind::kNone) {
          if (++stepsOutside > kMaxStepsOutside) {
            if (split.left > 0 && resume()) {
              stepsOutside = 0;
              continue;
            }
            closeLastOrder();
            tally.histories.add(sums.weight - scoredBefore);
            break;
          }
        } else {
          stepsOutside = 0;
        }
      }
      if (roulette && photon.multipleScattering > maxScatEvents && photon.multipleScattering != roulettePlayed) {
        // Russian roulette for the scattering just done past the cut-off (see the header).
        roulettePlayed = photon.multipleScattering;
        if (survival > 0.0 && rng.uniform() < survival) {
          photon.updateWeight(1.0 / survival);
        } else {
          photon.updateWeight(0.0);
        }
      }
      const bool isCutOff = !roulette && photon.multipleScattering > maxScatEvents;
      if (photon.getWeight() <= minWeight || isCutOff) {
        if (isCutOff) cutoff.abandonedWeight += photon.getWeight();
        if (split.left > 0 && resume()) {
          stepsOutside = 0;
          continue;
        }
        closeLastOrder();
        tally.histories.add(sums.weight - scoredBefore);
        break;
      }
    }
  }
  tally.steps += steps;
}

void VisibilityTracer::targetInteraction(const TargetHit& hit, const Sensor& sensor, Photon& photon,
                                         SensorTally& sums) const {
  const bool trace = scene_.getControl().isPhotonDebug;
  photon.setNewPosition(hit.hitPosition);
  if (trace) [[unlikely]]
    Control::writePhotonInfo(photon.sinks().trace, "position updated by target hit", photon);
  photon.setDirection(hit.reflectedDirection);
  if (trace) [[unlikely]]
    Control::writePhotonEvent(photon.sinks().trace, "direction change by target reflection");
  photon.updateWeight(hit.albedo);
  if (sensor.isCollimated()) {
    Sensor::tallyBackMC(reflectorSunEstimate(photon.getWeight(), hit.normal, hit.hitPosition[2], sensor), sums);
  }
}

double VisibilityTracer::reflectorSunEstimate(double weight, const Vec3& normal, double depth, const Sensor& sensor) {
  const SolarGeometry& sun = sensor.getSolarGeometry();
  const double cosSun = dot(normal, sun.solarDirection);
  if (!(cosSun > 0.0)) return 0.0;  // the face met looks away from the sun
  // Lambertian reflector: radiance = albedo x irradiance / pi; the irradiance of the
  // refracted beam on the face, per unit of the sensor's scaling Eddir T / mu_w, is
  // cos(n, s) x exp(-slant path to the surface).
  const double slant = std::max(depth, 0.0) / sun.solarWaterAngleCosine;
  return weight * cosSun / kPi * HomogeneousWater::getTransmittance(slant);
}

}  // namespace orvel
