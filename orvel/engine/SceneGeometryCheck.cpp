#include "orvel/engine/SceneGeometryCheck.h"

#include <cmath>
#include <numbers>

namespace orvel {

std::optional<std::string> checkSceneGeometry(const Control& k) {
  const double R = k.targetRadius;
  const double D = k.targetDepth;
  const double tilt = k.sensorZenithAngle == 180.0 ? 0.0 : std::sin(k.sensorZenithAngle * std::numbers::pi / 180.0);
  if (k.isDisk && R * tilt > D) return "Disk center should be deeper. Target must be fully submerged.";
  if (!k.isDisk && R > D) return "Sphere center should be deeper. Target must be fully submerged.";
  if (k.LT0distance * 0.001 * k.c >= k.radSensorSpacing && k.NSensor > 1)
    return "L T0 sensor is too far away. must be closer than sensor spacing in [o.d].";
  return std::nullopt;
}

}  // namespace orvel
