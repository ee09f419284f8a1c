/*
 * Sets up and fills the scattering test's cones. The constructor places one cone at each multiple
 * of testAngle from 0 up to 180 degrees. count adds a scattering direction to every cone that
 * contains it. operator+= merges per-thread copies made from one set-up.
 */
#include "orvel/engine/ScatteringTest.h"

#include <cmath>
#include <stdexcept>

#include "shared/BasicEquations.h"
#include "shared/Random.h"

namespace orvel {

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

// (sin t cos p, sin t sin p, cos t) for t, p in radians.
Vec3 unitVector(double theta, double phi) {
  const double s = std::sin(theta);
  return {s * std::cos(phi), s * std::sin(phi), std::cos(theta)};
}

}  // namespace

ScatteringTest::ScatteringTest(double testAngle, Random& rng) {
  // Written as a negated range test so that a NaN angle is refused too.
  if (!(testAngle > 0.0 && testAngle <= 180.0)) {
    throw std::invalid_argument("scattering test angle must lie in (0, 180] degrees");
  }
  testAngle_ = testAngle;
  cosHalfAngle_ = std::cos(0.5 * testAngle * kDegree);
  // E.g. testAngle 45 gives 5 cones at 0, 45, 90, 135 and 180; testAngle 50 gives 4, at 0, 50, 100
  // and 150.
  const auto nTest = 1 + static_cast<std::size_t>(180.0 / testAngle);
  angle.resize(nTest);
  scatteredPhotons.assign(nTest, 0);
  testDirection.resize(nTest);
  for (std::size_t i = 0; i < nTest; ++i) {
    angle[i] = static_cast<double>(i) * testAngle;
    // One draw per cone, in cone order, so the random stream used depends on the cone count.
    const double phi = rng.uniform() * 360.0;
    testDirection[i] = BasicEquations::anglesToDirectionCosine(angle[i], phi);
  }
}

int ScatteringTest::count(double theta, double phi) { return count(unitVector(theta, phi)); }

int ScatteringTest::count(const Vec3& s) {
  int matches = 0;
  for (std::size_t i = 0; i < testDirection.size(); ++i) {  // every cone, no early exit
    // The comparison is strict, so a direction exactly on a cone's edge is not counted.
    if (dot(s, testDirection[i]) > cosHalfAngle_) {
      ++scatteredPhotons[i];
      ++matches;
    }
  }
  return matches;
}

ScatteringTest& ScatteringTest::operator+=(const ScatteringTest& other) {
  if (!other.isEnabled()) return *this;
  if (!isEnabled()) return *this = other;
  // Directions are compared exactly, so two copies merge only when they were made from the same
  // set-up or the same random draws.
  if (other.testAngle_ != testAngle_ || other.testDirection != testDirection) {
    throw std::invalid_argument("scattering tests with different cones cannot be merged");
  }
  for (std::size_t i = 0; i < scatteredPhotons.size(); ++i) scatteredPhotons[i] += other.scatteredPhotons[i];
  return *this;
}

}  // namespace orvel
