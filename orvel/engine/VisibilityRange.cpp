#include "orvel/engine/VisibilityRange.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "orvel/engine/ResultReport.h"
#include "shared/NumberText.h"

namespace orvel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fewest sensors the extrapolating line is fitted to, when there are that many.
constexpr int kFewestFitted = 3;

VisibilityRange notDetermined(double threshold, std::string reason) {
  VisibilityRange range;
  range.threshold = threshold;
  range.opticalDepth = range.metres = {kNaN, kNaN};
  range.reason = std::move(reason);
  return range;
}

VisibilityRange determined(double threshold, const Estimate& opticalDepth, double c, bool extrapolated) {
  VisibilityRange range;
  range.determined = true;
  range.extrapolated = extrapolated;
  range.threshold = threshold;
  range.opticalDepth = opticalDepth;
  range.metres = (1.0 / c) * opticalDepth;
  return range;
}

// ln C_w = ln((L_t - L_b) / L_b) at one sensor, with its variance from the errors of
// both radiances and their covariance.
struct WeberPoint {
  double r = 0.0;
  double y = 0.0;
  double variance = 0.0;
};

}  // namespace

VisibilityRange visibilityRange(const VisibilityResults& results) {
  const Control& control = results.control;
  const double th = control.contrastThreshold;
  const bool traced = !results.sensors[static_cast<std::size_t>(SensorArrayId::kRadTarget)].empty() &&
                      !results.sensors[static_cast<std::size_t>(SensorArrayId::kRadBackGround)].empty();
  if (!traced) return notDetermined(th, "needs the target-viewing and background radiance arrays");
  const std::vector<ReportRow> rows = reportRows(results);
  const int n = static_cast<int>(rows.size());
  if (n == 0 || !(rows[0].cBack.value > th)) {
    return notDetermined(th, "C_back is at or below the threshold already at the nearest sensor");
  }

  // Within the arrays: the first fall through the threshold.
  for (int i = 1; i < n; ++i) {
    const Estimate& near = rows[static_cast<std::size_t>(i - 1)].cBack;
    const Estimate& far = rows[static_cast<std::size_t>(i)].cBack;
    if (!(far.value <= th)) continue;
    const double r0 = rows[static_cast<std::size_t>(i - 1)].distance, r1 = rows[static_cast<std::size_t>(i)].distance;
    if (!(far.value > 0.0)) {
      // A contrast of 0 has no logarithm: linear in C_back.
      const double t = (near.value - th) / (near.value - far.value);
      const double dNear = (r1 - r0) * (th - far.value) / std::pow(near.value - far.value, 2);
      const double dFar = (r1 - r0) * (near.value - th) / std::pow(near.value - far.value, 2);
      return determined(th, {r0 + (r1 - r0) * t, std::hypot(dNear * near.error, dFar * far.error)}, control.c, false);
    }
    const double a = std::log(near.value / th), b = std::log(near.value / far.value);
    const double dNear = (r1 - r0) * (b - a) / (b * b);  // d r* / d ln C_{i-1}
    const double dFar = (r1 - r0) * a / (b * b);         // d r* / d ln C_i
    return determined(th,
                      {r0 + (r1 - r0) * a / b,
                       std::hypot(dNear * near.error / near.value, dFar * far.error / far.value)},
                      control.c, false);
  }

  // Beyond the arrays: the weighted line through ln C_w of the far sensors.
  const int fitted = std::min(n - 1, std::max(kFewestFitted, n / 2));
  std::vector<WeberPoint> points;
  for (int i = n - fitted; i < n; ++i) {
    const ReportRow& row = rows[static_cast<std::size_t>(i)];
    const double lt = row.lTarget.value, lb = row.lBack.value;
    if (!(lt > lb && lb > 0.0)) continue;
    const double cov = covarianceWithTarget(results, SensorArrayId::kRadBackGround, i);
    const double q = lt / lb;
    const double variance = (row.lTarget.error * row.lTarget.error + q * q * row.lBack.error * row.lBack.error -
                             2.0 * q * cov) /
                            ((lt - lb) * (lt - lb));
    if (!(variance > 0.0)) continue;
    points.push_back({row.distance, std::log((lt - lb) / lb), variance});
  }
  if (points.size() < 2) return notDetermined(th, "too few far sensors with L_t above L_b to extrapolate");
  double w = 0.0, wr = 0.0, wy = 0.0;
  for (const WeberPoint& p : points) {
    w += 1.0 / p.variance;
    wr += p.r / p.variance;
    wy += p.y / p.variance;
  }
  const double rMean = wr / w, yMean = wy / w;
  double sxx = 0.0, sxy = 0.0;
  for (const WeberPoint& p : points) {
    sxx += (p.r - rMean) * (p.r - rMean) / p.variance;
    sxy += (p.r - rMean) * (p.y - yMean) / p.variance;
  }
  const double slope = sxy / sxx;
  if (!(slope < 0.0)) return notDetermined(th, "the contrast does not fall with distance at the far sensors");
  const double intercept = yMean - slope * rMean;
  const double target = std::log(2.0 * th / (1.0 - th));
  const double r = (target - intercept) / slope;
  // r = (target - a) / s with a = sum alpha_i y_i and s = sum sigma_i y_i:
  // d r / d y_i = -(alpha_i + r sigma_i) / s.
  double variance = 0.0;
  for (const WeberPoint& p : points) {
    const double sigma = (p.r - rMean) / p.variance / sxx;
    const double alpha = 1.0 / p.variance / w - rMean * sigma;
    const double d = (alpha + r * sigma) / slope;
    variance += d * d * p.variance;
  }
  return determined(th, {r, std::sqrt(variance)}, control.c, true);
}

std::string visibilityRangeText(const VisibilityRange& range) {
  std::string text = "visibility range (C_back = " + numtext::formatS(range.threshold) + "): ";
  if (!range.determined) return text + "not determined: " + range.reason;
  text += numtext::formatEstimate(range.opticalDepth.value, range.opticalDepth.error) + " od = " +
          numtext::formatEstimate(range.metres.value, range.metres.error) + " m";
  if (range.extrapolated) text += ", extrapolated beyond the last sensor along the fitted attenuation of L_t - L_b";
  return text;
}

}  // namespace orvel
