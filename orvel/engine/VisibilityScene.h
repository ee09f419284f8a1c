#pragma once
// What a visibility run traces through: built once from the run's copy of the settings.
//
// The scene holds the incident light, the water and its phase function (after the
// optional truncation rescaling), the sea surface and bottom, the target and reference
// objects, the six sensor arrays laid out along the line of sight, and the set-up of
// the two test histograms. Everything but the sensors' tallies is fixed once built and
// shared read-only by the threads that trace.
//
// Length unit. Every position and length handed to the engine is metres multiplied by
// c', the medium's attenuation after the optional truncation rescaling: an optical
// depth of the run's medium. A free path of tau optical depths is therefore a step of
// tau engine units. The sensor spacing, given in optical depths of the untruncated
// attenuation c, is i x radSensorSpacing / c metres, i.e. i x radSensorSpacing x c'/c
// engine units, so that the report's distance column is the sensors' true distance.
//
// Geometry (x, y horizontal, z depth positive downwards, sea surface at z = 0): the
// viewing direction d = (sin ts cos ps, sin ts sin ps, cos ts) from sensorZenithAngle
// and sensorAzimuthAngle; the target centre P_T on the z axis at targetDepth; the
// background array offset sideways by D = sensorArrayDistance x targetRadius to one side
// of the line of sight and the reference array to the other (along -x / +x when
// |d_x + d_y| < 1e-7). Sensor i of an array lies on the line through the array's
// centre, a distance L_i before it along d: L_0 = LT0distance mm, L_i = i x spacing.
// A disk target faces the sensors (normal -d); a sphere target (isDisk false) keeps
// its surface at the same distances from the sensors, L_i being measured from the
// sphere's surface, so that no sensor starts inside it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvel/engine/Control.h"
#include "orvel/engine/HomogeneousWater.h"
#include "orvel/engine/IncidentRadiance.h"
#include "orvel/engine/InfiniteHorizonBoundary.h"
#include "orvel/engine/IrradianceSensor.h"
#include "orvel/engine/LambertianTest.h"
#include "orvel/engine/RadianceSensor.h"
#include "orvel/engine/ScatteringTest.h"
#include "orvel/engine/SensorArrayId.h"
#include "orvel/engine/SunConePhase.h"
#include "orvel/engine/Target.h"
#include "shared/LineSink.h"
#include "shared/Vec3.h"

namespace orvel {

// A run that cannot be built or traced: what() says why (a sensor outside the water,
// an unusable phase-function file, ...).
class VisibilityRunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class VisibilityScene {
 public:
  // Builds the scene, in this order: incident light, the check of every setting against
  // its range (SettingRanges.h), pure-water IOPs, the medium and its
  // phase function (with the truncation rescaling), sea surface and bottom, target and
  // reference objects, the six sensor arrays, the test set-ups (their random draws from
  // streams of `seed`). Throws VisibilityRunError (or the error of the failing part:
  // WavelengthRangeError, PhaseFunctionFileError, ...) when the run cannot be built.
  // Warnings go to `warning`. The water uses its phase function along `path`
  // (HomogeneousWater.h).
  VisibilityScene(const Control& control, std::uint64_t seed, const LineSink& warning,
                  PhaseFunctionPath path = PhaseFunctionPath::kKernel);
  VisibilityScene(const VisibilityScene&) = delete;
  VisibilityScene& operator=(const VisibilityScene&) = delete;

  // Sets aWater and bWater of `control` for its wavelength (natural cubic splines
  // through the pure-water table; the end pieces extended outside 350-800 nm).
  static void computeWaterIOPs(Control& control);

  // Where a phase-function file named in the settings is read: a bare file name in the
  // "phaseFunction" folder (working directory first, then beside the program; a file of
  // that name in the working directory itself if neither has it); a path as given.
  static std::filesystem::path resolvePhaseFunctionFile(const std::string& name);

