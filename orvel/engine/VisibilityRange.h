#pragma once
// The visibility range of a run: the distance from the target at which its contrast
// against the background, C_back = |L_t - L_b| / (L_t + L_b), falls to the threshold
// `contrastThreshold`, in optical depths and in metres, with its standard error.
//
// Within the arrays. The crossing is found from the signed contrast
// C = (L_t - L_b) / (L_t + L_b), which keeps its expected value where L_t - L_b lies
// within its noise (|C| does not; for a target darker than its background, whose C is
// negative, -C is followed): at the first sensor i >= 1 whose C is at or below the
// threshold while sensor i - 1's is above it, exp(quadratic) (a straight line in ln C
// with fewer than four sensors) is fitted to C of the sensors from 1 od before sensor
// i - 1 to 1 od after sensor i, and solved for the threshold (CrossingFit.h). Its error
// comes from the sensors' errors of C, which count the covariance of the two arrays
// traced with the same random numbers, pooled over the sensors by a smooth model of the
// variance against distance (weights and error).
//
// Beyond the arrays. When C is still above the threshold at the last sensor, the range
// is not given: the contrast's decay rate grows with distance, so a line through the
// far sensors overshoots, by more than its own error. The result says that the range
// lies beyond the last sensor (`beyond`) and how to measure it (`orvel range`).
//
// Not determined (with the reason) also when either radiance array did not run, when
// C_back is already at or below the threshold at the nearest sensor, or when the fit
// finds no falling crossing.

#include <string>

#include "orvel/engine/VisibilityResults.h"
#include "shared/Estimate.h"

namespace orvel {

struct VisibilityRange {
  bool determined = false;
  bool beyond = false;     // not determined: C_back is above the threshold at the last sensor
  double lastDistance = 0.0;  // with `beyond`: the last sensor's distance [od]
  double threshold = 0.0;  // the contrastThreshold of the run
  Estimate opticalDepth;   // r* [optical depth]; NaN when not determined
  Estimate metres;         // r* / c [m]
  std::string reason;      // why it is not determined
};

VisibilityRange visibilityRange(const VisibilityResults& results);

// One line for a summary: "visibility range (C_back = 0.01): 8.5 ± 0.4 od = 8.5 ± 0.4 m",
// or the reason it is not determined.
std::string visibilityRangeText(const VisibilityRange& range);

}  // namespace orvel
