#include "shared/PhaseTableSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "shared/PhaseFunctionFile.h"
#include "shared/VarnoMathLib.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

std::vector<double> radians(std::vector<double> degrees) {
  for (double& d : degrees) d *= kDegree;
  return degrees;
}

// The lowest value of the spline found by brute force over [0, pi].
double sampledMinimum(const std::vector<double>& theta, const std::vector<double>& values) {
  const auto y2 = VarnoMathLib::spline(theta, values, VarnoMathLib::kNaturalEnd, VarnoMathLib::kNaturalEnd);
  double lowest = INFINITY;
  for (int i = 0; i <= 180000; ++i) {
    lowest = std::min(lowest, VarnoMathLib::splint(theta, values, y2, i * std::numbers::pi / 180000));
  }
  return lowest;
}

// Tables whose spline dips below zero between rows, or beyond the first or last row where
// the programs extend it, and tables whose spline does not; the dip found is the spline's
// lowest point, as a fine sampling of it shows.
TEST(PhaseTableSpline, FindsTheLowestPointOfASplineThatGoesBelowZero) {
  const struct {
    const char* what;
    std::vector<double> degrees, values;
    bool dips;
    std::size_t piece;  // where the lowest point lies, when it dips
  } cases[] = {
      {"steep forward peak, flat back: dips between 90 and 180 degrees", {0, 5, 10, 90, 180},
       {1000, 1, 0.01, 0.001, 0.002}, true, 3},
      {"a sharp fall between two far rows", {0, 10, 20, 170, 180}, {5, 5, 0.01, 0.01, 5}, true, 2},
      {"falling to the last row, extended beyond it", {0, 60, 120}, {1, 0.5, 0.02}, true, 1},
      {"rising from the first row, extended below it", {60, 120, 180}, {0.02, 0.5, 1}, true, 0},
      {"constant", {10, 20, 30}, {1, 1, 1}, false, 0},
      {"the one-term Henyey-Greenstein at g = 0.9 every 10 degrees",
       {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180},
       {}, false, 0},
  };
  for (auto c : cases) {
    if (c.values.empty()) {
      for (double d : c.degrees) {
        const double g = 0.9, mu = std::cos(d * kDegree);
        c.values.push_back((1 - g * g) / (4 * std::numbers::pi) / std::pow(1 + g * g - 2 * g * mu, 1.5));
      }
    }
    const std::vector<double> theta = radians(c.degrees);
    const auto dip = negativeSplineDip(theta, c.values);
    const double minimum = sampledMinimum(theta, c.values);
    ASSERT_EQ(dip.has_value(), c.dips) << c.what << ": sampled minimum " << minimum;
    if (!dip) continue;
    EXPECT_EQ(dip->piece, c.piece) << c.what;
    EXPECT_LT(dip->value, 0.0) << c.what;
    EXPECT_LE(dip->value, minimum + 1e-12 * std::abs(minimum)) << c.what;
    EXPECT_NEAR(dip->value, minimum, 1e-6 * std::abs(minimum)) << c.what;
    EXPECT_GE(dip->theta, 0.0) << c.what;
    EXPECT_LE(dip->theta, std::numbers::pi) << c.what;
  }
}

// The reader refuses such a table, naming the two lines around the dip and where it is.
TEST(PhaseTableSpline, TheReaderRefusesATableWhoseSplineGoesNegative) {
  const std::string text = "t\n5\nh\n0 1000\n5 1\n10 0.01\n90 0.001\n180 0.002\n";
  for (const CountLine countLine : {CountLine::FirstToken, CountLine::WholeLine}) {
    try {
      parsePhaseFunctionText(text, "dips.txt", countLine);
      ADD_FAILURE() << "read";
    } catch (const PhaseFunctionFileError& e) {
      EXPECT_EQ(std::string(e.what()), "I/O error whenn loading file dips.txt");
      EXPECT_EQ(e.reason().rfind("lines 7 and 8: the spline through the table goes below 0 between 90.0 and 180.0 "
                                 "degrees (-243.",
                                 0),
                0u)
          << e.reason();
    }
  }
}

}  // namespace
