#include "shared/SinCos.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "shared/Random.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Against the library over the deflections (0 to pi) and azimuths (0 to 2 pi) of the
// photon loops, every quarter-turn boundary and its neighbours (where the reduction and
// the quadrant choice change), negative angles and large ones.
TEST(SinCos, AgreesWithTheLibraryToAFewUnitsInTheLastPlace) {
  std::vector<double> at{0.0, -0.0, 1e-300, 1e-8, kPi, 2 * kPi, -kPi, 1e5, -1e5};
  for (int k = -8; k <= 8; ++k) {
    const double x = k * kPi / 4;
    at.insert(at.end(), {x, std::nextafter(x, -10.0), std::nextafter(x, 10.0)});
  }
  Random rng(31);
  for (int i = 0; i < 200000; ++i) {
    at.push_back(kPi * rng.uniform());
    at.push_back(2 * kPi * rng.uniform());
    at.push_back(-3 * kPi + 6 * kPi * rng.uniform());
    at.push_back(1e-6 * rng.uniform());
    at.push_back(-1e5 + 2e5 * rng.uniform());
  }
  for (double x : at) {
    const SinCos sc = sinCos(x);
    ASSERT_NEAR(sc.sin, std::sin(x), 4e-16) << x;
    ASSERT_NEAR(sc.cos, std::cos(x), 4e-16) << x;
    if (std::fabs(x) < 1e-3) {
      ASSERT_NEAR(sc.sin, std::sin(x), 2e-16 * std::fabs(x)) << x;  // relative near 0
    }
  }
}

TEST(SinCos, ArgumentsBeyondTheReductionGoToTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double x : {1e5 + 1, -3e9, 1e300}) {
    EXPECT_EQ(sinCos(x).sin, std::sin(x)) << x;
    EXPECT_EQ(sinCos(x).cos, std::cos(x)) << x;
  }
  for (double x : {inf, -inf, std::nan("")}) {
    EXPECT_TRUE(std::isnan(sinCos(x).sin)) << x;
    EXPECT_TRUE(std::isnan(sinCos(x).cos)) << x;
  }
}

// cos and sin of a fraction of a turn against the long-double library at 2 pi u (the
// double product 2 pi u alone would carry an error of up to 7e-16): over [0, 1), at
// every cell boundary of its table and next to it, and at the ends.
TEST(SinCosOfTurn, AgreesWithTheTurnsCosineAndSineToAFewUnitsInTheLastPlace) {
  std::vector<double> at{0.0, 1e-300, 1e-12, 0.25, 0.5, 0.75, std::nextafter(1.0, 0.0)};
  for (int k = 0; k <= 512; ++k) {
    const double u = k / 512.0;  // cell centres and boundaries
    if (u < 1.0) at.push_back(u);
    if (u > 0.0) at.push_back(std::nextafter(u, 0.0));
    if (u < 1.0) at.push_back(std::nextafter(u, 1.0));
  }
  Random rng(17);
  for (int i = 0; i < 500000; ++i) at.push_back(rng.uniform());
  constexpr long double kTwoPiLong = 6.283185307179586476925286766559L;
  for (double u : at) {
    const SinCos sc = sinCosOfTurn(u);
    const long double angle = kTwoPiLong * static_cast<long double>(u);
    ASSERT_NEAR(sc.sin, static_cast<double>(std::sin(angle)), 3e-16) << u;
    ASSERT_NEAR(sc.cos, static_cast<double>(std::cos(angle)), 3e-16) << u;
    ASSERT_NEAR(sc.sin * sc.sin + sc.cos * sc.cos, 1.0, 5e-16) << u;
  }
}

TEST(SinCosOfTurn, FractionsOutsideATurnGoToTheAngle) {
  for (double u : {-0.25, -1e-300, 1.0, 1.75, 1e5}) {
    EXPECT_EQ(sinCosOfTurn(u).sin, sinCos(2 * kPi * u).sin) << u;
    EXPECT_EQ(sinCosOfTurn(u).cos, sinCos(2 * kPi * u).cos) << u;
  }
  EXPECT_TRUE(std::isnan(sinCosOfTurn(std::nan("")).cos));
}

}  // namespace
