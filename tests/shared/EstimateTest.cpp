// When an estimate is too uncertain to trust: the one rule both programs flag by.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared/Estimate.h"

namespace {

// Each row pairs a value and error with the expected flag. 20 % itself passes and anything above
// fails, and the error is judged against the value's magnitude, so negative values are treated
// alike. A zero value is flagged even with no error.
TEST(Estimate, IsUnreliableAboveTwentyPercentOrWhenItsErrorCannotBeTold) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    Estimate e;
    bool unreliable;
  } cases[] = {
      {"precise", {1.0, 0.05}, false},
      {"exactly 20 %", {1.0, 0.2}, false},
      {"just above 20 %", {1.0, 0.2001}, true},
      {"negative value, 10 %", {-3.0, 0.3}, false},
      {"negative value, 50 %", {-1.0, 0.5}, true},
      {"exact (no error)", {2.0, 0.0}, false},
      {"value 0: caught nothing", {0.0, 0.0}, true},
      {"value 0 with an error", {0.0, 1e-3}, true},
      {"error not a number (too few chunks)", {1.0, nan}, true},
      {"value not a number", {nan, 0.1}, true},
      {"infinite value", {inf, 1.0}, true},
  };
  for (const auto& c : cases) {
    // Labels any failure with the row's description.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(isUnreliable(c.e), c.unreliable);
  }
}

}  // namespace
