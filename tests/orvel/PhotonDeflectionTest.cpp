// A volume scattering turns the photon by the deflection its water's phase-function
// kernel draws and by the azimuth 2 pi R of the next uniform number: the same direction,
// to rounding, as the rotation by them (BasicEquations::rotateDirection with the
// library's cosine and sine of the azimuth), for the same uniform numbers, whatever the
// kernel's form. (The kernels' draws are held to the models' own in tests/phase.)
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "TransportTestDoubles.h"
#include "orvel/engine/HomogeneousWater.h"
#include "orvel/engine/Photon.h"
#include "orvel/phase/DualPhaseFunction.h"
#include "orvel/phase/OneTermHenyeyGreenstein.h"
#include "orvel/phase/PureWaterPF.h"
#include "shared/BasicEquations.h"
#include "shared/Random.h"

namespace {

using orvel::HomogeneousWater;
using orvel::Photon;

struct WaterCase {
  std::string name;
  HomogeneousWater water;
};

std::vector<WaterCase> waters() {
  const PureWaterPF water;
  const OneTermHenyeyGreenstein particles(0.925);
  return {
      {"tabulated mixture",
       HomogeneousWater(1.0, 0.7,
                        std::make_shared<DualPhaseFunction>(water, particles, 0.0019, 0.6981, false, 0.5))},
      {"closed-form HG", HomogeneousWater(1.0, 0.7, std::make_shared<OneTermHenyeyGreenstein>(0.925))},
      {"model operations", HomogeneousWater(1.0, 0.7, std::make_shared<orvel::testing::UniformSpherePF>())},
  };
}

TEST(PhotonDeflection, ScatteringTurnsByTheKernelsDeflectionAndTheAzimuthOfTheNextUniform) {
  for (const WaterCase& c : waters()) {
    SCOPED_TRACE(c.name);
    Random rng(123), replay(123);
    Photon photon;
    // Start on the z axis (the azimuth-free case), then wander through every direction.
    photon.setDirection(0.0, 0.0, -1.0);
    for (int i = 0; i < 200000; ++i) {
      const Vec3 before = photon.getDirection();
      photon.volumeScattering(c.water, rng);
      const phasekernel::Deflection d = c.water.getKernel().draw(replay);
      const double phi = 2 * std::numbers::pi * replay.uniform();
      const Vec3 expected = BasicEquations::rotateDirection(before, d.cosTheta, d.sinTheta, std::cos(phi),
                                                            std::sin(phi), kDropLines);
      const Vec3 got = photon.getDirection();
      for (int k = 0; k < 3; ++k)
        ASSERT_NEAR(got[k], expected[k], 1e-14) << "step " << i << ", component " << k;
      photon.setDirection(expected[0], expected[1], expected[2]);  // no drift between the two forms
    }
    EXPECT_EQ(rng.uniform(), replay.uniform()) << "two uniform numbers per scattering";
  }
}

// Along the path of the models' own operations the water draws exactly the model's
// angle and evaluates exactly the model's value at the angle of a cosine.
TEST(PhotonDeflection, TheModelOperationsPathUsesTheModelItself) {
  const auto particles = std::make_shared<OneTermHenyeyGreenstein>(0.925);
  HomogeneousWater water(1.0, 0.7);
  water.setPhaseFunction(particles, orvel::PhaseFunctionPath::kModelOperations);
  Random draws(9), replay(9);
  for (int i = 0; i < 1000; ++i) {
    const double theta = particles->getScatteringAngle(replay);
    const phasekernel::Deflection d = water.getKernel().draw(draws);
    ASSERT_EQ(d.cosTheta, sinCos(theta).cos);
    ASSERT_EQ(d.sinTheta, sinCos(theta).sin);
  }
  for (double cosPsi : {1.0, 0.5, -0.25, -1.0}) {
    EXPECT_EQ(water.getKernel().value(cosPsi), particles->getSPF(std::acos(cosPsi))) << cosPsi;
  }
}

}  // namespace
