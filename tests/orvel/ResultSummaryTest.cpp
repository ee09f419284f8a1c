#include "orvel/engine/ResultSummary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orvel {
namespace {

bool holds(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

// A number that is not finite is flagged, never shown as a silent number: a sensor's
// total, and a contrast of two radiances that are both 0 (0 / 0).
TEST(ResultSummary, ValuesThatAreNotFiniteAreFlagged) {
  VisibilityResults results;
  results.control.NSensor = 3;
  auto& target = results.sensors[static_cast<std::size_t>(SensorArrayId::kRadTarget)];
  auto& background = results.sensors[static_cast<std::size_t>(SensorArrayId::kRadBackGround)];
  target.resize(3);
  background.resize(3);
  for (int i = 0; i < 3; ++i) {
    target[i].total = {0.5, 0.01};
    background[i].total = {0.4, 0.01};
  }
  target[0].total = background[0].total = {0.0, 0.0};  // nothing caught: C_back = 0 / 0
  target[2].total = {INFINITY, NAN};

  const std::vector<std::string> lines = unreliableResults(results);
  EXPECT_TRUE(holds(lines, ": 1 of 3 sensors gave a value that is not a finite number")) << lines.size();
  EXPECT_TRUE(holds(lines, ": 1 of 3 sensors caught nothing"));
  EXPECT_TRUE(holds(lines, "C_back = NaN is not a finite number at r = ")) << lines.back();
  EXPECT_TRUE(holds(lines, "(2 of 3 distances)")) << lines.back();
  EXPECT_FALSE(holds(lines, "C_ref")) << "no reference array ran";

  // Finite results flag nothing.
  target[0].total = {0.5, 0.01};
  background[0].total = {0.4, 0.01};
  target[2].total = {0.5, 0.01};
  EXPECT_EQ(unreliableResults(results), std::vector<std::string>{});
}

// Uncertain sensors are named with the worst relative error, or in words when an error
// could not be estimated; the summary writes each estimate to the digits its error
// supports.
TEST(ResultSummary, UncertainSensorsAndTheSummaryInPlainNumbers) {
  VisibilityResults results;
  results.control.NSensor = 2;
  auto& target = results.sensors[static_cast<std::size_t>(SensorArrayId::kRadTarget)];
  auto& background = results.sensors[static_cast<std::size_t>(SensorArrayId::kRadBackGround)];
  target.resize(2);
  background.resize(2);
  target[0].total = {0.5123456, 0.0123};
  target[1].total = {0.25, 0.1};
  background[0].total = {0.4, 0.01};
  background[1].total = {0.2, NAN};  // too few chunks for an error

  const std::vector<std::string> warnings = unreliableResults(results);
  EXPECT_TRUE(holds(warnings, "1 of 2 sensors have a relative standard error above 20 % (up to 40 % at r = "))
      << warnings.front();
  EXPECT_TRUE(holds(warnings, "1 of 2 sensors have a relative standard error above 20 % (the error could not be "
                              "estimated at r = "))
      << warnings.back();

  const std::vector<std::string> summary = resultSummaryLines(results);
  EXPECT_TRUE(holds(summary, "\t0.512 \u00b1 0.012\t0.400 \u00b1 0.010")) << summary[3];
}

}  // namespace
}  // namespace orvel
