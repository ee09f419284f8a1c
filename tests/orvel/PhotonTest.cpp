/*
 * Checks a Photon through its own operations: a new photon's state, steps that move it and keep
 * the previous position, direct access to its direction array, and launch, which resets the packet
 * from a source. Also checks volume scattering: it takes one uniform for the phase function's
 * angle and one for the azimuth, multiplies the weight by the water's albedo and counts the
 * scattering. FixedAnglePF, FixedSource and UniformSpherePF are test doubles that make each draw
 * predictable. The trace and the scattering test are both off on a new photon and are switched on
 * per photon.
 */
#include "orvel/engine/Photon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TransportTestDoubles.h"
#include "orvel/engine/HomogeneousWater.h"
#include "shared/BasicEquations.h"
#include "shared/Random.h"
#include "support/LineRecorder.h"

namespace orvel {
namespace {

using testing::FixedAnglePF;
using testing::FixedSource;
using testing::kPi;
using testing::UniformSpherePF;


// A default photon starts at the origin with weight 1, no scatterings, no sensor hit and its
// scattering test disabled.
TEST(PhotonTest, NewPhotonHasUnitWeightAndNothingElse) {
  const Photon p;
  EXPECT_EQ(p.getWeight(), 1.0);
  EXPECT_EQ(p.getMultipleScattering(), 0);
  EXPECT_FALSE(p.isHitSensor);
  EXPECT_EQ(p.getNewPosition(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(p.getScatteringTest().isEnabled());
}

// A step of 2.5 along (0.6, 0, -0.8) from (1, -2, 3) gives (2.5, -2, 1). The position before the
// step becomes the old position, so the second step makes x = 2.5 the old x.
TEST(PhotonTest, StepMovesAlongTheDirectionAndKeepsThePreviousPosition) {
  Photon p;
  p.setNewPosition(1.0, -2.0, 3.0);
  p.setDirection(0.6, 0.0, -0.8);
  p.updatePosition(2.5);
  EXPECT_EQ(p.getOldPosition(), (Vec3{1.0, -2.0, 3.0}));
  EXPECT_DOUBLE_EQ(p.getNewPosition()[0], 2.5);
  EXPECT_DOUBLE_EQ(p.getNewPosition()[1], -2.0);
  EXPECT_DOUBLE_EQ(p.getNewPosition()[2], 1.0);
  p.updatePosition(1.0);
  EXPECT_DOUBLE_EQ(p.getOldPosition()[0], 2.5);
}

// getDirection hands back a reference to the photon's array, so negating z through it changes the
// photon itself.
TEST(PhotonTest, AccessorsReturnThePhotonsOwnArrays) {
  Photon p;
  p.setDirection(0.0, 0.6, -0.8);
  p.getDirection()[2] = -p.getDirection()[2];  // what the sea surface does
  EXPECT_EQ(p.getDirection(), (Vec3{0.0, 0.6, 0.8}));
}

// Two steps' worth of state (a move and two scatterings) and a sensor hit are set up first, so
// that each reset by launch is visible.
TEST(PhotonTest, LaunchFromSourceResetsThePacketButNotTheOldPosition) {
  Photon p;
  const auto water = testing::waterWith(1.0, 0.5, std::make_shared<FixedAnglePF>(0.3));
  Random rng(1);
  p.setNewPosition(4.0, 5.0, 6.0);
  p.setDirection(0.0, 0.0, 1.0);
  p.updatePosition(1.0);
  p.volumeScattering(water, rng);
  p.volumeScattering(water, rng);
  p.isHitSensor = true;

  const FixedSource source({1.0, 2.0, 3.0}, {0.0, 1.0, 0.0}, 0.25);
  // Position and direction come from the source, while the weight returns to 1 even though the
  // source carries 0.25. The old position is left as it was before the launch.
  p.launch(source, rng);
  EXPECT_EQ(p.getNewPosition(), (Vec3{1.0, 2.0, 3.0}));
  EXPECT_EQ(p.getDirection(), (Vec3{0.0, 1.0, 0.0}));
  EXPECT_EQ(p.getWeight(), 1.0) << "the visibility photon does not take the source's weight";
  EXPECT_EQ(p.getMultipleScattering(), 0);
  EXPECT_FALSE(p.isHitSensor);
  EXPECT_EQ(p.getOldPosition(), (Vec3{4.0, 5.0, 6.0})) << "kept until the first step";
}

// FixedAnglePF always deflects by 0.9 rad. The reference copy of the generator replays the same
// uniforms: the first goes to the phase function and the second, times 2 pi, is the azimuth.
TEST(PhotonTest, VolumeScatteringTurnsByTheDrawnAngleAndLowersTheWeightByW0) {
  const double theta = 0.9;
  const auto water = testing::waterWith(1.0, 0.7, std::make_shared<FixedAnglePF>(theta));
  Photon p;
  p.setDirection(0.48, -0.6, 0.64);
  Random rng(7);
  Random reference = rng;
  p.volumeScattering(water, rng);
  (void)reference.uniform();  // the phase function's draw
  const double phi = 6.283185307179586 * reference.uniform();
  // The expected direction rotates the starting direction's own polar and azimuth angles by the
  // drawn pair. The dot-product check confirms the turn is exactly 0.9 rad whatever the azimuth.
  const auto [theta0, phi0] = BasicEquations::getAnglesFromDirectionVector({0.48, -0.6, 0.64}, kDropLines);
  const Vec3 expected = BasicEquations::computeDirection(theta0, phi0, theta, phi);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.getDirection()[i], expected[i], 1e-14);
  EXPECT_NEAR(dot(p.getDirection(), Vec3{0.48, -0.6, 0.64}), std::cos(theta), 1e-14);
  EXPECT_DOUBLE_EQ(p.getWeight(), 0.7);
  EXPECT_EQ(p.getMultipleScattering(), 1);
  // Equal next bits from both generators show that one scattering consumes exactly two draws.
  EXPECT_EQ(rng.nextBits(), reference.nextBits()) << "two draws per scattering";
}

// With albedo 1 the weight stays exactly 1 over 100 scatterings, and the repeated rotations keep
// the direction at unit length.
TEST(PhotonTest, AlbedoOneNeverLowersTheWeight) {
  const auto water = testing::waterWith(1.0, 1.0, std::make_shared<UniformSpherePF>());
  Photon p;
  p.setDirection(0, 0, 1);
  Random rng(3);
  for (int i = 0; i < 100; ++i) p.volumeScattering(water, rng);
  EXPECT_EQ(p.getWeight(), 1.0);
  EXPECT_EQ(p.getMultipleScattering(), 100);
  EXPECT_NEAR(norm(p.getDirection()), 1.0, 1e-12);
}

// The first scattering writes no line because the trace is off; only after setPhotonDebug(true)
// does a scattering write its line.
TEST(PhotonTest, ScatteringIsTracedOnlyWhenTheTraceIsOn) {
  const auto water = testing::waterWith(1.0, 0.5, std::make_shared<FixedAnglePF>(0.2));
  testsupport::LineRecorder traces;
  RunSinks sinks;
  sinks.trace = traces.sink();
  Photon p;
  p.setSinks(sinks);
  p.setDirection(0, 0, 1);
  Random rng(5);
  p.volumeScattering(water, rng);
  EXPECT_EQ(traces.text(), "");
  p.setPhotonDebug(true);
  p.volumeScattering(water, rng);
  EXPECT_EQ(traces.text(), "volume scattering\n");
}

// A 3-degree test angle gives 61 cones. FixedAnglePF(0.0) never turns the photon, so each of the 5
// scatterings lands in cone 0.
TEST(PhotonTest, ScatteringTestCountsEveryScatteringOfThePhoton) {
  const auto water = testing::waterWith(1.0, 0.5, std::make_shared<FixedAnglePF>(0.0));
  Photon p;
  Random rng(11);
  p.initializeScatteringTest(true, 3.0, rng);
  ASSERT_EQ(p.getScatteringTest().size(), 61u);
  p.setDirection(0.0, 1.0, 0.0);
  for (int i = 0; i < 5; ++i) p.volumeScattering(water, rng);
  EXPECT_EQ(p.getScatteringTest().scatteredPhotons[0], 5) << "a zero angle falls in the 0-degree cone";
  // Re-initialising with false disables the test, and scattering afterwards must still work with
  // no cones to count into.
  p.initializeScatteringTest(false, 3.0, rng);
  EXPECT_FALSE(p.getScatteringTest().isEnabled());
  p.volumeScattering(water, rng);  // counts nothing, no crash
}

}  // namespace
}  // namespace orvel
