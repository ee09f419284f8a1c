// How the three photon loops and their local-estimate twins step, scatter, tally and
// stop, seen through a detector and a housing that record what the loops ask of them.

#include "pallix/engine/PhotonLoops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "pallix/engine/Control.h"
#include "pallix/engine/HomogeneousWater.h"

namespace pallix {
namespace {

// Launches every photon at the origin along +z with weight 1.
struct StraightSource {
  std::array<double, 6> getInitialPhotonPositionDirection(Random&) const { return {0, 0, 0, 0, 0, 1}; }
  double getInitialPhotonWeight() const { return 1.0; }
};

// What the medium loops keep of the scattering cut-off on their detector; these
// detectors' own tally stays 0.
struct CutoffKeeping {
  CutoffTally cutoffTally;
  CutoffTally& cutoff() { return cutoffTally; }
  double getWeight() const { return 0.0; }
};

// Records each question; reports a hit on the given step of each photon (0: never).
struct RecordingSensor : CutoffKeeping {
  int hitOnStep = 0;
  mutable std::vector<int> askedOnStep;
  mutable std::vector<double> askedAtZ;
  int tallies = 0;

  bool isHit(const Photon& p) const {
    askedOnStep.push_back(p.getMultipleScattering());
    askedAtZ.push_back(p.getNewPosition()[2]);
    return p.getMultipleScattering() == hitOnStep;
  }
  void tally(Photon& p) {
    ++tallies;
    p.setWeight(0.0);
  }
};

// Inside or outside everywhere; at the boundary multiplies the weight by `factor`.
struct RecordingHousing {
  bool inside = true;
  double factor = 0.0;
  mutable int boundaryCalls = 0;

