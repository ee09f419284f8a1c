#pragma once
// The physical range of every numeric setting of the instrument simulator: the one check
// that settings files, `--set`, the command options, the settings dialogs and every run
// make.
//
//   settingRange("w0")            the range of a setting (null for switches, texts and
//                                 unknown names)
//   checkSettingRange("w0", 1.5)  the refusal of a value outside it, or nothing:
//                                 "setting w0: 1.5 must be in [0.0, 1.0]"
//   checkSettingRanges(control)   the first setting of a whole record outside its range
//
// Names are those of the settings record (`Nphoton`, `aHeight`, `BfovSensorSliderValue`,
// ...). Every initial value of Control lies within its range. The ranges:
//   counts at least 1: Nphoton, nMaxScat, betaRepetition; choices: pfType 0 to 6,
//     sourceType, detectorType and estimatorType 0 or 1; geometry slider values within
//     their sliders
//   albedos and weights in [0, 1]: w0, startw0, endw0, g12Weight, bbRatio,
//     diffuserAlbedo, bottomPlateAlbedo; minWeight in [0, 1); intervalw0 in (0, 1]
//   lengths above 0: pallixRadius, aHeight, startDiffuser, endDiffuser,
//     intervalDiffuser; c above 0; nWater in [1, 2]
//   phase functions: g, g1, g2 in (-1, 1); JungeCoeff, realIndex and forwardAngle any
//     finite number here: the draw action and a run of the Fournier-Forand type check
//     them where they are used (checkDrawParameters: the forward angle within [0.001, 1)
//     degree, the Junge slope within 3.5 to 5, the real index above 1, with the dialog's
//     messages)

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pallix/engine/Control.h"
#include "shared/SettingRange.h"

namespace pallix {

// Every numeric setting's range, in the settings record's order.
const std::vector<SettingRange>& settingRanges();

// The range of the numeric setting `name`, or null for a switch, a text or an unknown name.
const SettingRange* settingRange(std::string_view name);

// The refusal of `value` for the setting `name`: nothing when it lies in the range (or
// the name has none), otherwise "setting <name>: <value> must be <range>" (for a
// bounded whole-number setting "setting <name>: <value> is outside <low>..<high>").
std::optional<std::string> checkSettingRange(std::string_view name, double value);

// The refusal of the first setting of `control` outside its range, or nothing.
std::optional<std::string> checkSettingRanges(const Control& control);

}  // namespace pallix
