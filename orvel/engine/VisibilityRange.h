#pragma once
// The visibility range: the distance from the target at which its contrast against the
// background, C_back = |L_t - L_b| / (L_t + L_b), falls to the threshold
// `contrastThreshold`, in optical depths and in metres, with its standard error.
//
// Within the arrays. At the first sensor i >= 1 whose C_back is at or below the
// threshold while sensor i - 1's is above it, ln C_back is interpolated linearly between
// the two distances:
//   r* = r_{i-1} + (r_i - r_{i-1}) ln(C_{i-1} / th) / ln(C_{i-1} / C_i).
// Its standard error comes from the errors of the two contrasts by the delta method
// (different sensors trace independent photons):
//   var r* = (dr/dln C_{i-1})^2 (s_{i-1} / C_{i-1})^2 + (dr/dln C_i)^2 (s_i / C_i)^2.
//
// Beyond the arrays (extrapolated). When every sensor still sees the target, r* follows
// the fitted attenuation of L_t - L_b against the background, the Weber contrast
// C_w = (L_t - L_b) / L_b: a straight line ln C_w = a + s r is fitted, weighted by the
// inverse variances, to the far half of the sensors (at least three, never sensor 0),
// and r* is where it reaches the Weber contrast of the threshold, 2 th / (1 - th) (the
// same target and background as C_back = th). Apparent contrast falls exponentially
// along a path of uniform water (Duntley), so the line is the law the contrast follows
// far from the target. The error is that of the fit (delta method, the weights taken as
// fixed) from the sensors' errors of ln C_w, which count the covariance of the two
// arrays. The result says that it was extrapolated.
//
// Not determined (with the reason) when either radiance array did not run, when C_back
// is already at or below the threshold at the nearest sensor, or when the fitted
// contrast does not fall with distance.

#include <string>

#include "orvel/engine/VisibilityResults.h"
#include "shared/Estimate.h"

namespace orvel {

struct VisibilityRange {
  bool determined = false;
  bool extrapolated = false;  // beyond the last sensor, along the fitted attenuation
  double threshold = 0.0;     // the contrastThreshold of the run
  Estimate opticalDepth;      // r* [optical depth]; NaN when not determined
  Estimate metres;            // r* / c [m]
  std::string reason;         // why it is not determined
};

VisibilityRange visibilityRange(const VisibilityResults& results);

// One line for a summary: "visibility range (C_back = 0.01): 8.5 ± 0.4 od = 8.5 ± 0.4 m",
// with "extrapolated beyond the last sensor along the fitted attenuation of L_t - L_b"
// when it was, or the reason it is not determined.
std::string visibilityRangeText(const VisibilityRange& range);

}  // namespace orvel