  bool isWithinBoundary(const Vec3&) const { return inside; }
  void processBoundary(Photon& p, Random&) const {
    ++boundaryCalls;
    p.updateWeight(factor);
  }
};

HomogeneousWater isotropicWater() {
  HomogeneousWater water;
  water.setMediumParameters(1.0, 0.7, 3);
  return water;
}

TEST(MediumPhotonLoop, StopsAtTheStepLimitOrTheWeightLimit) {
  struct Case {
    const char* what;
    int nMaxScat;
    double w0;
    double minWeight;
    int hitOnStep;
    bool inside;
    int stepsPerPhoton;
  };
  const Case cases[] = {
      {"step limit", 5, 0.5, 1e-7, 0, true, 5},
      {"weight 0.125 at or below 0.2 after three scatterings", 5, 0.5, 0.2, 0, true, 3},
      {"weight exactly at the limit ends the photon", 5, 0.5, 0.25, 0, true, 2},
      {"w0 = 0 ends it at the first scattering", 5, 0.0, 1e-7, 0, true, 1},
      {"a step limit of 0 still takes one step", 0, 0.5, 1e-7, 0, true, 1},
      {"the detector ends it", 5, 0.9, 1e-7, 2, true, 2},
      {"the detector is asked before the housing", 5, 0.9, 1e-7, 1, false, 1},
      {"a lost photon ends at the boundary", 5, 0.9, 1e-7, 0, false, 1},
  };
  const HomogeneousWater water = isotropicWater();
  for (const Case& c : cases) {
    RecordingSensor sensor;
    sensor.hitOnStep = c.hitOnStep;
    RecordingHousing housing;
    housing.inside = c.inside;
    Photon photon;
    Random rng = Random::stream(1, {2, 3});
    runPallix(3, sensor, StraightSource{}, housing, water, MediumLoopLimits{c.minWeight, c.nMaxScat, c.w0},
              photon, rng);
    ASSERT_EQ(sensor.askedOnStep.size(), static_cast<std::size_t>(3 * c.stepsPerPhoton)) << c.what;
    for (int i = 0; i < 3 * c.stepsPerPhoton; ++i)
      EXPECT_EQ(sensor.askedOnStep[static_cast<std::size_t>(i)], i % c.stepsPerPhoton + 1) << c.what;
    EXPECT_EQ(sensor.tallies, c.hitOnStep > 0 ? 3 : 0) << c.what;
    const bool lostAtBoundary = !c.inside && c.hitOnStep == 0;
    EXPECT_EQ(housing.boundaryCalls, lostAtBoundary ? 3 : 0) << c.what;
  }
}

TEST(MediumPhotonLoop, KeepsWhatTheCutoffAbandonsOrPlaysRouletteBeyondIt) {
  // Every step ends in the water with a scattering of w0 = 0.5; the detector never
  // tallies.
  const HomogeneousWater water = isotropicWater();
  struct Case {
    const char* what;
    int nMaxScat;
    double lastOrderWeight;  // per photon: the weight of its last flight
    double abandonedWeight;  // per photon: after the last scattering
  };
  const Case cases[] = {
      {"five steps", 5, 0.0625, 0.03125},
      {"a cut-off of 0 still takes one step, its last", 0, 1.0, 0.5},
  };
  for (const Case& c : cases) {
    RecordingSensor sensor;
    RecordingHousing housing;
    Photon photon;
    Random rng(3);
    runPallix(4, sensor, StraightSource{}, housing, water, MediumLoopLimits{1e-7, c.nMaxScat, 0.5}, photon, rng);
    EXPECT_DOUBLE_EQ(sensor.cutoffTally.lastOrderWeight, 4 * c.lastOrderWeight) << c.what;
    EXPECT_DOUBLE_EQ(sensor.cutoffTally.abandonedWeight, 4 * c.abandonedWeight) << c.what;
    EXPECT_EQ(sensor.cutoffTally.lastOrderTally, 0.0) << c.what;
  }
  // With the roulette every scattering from the fifth on lets the photon go on with
  // probability 0.5 at twice its weight: 5 + 1 steps on average (a geometric number of
  // further steps, standard deviation 1.4), and nothing abandoned.
  RecordingSensor sensor;
  RecordingHousing housing;
  Photon photon;
  Random rng(5);
  const int photons = 4000;
  runPallix(photons, sensor, StraightSource{}, housing, water, MediumLoopLimits{1e-7, 5, 0.5, true}, photon, rng);
  EXPECT_NEAR(static_cast<double>(sensor.askedOnStep.size()) / photons, 6.0, 5 * 1.4 / std::sqrt(photons));
  EXPECT_EQ(sensor.cutoffTally.abandonedWeight, 0.0);
  EXPECT_EQ(sensor.cutoffTally.lastOrderWeight, 0.0);
  EXPECT_EQ(photon.getWeight(), 0.0);  // the game, not the weight limit, ended it
}

TEST(KPhotonLoop, TwoStepsOfTwiceTheTubeWithOneBoundaryBetween) {
  RecordingSensor sensor;
  RecordingHousing housing;
  housing.factor = 1.0;
  Photon photon;
  Random rng(5);
  runForK(4, sensor, StraightSource{}, housing, 15.0, photon, rng);
  EXPECT_EQ(housing.boundaryCalls, 4);
  ASSERT_EQ(sensor.askedOnStep.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sensor.askedOnStep[i], 2);
    EXPECT_DOUBLE_EQ(sensor.askedAtZ[i], 60.0);  // the boundary left the photon's path alone
  }
}

TEST(CalibrationPhotonLoop, BouncesAtLeastOnceWhileTheWeightIsAboveTheLimit) {
  struct Case {
    double minWeight;
    int boundaryCallsPerPhoton;  // the diffuser, then one per step that misses the detector
    int detectorQuestionsPerPhoton;
  };
  // Each boundary halves the weight: 0.5 after the diffuser, then 0.25, 0.125, 0.0625.
  const Case cases[] = {{0.1, 4, 3}, {0.9, 2, 1}, {0.3, 2, 1}, {0.2, 3, 2}};
  for (const Case& c : cases) {
    RecordingSensor sensor;
    RecordingHousing housing;
    housing.factor = 0.5;
    Photon photon;
    Random rng(9);
    runForBetaCalibration(2, sensor, StraightSource{}, housing, c.minWeight, photon, rng);
    EXPECT_EQ(housing.boundaryCalls, 2 * c.boundaryCallsPerPhoton) << c.minWeight;
    ASSERT_EQ(sensor.askedOnStep.size(), static_cast<std::size_t>(2 * c.detectorQuestionsPerPhoton));
    EXPECT_DOUBLE_EQ(sensor.askedAtZ[0], 2000.0) << "steps of 1000 cm";
  }
}

// --- The local-estimate twins ---------------------------------------------------

// Records what the local-estimate loops ask of a detector. Every view it gives is the
// same: straight down (-z), at distance 2, with a factor of 0.5, so that an estimate's
// value shows the weight, law and transmission it was made with. Its centre and radius
// place its near zone (and the cone the loops aim at).
struct LocalRecordingSensor : CutoffKeeping {
  int hitOnStep = 0;  // the step on which each photon lands on the disk (0: never)
  double center = 100.0;
  double radius = 1.0;
  mutable std::vector<int> viewedOnStep;  // the photon's step count at each view
  std::vector<double> estimates;
  int tallies = 0;
  int absorbed = 0;
  mutable std::vector<double> askedAtZ;

