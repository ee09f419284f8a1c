#include "shared/PhaseTableSpline.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "shared/VarnoMathLib.h"

namespace {

// The roots within (low, high) of a t^2 + b t + c.
std::vector<double> quadraticRootsWithin(double a, double b, double c, double low, double high) {
  std::vector<double> roots;
  const auto keep = [&](double t) {
    if (std::isfinite(t) && t > low && t < high) roots.push_back(t);
  };
  if (a == 0.0) {
    if (b != 0.0) keep(-c / b);
    return roots;
  }
  const double discriminant = b * b - 4.0 * a * c;
  if (!(discriminant >= 0.0)) return roots;
  // The form that keeps both roots accurate when b^2 >> 4ac.
  const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
  keep(q / a);
  if (q != 0.0) keep(c / q);
  return roots;
}

}  // namespace

std::optional<SplineDip> negativeSplineDip(std::span<const double> theta, std::span<const double> values) {
  const std::vector<double> y2 =
      VarnoMathLib::spline(theta, values, VarnoMathLib::kNaturalEnd, VarnoMathLib::kNaturalEnd);
  const std::size_t pieces = theta.size() - 1;
  std::optional<SplineDip> lowest;
  for (std::size_t i = 0; i < pieces; ++i) {
    const double h = theta[i + 1] - theta[i];
    // The piece as a cubic in t = (x - theta_i) / h: its slope dy/dt is the quadratic
    // a t^2 + b t + c below; its lowest point is at an end or where the slope is 0.
    const double a = 0.5 * h * h * (y2[i + 1] - y2[i]);
    const double b = h * h * y2[i];
    const double c = values[i + 1] - values[i] - h * h / 6.0 * (2.0 * y2[i] + y2[i + 1]);
    const double low = i == 0 ? std::min(0.0, -theta[0] / h) : 0.0;
    const double high = i + 1 == pieces ? std::max(1.0, (std::numbers::pi - theta[i]) / h) : 1.0;
    std::vector<double> candidates = quadraticRootsWithin(a, b, c, low, high);
    if (low < 0.0) candidates.push_back(low);
    if (high > 1.0) candidates.push_back(high);
    for (const double t : candidates) {
      const double x = t == low && i == 0 ? 0.0 : t == high && i + 1 == pieces ? std::numbers::pi : theta[i] + t * h;
      const double y = VarnoMathLib::splineCubic(theta, values, y2, i, x);
      if (y < 0.0 && (!lowest || y < lowest->value)) lowest = SplineDip{i, x, y};
    }
  }
  return lowest;
}
