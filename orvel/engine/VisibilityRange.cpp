/*
 * Computes the visibility range from the per-sensor target-viewing and background radiances. Each
 * sensor's signed contrast and its delta-method variance are built first, and the sign is flipped
 * for a dark target. The code then finds the first sensor at or below the threshold and fits a
 * log-linear variance model to the sensors around it. Those sensors go to fitCrossing together
 * with a log-interpolated starting point. Every undetermined outcome goes through notDetermined
 * with a reason, which visibilityRangeText prints in place of the estimate.
 */
#include "orvel/engine/VisibilityRange.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "orvel/engine/CrossingFit.h"
#include "orvel/engine/ResultReport.h"
#include "shared/NumberText.h"

namespace orvel {
namespace {

// Marks both the value and the error of an undetermined estimate.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The sensors the crossing is fitted to reach this far beyond the two about it [od].
constexpr double kFitReach = 1.0;

// Leaves determined false, so every caller that returns this result reports no range.
VisibilityRange notDetermined(double threshold, std::string reason, bool beyond = false) {
  VisibilityRange range;
  range.threshold = threshold;
  range.beyond = beyond;
  range.opticalDepth = range.metres = {kNaN, kNaN};
  range.reason = std::move(reason);
  return range;
}

// The signed contrast (L_t - L_b) / (L_t + L_b) at one sensor, with its variance by the
// delta method from both radiances' errors and their covariance.
struct SignedContrast {
  double r = 0.0;
  double value = 0.0;
  double variance = 0.0;
};

}  // namespace

VisibilityRange visibilityRange(const VisibilityResults& results) {
  const Control& control = results.control;
  const double th = control.contrastThreshold;
  // Both radiance arrays must have been traced, since the contrast needs L_t and L_b at the same
  // sensor.
  const bool traced = !results.sensors[static_cast<std::size_t>(SensorArrayId::kRadTarget)].empty() &&
                      !results.sensors[static_cast<std::size_t>(SensorArrayId::kRadBackGround)].empty();
  if (!traced) return notDetermined(th, "needs the target-viewing and background radiance arrays");
  const std::vector<ReportRow> rows = reportRows(results);
  const int n = static_cast<int>(rows.size());
  std::vector<SignedContrast> c;
  for (int i = 0; i < n; ++i) {
    const ReportRow& row = rows[static_cast<std::size_t>(i)];
    const double lt = row.lTarget.value, lb = row.lBack.value, sum = lt + lb;
    // The covariance of the background sensor with the target sensor at the same place lowers the
    // variance when the two arrays share random numbers.
    const double cov = covarianceWithTarget(results, SensorArrayId::kRadBackGround, i);
    // dC = 2 (L_b dL_t - L_t dL_b) / (L_t + L_b)^2
    const double variance = 4.0 *
                            (lb * lb * row.lTarget.error * row.lTarget.error +
                             lt * lt * row.lBack.error * row.lBack.error - 2.0 * lt * lb * cov) /
                            (sum * sum * sum * sum);
    // A zero radiance sum gives a NaN contrast. Because the covariance term is subtracted, the
    // estimated variance can come out negative, so it is clamped to 0. Example: L_t = 3, L_b = 1
    // gives C = 0.5.
    c.push_back({row.distance, sum != 0.0 ? (lt - lb) / sum : kNaN, std::max(variance, 0.0)});
  }
  // A target darker than its background: C < 0 falls in size towards 0.
  if (n > 0 && c[0].value < 0.0)
    for (SignedContrast& s : c) s.value = -s.value;
  // The negated test also rejects a NaN contrast at the nearest sensor.
  if (n == 0 || !(c[0].value > th)) {
    return notDetermined(th, "C_back is at or below the threshold already at the nearest sensor");
  }
  // A NaN contrast is never at or below the threshold, so it cannot mark the crossing; the loop
  // stops at the first sensor that does.
  int crossing = -1;
  for (int i = 1; i < n && crossing < 0; ++i)
    if (c[static_cast<std::size_t>(i)].value <= th) crossing = i;
  if (crossing < 0) {
    VisibilityRange range = notDetermined(th,
                         "C_back is still above the threshold at the last sensor (" +
                             numtext::formatS(c.back().r) +
                             " od): the range lies beyond it; measure it with `orvel range`, or place sensors "
                             "farther out (NSensor, radSensorSpacing)",
                         true);
    range.lastDistance = c.back().r;
    return range;
  }

  // The sensors about the crossing, with a smooth model of their variances for the
  // weights: ln s_i^2 as a straight line in r (least squares).
  const double from = c[static_cast<std::size_t>(crossing - 1)].r - kFitReach;
  const double to = c[static_cast<std::size_t>(crossing)].r + kFitReach;
  std::vector<SignedContrast> near;
  for (const SignedContrast& s : c)
    if (s.r >= from && s.r <= to && std::isfinite(s.value) && s.variance > 0.0) near.push_back(s);
  if (near.size() < 2) return notDetermined(th, "the contrasts about the crossing have no errors");
  double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  for (const SignedContrast& s : near) {
    sx += s.r;
    sy += std::log(s.variance);
    sxx += s.r * s.r;
    sxy += s.r * std::log(s.variance);
  }
  const double m = static_cast<double>(near.size());
  const double det = m * sxx - sx * sx;
  // The slope of ln s^2 against r needs at least three points and a non-degenerate spread in r.
  // With two points the variance model is flat.
  const double slope = near.size() >= 3 && det > 0.0 ? (m * sxy - sx * sy) / det : 0.0;
  double mean = 0.0;  // the level as the mean variance (CrossingFit.h)
  // The level is ln of the mean of the variances with the slope taken out, i.e. ln(mean(s_i^2
  // exp(-slope r_i))).
  for (const SignedContrast& s : near) mean += s.variance * std::exp(-slope * s.r) / m;
  const double level = std::log(mean);
  std::vector<ContrastPoint> points;
  for (const SignedContrast& s : near) points.push_back({s.r, s.value, s.variance, std::exp(level + slope * s.r)});
  const SignedContrast& a = c[static_cast<std::size_t>(crossing - 1)];
  const SignedContrast& b = c[static_cast<std::size_t>(crossing)];
  // Interpolates ln C linearly between the two sensors. Example: a at 6 od with C = 0.02, b at 7
  // od with C = 0.005, threshold 0.01: ln 2 / ln 4 = 0.5 gives 6.5 od. A non-positive C at b has
  // no log, so the midpoint is used.
  const double start = b.value > 0.0 ? a.r + (b.r - a.r) * std::log(a.value / th) / std::log(a.value / b.value)
                                     : 0.5 * (a.r + b.r);
  const CrossingFit fit = fitCrossing(points, th, start);
  if (!fit.found) return notDetermined(th, fit.reason);
  VisibilityRange range;
  range.determined = true;
  range.threshold = th;
  range.opticalDepth = {fit.r, fit.error};
  // The estimate in optical depths is scaled by 1 / control.c, error included.
  range.metres = (1.0 / control.c) * range.opticalDepth;
  return range;
}

std::string visibilityRangeText(const VisibilityRange& range) {
  std::string text = "visibility range (C_back = " + numtext::formatS(range.threshold) + "): ";
  if (!range.determined) return text + "not determined: " + range.reason;
  return text + numtext::formatEstimate(range.opticalDepth.value, range.opticalDepth.error) + " od = " +
         numtext::formatEstimate(range.metres.value, range.metres.error) + " m";
}

}  // namespace orvel
