/*
 * Fits ln-contrast as a quadratic or straight line in distance by weighted Gauss-Newton, then
 * solves it for the threshold crossing and its delta-method error. fitCrossing runs fitWith with
 * three coefficients when there are at least four points, otherwise or on failure with two.
 * fitWith checks the variances, starts from a weighted line through ln C, iterates with step
 * halving, picks the falling root nearest r0, and inverts the information matrix at the final
 * coefficients. predictedCrossingVariance evaluates the same information matrix for a fitted model
 * at other distances and variances. With two coefficients the quadratic term stays zero
 * throughout.
 */
#include "orvel/engine/CrossingFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace orvel {
namespace {

// r and error of a failed fit, and the failure value of predictedCrossingVariance.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The loop may stop earlier, when no halved step lowers the residuals or the change is negligible.
constexpr int kMaxIterations = 50;

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

// The inverse of the leading n x n block of `m` (Gauss-Jordan with partial pivoting);
// false when it is singular.
bool invert(const Mat& m, int n, Mat& inverse) {
  Mat a = m;
  inverse = {};
  // Only the leading n diagonal entries are set; the rest stay zero and are never read.
  for (int i = 0; i < n; ++i) inverse[i][i] = 1.0;
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int row = col + 1; row < n; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    // After choosing the largest magnitude, a zero pivot means the column is zero from here down,
    // so the block is singular; the negated test also rejects NaN.
    if (!(std::fabs(a[pivot][col]) > 0.0) || !std::isfinite(a[pivot][col])) return false;
    std::swap(a[col], a[pivot]);
    std::swap(inverse[col], inverse[pivot]);
    const double d = a[col][col];
    // d was read before this loop because a[col][col] itself changes inside it.
    for (int k = 0; k < n; ++k) {
      a[col][k] /= d;
      inverse[col][k] /= d;
    }
    // Eliminates the column from rows above and below, so `a` ends as the identity and `inverse`
    // as its inverse.
    for (int row = 0; row < n; ++row) {
      if (row == col) continue;
      const double f = a[row][col];
      for (int k = 0; k < n; ++k) {
        a[row][k] -= f * a[col][k];
        inverse[row][k] -= f * inverse[col][k];
      }
    }
  }
  return true;
}

// The derivatives of p with respect to (a, b, c); J's row is exp(p(x)) times this.
Vec basis(double x) { return {1.0, x, x * x}; }

double poly(const Vec& theta, double x) { return theta[0] + theta[1] * x + theta[2] * x * x; }

// sum_i w_i (C_i - exp p(x_i))^2
double weightedResiduals(const std::vector<ContrastPoint>& points, double r0, const Vec& theta) {
  double sum = 0.0;
  for (const ContrastPoint& p : points) {
    const double e = p.value - std::exp(poly(theta, p.r - r0));
    // fitWith has already required every weightVariance to be positive and finite.
    sum += e * e / p.weightVariance;
  }
  return sum;
}

// The weighted straight line through ln C_i of the points with C_i > 0 (weights
// C_i^2 / v_i, the delta method's): the start of the fit.
bool logLine(const std::vector<ContrastPoint>& points, double r0, Vec& theta) {
  double w = 0.0, wx = 0.0, wy = 0.0, wxx = 0.0, wxy = 0.0;
  int used = 0;
  for (const ContrastPoint& p : points) {
    // Skips C <= 0 and NaN, where the log is undefined; these points still count in the
    // Gauss-Newton fit.
    if (!(p.value > 0.0)) continue;
    // By the delta method var ln C is about v / C^2.
    const double weight = p.value * p.value / p.weightVariance;
    const double x = p.r - r0, y = std::log(p.value);
    w += weight;
    wx += weight * x;
    wy += weight * y;
    wxx += weight * x * x;
    wxy += weight * x * y;
    ++used;
  }
  const double det = w * wxx - wx * wx;
  // det is zero when all used points share one distance, e.g. two sensors at the same r.
  if (used < 2 || !(det > 0.0)) return false;
  theta = {(wxx * wy - wx * wxy) / det, (w * wxy - wx * wy) / det, 0.0};
  return std::isfinite(theta[0]) && std::isfinite(theta[1]);
}

