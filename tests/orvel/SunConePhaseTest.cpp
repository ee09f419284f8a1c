// The phase function averaged over the sun's disk, against closed forms.

#include "orvel/engine/SunConePhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "orvel/engine/Sensor.h"
#include "orvel/phase/IsotropicPF.h"
#include "orvel/phase/OneTermHenyeyGreenstein.h"
#include "orvel/phase/PhaseKernel.h"

namespace orvel {
namespace {

constexpr double kPi = 3.141592653589793;

TEST(SunConePhase, AveragesTheForwardPeakOverTheConeAndLeavesWideAnglesAlone) {
  const double g = 0.95;
  HomogeneousWater water(1.0, 0.8, std::make_shared<OneTermHenyeyGreenstein>(g));
  const double omega = SunConePhase::solidAngleInWater(0.5, 30.0, 1.34);
  const SunConePhase cone(water, omega);
  // The Henyey-Greenstein phase function integrated over the cone about its peak:
  // (1 - g^2) / (2 g) x (1 / (1 - g) - 1 / sqrt(1 + g^2 - 2 g cos alpha)).
  const double cosAlpha = 1.0 - omega / (2.0 * kPi);
  const double inCone = (1.0 - g * g) / (2.0 * g) * (1.0 / (1.0 - g) - 1.0 / std::sqrt(1.0 + g * g - 2.0 * g * cosAlpha));
  water.getKernel().visit([&](const auto& kernel) {
    EXPECT_NEAR(cone.value(1.0, kernel), inCone / omega, 2e-3 * inCone / omega);
    EXPECT_LT(cone.value(1.0, kernel), kernel.value(1.0)) << "the peak is bounded by its mean over the cone";
    // Ten cone widths away the average is the value itself to the curvature of the peak.
    const double wide = std::cos(10.0 * cone.getHalfAngle());
    EXPECT_NEAR(cone.value(wide, kernel), kernel.value(wide), 5e-3 * kernel.value(wide));
    EXPECT_EQ(cone.value(std::cos(1.0), kernel), kernel.value(std::cos(1.0)));
  });
  // Refraction narrows the sun: its solid angle in water is mu_a Omega_a / (n^2 mu_w).
  const SolarGeometry sun(30.0, 1.34);
  EXPECT_NEAR(omega, sun.solarAirAngleCosine * 2.0 * kPi * (1.0 - std::cos(0.5 * kPi / 180.0)) /
                         (1.34 * 1.34 * sun.solarWaterAngleCosine), 1e-15);
}

TEST(SunConePhase, AnIsotropicPhaseFunctionIsItsOwnAverage) {
  HomogeneousWater water(1.0, 0.8, std::make_shared<IsotropicPF>());
  const SunConePhase cone(water, 0.01);
  water.getKernel().visit([&](const auto& kernel) {
    for (const double cosPsi : {1.0, 0.99999, 0.9999}) EXPECT_NEAR(cone.value(cosPsi, kernel), 1.0 / (4.0 * kPi), 1e-15);
  });
  EXPECT_THROW(SunConePhase(water, 0.0), std::invalid_argument);
}

}  // namespace
}  // namespace orvel
