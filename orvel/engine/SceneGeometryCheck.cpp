/*
 * Runs the scene checks in a fixed order and returns the refusal text of the first one that fails,
 * or nullopt when all pass, so only one failure is reported at a time.
 */
#include "orvel/engine/SceneGeometryCheck.h"

#include <cmath>
#include <numbers>

#include "shared/NumberText.h"

namespace orvel {

std::optional<std::string> checkSceneGeometry(const Control& k) {
  using numtext::formatD;
  using numtext::formatS;
  const double R = k.targetRadius;
  const double D = k.targetDepth;
  // A flat disk at 180 degrees gets exactly 0, because sin of pi in floating point leaves a small
  // nonzero residue. At 90 degrees tilt is 1, so a disk of radius 1 m rises 1 m and fails at a
  // depth of 0.5 m.
  const double tilt = k.sensorZenithAngle == 180.0 ? 0.0 : std::sin(k.sensorZenithAngle * std::numbers::pi / 180.0);
  if (k.isDisk && R * tilt > D) {
    return "Disk center should be deeper. Target must be fully submerged. (A disk of targetRadius " + formatD(R) +
           " m seen at sensorZenithAngle " + formatD(k.sensorZenithAngle) + " rises " + formatS(R * tilt) +
           " m above its centre, at targetDepth " + formatD(D) + " m: give a targetDepth of at least " +
           formatS(R * tilt) + " m, or a targetRadius of at most " + formatS(D / tilt) + " m.)";
  }
  if (!k.isDisk && R > D) {
    return "Sphere center should be deeper. Target must be fully submerged. (targetRadius " + formatD(R) +
           " m is larger than targetDepth " + formatD(D) + " m: give a targetDepth of at least " + formatD(R) +
           " m, or a targetRadius of at most " + formatD(D) + " m.)";
  }
  // Converts millimetres to metres, then to optical depths with c. For example, 500 mm at c = 2
  // 1/m is 1 od, which fails against a spacing of 1 od because the test is not-less-than.
  const double firstSensor = k.LT0distance * 0.001 * k.c;  // [od]
  // With a single sensor there is no spacing to compare with, so this check is skipped.
  if (firstSensor >= k.radSensorSpacing && k.NSensor > 1) {
    return "L T0 sensor is too far away. must be closer than sensor spacing in [o.d]. (LT0distance " +
           formatD(k.LT0distance) + " mm is " + formatS(firstSensor) + " od at c = " + formatD(k.c) +
           " 1/m, not less than radSensorSpacing " + formatD(k.radSensorSpacing) +
           " od: give an LT0distance below " + formatS(k.radSensorSpacing / (0.001 * k.c)) + " mm.)";
  }
  return std::nullopt;
}

}  // namespace orvel
