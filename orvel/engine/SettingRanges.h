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
// Every initial value of Control lies within its range. The ranges:
//   counts: Nphoton at least 1, NSensor 1 to 10000, maxScatEvents at least 0,
//     nSPFdisplayAngles 2 to 100000; choices: inRadType 0 or 1, pfType 0 to 6
//   albedos, fractions and weights in [0, 1]: targetAlbedo, referenceAlbedo,
//     bottomAlbedo, cloudCover, cardioidalSkyEdToTotalEd, w0, g12Weight, bbRatio;
//     minWeight in [0, 1); initialForwardScat in [0, 0.9]
//   lengths above 0: targetRadius, targetDepth, radSensorRadius, irradianceDiameter,
//     radSensorSpacing, sensorArrayDistance, LT0distance, bottomDepth; c above 0
//   angles [degree]: sensorAzimuthAngle [0, 360], sensorZenithAngle [0, 180],
//     solarZenithAngle [0, 90], sensorFOV, collimationTolerance and testAngle in (0, 90]
//   wavelength 350 to 800 nm (the pure-water table); cardioidalCoeff at least -1,
//     cardioidalTotalEd above 0; aWater, bWater at least 0; nWater in [1, 2]
//   phase functions: g, g1, g2 in (-1, 1); JungeCoeff and realIndex any finite number
//     here: the Fournier-Forand preview and model check them where they are used (the
//     Junge slope within 3.5 to 5, the real index above 1, with the dialog's messages),
//     since the phase-function dialog's OK stores them unchecked

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvel/engine/Control.h"
#include "shared/SettingRange.h"

namespace orvel {

// Every numeric setting's range, in the settings record's order.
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
