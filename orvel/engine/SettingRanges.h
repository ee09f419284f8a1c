#pragma once
// The physical range of every numeric setting of the visibility simulator: the one
// check that the batch file, `--set`, the command options and the settings dialogs all
// make before they store a value.
//
//   settingRange("w0")            the range of a setting (null for switches, texts and
//                                 unknown names)
//   checkSettingRange("w0", 1.5)  the refusal of a value outside it, or nothing:
//                                 "setting w0: \"1.5\" must be in [0.0, 1.0]"
//   checkSettingRanges(control)   the first setting of a whole record outside its range
//
// Names are those of the settings record (`Nphoton`, `targetAlbedo`, `JungeCoeff`, ...).
// Every initial value of Control lies within its range. The settings the instrument
// simulator has too (Nphoton, minWeight, c, w0, nWater, pfType, bbRatio, g, g1, g2,
// g12Weight, JungeCoeff, realIndex) take their one range from
// shared/SharedSettingRanges.h. The others:
//   counts: NSensor 1 to 10000, maxScatEvents at least 0, nSPFdisplayAngles 2 to
//     100000; choices: inRadType 0 or 1
//   albedos and fractions in [0, 1]: targetAlbedo, referenceAlbedo, bottomAlbedo,
//     cloudCover, cardioidalSkyEdToTotalEd; initialForwardScat in [0, 0.9];
//     contrastThreshold in (0, 1)
//   lengths above 0: targetRadius, targetDepth, radSensorRadius, irradianceDiameter,
//     radSensorSpacing, LT0distance, bottomDepth; sensorArrayDistance at least 2 target
//     radii (the sensor dialog's check)
//   angles [degree]: sensorAzimuthAngle [0, 180] and sensorZenithAngle [0, 180] (the
//     sensor dialog's scroll bars), solarZenithAngle [0, 90], sensorFOV in (0, 10) (the
//     sensor dialog's check), collimationTolerance and testAngle in (0, 90]
//   wavelength 350 to 800 nm (the pure-water table); cardioidalCoeff at least -1,
//     cardioidalTotalEd above 0; aWater, bWater at least 0
//   the camera: imagePixels 1 to 1024 per side, imageFieldOfView in (0, 170] degrees,
//     imagePhotons at least 1, and each of the imageDistances above 0 optical depths
//     (ImageDistances.h: the range settingRange("imageDistances") gives is that of each)

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvel/engine/Control.h"
#include "shared/SettingRange.h"

namespace orvel {

// Every numeric setting's range: the settings both programs have first, then the
// others in the settings record's order.
const std::vector<SettingRange>& settingRanges();

// The range of the numeric setting `name`, or null for a switch, a text or an unknown name.
const SettingRange* settingRange(std::string_view name);

// The refusal of `value` for the setting `name`: nothing when it lies in the range (or
// the name has none), otherwise "setting <name>: \"<shown>\" must be <range>", where
// `shown` is the value as the user gave it (the shortest decimal of `value` when empty).
std::optional<std::string> checkSettingRange(std::string_view name, double value, std::string_view shown = {});

// The refusal of the first setting of `control` outside its range, or nothing.
std::optional<std::string> checkSettingRanges(const Control& control);

}  // namespace orvel
