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
// ...). Every initial value of Control lies within its range. The settings the
// visibility simulator has too (Nphoton, minWeight, c, w0, nWater, pfType, bbRatio, g,
// g1, g2, g12Weight, JungeCoeff, realIndex) take their one range from
// shared/SharedSettingRanges.h. The others:
//   counts at least 1: nMaxScat, betaRepetition; choices: sourceType, detectorType and
//     estimatorType 0 or 1; geometry slider values within their sliders
//   albedos in [0, 1]: startw0, endw0, diffuserAlbedo, bottomPlateAlbedo; intervalw0 in
//     (0, 1]
//   lengths above 0: pallixRadius, aHeight; the calibration's startDiffuser and
//     endDiffuser within the distances of a weighting table (0.001 to 10000 cm,
//     WeightingFunction.h), intervalDiffuser in (0, 10000]
//   forwardAngle in [0.001, 1) degree (the phase-function dialog's check)

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pallix/engine/Control.h"
#include "shared/SettingRange.h"

namespace pallix {

// Every numeric setting's range: the settings both programs have first, then the
// others in the settings record's order.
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
