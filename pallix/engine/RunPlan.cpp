#include "pallix/engine/RunPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pallix {

std::int64_t valueCount(double start, double end, double interval) {
  if (!(interval > 0.0) || !std::isfinite(start) || !std::isfinite(end) || !std::isfinite(interval))
    return 0;
  // An end that lies a whole number of intervals from the start is counted, whatever the
  // rounding of the division ((0.3 - 0.1) / 0.1 is 1.9999999999999996): a quotient
  // within a few parts in 10^9 of a whole number is taken as that number.
  double quotient = (end - start) / interval;
  const double whole = std::round(quotient);
  if (std::abs(quotient - whole) <= 1e-9 * std::max(1.0, std::abs(whole))) quotient = whole;
  // The integer part truncates towards zero, so an end below the start by less than
  // one interval still counts one value.
  const double steps = std::trunc(quotient);
  if (!(steps >= 0.0) || steps >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return 0;
  return static_cast<std::int64_t>(steps) + 1;
}

double seriesValue(double start, double end, double interval, std::int64_t i) {
  const double value = start + static_cast<double>(i) * interval;
  // Rounding can carry the last value a little past the end (0.1 + 2 x 0.1 is
  // 0.30000000000000004): it is the end.
  return end >= start && value > end ? end : value;
}

int calibrationProgress(std::int64_t i, std::int64_t n) {
  return static_cast<int>(static_cast<double>(i + 1) * MAXIMUM / static_cast<double>(n));
}

SingleRunPlan planSingleRun(bool channelA, bool channelBeta, int betaRepetition, std::int64_t nphoton) {
  // Each channel is cut as it is when it runs alone, whatever the other does: its chunks
  // are its random streams, so its numbers depend on its own settings and the seed only.
  SingleRunPlan plan;
  if (channelA) plan.a.chunks = kChunks;
  if (channelBeta) plan.beta.chunks = betaRepetition > 0 ? betaRepetition : 0;
  if (plan.a.chunks > 0) plan.a.photonsPerChunk = nphoton / plan.a.chunks;
  if (plan.beta.chunks > 0) plan.beta.photonsPerChunk = nphoton / plan.beta.chunks;
  return plan;
}

}  // namespace pallix
