#include "orvel/engine/VisibilityScene.h"

#include <cmath>
#include <string>
#include <utility>

#include "orvel/engine/CardioidalRadiance.h"
#include "orvel/engine/DiskTarget.h"
#include "orvel/engine/ParticlePhaseFunction.h"
#include "orvel/engine/PureWater.h"
#include "orvel/engine/SceneGeometryCheck.h"
#include "orvel/engine/SettingRanges.h"
#include "orvel/engine/SolarRadiance.h"
#include "orvel/engine/SphereTarget.h"
#include "shared/BasicEquations.h"
#include "shared/NumberText.h"
#include "shared/Random.h"

namespace orvel {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180.0;

// Stream keys of the set-up draws (test-cone azimuths); photon streams use {pass,
// array, sensor, chunk} with pass 0 or 1.
constexpr std::uint64_t kSetupStreamKey = 1000;

}  // namespace

void VisibilityScene::computeWaterIOPs(Control& control) {
  control.aWater = PureWater::absorption(control.wavelength);
  control.bWater = PureWater::scattering(control.wavelength);
}

std::filesystem::path VisibilityScene::resolvePhaseFunctionFile(const std::string& name) {
  return orvel::resolvePhaseFunctionFile(name);
}

VisibilityScene::VisibilityScene(const Control& control, std::uint64_t seed, const LineSink& warning,
                                 PhaseFunctionPath path)
    : control_(control) {
  const Control& k = control_;

  // Incident light.
  if (k.inRadType == 0) {
    inRad_ = std::make_unique<SolarRadiance>(k.wavelength, k.solarZenithAngle, k.cloudCover);
  } else if (k.inRadType == 1) {
    inRad_ = std::make_unique<CardioidalRadiance>(CardioidalRadiance::fromTotalEd(
        static_cast<double>(k.wavelength), k.cardioidalCoeff, k.cardioidalTotalEd, k.cardioidalSkyEdToTotalEd));
  } else {
    throw VisibilityRunError("unknown incident radiance type " + std::to_string(k.inRadType));
  }

  // Settings outside their physical range build no run, whichever host gave them (a
  // wavelength the solar model has no table for has been refused by it above, in its
  // own words).
  if (const auto refusal = checkSettingRanges(k)) throw VisibilityRunError(*refusal);
  if (const auto refusal = checkSceneGeometry(k)) throw VisibilityRunError(*refusal);

  // Water and its phase function (c' is the attenuation after truncation).
  computeWaterIOPs(control_);
  water_.emplace(k.c, k.w0);
  setPhaseFunction(path, warning);
  // The sun's local estimate over the sun's disk (only the direct-sun pass takes it).
  if (k.isSunConeAveraged && k.isCollimatedMode) {
    sunCone_.emplace(*water_, SunConePhase::solidAngleInWater(k.collimationTolerance, k.solarZenithAngle, k.nWater));
  }

  // Sea surface and bottom.
  infHorizon_ = std::make_unique<InfiniteHorizonBoundary>(*inRad_, k.isBottomInfinite, k.bottomDepth * water_->c,
                                                          k.bottomAlbedo, k);
  buildObjects(seed);
  buildSensors();
  checkSensorsInWater();

  // The photon's scattering test (the run command sets it up before every run).
  Random testSetup = Random::stream(seed, {kSetupStreamKey, 1});
  scatteringSetup_ = k.isSPFTest ? ScatteringTest(k.testAngle, testSetup) : ScatteringTest();
}

void VisibilityScene::setPhaseFunction(PhaseFunctionPath path, const LineSink& warning) {
  std::shared_ptr<const PhaseFunction> model = makeParticlePhaseFunction(control_, warning);
  if (control_.isWaterIncluded) {
    // Pure water scatters bWater; the particles scatter the rest of b = w0 c.
    if (particleScattering(control_) < 0.0 && control_.w0 > 0.0 && warning) {
      // Less scattering in total than pure water alone: the particles cannot scatter a
      // negative amount, so the mixture is pure water's phase function.
      warning("Warning: w0 x c = " + numtext::formatD(control_.w0 * control_.c) +
              " 1/m is below the pure-water scattering " + numtext::formatD(control_.bWater) +
              " 1/m; the particle component scatters nothing.");
    }
    model = makeWaterParticleMixture(control_, *model, warning);
  }
  water_->setPhaseFunction(model, path);
  if (control_.isPFtruncated) water_->adjustMediumProperties(model->getF());
}

