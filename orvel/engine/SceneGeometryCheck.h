#pragma once
// The sensor and environment dialogs' checks of a scene's geometry, made by every run
// too, so that the command line builds no scene a dialog would refuse:
//   - the target lies wholly under water: a disk seen at zenith angle theta rises
//     R sin(theta) above its centre (nothing when it lies flat, theta = 180), a sphere R;
//   - with more than one sensor per array, the first sensor lies closer to the target
//     than the spacing between sensors.
// The refusal is the dialog's two lines joined by a blank ("Disk center should be
// deeper. Target must be fully submerged."), then, in brackets, the values that fail
// and the limit a value must keep to: "(A disk of targetRadius 1.0 m seen at
// sensorZenithAngle 90.0 rises 1.0 m above its centre, at targetDepth 0.5 m: give a
// targetDepth of at least 1.0 m, or a targetRadius of at most 0.5 m.)".

#include <optional>
#include <string>

#include "orvel/engine/Control.h"

namespace orvel {

std::optional<std::string> checkSceneGeometry(const Control& control);

}  // namespace orvel
