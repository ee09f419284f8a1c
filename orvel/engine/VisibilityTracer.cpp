#include "orvel/engine/VisibilityTracer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "orvel/engine/DiskTarget.h"
#include "orvel/engine/Photon.h"
#include "orvel/engine/SphereTarget.h"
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

void VisibilityTracer::runSingleSensor(const Sensor& sensor, std::int64_t firstPhoton, std::int64_t count,
                                       Random& rng, Photon& photon, ChunkTally& tally, StopPoll stop) const {
  // Both objects are of one kind and the phase function is of one form: the loop is
  // compiled for them, so the hit tests, the draws and the values are direct calls.
  const bool isDisk = scene_.getControl().isDisk;
  scene_.getWater().getKernel().visit([&](const auto& kernel) {
    if (isDisk) {
      tracePhotons(sensor, firstPhoton, count, rng, photon, tally,
                   static_cast<const DiskTarget*>(scene_.getTestedTarget()),
                   static_cast<const DiskTarget*>(scene_.getTestedReference()), kernel, stop);
    } else {
      tracePhotons(sensor, firstPhoton, count, rng, photon, tally,
                   static_cast<const SphereTarget*>(scene_.getTestedTarget()),
                   static_cast<const SphereTarget*>(scene_.getTestedReference()), kernel, stop);
    }
  });
}

template <class TargetT>
[[gnu::noinline]] bool VisibilityTracer::reflectOnHit(const TargetT& object, const Sensor& sensor,
                                                      Photon& photon, Random& rng, LambertianTest* test,
                                                      SensorTally& sums) const {
  const std::optional<TargetHit> hit = object.isHit(photon, rng, test);
  if (!hit) return false;
  targetInteraction(*hit, sensor, photon, sums);
  return true;
}

template <class TargetT, class KernelT>
void VisibilityTracer::tracePhotons(const Sensor& sensor, std::int64_t firstPhoton, std::int64_t count, Random& rng,
                                    Photon& photon, ChunkTally& tally, const TargetT* target,
                                    const TargetT* reference, const KernelT& kernel, StopPoll& stop) const {
  const Control& control = scene_.getControl();
  const double w0 = scene_.getWater().w0;
  const InfiniteHorizonBoundary& boundary = scene_.getBoundary();
  const bool collimated = sensor.isCollimated();
  const SunConePhase* sunCone = scene_.getSunCone();
  const bool trace = control.isPhotonDebug;
  const double minWeight = control.minWeight;
  const int maxScatEvents = control.maxScatEvents;
  LambertianTest* test = tally.lambertianTest.isEnabled() ? &tally.lambertianTest : nullptr;
  SensorTally& sums = tally.sums;
  std::int64_t steps = 0;

  for (std::int64_t i = firstPhoton; i < firstPhoton + count; ++i) {
    photon.launch(sensor, sums, rng);
    if (trace) [[unlikely]] Control::writePhotonInfo(std::to_string(i) + " th photon launched!", photon);
    int stepsOutside = 0;
    while (true) {
      stop.step();
      // A free path of tau optical depths is tau engine units.
      const double tau = HomogeneousWater::getFreePathLength(rng);
      photon.updatePosition(tau);
      ++steps;
      if (trace) [[unlikely]] Control::writePhotonInfo("updated by pathLength " + numtext::formatD(tau), photon);

      const bool inside = boundary.isWithinBoundary(photon.getNewPosition());
      // The targets are met before the surface and the bottom; the full hit test runs
      // only for a step its cheap test (mayHit) does not rule out.
      bool hit = false;
      if (target != nullptr && target->mayHit(photon)) {
        hit = reflectOnHit(*target, sensor, photon, rng, test, sums);
      }
      if (!hit && reference != nullptr && reference->mayHit(photon)) {
        hit = reflectOnHit(*reference, sensor, photon, rng, nullptr, sums);
      }
      if (hit) {
        // reflectOnHit has moved, turned and weighted the photon.
      } else if (inside) {
        // The local estimate of the sun is taken before the photon scatters here.
        if (collimated) sensor.tallyCollimation(photon, kernel, w0, sums, sunCone);
        photon.scatter(kernel, w0, rng);
      } else {
        const BoundaryEvent event = boundary.outOfBoundOperation(photon, collimated, rng);
        if (event.isSkyTallied) Sensor::tallyBackMC(event.skyEnergy, sums);
        if (event.kind == BoundaryEvent::Kind::kBottom && collimated) {
          Sensor::tallyBackMC(reflectorSunEstimate(photon.getWeight(), event.normal, event.hitPosition[2], sensor),
                              sums);
        }
        if (event.kind == BoundaryEvent::Kind::kNone) {
          if (++stepsOutside > kMaxStepsOutside) break;
        } else {
          stepsOutside = 0;
        }
      }
      if (photon.getWeight() <= minWeight || photon.multipleScattering > maxScatEvents) break;
    }
  }
  tally.steps += steps;
}

void VisibilityTracer::targetInteraction(const TargetHit& hit, const Sensor& sensor, Photon& photon,
                                         SensorTally& sums) const {
  const bool trace = scene_.getControl().isPhotonDebug;
  photon.setNewPosition(hit.hitPosition);
  if (trace) [[unlikely]] Control::writePhotonInfo("position updated by target hit", photon);
  photon.setDirection(hit.reflectedDirection);
  if (trace) [[unlikely]] Control::writePhotonEvent("direction change by target reflection");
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