void VisibilityScene::buildObjects(std::uint64_t seed) {
  const Control& k = control_;
  const double cp = water_->c;
  // Line of sight and the centres of the three arrays, in metres.
  const Vec3 d = BasicEquations::anglesToDirectionCosine(k.sensorZenithAngle, k.sensorAzimuthAngle);
  viewDirection_ = d;
  const Vec3 targetMetres{0.0, 0.0, k.targetDepth};
  const double offset = k.sensorArrayDistance * k.targetRadius;
  Vec3 backGroundSide{-1.0, 0.0, 0.0};
  Vec3 referenceSide{1.0, 0.0, 0.0};
  if (!(std::abs(d[0] + d[1]) < 1e-7)) {
    const double h = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    backGroundSide = {-d[1] / h, d[0] / h, 0.0};
    referenceSide = {d[1] / h, -d[0] / h, 0.0};
  }
  targetCenter_ = scaled(targetMetres, cp);
  backGroundCenter_ =
      k.isBackGroundRadianceSensor ? scaled(plus(targetMetres, scaled(backGroundSide, offset)), cp) : Vec3{};
  referenceCenter_ =
      k.isReferenceTargetPresent ? scaled(plus(targetMetres, scaled(referenceSide, offset)), cp) : Vec3{};

  // Target and reference objects, facing the sensors.
  const Vec3 facing{-d[0], -d[1], -d[2]};
  const double radius = k.targetRadius * cp;
  // Lengths that overflow (a radius of 1e308 m puts the side arrays an infinite distance
  // away) leave positions that are not numbers, which every hit test then takes for a
  // hit: such a scene cannot be traced.
  const auto finite = [](const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); };
  if (!std::isfinite(radius) || !finite(targetCenter_) || !finite(backGroundCenter_) || !finite(referenceCenter_)) {
    throw VisibilityRunError("the scene is too large to compute: targetRadius " + numtext::formatD(k.targetRadius) +
                             " m x sensorArrayDistance " + numtext::formatD(k.sensorArrayDistance) +
                             " (and c) put the target or the side arrays beyond the largest length a number holds");
  }
  Random setup = Random::stream(seed, {kSetupStreamKey, 0});
  if (k.isDisk) {
    auto disk = std::make_unique<DiskTarget>(radius, k.targetAlbedo, facing, targetCenter_, k, setup);
    lambertianSetup_ = disk->getLambertianTest();
    target_ = std::move(disk);
    if (k.isReferenceTargetPresent) {
      referenceTarget_ = std::make_unique<DiskTarget>(radius, k.referenceAlbedo, facing, referenceCenter_, k, setup);
    }
  } else {
    target_ = std::make_unique<SphereTarget>(radius, k.targetAlbedo, targetCenter_);
    if (k.isReferenceTargetPresent) {
      referenceTarget_ = std::make_unique<SphereTarget>(radius, k.referenceAlbedo, referenceCenter_);
    }
  }
  if (k.targetSplitCount != 1 && k.isTargetPresent) {
    const auto shifted = [&](SensorArrayId array, const Vec3& center) -> std::unique_ptr<Target> {
      if (!isArrayEnabled(k, array)) return nullptr;
      if (k.isDisk) return std::make_unique<DiskTarget>(radius, 0.0, facing, center);
      return std::make_unique<SphereTarget>(radius, 0.0, center);
    };
    shiftedTargets_[static_cast<std::size_t>(SensorArrayId::kRadBackGround)] =
        shifted(SensorArrayId::kRadBackGround, backGroundCenter_);
    shiftedTargets_[static_cast<std::size_t>(SensorArrayId::kRadReferenceTarget)] =
        shifted(SensorArrayId::kRadReferenceTarget, referenceCenter_);
  }
}

