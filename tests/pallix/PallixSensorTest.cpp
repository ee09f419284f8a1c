/*
 * Tests PallixSensor's hit test, its uniform and Gaussian weighting by incident angle, the checks
 * its constructor makes, and how empty copies merge into one tally. The helpers build each photon
 * from a position and weight, and its direction from an angle off the detector's tilted viewing
 * axis. This lets a case state an angle in degrees instead of a vector.
 */
#include "pallix/engine/PallixSensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace pallix {
namespace {

// Degrees to radians: 4.6 * kDeg is about 0.0803.
constexpr double kDeg = std::numbers::pi / 180.0;

Photon photonAt(const Vec3& position, const Vec3& direction, double weight = 1.0) {
  Photon p;
  p.setNewPosition(position);
  p.setDirection(direction);
  p.setWeight(weight);
  return p;
}

// The direction of a photon arriving at the detector at `angle` from its viewing axis
// (in the x-z plane), for a detector tilted by `tilt`.
Vec3 arrivingAt(double tilt, double angle) {
  // Viewing axis (-sin tilt, 0, cos tilt); the photon travels against it, turned by angle.
  const double a = tilt + angle;
  // For tilt 0 and angle 0 this is (0, 0, -1), straight against the axis (0, 0, 1).
  return {std::sin(a), 0.0, -std::cos(a)};
}

TEST(PallixSensorTest, HitTestTracesBackToTheFacePlane) {
  // The cases place the disk's centre at x = 2.0 on the plane z = 0 with radius 0.5. So (2.5, 0,
  // 0) lies on the rim and (2.0, 0.6, 0) lies just outside.
  const PallixSensor sensor(2.0, 0.5, 0.3, 0.1, PallixSensor::kUniform);
  // (-s, 0, -s) is a unit direction 45 degrees below the x axis.
  const double s = std::sqrt(0.5);
  struct Case {
    const char* name;
    Vec3 position, direction;
    bool hit;
  };
  // Tracing (1, 0, -1) back along (-s, 0, -s) reaches z = 0 at x = 2.0, the centre. From (2, 0,
  // -1) it reaches x = 3.0, past the rim at 2.5.
  const Case cases[] = {
      {"on the face plane inside the disk", {2.3, 0.2, 0.0}, {0.0, 0.0, -1.0}, true},
      {"on the face plane at the rim", {2.5, 0.0, 0.0}, {0.0, 0.0, -1.0}, true},
      {"on the face plane outside the disk", {2.0, 0.6, 0.0}, {0.0, 0.0, -1.0}, false},
      {"in front of the face, pointing at the disk", {2.0, 0.0, 1e-9}, {0.0, 0.0, -1.0}, false},
      {"behind the face, crossed it inside the disk", {1.0, 0.0, -1.0}, {-s, 0.0, -s}, true},
      {"behind the face, crossed it outside the disk", {2.0, 0.0, -1.0}, {-s, 0.0, -s}, false},
      {"behind the face, moving parallel to it", {2.0, 0.0, -1e-3}, {1.0, 0.0, 0.0}, false},
      {"on the face plane, moving parallel to it", {2.0, 0.1, 0.0}, {1.0, 0.0, 0.0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sensor.isHit(photonAt(c.position, c.direction)), c.hit) << c.name;
  }
}

TEST(PallixSensorTest, UniformDetectorCountsOnlyStrictlyInsideItsHalfAngle) {
  const double tilt = 19.0 * kDeg;
  const Vec3 onTheEdge = arrivingAt(tilt, 4.6 * kDeg);
  // The half angle is set to exactly the angle the detector computes for that photon.
  const double halfFOV = PallixSensor(2.4, 1.0, tilt, 1.0, PallixSensor::kUniform).getIncidentAngle(onTheEdge);
  PallixSensor sensor(2.4, 1.0, tilt, halfFOV, PallixSensor::kUniform);

  Photon alongAxis = photonAt({2.4, 0.0, 0.0}, arrivingAt(tilt, 0.0), 0.25);
  sensor.tally(alongAxis);
  EXPECT_EQ(sensor.getEventCount(), 1);
  EXPECT_DOUBLE_EQ(sensor.getWeight(), 0.25);
  EXPECT_EQ(alongAxis.getWeight(), 0.0);  // a tallied photon ends

  Photon atEdge = photonAt({2.4, 0.0, 0.0}, onTheEdge, 0.5);
  sensor.tally(atEdge);
  // Count and weight stay at the first photon's: an angle equal to the half angle is outside.
  EXPECT_EQ(sensor.getEventCount(), 1);
  EXPECT_DOUBLE_EQ(sensor.getWeight(), 0.25);
  EXPECT_EQ(atEdge.getWeight(), 0.0);  // not counted, but ended all the same
}

TEST(PallixSensorTest, GaussianDetectorHalvesTheWeightAtItsHalfAngleAndCountsEveryHit) {
  const double tilt = 9.0 * kDeg, halfFOV = 4.6 * kDeg;
  PallixSensor sensor(2.5, 1.0, tilt, halfFOV, PallixSensor::kGaussian);
  Photon atHalf = photonAt({2.5, 0.0, 0.0}, arrivingAt(tilt, halfFOV), 0.8);
  sensor.tally(atHalf);
  // At the half angle the Gaussian factor is exp(-ln 2) = 0.5, so 0.8 becomes 0.4.
  EXPECT_NEAR(sensor.getWeight(), 0.4, 1e-12);
  Photon farOut = photonAt({2.5, 0.0, 0.0}, arrivingAt(tilt, 60.0 * kDeg), 1.0);
  sensor.tally(farOut);
  EXPECT_EQ(sensor.getEventCount(), 2);
  // At 60 degrees the ratio 60/4.6 is about 13, so the added weight is vanishingly small, yet the
  // photon still counts as an event.
  EXPECT_NEAR(sensor.getWeight(), 0.4 + std::exp(-std::numbers::ln2 * (60.0 / 4.6) * (60.0 / 4.6)), 1e-12);
}

TEST(PallixSensorTest, RoundingBeyondUnitCosineGivesAnAngleOfZeroNotNaN) {
  PallixSensor sensor(2.5, 1.0, 0.0, 0.1, PallixSensor::kGaussian);
  // A z component of magnitude 1 + 1e-12 gives a cosine just above 1, outside the domain of acos.
  Photon p = photonAt({2.5, 0.0, 0.0}, {0.0, 0.0, -(1.0 + 1e-12)});
  EXPECT_EQ(sensor.getIncidentAngle(p.getDirection()), 0.0);
  sensor.tally(p);
  EXPECT_FALSE(std::isnan(sensor.getWeight()));
  EXPECT_NEAR(sensor.getWeight(), 1.0, 1e-11);
}

TEST(PallixSensorTest, GaussianDetectorWithZeroHalfAngleIsRefused) {
  EXPECT_THROW(PallixSensor(2.5, 1.0, 0.2, 0.0, PallixSensor::kGaussian), std::invalid_argument);
  EXPECT_THROW(PallixSensor(2.5, 1.0, 0.2, 0.1, 2), std::invalid_argument);
  // A uniform detector with a zero half angle is legal; it accepts nothing.
  PallixSensor uniform(2.5, 1.0, 0.2, 0.0, PallixSensor::kUniform);
  Photon p = photonAt({2.5, 0.0, 0.0}, arrivingAt(0.2, 0.0));
  uniform.tally(p);
  // Even along the axis, where the angle is 0, nothing is strictly inside a half angle of 0.
  EXPECT_EQ(uniform.getEventCount(), 0);
}

TEST(PallixSensorTest, ThreadCopiesMergeIntoOneTally) {
  const PallixSensor prototype(2.5, 1.0, 0.0, 1.0, PallixSensor::kUniform);
  // Each empty copy keeps the geometry but starts from a zero tally, so each part holds exactly
  // one photon before it is merged.
  PallixSensor total = prototype.emptyCopy();
  for (double w : {0.5, 0.25}) {
    PallixSensor part = prototype.emptyCopy();
    Photon p = photonAt({2.5, 0.0, 0.0}, {0.0, 0.0, -1.0}, w);
    part.tally(p);
    total.merge(part);
  }
  EXPECT_EQ(total.getEventCount(), 2);
  // Two events, and 0.5 + 0.25 = 0.75.
  EXPECT_DOUBLE_EQ(total.getWeight(), 0.75);
  total.setWeight(0.0);
  EXPECT_EQ(total.getEventCount(), 2);  // resetting the weight keeps the count
}

}  // namespace
}  // namespace pallix
