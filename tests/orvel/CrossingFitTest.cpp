// The crossing of a threshold fitted from several sensors: exact on a curve of the
// model's form, honest errors on noisy data (the spread over many draws matches the
// stated error, with no bias), and an error widened where the model does not fit.

#include "orvel/engine/CrossingFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "shared/Random.h"

namespace orvel {
namespace {

constexpr double kThreshold = 0.01;

// ln C = ln th - 0.7 (r - 10.8) - 0.03 (r - 10.8)^2: crosses the threshold at 10.8 od.
double curve(double r) {
  const double x = r - 10.8;
  return kThreshold * std::exp(-0.7 * x - 0.03 * x * x);
}

std::vector<ContrastPoint> pointsOf(const std::vector<double>& rs, const std::function<double(double)>& c,
                                    const std::function<double(double)>& sd) {
  std::vector<ContrastPoint> points;
  for (const double r : rs) points.push_back({r, c(r), sd(r) * sd(r), sd(r) * sd(r)});
  return points;
}

double normal(Random& rng) {
  const double u = 1.0 - rng.uniform(), v = rng.uniform();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

TEST(CrossingFit, SolvesACurveOfTheModelsFormExactly) {
  struct Case {
    const char* name;
    std::vector<double> r;
    int coefficients;
  };
  const Case cases[] = {
      {"quadratic from eight sensors", {9.0, 9.5, 10.0, 10.5, 11.0, 11.5, 12.0, 12.5}, 3},
      {"quadratic from four, crossing near the end", {9.5, 10.0, 10.5, 11.0}, 3},
  };
  for (const Case& c : cases) {
    const CrossingFit fit = fitCrossing(pointsOf(c.r, curve, [](double r) { return 0.05 * curve(r); }), kThreshold, 10.0);
    ASSERT_TRUE(fit.found) << c.name << ": " << fit.reason;
    EXPECT_EQ(fit.coefficients, c.coefficients) << c.name;
    EXPECT_NEAR(fit.r, 10.8, 1e-7) << c.name;
    EXPECT_NEAR(fit.slope, -0.7, 1e-6) << c.name;
    EXPECT_GT(fit.error, 0.0) << c.name;
    EXPECT_FALSE(fit.widened) << c.name;
  }
  // Three sensors on an exponential: the straight line in ln C.
  const CrossingFit line = fitCrossing(
      pointsOf({10.0, 10.5, 11.0}, [](double r) { return kThreshold * std::exp(-0.6 * (r - 10.3)); },
               [](double) { return 1e-4; }),
      kThreshold, 10.5);
  ASSERT_TRUE(line.found);
  EXPECT_EQ(line.coefficients, 2);
  EXPECT_NEAR(line.r, 10.3, 1e-7);
}

TEST(CrossingFit, ErrorMatchesTheSpreadOfNoisyContrastsWithoutBias) {
  // Errors of 10 % of C plus a floor, so that the far sensors' C is sometimes negative
  // (no logarithm would take it); 2000 draws.
  const std::vector<double> rs = {9.5, 10.0, 10.5, 11.0, 11.5, 12.0, 12.5};
  const auto sd = [](double r) { return 0.1 * curve(r) + 0.0015; };
  Random rng(7);
  constexpr int kDraws = 2000;
  double sum = 0.0, sumSquares = 0.0, errors = 0.0;
  int negative = 0;
  for (int draw = 0; draw < kDraws; ++draw) {
    std::vector<ContrastPoint> points = pointsOf(rs, curve, sd);
    for (ContrastPoint& p : points) {
      p.value += std::sqrt(p.variance) * normal(rng);
      negative += p.value < 0.0 ? 1 : 0;
    }
    const CrossingFit fit = fitCrossing(points, kThreshold, 10.8);
    ASSERT_TRUE(fit.found) << draw << ": " << fit.reason;
    sum += fit.r;
    sumSquares += fit.r * fit.r;
    errors += fit.error;
  }
  const double mean = sum / kDraws;
  const double spread = std::sqrt((sumSquares - kDraws * mean * mean) / (kDraws - 1));
  const double meanError = errors / kDraws;
  EXPECT_GT(negative, 0);
  EXPECT_NEAR(spread / meanError, 1.0, 0.1);
  EXPECT_NEAR(mean, 10.8, 3.0 * spread / std::sqrt(kDraws));
}

TEST(CrossingFit, WidensTheErrorWhereTheCurveIsNotOfTheModelsForm) {
  // A contrast that falls in steps, with small errors: the residuals show the misfit.
  const auto stepped = [](double r) { return kThreshold * std::exp(-0.7 * (r - 10.8) + 0.3 * std::sin(4.0 * r)); };
  const CrossingFit fit = fitCrossing(pointsOf({9.0, 9.5, 10.0, 10.5, 11.0, 11.5, 12.0, 12.5}, stepped,
                                               [](double r) { return 0.01 * curve(r); }),
                                      kThreshold, 10.8);
  ASSERT_TRUE(fit.found) << fit.reason;
  EXPECT_TRUE(fit.widened);
  EXPECT_GT(fit.chiSquare, 10.0 * fit.degreesOfFreedom);
}

TEST(CrossingFit, FindsNoCrossingWhereTheContrastStaysAbove) {
  const CrossingFit fit =
      fitCrossing(pointsOf({1.0, 2.0, 3.0, 4.0}, [](double r) { return 0.5 * std::exp(-0.1 * r); },
                           [](double) { return 1e-3; }),
                  kThreshold, 2.5);
  EXPECT_FALSE(fit.found);
  EXPECT_TRUE(std::isnan(fit.r));
  EXPECT_FALSE(fit.reason.empty());
}

}  // namespace
}  // namespace orvel