  // The settings, with the aWater and bWater of the run's wavelength.
  const Control& getControl() const { return control_; }
  const HomogeneousWater& getWater() const { return *water_; }
  const IncidentRadiance& getIncidentRadiance() const { return *inRad_; }
  const InfiniteHorizonBoundary& getBoundary() const { return *infHorizon_; }
  // The target and reference objects.
  const Target& getTarget() const { return *target_; }
  const Target* getReferenceTarget() const { return referenceTarget_.get(); }
  // The objects a photon is tested against: nullptr when absent (isTargetPresent,
  // isReferenceTargetPresent).
  const Target* getTestedTarget() const { return control_.isTargetPresent ? target_.get() : nullptr; }
  const Target* getTestedReference() const { return referenceTarget_.get(); }
  // The target's place shifted onto the line of sight of `array`, an object no photon is
  // reflected by: where a photon of the background or reference array parts from its
  // pair of the target-viewing array that meets the target (the split points of
  // targetSplitCount). nullptr for the arrays on the target's own line of sight, without
  // a target or without splitting.
  const Target* getShiftedTarget(SensorArrayId array) const {
    return shiftedTargets_[static_cast<std::size_t>(array)].get();
  }
  // The viewing direction d and the centres P_T', P_B', P_R' [engine length].
  const Vec3& getViewDirection() const { return viewDirection_; }
  const Vec3& getTargetCenter() const { return targetCenter_; }
  const Vec3& getBackGroundCenter() const { return backGroundCenter_; }
  const Vec3& getReferenceCenter() const { return referenceCenter_; }
  // The phase function averaged over the sun's disk for the direct-sun local estimate,
  // or nullptr for the point sun (isSunConeAveraged off).
  const SunConePhase* getSunCone() const { return sunCone_ ? &*sunCone_ : nullptr; }
  // The run's attenuation c' [1/m] (c after any truncation rescaling).
  double getEngineAttenuation() const { return water_->c; }

  const Sensor& getSensor(SensorArrayId array, int i) const;
  Sensor& getSensor(SensorArrayId array, int i);
  const std::vector<RadianceSensor>& radTargetSensor() const { return radTargetSensor_; }
  const std::vector<RadianceSensor>& radOppositeTargetSensor() const { return radOppositeTargetSensor_; }
  const std::vector<RadianceSensor>& radBackGroundSensor() const { return radBackGroundSensor_; }
  const std::vector<RadianceSensor>& radReferenceTargetSensor() const { return radReferenceTargetSensor_; }
  const std::vector<IrradianceSensor>& irradTargetSensor() const { return irradTargetSensor_; }
  const std::vector<IrradianceSensor>& irradOppositeTargetSensor() const { return irradOppositeTargetSensor_; }

  // The target disk's Lambertian test spots and the photon's scattering-test cones,
  // with zero counts (disabled when the settings do not ask for them).
  const LambertianTest& getLambertianSetup() const { return lambertianSetup_; }
  const ScatteringTest& getScatteringSetup() const { return scatteringSetup_; }

 private:
  void setPhaseFunction(PhaseFunctionPath path, const LineSink& warning);
  void buildObjects(std::uint64_t seed);
  void buildSensors();
  void checkSensorsInWater() const;

  Control control_;
  std::unique_ptr<IncidentRadiance> inRad_;
  std::optional<HomogeneousWater> water_;
  std::optional<SunConePhase> sunCone_;
  std::unique_ptr<InfiniteHorizonBoundary> infHorizon_;
  std::unique_ptr<Target> target_;
  std::unique_ptr<Target> referenceTarget_;
  std::array<std::unique_ptr<Target>, kSensorArrayCount> shiftedTargets_;
  Vec3 viewDirection_{0.0, 0.0, 0.0};
  Vec3 targetCenter_{0.0, 0.0, 0.0};
  Vec3 backGroundCenter_{0.0, 0.0, 0.0};
  Vec3 referenceCenter_{0.0, 0.0, 0.0};

  std::vector<RadianceSensor> radTargetSensor_;
  std::vector<RadianceSensor> radOppositeTargetSensor_;
  std::vector<RadianceSensor> radBackGroundSensor_;
  std::vector<RadianceSensor> radReferenceTargetSensor_;
  std::vector<IrradianceSensor> irradTargetSensor_;
  std::vector<IrradianceSensor> irradOppositeTargetSensor_;

  LambertianTest lambertianSetup_;
  ScatteringTest scatteringSetup_;
};

}  // namespace orvel