// A = J^T W J for coefficients theta at the points' distances.
Mat information(const std::vector<double>& r, const std::vector<double>& v, double r0, const Vec& theta, int n) {
  // Entries outside the leading n x n block stay zero.
  Mat a{};
  for (std::size_t i = 0; i < r.size(); ++i) {
    const double x = r[i] - r0;
    // dm/dtheta_j = m f_j, so each entry is m^2 f_j f_k / v_i.
    const double m = std::exp(poly(theta, x));
    const Vec f = basis(x);
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) a[j][k] += m * m * f[j] * f[k] / v[i];
  }
  return a;
}

}  // namespace

namespace {

CrossingFit fitWith(const std::vector<ContrastPoint>& points, double threshold, double r0, int n) {
  CrossingFit fit;
  fit.r0 = r0;
  // Returns a copy of fit with found false and r and error NaN; fields set before the failure are
  // kept.
  const auto fail = [&fit](std::string reason) {
    fit.found = false;
    fit.reason = std::move(reason);
    fit.r = fit.error = kNaN;
    return fit;
  };
  for (const ContrastPoint& p : points) {
    if (!(p.weightVariance > 0.0) || !std::isfinite(p.weightVariance) || !std::isfinite(p.value))
      return fail("a sensor's contrast has no usable error");
  }
  fit.coefficients = n;
  Vec theta{};
  if (!logLine(points, r0, theta)) return fail("fewer than two sensors with the target brighter than its background");

  // Gauss-Newton on sum w_i (C_i - exp p(x_i))^2, halving a step that does not lower it.
  std::vector<double> r, v;
  for (const ContrastPoint& p : points) {
    r.push_back(p.r);
    v.push_back(p.weightVariance);
  }
  double current = weightedResiduals(points, r0, theta);
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    const Mat a = information(r, v, r0, theta, n);
    Vec rhs{};
    // rhs = J^T W (C - m); solving A step = rhs is the Gauss-Newton step.
    for (const ContrastPoint& p : points) {
      const double x = p.r - r0;
      const double m = std::exp(poly(theta, x));
      const Vec f = basis(x);
      for (int j = 0; j < n; ++j) rhs[j] += m * f[j] * (p.value - m) / p.weightVariance;
    }
    Mat inverse{};
    if (!invert(a, n, inverse)) return fail("the sensors do not determine the contrast's fall");
    Vec step{};
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) step[j] += inverse[j][k] * rhs[k];
    double scale = 1.0;
    Vec next{};
    double trial = 0.0;
    // Tries scales 1, 1/2, ... down to 2^-29.
    for (int halving = 0; halving < 30; ++halving, scale *= 0.5) {
      // For n = 2 step[2] is zero, so c keeps its starting value 0.
      for (int j = 0; j < 3; ++j) next[j] = theta[j] + scale * step[j];
      trial = weightedResiduals(points, r0, next);
      if (trial <= current) break;
    }
    // No halving lowered the residuals: the current theta is kept as the result, not a failure.
    if (!(trial <= current)) break;
    const double change = std::fabs(scale * step[0]) + std::fabs(scale * step[1]) + std::fabs(scale * step[2]);
    theta = next;
    const double before = current;
    current = trial;
    if (change < 1e-12 || before - current <= 1e-14 * before) break;
  }
  fit.a = theta[0];
  fit.b = theta[1];
  fit.c = theta[2];

  // The falling root of p(x) = ln th nearest r0.
  const double level = std::log(threshold);
  double x = kNaN;
  // points is non-empty here, since logLine needed two usable points.
  const double rMin = std::min_element(points.begin(), points.end(), [](auto& p, auto& q) { return p.r < q.r; })->r;
  const double rMax = std::max_element(points.begin(), points.end(), [](auto& p, auto& q) { return p.r < q.r; })->r;
  // Roots must lie in the span widened by half of it on each side: sensors at 2 to 6 accept r* in
  // [0, 8].
  const double margin = 0.5 * (rMax - rMin);
  const auto consider = [&](double root) {
    const double slope = theta[1] + 2.0 * theta[2] * root;
    // Only a falling crossing, p'(root) < 0, counts.
    if (!std::isfinite(root) || !(slope < 0.0)) return;
    if (root + r0 < rMin - margin || root + r0 > rMax + margin) return;
    if (std::isnan(x) || std::fabs(root) < std::fabs(x)) x = root;
  };
  // A negligible c is treated as a line, since q / c would then be huge and unstable.
  if (n == 2 || std::fabs(theta[2]) < 1e-12 * std::max(1.0, std::fabs(theta[1]))) {
    if (theta[1] != 0.0) consider((level - theta[0]) / theta[1]);
  } else {
    // Discriminant of c x^2 + b x + (a - ln th) = 0.
    const double disc = theta[1] * theta[1] - 4.0 * theta[2] * (theta[0] - level);
    if (disc >= 0.0) {
      const double s = std::sqrt(disc);
      // The two roots without cancellation.
      const double q = -0.5 * (theta[1] + std::copysign(s, theta[1]));
      // q is zero only when b and the discriminant are both zero.
      if (q != 0.0) consider((theta[0] - level) / q);
      consider(q / theta[2]);
    }
  }
  if (std::isnan(x)) return fail("the fitted contrast does not fall through the threshold among the sensors");
  fit.slope = theta[1] + 2.0 * theta[2] * x;

  // The covariance of the coefficients, A^-1, and the delta method for r*.
  const Mat a = information(r, v, r0, theta, n);
  Mat inverse{};
  if (!invert(a, n, inverse)) return fail("the sensors do not determine the contrast's fall");
  fit.chiSquare = 0.0;
  for (const ContrastPoint& p : points) {
    const double m = std::exp(poly(theta, p.r - r0));
    // Points without an own variance are left out of chi^2.
    if (p.variance > 0.0) fit.chiSquare += (p.value - m) * (p.value - m) / p.variance;
  }
  // The -1 / p' factor of g is applied below as a division by slope^2, where its sign drops out.
  const Vec g = basis(x);
  double variance = 0.0;
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k) variance += g[j] * inverse[j][k] * g[k];
  variance /= fit.slope * fit.slope;
  // Can be zero or negative with few points; widening then does not apply.
  fit.degreesOfFreedom = static_cast<int>(points.size()) - n;
  const double dof = fit.degreesOfFreedom;
  // With dof = 4 the bound is 4 + 3 sqrt(8), about 12.5; chi^2 = 20 multiplies the variance by 5.
  if (dof >= 2.0 && fit.chiSquare > dof + 3.0 * std::sqrt(2.0 * dof)) {
    variance *= fit.chiSquare / dof;
    fit.widened = true;
  }
  fit.found = true;
  fit.r = r0 + x;
  fit.error = std::sqrt(variance);
  return fit;
}

}  // namespace

