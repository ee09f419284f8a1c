/*
 * Implements the shared part of a sensor. SolarGeometry derives the refracted sun once at
 * construction. The constructor takes the sun angle and the water's index from Control, and the
 * tally methods add events into a SensorTally. initializeToNewMode clears the tally and chunk
 * statistics between passes but keeps the pass results, so those results add up across passes.
 */
#include "orvel/engine/Sensor.h"

#include <algorithm>
#include <cmath>

#include "orvel/engine/Control.h"
#include "orvel/engine/HomogeneousWater.h"
#include "orvel/engine/Photon.h"
#include "shared/BasicEquations.h"

namespace orvel {

SolarGeometry::SolarGeometry(double solarZenithAngle, double nWater) {
  constexpr double kDegree = 3.141592653589793 / 180.0;
  const double thetaA = solarZenithAngle;
  // The zenith angle is in degrees; the cosines convert it with kDegree.
  solarWaterAngle = BasicEquations::SnellAngle(thetaA, "AIR_TO_WATER", nWater);
  solarAirAngleCosine = std::cos(thetaA * kDegree);
  solarWaterAngleCosine = std::cos(solarWaterAngle * kDegree);
  // Incidence angle first, then transmission angle: the same pair in either direction.
  solarTransmittance = 1.0 - BasicEquations::FresnelReflectance(solarWaterAngle, thetaA, nWater);
  // A polar angle of 180 minus theta_w points upward, since z is depth, towards the refracted sun
  // at azimuth 0.
  solarDirection = BasicEquations::anglesToDirectionCosine(180.0 - solarWaterAngle, 0.0);
}

Sensor::Sensor(const Vec3& direction, const Vec3& center, double radius, bool isCollimated, const Control& control)
    : direction_(direction),
      center_(center),
      radius_(radius),
      nWater_(control.nWater),
      sun_(control.solarZenithAngle, control.nWater),
      isCollimated_(isCollimated) {}

void Sensor::initializeToNewMode(bool collimated) {
  tally_ = SensorTally{};
  chunks_ = ChunkStatistics{};
  isCollimated_ = collimated;
}

// The two traced parts come from independent photons, so their errors add in quadrature; e.g. 3
// and 4 give 5.
double Sensor::getError() const { return std::hypot(directScatteredError_, diffuseError_); }

void Sensor::tallyCollimationBackMC(const Photon& photon, const HomogeneousWater& hw, SensorTally& sums) const {
  // visit resolves the water's kernel to its concrete type, so the template body runs with that
  // type.
  hw.getKernel().visit([&](const auto& kernel) { tallyCollimation(photon, kernel, hw.w0, sums); });
}

void Sensor::tally(Photon& photon, SensorTally& sums) const {
  // Marks the photon as having hit and adds its whole weight as one event.
  photon.isHitSensor = true;
  ++sums.event;
  sums.weight += photon.getWeight();
}

}  // namespace orvel
