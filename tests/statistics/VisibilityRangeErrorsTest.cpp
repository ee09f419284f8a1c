// The visibility range's standard error is honest within the arrays: over many seeds the
// spread of the range matches its mean reported error. Beyond them no range is given.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orvel/engine/VisibilityRange.h"
#include "orvel/engine/VisibilityRun.h"
#include "statistics/SpreadOverSeeds.h"

namespace orvel {
namespace {

TEST(VisibilityRangeErrors, SpreadOverSeedsMatchesTheReportedErrorWithinTheSensors) {
  // Sensors at 0, 2.5 and 5 od: C_back = 0.45 falls between the last two (C_back is
  // about 0.63 and 0.3 there), 0.1 beyond them.
  Control k;
  k.NSensor = 3;
  k.radSensorSpacing = 2.5;
  constexpr int kSeeds = 60;
  std::vector<Estimate> within;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    VisibilityResults r = VisibilityRun(k, static_cast<std::uint64_t>(seed)).run();
    r.control.contrastThreshold = 0.45;
    const VisibilityRange inside = visibilityRange(r);
    ASSERT_TRUE(inside.determined) << seed << " " << inside.reason << " " << inside.opticalDepth.value;
    within.push_back(inside.opticalDepth);
    r.control.contrastThreshold = 0.1;
    const VisibilityRange outside = visibilityRange(r);
    EXPECT_TRUE(!outside.determined && outside.beyond) << seed;
  }
  const SpreadOverSeeds s(within);
  RecordProperty("within", std::to_string(s.spread / s.meanError));
  EXPECT_GT(s.spread / s.meanError, 0.8) << "range " << s.mean;
  EXPECT_LT(s.spread / s.meanError, 1.25) << "range " << s.mean;
}

}  // namespace
}  // namespace orvel
