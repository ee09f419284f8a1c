// The visibility range from results whose contrast follows a known law, so that the
// distance where it reaches the threshold is known in closed form.

#include "orvel/engine/VisibilityRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "orvel/engine/ResultReport.h"

namespace orvel {
namespace {

// Results of NSensor sensors 1 od apart whose target and background radiances are
// given by `lt` and `lb` of the distance, every total with relative error `rel`.
VisibilityResults resultsOf(int nSensor, const std::function<double(double)>& lt,
                            const std::function<double(double)>& lb, double rel) {
  VisibilityResults r;
  r.control.NSensor = nSensor;
  r.control.radSensorSpacing = 1.0;
  r.control.c = 0.5;  // metres are twice the optical depths
  for (int i = 0; i < nSensor; ++i) {
    const double d = reportDistance(r.control, i);
    SensorResult t, b;
    t.total = {lt(d), rel * lt(d)};
    b.total = {lb(d), rel * lb(d)};
    r.sensors[static_cast<std::size_t>(SensorArrayId::kRadTarget)].push_back(t);
    r.sensors[static_cast<std::size_t>(SensorArrayId::kRadBackGround)].push_back(b);
  }
  return r;
}

TEST(VisibilityRange, BeyondTheSensorsIsNotGivenButSaysWhereItLiesAndHowToMeasureIt) {
  // C_w = 40 exp(-0.6 r): C_back is still about 0.3 at the last of 8 sensors.
  const VisibilityResults r = resultsOf(8, [](double d) { return 1.0 + 40.0 * std::exp(-0.6 * d); },
                                        [](double) { return 1.0; }, 1e-3);
  const VisibilityRange range = visibilityRange(r);
  EXPECT_FALSE(range.determined);
  EXPECT_TRUE(range.beyond);
  EXPECT_TRUE(std::isnan(range.opticalDepth.value));
  const std::string text = visibilityRangeText(range);
  EXPECT_NE(text.find("beyond"), std::string::npos) << text;
  EXPECT_NE(text.find("orvel range"), std::string::npos) << text;
}

TEST(VisibilityRange, WithinTheSensorsSolvesTheFittedContrastForTheThreshold) {
  // C_back itself falls as 0.9 exp(-0.5 r): it is 0.1 at r = 2 ln 9 = 4.39 od.
  VisibilityResults r = resultsOf(8, [](double d) { return 1.0 + 0.9 * std::exp(-0.5 * d); },
                                  [](double d) { return 1.0 - 0.9 * std::exp(-0.5 * d); }, 1e-3);
  r.control.contrastThreshold = 0.1;
  const VisibilityRange range = visibilityRange(r);
  ASSERT_TRUE(range.determined) << range.reason;
  EXPECT_FALSE(range.beyond);
  EXPECT_NEAR(range.opticalDepth.value, 2.0 * std::log(9.0), 1e-7);
}

TEST(VisibilityRange, IsNotDeterminedWithoutAContrastThatFalls) {
  struct Case {
    const char* name;
    VisibilityResults results;
    const char* reason;
  };
  VisibilityResults noBackground = resultsOf(4, [](double) { return 2.0; }, [](double) { return 1.0; }, 0.01);
  noBackground.sensors[static_cast<std::size_t>(SensorArrayId::kRadBackGround)].clear();
  const Case cases[] = {
      {"flat", resultsOf(5, [](double) { return 2.0; }, [](double) { return 1.0; }, 0.01), "beyond"},
      {"below at once", resultsOf(4, [](double) { return 1.001; }, [](double) { return 1.0; }, 0.01), "nearest"},
      {"no background", noBackground, "background"},
  };
  for (const Case& c : cases) {
    const VisibilityRange range = visibilityRange(c.results);
    EXPECT_FALSE(range.determined) << c.name;
    EXPECT_TRUE(std::isnan(range.opticalDepth.value)) << c.name;
    EXPECT_NE(range.reason.find(c.reason), std::string::npos) << c.name << ": " << range.reason;
  }
}

}  // namespace
}  // namespace orvel
