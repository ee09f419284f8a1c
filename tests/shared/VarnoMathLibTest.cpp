/*
 * Exercises the cubic spline pair: spline turns knots, values and two end slopes (kNaturalEnd for
 * a natural end) into second derivatives, and splint evaluates the table with those derivatives
 * inside and beyond its ends. Each check calls spline first and passes its result to splint.
 * Malformed tables and zero-width brackets throw SplineError.
 */
#include "shared/VarnoMathLib.h"

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "shared/LineSink.h"

using VarnoMathLib::kNaturalEnd;
using VarnoMathLib::spline;
using VarnoMathLib::splint;

TEST(Spline, NaturalSplineThroughThreePointsOfAParabola) {
  const std::vector<double> x{0, 1, 2}, y{0, 1, 4};
  const auto y2 = spline(x, y, kNaturalEnd, kNaturalEnd);
  ASSERT_EQ(y2.size(), 3u);
  EXPECT_DOUBLE_EQ(y2[0], 0.0);
  EXPECT_DOUBLE_EQ(y2[1], 3.0);
  EXPECT_DOUBLE_EQ(y2[2], 0.0);
  // Worked value: in [0, 1] with h = 1, A = B = 0.5, the line gives 0.5 and the cubic term (B^3 -
  // B) * y2[1] / 6 = -0.375 * 3 / 6 = -0.1875, so 0.3125.
  EXPECT_DOUBLE_EQ(splint(x, y, y2, 0.5), 0.3125);
  // At a knot one weight is 1 and the other 0, so both cubic terms vanish and the value is exact.
  EXPECT_EQ(splint(x, y, y2, 1.0), 1.0);
}

TEST(Spline, PassesThroughEveryKnotOfAnUnevenTable) {
  const std::array<double, 7> x{-3.0, -1.2, 0.0, 0.1, 2.5, 2.6, 9.0};
  const std::array<double, 7> y{4.0, -2.0, 0.5, 0.7, 11.0, -3.0, 1.0};
  const auto y2 = spline(x, y, kNaturalEnd, kNaturalEnd);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(splint(x, y, y2, x[i]), y[i], 1e-12) << "knot " << i;
  // The last knot is inside the table, so it is evaluated rather than refused.
  EXPECT_EQ(splint(x, y, y2, x.back()), y.back());
}

TEST(Spline, TwoPointsGiveTheStraightLineEverywhere) {
  const std::vector<double> x{1.0, 3.0}, y{2.0, 6.0};
  const auto y2 = spline(x, y, kNaturalEnd, kNaturalEnd);
  // With two knots both second derivatives are zero, so the line extends past either end (-5 and
  // 10).
  for (double at : {-5.0, 0.0, 1.0, 2.2, 3.0, 10.0}) EXPECT_NEAR(splint(x, y, y2, at), 2.0 * at, 1e-12) << at;
}

// A natural spline reproduces straight lines; a spline clamped to the true end slopes
// reproduces any cubic exactly, also when extended beyond the table.
TEST(Spline, ReproducesLinesNaturallyAndCubicsWhenClamped) {
  std::vector<double> x, line, cubic;
  // Uneven steps of 0.27 to 0.47 keep the knots irregular.
  for (double v = -2.0; v <= 3.0; v += 0.37 + 0.1 * std::sin(v)) {
    x.push_back(v);
    line.push_back(1.5 * v - 4.0);
    cubic.push_back(v * v * v - 2 * v * v + v - 1);
  }
  const auto slope = [](double v) { return 3 * v * v - 4 * v + 1; };
  const auto natural = spline(x, line, kNaturalEnd, kNaturalEnd);
  // The end slopes are the cubic's exact derivative at the first and last knot.
  const auto clamped = spline(x, cubic, slope(x.front()), slope(x.back()));
  // Starts 0.5 before the first knot and ends about 0.5 past the last, so extrapolation is checked
  // too.
  for (double v = -2.5; v <= 3.5; v += 0.013) {
    EXPECT_NEAR(splint(x, line, natural, v), 1.5 * v - 4.0, 1e-11) << v;
    EXPECT_NEAR(splint(x, cubic, clamped, v), v * v * v - 2 * v * v + v - 1, 1e-10) << v;
  }
}

struct BadBracketCase {
  std::vector<double> xa;
  double x;
  bool bad;
};

// A zero-width bracket can only arise beyond an end whose two abscissae are equal.
TEST(Spline, ZeroWidthBracketRaisesBadXaInputAndTheProgramGoesOn) {
  const BadBracketCase cases[] = {
      {{0, 0, 1, 2}, -1.0, true}, {{0, 0, 1, 2}, 0.5, false}, {{0, 0, 1, 2}, 0.0, false},
      {{0, 1, 2, 2}, 2.0, true},  {{0, 1, 2, 2}, 5.0, true},  {{0, 1, 2, 2}, 1.5, false},
  };
  for (const auto& c : cases) {
    const std::vector<double> ya{1, 2, 3, 4}, y2a{0, 0, 0, 0};
    if (c.bad) {
      try {
        splint(c.xa, ya, y2a, c.x);
        ADD_FAILURE() << c.x << ": not refused";
      } catch (const SplineError& e) {
        // rfind at position 0 checks that the message begins with this text.
        EXPECT_EQ(std::string(e.what()).rfind("bad xa input in splint", 0), 0u) << e.what();
      }
    } else {
      EXPECT_TRUE(std::isfinite(splint(c.xa, ya, y2a, c.x))) << c.x;
    }
  }
  // Still running: a good table evaluates normally afterwards.
  const std::vector<double> x{0, 1}, y{0, 1}, y2{0, 0};
  EXPECT_DOUBLE_EQ(splint(x, y, y2, 0.25), 0.25);
}

TEST(Spline, MalformedTablesRaiseInsteadOfReadingOutOfBounds) {
  const std::vector<double> one{1.0}, two{1.0, 2.0}, three{1.0, 2.0, 3.0}, empty;
  EXPECT_THROW(spline(one, one, kNaturalEnd, kNaturalEnd), SplineError);
  EXPECT_THROW(spline(two, three, kNaturalEnd, kNaturalEnd), SplineError);
  EXPECT_THROW(splint(empty, empty, empty, 0.0), SplineError);
  EXPECT_THROW(splint(one, one, one, 0.0), SplineError);
  EXPECT_THROW(splint(two, three, two, 1.5), SplineError);
  EXPECT_THROW(splint(two, two, three, 1.5), SplineError);
}
