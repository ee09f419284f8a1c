/*
 * Builds a table of the phase function averaged over the sun's cone in water and reads it by
 * linear interpolation; the table is filled once in the constructor.
 */
#include "orvel/engine/SunConePhase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "orvel/engine/Sensor.h"

namespace orvel {

namespace {
constexpr double kPi = 3.141592653589793;
}

double SunConePhase::solidAngleInWater(double collimationTolerance, double solarZenithAngle, double nWater) {
  const SolarGeometry sun(solarZenithAngle, nWater);
  // For example, collimationTolerance 0.25 degrees gives 2 pi (1 - cos 0.00436) ≈ 5.98e-5 sr.
  const double omegaAir = 2.0 * kPi * (1.0 - std::cos(collimationTolerance * kPi / 180.0));
  return sun.solarAirAngleCosine * omegaAir / (nWater * nWater * sun.solarWaterAngleCosine);
}

SunConePhase::SunConePhase(const HomogeneousWater& water, double omegaWater) {
  // The negated test also rejects NaN.
  if (!(omegaWater > 0.0 && omegaWater <= 2.0 * kPi)) throw std::invalid_argument("the sun's cone must be 0 to 2 pi sr");
  // Inverts Omega = 2 pi (1 - cos alpha) to find the cone's half angle.
  const double cosAlpha = 1.0 - omegaWater / (2.0 * kPi);
  halfAngle_ = std::acos(cosAlpha);
  // The table spans 30 half angles but never goes past pi.
  const double tableEnd = std::min(kTableWidths * halfAngle_, kPi);
  step_ = tableEnd / (kTableAngles - 1);
  cosTableEnd_ = std::cos(tableEnd);
  table_.resize(kTableAngles);
  water.getKernel().visit([&](const auto& kernel) {
    for (int k = 0; k < kTableAngles; ++k) {
      const double psi = k * step_;
      const double cosPsi = std::cos(psi), sinPsi = std::sin(psi);
      double sum = 0.0;
      for (int ring = 0; ring < kRings; ++ring) {
        // Rings of equal solid angle: cos theta' evenly spaced over [cos alpha, 1].
        const double cosT = cosAlpha + (ring + 0.5) * (1.0 - cosAlpha) / kRings;
        const double sinT = std::sqrt(std::max(0.0, 1.0 - cosT * cosT));
        for (int a = 0; a < kAzimuths; ++a) {
          const double phi = (a + 0.5) * kPi / kAzimuths;
          sum += kernel.value(std::clamp(cosPsi * cosT + sinPsi * sinT * std::cos(phi), -1.0, 1.0));
        }
      }
      table_[static_cast<std::size_t>(k)] = sum / (kRings * kAzimuths);
    }
  });
}

double SunConePhase::tableValue(double cosPsi) const {
  // The min keeps a cosine rounded above 1 from giving NaN.
  const double position = std::acos(std::min(cosPsi, 1.0)) / step_;
  // k is capped so that k + 1 stays in the table; t is capped at 1 so the end is never
  // extrapolated.
  const auto k = std::min(static_cast<std::size_t>(position), table_.size() - 2);
  const double t = std::min(position - static_cast<double>(k), 1.0);
  return table_[k] + t * (table_[k + 1] - table_[k]);
}

}  // namespace orvel
