// The visibility range measured where it lies (RangeSearch.h) is honest: over 30 seeds
// its spread matches its median stated error, and its mean agrees with the crossing of a
// long run on a fixed grid of sensors, in three scenes. An ordinary run whose sensors end
// before the crossing prints no range at all, and one whose sensors pass it prints a
// range the searches do not contradict.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orvel/engine/RangeSearch.h"
#include "orvel/engine/VisibilityRange.h"
#include "orvel/engine/VisibilityRun.h"
#include "statistics/SpreadOverSeeds.h"

namespace orvel {
namespace {

struct Scene {
  const char* name;
  Control control;
  double gridTo;  // the fixed grid: sensors every 1 od from the target to here
};

Control onlyTheRadiancePair(Control k) {
  k.isOppositeTargetViewingRadianceSensor = false;
  k.isTargetViewingIrradianceSensor = false;
  k.isOppositeTargetViewingIrradianceSensor = false;
  k.isReferenceTargetPresent = false;
  return k;
}

Scene initialSettings() { return {"initial settings", Control{}, 13.0}; }

Scene turbidCoast() {  // forward-peaked particles, truncated, the sun at 45 degrees
  Control k;
  k.c = 2.0;
  k.w0 = 0.85;
  k.pfType = 2;
  k.JungeCoeff = 3.8;
  k.realIndex = 1.1;
  k.isPFtruncated = true;
  k.targetDepth = 3.0;
  k.targetRadius = 0.5;
  k.targetAlbedo = 0.4;
  k.solarZenithAngle = 45.0;
  return {"turbid coast", k, 12.0};
}

Scene darkTargetLowSun() {  // darker than its background: C < 0
  Control k;
  k.targetAlbedo = 0.05;
  k.solarZenithAngle = 70.0;
  return {"dark target, low sun", k, 9.0};
}

// 30 searches to a relative standard error of 3 %: the spread of their ranges over the
// median stated error within 0.8 to 1.25, and their mean within three standard errors
// of the crossing a long run on a fixed grid of sensors finds (orvel run's estimator).
SpreadOverSeeds expectHonestAndAgreeing(const Scene& scene) {
  constexpr int kSeeds = 30;
  RangeLimits limits;
  limits.precision = 0.03;
  std::vector<Estimate> ranges;
  std::vector<double> errors;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    RangeSearch search(scene.control, static_cast<std::uint64_t>(seed), limits);
    const RangeResult& result = search.run();
    EXPECT_TRUE(result.determined) << scene.name << " seed " << seed << ": " << result.reason;
    if (!result.determined) continue;
    EXPECT_EQ(result.stoppedBy, "precision") << scene.name << " seed " << seed;
    ranges.push_back(result.opticalDepth);
    errors.push_back(result.opticalDepth.error);
  }
  const SpreadOverSeeds s(ranges);
  std::nth_element(errors.begin(), errors.begin() + kSeeds / 2, errors.end());
  const double median = errors[kSeeds / 2];
  ::testing::Test::RecordProperty("spread_over_median_error", std::to_string(s.spread / median));
  ::testing::Test::RecordProperty("mean_range", std::to_string(s.mean));
  EXPECT_GT(s.spread / median, 0.8) << scene.name << ": range " << s.mean << ", spread " << s.spread;
  EXPECT_LT(s.spread / median, 1.25) << scene.name << ": range " << s.mean << ", spread " << s.spread;