CrossingFit fitCrossing(const std::vector<ContrastPoint>& points, double threshold, double r0) {
  if (points.size() < 4) return fitWith(points, threshold, r0, 2);
  const CrossingFit curved = fitWith(points, threshold, r0, 3);
  if (curved.found) return curved;
  // Noise can bend the parabola away from the threshold: the straight line then.
  const CrossingFit straight = fitWith(points, threshold, r0, 2);
  // When both fail, the quadratic fit's reason is reported.
  return straight.found ? straight : curved;
}

double predictedCrossingVariance(const CrossingFit& fit, const std::vector<double>& r,
                                 const std::vector<double>& weightVariance) {
  if (!fit.found) return kNaN;
  const int n = fit.coefficients;
  // The quadratic term is zeroed for a straight-line fit so that only the fitted coefficients
  // enter.
  const Vec theta{fit.a, fit.b, n == 3 ? fit.c : 0.0};
  const Mat a = information(r, weightVariance, fit.r0, theta, n);
  Mat inverse{};
  if (!invert(a, n, inverse)) return kNaN;
  // fit.r - fit.r0 is the crossing's x*.
  const Vec g0 = basis(fit.r - fit.r0);
  double variance = 0.0;
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k) variance += g0[j] * inverse[j][k] * g0[k];
  // The same delta method as fitWith, without the chi^2 widening.
  return variance / (fit.slope * fit.slope);
}

}  // namespace orvel