  struct View {
    Vec3 point;
    Vec3 direction;
    double distance;
    double factor;
  };
  View viewFrom(const Vec3&, Random&) const { return {{0, 0, 0}, {0, 0, -1}, 2.0, 0.5}; }
  bool isHit(const Photon& p) const {
    askedAtZ.push_back(p.getNewPosition()[2]);
    return p.getMultipleScattering() == hitOnStep;
  }
  void tally(Photon& p) {
    ++tallies;
    p.setWeight(0.0);
  }
  void absorb(Photon& p) {
    ++absorbed;
    p.setWeight(0.0);
  }
  void addEstimate(double contribution) { estimates.push_back(contribution); }
  double getCenter() const { return center; }
  double getRadius() const { return radius; }
};

// A diffuser at z = height that every step reaches: the photon is put on it, heads
// straight down, and its weight is multiplied by `albedo`. Its medium is only the face
// plane, where the detector's points lie (so no path to them is blocked), and which no
// step ends on.
struct DiffuserHousing {
  double height = 0.5;
  double albedo = 0.5;
  mutable int reflections = 0;

  bool isWithinBoundary(const Vec3& p) const { return p[2] == 0.0; }
  void processBoundary(Photon& p, Random&) const {
    ++reflections;
    p.setNewPosition(0.0, 0.0, height);
    p.setDirection(0.0, 0.0, -1.0);
    p.updateWeight(albedo);
  }
};

TEST(MediumLocalEstimateLoop, EstimatesAfterEveryScatteringFromWhichTheAnalogLoopGoesOn) {
  struct Case {
    const char* what;
    int nMaxScat;
    double w0;
    double minWeight;
    int estimatesPerPhoton;  // the analog loop's steps per photon, less the last
  };
  const Case cases[] = {
      {"step limit: none after the fifth step", 5, 0.5, 1e-7, 4},
      {"weight limit: 0.125 is at or below 0.2", 5, 0.5, 0.2, 2},
      {"w0 = 0 ends the photon at its first scattering", 5, 0.0, 1e-7, 0},
      {"a step limit of 0 still takes one step, but no estimate", 0, 0.5, 1e-7, 0},
  };
  const HomogeneousWater water = isotropicWater();
  for (const Case& c : cases) {
    LocalRecordingSensor sensor;
    RecordingHousing housing;  // water everywhere
    Photon photon;
    Random rng = Random::stream(1, {2, 3});
    runPallixLocalEstimate(3, sensor, StraightSource{}, housing, water,
                           MediumLoopLimits{c.minWeight, c.nMaxScat, c.w0}, LocalEstimateGeometry{}, photon,
                           rng);
    ASSERT_EQ(sensor.estimates.size(), static_cast<std::size_t>(3 * c.estimatesPerPhoton)) << c.what;
    if (c.estimatesPerPhoton > 0) {
      // The first estimate of a photon: weight w0 (ratio 1) x p = 1/(4 pi) x exp(-2) x 0.5.
      EXPECT_NEAR(sensor.estimates[0], c.w0 / (4 * std::numbers::pi) * std::exp(-2.0) * 0.5, 1e-15) << c.what;
    }
    EXPECT_EQ(sensor.tallies, 0) << c.what;
  }
}

TEST(MediumLocalEstimateLoop, AnalogHitsAreTalliedOnlyAfterEventsInTheNearZone) {
  struct Case {
    const char* what;
    double center;
    double radius;
    int tallies;   // per photon
    int absorbed;  // per photon
    bool estimates;
  };
  const Case cases[] = {
      // Every scattering far from the disk makes an estimate; the hit on step 3 ends the
      // photon without a tally.
      {"far from the detector", 100.0, 1.0, 0, 1, true},
      // Every point lies within two radii of a detector of radius 100 at the origin: no
      // estimate, and the hit is tallied instead.
      {"in the near zone", 0.0, 100.0, 1, 0, false},
  };
  const HomogeneousWater water = isotropicWater();
  for (const Case& c : cases) {
    LocalRecordingSensor sensor;
    sensor.hitOnStep = 3;
    sensor.center = c.center;
    sensor.radius = c.radius;
    RecordingHousing housing;
    Photon photon;
    Random rng(17);
    runPallixLocalEstimate(4, sensor, StraightSource{}, housing, water, MediumLoopLimits{1e-7, 5, 0.9},
                           LocalEstimateGeometry{}, photon, rng);
    EXPECT_EQ(sensor.tallies, 4 * c.tallies) << c.what;
    EXPECT_EQ(sensor.absorbed, 4 * c.absorbed) << c.what;
    EXPECT_EQ(sensor.estimates.size(), c.estimates ? 4u * 2u : 0u) << c.what;
  }
}

TEST(MediumLocalEstimateLoop, DiffuserReflectionsEstimateAndForceTheFlightBackToCollide) {
  // The detector lies below the diffuser, at the origin, so that every aimed direction
  // points to the face. Each step leaves the water and meets the diffuser at z = 0.5.
  struct Case {
    const char* what;
    double diffuserHeight;
    bool blackFace;
    bool estimates;
    bool forced;
  };
  const Case cases[] = {
      {"a diffuser with a black face", 0.5, true, true, true},
      {"a diffuser with a reflecting face", 0.5, false, true, false},
      {"no diffuser: a reflection elsewhere makes no estimate", kNoDiffuser, true, false, false},
  };
  const HomogeneousWater water = isotropicWater();
  for (const Case& c : cases) {
    LocalRecordingSensor sensor;
    sensor.center = 0.0;
    sensor.radius = 0.01;
    DiffuserHousing housing;
    Photon photon;
    Random rng(23);
    const int photons = 200;
    runPallixLocalEstimate(photons, sensor, StraightSource{}, housing, water, MediumLoopLimits{1e-7, 5, 0.9},
                           LocalEstimateGeometry{c.diffuserHeight, c.blackFace}, photon, rng);
    // A reflection after each of the first four steps is followed by another step.
    ASSERT_EQ(sensor.estimates.size(), c.estimates ? 4u * photons * kDiffuserEstimatePoints : 0u) << c.what;
    if (c.estimates) {
      // Weight 0.5 (the albedo, ratio 1) x cos(0) / pi x exp(-2) x 0.5, shared by the points.
      EXPECT_NEAR(sensor.estimates[0], 0.5 / kDiffuserEstimatePoints / std::numbers::pi * std::exp(-2.0) * 0.5,
                  1e-15)
          << c.what;
    }
    // Steps after a reflection start 0.5 above the face; forced, none reaches it, and
    // left alone about exp(-0.5) of them do.
    int reachedFace = 0;
    for (std::size_t i = 0; i < sensor.askedAtZ.size(); ++i)
      if (i % 5 != 0 && sensor.askedAtZ[i] <= 0.0) ++reachedFace;
    if (c.forced) {
      EXPECT_EQ(reachedFace, 0) << c.what;
    } else if (c.estimates) {
      EXPECT_GT(reachedFace, photons) << c.what;
    }
  }
}

TEST(KLocalEstimateLoop, EstimatesOnlyPathsThatTheReturnStepReaches) {
  // The detector is seen at distance 2: within a return step of 2 x 1.1 but beyond one
  // of 2 x 0.9.
  for (const double aHeight : {0.9, 1.1}) {
    LocalRecordingSensor sensor;
    sensor.hitOnStep = 2;
    DiffuserHousing housing;
    housing.height = aHeight;
    Photon photon;
    Random rng(5);
    runForKLocalEstimate(4, sensor, StraightSource{}, housing, aHeight, photon, rng);
    EXPECT_EQ(sensor.absorbed, 4) << aHeight;  // the return step lands on the disk, untallied
    EXPECT_EQ(sensor.tallies, 0) << aHeight;
    if (aHeight < 1.0) {
      EXPECT_TRUE(sensor.estimates.empty());
    } else {
      ASSERT_EQ(sensor.estimates.size(), 4u * kDiffuserEstimatePoints);
      // No water: weight 0.5 x cos(0) / pi x 0.5, shared by the points.
      EXPECT_NEAR(sensor.estimates[0], 0.5 / kDiffuserEstimatePoints / std::numbers::pi * 0.5, 1e-15);
    }
  }
}

TEST(CalibrationLocalEstimateLoop, EstimatesAfterEveryReflectionFromWhichTheAnalogLoopStepsOn) {
  struct Case {
    double minWeight;
    int estimatesPerPhoton;  // the analog loop's detector questions per photon
  };
  // Each reflection halves the weight: 0.5 after the first, then 0.25, 0.125, 0.0625.
  const Case cases[] = {{0.1, 3}, {0.9, 1}, {0.3, 1}, {0.2, 2}};
  for (const Case& c : cases) {
    LocalRecordingSensor sensor;
    DiffuserHousing housing;
    housing.height = 7.0;
    Photon photon;
    Random rng(9);
    runForBetaCalibrationLocalEstimate(2, sensor, StraightSource{}, housing, 7.0, c.minWeight, photon, rng);
    EXPECT_EQ(sensor.estimates.size(), static_cast<std::size_t>(2 * c.estimatesPerPhoton * kDiffuserEstimatePoints))
        << c.minWeight;
  }
}

}  // namespace
}  // namespace pallix
