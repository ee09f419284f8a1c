#pragma once
// The six sensor arrays of a visibility run, in the order each pass traces them.

#include <string_view>

#include "orvel/engine/Control.h"

namespace orvel {

enum class SensorArrayId : int {
  kRadTarget = 0,         // radTargetSensor: target-viewing radiance
  kRadOppositeTarget,     // radOppositeTargetSensor: same places, looking away
  kRadBackGround,         // radBackGroundSensor: background radiance beside the target
  kIrradTarget,           // irradTargetSensor: irradiance collectors facing the target
  kIrradOppositeTarget,   // irradOppositeTargetSensor: collectors facing away
  kRadReferenceTarget,    // radReferenceTargetSensor: viewing the reference object
};
inline constexpr int kSensorArrayCount = 6;

// The array's name in the console lines ("target-viewing radiance", ...).
inline std::string_view sensorArrayName(SensorArrayId array) {
  constexpr std::string_view names[kSensorArrayCount] = {
      "target-viewing radiance",     "opposite target-viewing radiance",
      "background radiance",         "target-viewing irradiance",
      "opposite target-viewing irradiance", "reference target radiance"};
  return names[static_cast<int>(array)];
}

// Whether `control` enables the array.
inline bool isArrayEnabled(const Control& control, SensorArrayId array) {
  switch (array) {
    case SensorArrayId::kRadTarget: return control.isTargetViewingRadianceSensor;
    case SensorArrayId::kRadOppositeTarget: return control.isOppositeTargetViewingRadianceSensor;
    case SensorArrayId::kRadBackGround: return control.isBackGroundRadianceSensor;
    case SensorArrayId::kIrradTarget: return control.isTargetViewingIrradianceSensor;
    case SensorArrayId::kIrradOppositeTarget: return control.isOppositeTargetViewingIrradianceSensor;
    case SensorArrayId::kRadReferenceTarget: return control.isReferenceTargetPresent;
  }
  return false;
}

}  // namespace orvel
