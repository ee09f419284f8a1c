// The detector's part of the local estimate: the view of the disk from a point averages
// to the disk's solid angle, and from a point that scatters isotropically the estimate
// and the analog detector expect the same weight.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pallix/engine/HomogeneousWater.h"
#include "pallix/engine/PallixSensor.h"

namespace pallix {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// Mean and standard error of a sample, summed as it comes.
struct Mean {
  double n = 0, sum = 0, squares = 0;
  void add(double v) {
    ++n;
    sum += v;
    squares += v * v;
  }
  double value() const { return sum / n; }
  double error() const { return std::sqrt((squares / n - value() * value()) / (n - 1)); }
};

// The solid angle of the disk (centre (cx, 0, 0), radius r, in the plane z = 0) seen from
// p: the integral of z / d^3 over the disk, by the midpoint rule on a polar grid.
double solidAngle(double cx, double r, const Vec3& p) {
  constexpr int kRings = 400, kSectors = 400;
  double sum = 0;
  for (int i = 0; i < kRings; ++i) {
    const double rho = (i + 0.5) * r / kRings;
    for (int j = 0; j < kSectors; ++j) {
      const double phi = (j + 0.5) * 2 * kPi / kSectors;
      const double dx = cx + rho * std::cos(phi) - p[0], dy = rho * std::sin(phi) - p[1];
      const double d2 = dx * dx + dy * dy + p[2] * p[2];
      sum += p[2] / (d2 * std::sqrt(d2)) * rho;
    }
  }
  return sum * (r / kRings) * (2 * kPi / kSectors);
}

TEST(DetectorView, AveragesToTheSolidAngleOfTheDisk) {
  // A uniform detector looking straight out with a half angle beyond 90 degrees accepts
  // every direction: its view factor is A cos / d^2 alone.
  const PallixSensor sensor(2.0, 0.5, 0.0, 3.0, PallixSensor::kUniform);
  struct Case {
    const char* what;
    Vec3 origin;
    double expected;
  };
  const Case cases[] = {
      {"on the axis, far", {2.0, 0.0, 10.0}, 2 * kPi * (1 - 10.0 / std::hypot(10.0, 0.5))},
      {"on the axis, at the radius", {2.0, 0.0, 0.5}, 2 * kPi * (1 - 0.5 / std::hypot(0.5, 0.5))},
      {"off the axis", {0.0, 1.0, 1.5}, solidAngle(2.0, 0.5, {0.0, 1.0, 1.5})},
      {"beside the disk, low", {3.0, 0.0, 0.2}, solidAngle(2.0, 0.5, {3.0, 0.0, 0.2})},
  };
  for (const Case& c : cases) {
    Random rng(41);
    Mean factor;
    for (int i = 0; i < 200000; ++i) {
      const PallixSensor::View view = sensor.viewFrom(c.origin, rng);
      // The drawn point lies on the disk and the view looks at it.
      ASSERT_LE(std::hypot(view.point[0] - 2.0, view.point[1]), 0.5 + 1e-12) << c.what;
      ASSERT_EQ(view.point[2], 0.0);
      ASSERT_NEAR(norm(minus(plus(c.origin, scaled(view.direction, view.distance)), view.point)), 0.0, 1e-12);
      factor.add(view.factor);
    }
    EXPECT_NEAR(factor.value(), c.expected, 4 * factor.error() + 1e-6) << c.what;
  }
}

TEST(DetectorView, SeesNothingFromTheFacePlaneOrBehindIt) {
  const PallixSensor sensor(2.0, 0.5, 0.2, 0.1, PallixSensor::kGaussian);
  Random rng(3);
  for (const Vec3& origin : {Vec3{0.0, 0.0, 0.0}, Vec3{2.0, 0.0, 0.0}, Vec3{1.0, 0.5, -0.3}})
    EXPECT_EQ(sensor.viewFrom(origin, rng).factor, 0.0);
}

// From a point that scatters isotropically (p = 1 / (4 pi)) without attenuation, the
// analog detector tallies R for each photon that flies onto the disk, and the local
// estimate adds factor / (4 pi) at each scattering: both expect the integral of R over
// the disk's solid angle over 4 pi. This ties the view's geometry and response to the
// analog tally's, signs of the directions included.
TEST(DetectorView, LocalEstimateAndAnalogDetectorExpectTheSameFromAPoint) {
  struct Case {
    const char* what;
    PallixSensor sensor;
    Vec3 origin;
  };
  const Case cases[] = {
      {"Gaussian beta detector seen from the beams' overlap",
       PallixSensor(2.4, 1.0, 19 * kDeg, 4.6 * kDeg, PallixSensor::kGaussian),
       {0.0, 0.0, 7.0}},
      {"uniform detector, off the plane of its tilt", PallixSensor(2.4, 1.0, 19 * kDeg, 10 * kDeg, PallixSensor::kUniform),
       {0.5, 0.8, 4.0}},
      {"uniform detector seen from close above its rim", PallixSensor(2.4, 1.0, 0.0, 30 * kDeg, PallixSensor::kUniform),
       {3.0, 0.0, 1.0}},
  };
  for (const Case& c : cases) {
    Random rng(7);
    Mean analog, local;
    PallixSensor tallied = c.sensor.emptyCopy();
    const int n = 2000000;
    for (int i = 0; i < n; ++i) {
      // Analog: an isotropic direction, followed far enough to pass the face plane.
      const double mu = 1.0 - 2.0 * rng.uniform();
      const double phi = 2.0 * kPi * rng.uniform();
      const double s = std::sqrt(1.0 - mu * mu);
      const Vec3 u{s * std::cos(phi), s * std::sin(phi), mu};
      Photon photon;
      photon.setNewPosition(plus(c.origin, scaled(u, 100.0)));
      photon.setDirection(u);
      photon.setWeight(1.0);
      const double before = tallied.getWeight();
      if (tallied.isHit(photon)) tallied.tally(photon);
      analog.add(tallied.getWeight() - before);
      // Local: one view of the disk.
      local.add(c.sensor.viewFrom(c.origin, rng).factor / (4 * kPi));
    }
    ASSERT_GT(analog.value(), 0.0) << c.what;
    EXPECT_NEAR(local.value(), analog.value(), 4 * std::hypot(local.error(), analog.error())) << c.what;
  }
}

TEST(DetectorView, PhaseFunctionAtACosineIsThePhaseFunctionAtItsAngle) {
  for (const int type : {0, 1, 2, 3, 4}) {
    HomogeneousWater water;
    water.setMediumParameters(1.0, 0.7, type);
    water.setPhaseFunctionParameters(0.925, 0.9, -0.2, 0.5, 4.0, 1.15, 0.01);
    for (const double mu : {1.0, 0.999, 0.5, 0.0, -0.3, -0.77, -1.0}) {
      const double atAngle = water.getPF(std::acos(mu));
      EXPECT_NEAR(water.getPFAtCosine(mu), atAngle, 1e-12 * atAngle) << "type " << type << ", mu " << mu;
    }
  }
}

}  // namespace
}  // namespace pallix
