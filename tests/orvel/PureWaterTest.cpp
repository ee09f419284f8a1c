#include "orvel/engine/PureWater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using namespace orvel;

TEST(PureWater, TableValuesAtTheTableWavelengths) {
  for (int i = 0; i < PureWater::kTableSize; ++i) {
    const double nm = PureWater::kWavelengths[i];
    EXPECT_NEAR(PureWater::absorption(nm), PureWater::kAbsorption[i], 1e-12) << nm;
    EXPECT_NEAR(PureWater::scattering(nm), PureWater::kScattering[i], 1e-12) << nm;
  }
  EXPECT_NEAR(PureWater::scattering(550), 0.0019, 1e-15);
  EXPECT_NEAR(PureWater::absorption(550), 0.0638, 1e-15);
  EXPECT_EQ(PureWater::kWavelengths.front(), 350);
  EXPECT_EQ(PureWater::kWavelengths.back(), 800);
}

TEST(PureWater, BetweenTheTableWavelengthsOnlyAndNothingBeyond) {
  // Between neighbours the spline stays near them.
  const double b = PureWater::scattering(555);
  EXPECT_GT(b, 0.0018);
  EXPECT_LT(b, 0.0019);
  // Beyond the ends an extended end piece would give numbers without meaning (a negative
  // absorption at 1 nm): there are none.
  for (const double nm : {349.9, 340.0, 1.0, -550.0, 800.1, 900.0, std::nan("")}) {
    EXPECT_FALSE(PureWater::isInTable(nm)) << nm;
    EXPECT_THROW(PureWater::absorption(nm), std::out_of_range) << nm;
    EXPECT_THROW(PureWater::scattering(nm), std::out_of_range) << nm;
  }
  EXPECT_GT(PureWater::absorption(350.0), 0.0);
  EXPECT_GT(PureWater::absorption(800.0), 0.0);
}

}  // namespace