  Control grid = onlyTheRadiancePair(scene.control);
  grid.radSensorSpacing = 1.0;
  grid.NSensor = static_cast<int>(std::lround(scene.gridTo)) + 1;
  grid.Nphoton = 40000;
  const VisibilityRange reference = visibilityRange(VisibilityRun(grid, 1000).run());
  EXPECT_TRUE(reference.determined) << scene.name << ": " << reference.reason;
  if (!reference.determined) return s;
  ::testing::Test::RecordProperty("fixed_grid_range", std::to_string(reference.opticalDepth.value));
  const double tolerance = 3.0 * std::hypot(s.spread / std::sqrt(kSeeds), reference.opticalDepth.error);
  EXPECT_NEAR(s.mean, reference.opticalDepth.value, tolerance)
      << scene.name << ": fixed grid " << reference.opticalDepth.value << " +- " << reference.opticalDepth.error;
  return s;
}

TEST(RangeSearch, HonestAndAgreesWithAFixedGridAtTheInitialSettings) { expectHonestAndAgreeing(initialSettings()); }
TEST(RangeSearch, HonestAndAgreesWithAFixedGridOnATurbidCoast) {
  const Scene scene = turbidCoast();
  const SpreadOverSeeds searches = expectHonestAndAgreeing(scene);
  // Ordinary runs whose sensors pass the crossing (every 1 od to 12 od) print a range;
  // each agrees with the searches' mean within three of the combined standard errors.
  Control k = onlyTheRadiancePair(scene.control);
  k.radSensorSpacing = 1.0;
  k.NSensor = static_cast<int>(std::lround(scene.gridTo)) + 1;
  k.Nphoton = 8000;
  for (int seed = 101; seed <= 105; ++seed) {
    const VisibilityRange range = visibilityRange(VisibilityRun(k, static_cast<std::uint64_t>(seed)).run());
    ASSERT_TRUE(range.determined) << "seed " << seed << ": " << range.reason;
    const double combined = std::hypot(range.opticalDepth.error, searches.spread / std::sqrt(searches.count));
    EXPECT_NEAR(range.opticalDepth.value, searches.mean, 3.0 * combined)
        << "seed " << seed << ": " << visibilityRangeText(range) << " against the searches' " << searches.mean;
  }
}
TEST(RangeSearch, HonestAndAgreesWithAFixedGridForADarkTargetUnderALowSun) {
  expectHonestAndAgreeing(darkTargetLowSun());
}

TEST(RangeSearch, AnOrdinaryRunWhoseSensorsEndBeforeTheCrossingGivesNoRange) {
  // The initial settings: sensors to 4.5 od, the range near 10.8 od.
  Control k = onlyTheRadiancePair(Control{});
  k.Nphoton = 4000;
  for (int seed = 1; seed <= 8; ++seed) {
    const VisibilityRange range = visibilityRange(VisibilityRun(k, static_cast<std::uint64_t>(seed)).run());
    EXPECT_FALSE(range.determined) << seed;
    EXPECT_TRUE(range.beyond) << seed;
    EXPECT_TRUE(std::isnan(range.opticalDepth.value)) << seed;
    // What orvel run prints: the range lies beyond, with no number.
    const std::string line = visibilityRangeText(range);
    EXPECT_NE(line.find("not determined"), std::string::npos) << line;
    EXPECT_EQ(line.find(" od = "), std::string::npos) << line;
    EXPECT_EQ(line.find("±"), std::string::npos) << line;
  }
}

// orvel run --precision: C_back at fixed sensors to 3 %, over 30 seeds: every sensor
// reaches it, and the spread of each sensor's C_back over the median stated error lies
// within 0.75 to 1.33 (stopping when the error looks small enough must not make the
// stated errors too small).
TEST(RangeSearch, ContrastsToAPrecisionHaveHonestErrors) {
  constexpr int kSeeds = 30;
  const std::vector<double> distances = {1.0, 3.0};
  RangeLimits limits;
  limits.precision = 0.03;
  std::vector<std::vector<Estimate>> contrasts(distances.size());
  for (int seed = 1; seed <= kSeeds; ++seed) {
    RangeSearch search(Control{}, static_cast<std::uint64_t>(seed), limits);
    const RangeResult& result = search.contrastsToPrecision(distances);
    EXPECT_EQ(result.stoppedBy, "precision") << seed;
    ASSERT_EQ(result.sensors.size(), distances.size());
    EXPECT_LE(result.precisionReached, limits.precision) << seed;
    for (std::size_t i = 0; i < distances.size(); ++i) contrasts[i].push_back(result.sensors[i].cBack);
  }
  for (std::size_t i = 0; i < distances.size(); ++i) {
    const SpreadOverSeeds s(contrasts[i]);
    std::vector<double> errors;
    for (const Estimate& e : contrasts[i]) errors.push_back(e.error);
    std::nth_element(errors.begin(), errors.begin() + kSeeds / 2, errors.end());
    const double ratio = s.spread / errors[kSeeds / 2];
    EXPECT_GT(ratio, 0.75) << distances[i] << " od: C_back " << s.mean << ", spread " << s.spread;
    EXPECT_LT(ratio, 1.33) << distances[i] << " od: C_back " << s.mean << ", spread " << s.spread;
  }
}

}  // namespace
}  // namespace orvel