void VisibilityScene::buildSensors() {
  const Control& k = control_;
  const double cp = water_->c;
  const Vec3& d = viewDirection_;
  const Vec3 facing{-d[0], -d[1], -d[2]};
  // Sensor distances along the line of sight [engine length]: from the disk centre, or
  // from the sphere's surface. The spacing is in optical depths of c.
  const double surfaceOffset = k.isDisk ? 0.0 : k.targetRadius * cp;
  const double firstDistance = k.LT0distance * 0.001 * cp;
  const double spacing = k.radSensorSpacing * cp / k.c;
  const auto sensorCenter = [&](const Vec3& arrayCenter, int i) {
    const double distance = surfaceOffset + (i == 0 ? firstDistance : spacing * i);
    return Vec3{arrayCenter[0] - distance * d[0], arrayCenter[1] - distance * d[1], arrayCenter[2] - distance * d[2]};
  };

  // The six arrays, built in full.
  const double radianceRadius = k.radSensorRadius * 0.001 * cp;
  const double fov = k.sensorFOV * kDegree;
  const double irradianceRadius = k.irradianceDiameter / 2.0 * 0.001 * cp;
  const auto n = static_cast<std::size_t>(k.NSensor);
  for (auto* array : {&radTargetSensor_, &radOppositeTargetSensor_, &radBackGroundSensor_, &radReferenceTargetSensor_}) {
    array->reserve(n);
  }
  for (auto* array : {&irradTargetSensor_, &irradOppositeTargetSensor_}) array->reserve(n);
  for (int i = 0; i < k.NSensor; ++i) {
    const Vec3 st = sensorCenter(targetCenter_, i);
    const Vec3 sb = k.isBackGroundRadianceSensor ? sensorCenter(backGroundCenter_, i) : Vec3{};
    const Vec3 sr = k.isReferenceTargetPresent ? sensorCenter(referenceCenter_, i) : Vec3{};
    radTargetSensor_.emplace_back(d, st, radianceRadius, fov, false, k);
    radOppositeTargetSensor_.emplace_back(facing, st, radianceRadius, fov, false, k);
    radBackGroundSensor_.emplace_back(d, sb, radianceRadius, fov, false, k);
    radReferenceTargetSensor_.emplace_back(d, sr, radianceRadius, fov, false, k);
    irradTargetSensor_.emplace_back(d, st, irradianceRadius, false, k);
    irradOppositeTargetSensor_.emplace_back(facing, st, irradianceRadius, false, k);
  }
}

void VisibilityScene::checkSensorsInWater() const {
  if (!control_.isDiffuseMode && !control_.isCollimatedMode) return;
  const double cp = water_->c;
  for (int a = 0; a < kSensorArrayCount; ++a) {
    const auto array = static_cast<SensorArrayId>(a);
    if (!isArrayEnabled(control_, array)) continue;
    for (int i = 0; i < control_.NSensor; ++i) {
      const Vec3& center = getSensor(array, i).getCenter();
      if (!infHorizon_->isWithinBoundary(center)) {
        throw VisibilityRunError("sensor " + std::to_string(i) + " of the " + std::string(sensorArrayName(array)) +
                                 " array lies outside the water, at depth " + numtext::formatS(center[2] / cp) +
                                 " m");
      }
    }
  }
}

const Sensor& VisibilityScene::getSensor(SensorArrayId array, int i) const {
  const auto index = static_cast<std::size_t>(i);
  switch (array) {
    case SensorArrayId::kRadTarget: return radTargetSensor_.at(index);
    case SensorArrayId::kRadOppositeTarget: return radOppositeTargetSensor_.at(index);
    case SensorArrayId::kRadBackGround: return radBackGroundSensor_.at(index);
    case SensorArrayId::kIrradTarget: return irradTargetSensor_.at(index);
    case SensorArrayId::kIrradOppositeTarget: return irradOppositeTargetSensor_.at(index);
    case SensorArrayId::kRadReferenceTarget: return radReferenceTargetSensor_.at(index);
  }
  throw std::invalid_argument("unknown sensor array");
}

Sensor& VisibilityScene::getSensor(SensorArrayId array, int i) {
  return const_cast<Sensor&>(std::as_const(*this).getSensor(array, i));
}

}  // namespace orvel
