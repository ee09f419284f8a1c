/*
 * Turns optical distances and data values into pixel positions for the result graphs and picks
 * their tick steps and labels. xAxis chooses a tick step and an end that is a whole number of
 * steps; unitX, distanceX and tickX place distances along it, valueY places values, and axisTicks
 * and decimalLabel give the y and x tick labels. Non-finite and huge inputs are replaced or
 * clamped so that every pixel coordinate converts to int with defined behaviour.
 */
#include "orvel/ui/GraphScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace orvelui::graph {

// The 1e-9 keeps the tick at end when end / step comes out just under a whole number through
// rounding.
int XAxis::tickCount() const { return step > 0.0 ? static_cast<int>(std::floor(end / step + 1e-9)) : 0; }

XAxis xAxis(double fromX, double delX, int nX, double reach) {
  XAxis axis;
  double end = std::max(1, nX) * delX;
  if (std::isfinite(reach) && reach * 1.04 > end) end = reach * 1.04;
  // A non-positive or non-finite fromX or end gives a single tick at the end itself.
  if (!(fromX > 0.0) || !std::isfinite(fromX) || !(end > 0.0) || !std::isfinite(end)) {
    axis.end = end > 0.0 && std::isfinite(end) ? end : 1.0;
    axis.step = axis.end;
    return axis;
  }
  // Steps of 1, 2, 4 or 5 times a power of ten ticks of fromX.
  double step = fromX;
  for (double decade = 1.0;; decade *= 10.0) {
    bool found = false;
    for (double factor : {1.0, 2.0, 4.0, 5.0}) {
      step = factor * decade * fromX;
      // E.g. 30 sensors 0.5 apart (end 15, fromX 0.5): 0.5 and 1 give 30 and 15 ticks, 2 gives 8,
      // so the step is 2 and the end 16.
      if (std::ceil(end / step - 1e-9) <= kMaxXTicks) {
        found = true;
        break;
      }
    }
    // Bounds the search when end lies many decades beyond fromX; the last step tried is then kept.
    if (found || decade > 1e12) break;
  }
  axis.step = step;
  axis.end = std::ceil(end / step - 1e-9) * step;
  return axis;
}

double unitX(const XAxis& axis, int w) {
  return static_cast<double>(w - LEFT_MARGIN - RIGHT_MARGIN - X_INSET) / axis.end;
}

int distanceX(double r, const XAxis& axis, int w) {
  double offset = unitX(axis, w) * r;
  if (!std::isfinite(offset)) offset = 0.0;
  // Clamping before the cast keeps the int conversion defined for huge scales; the cast truncates
  // toward zero.
  return LEFT_MARGIN + X_INSET + static_cast<int>(std::clamp(offset, -1.0e6, 1.0e6));
}

int tickX(int i, const XAxis& axis, int w) { return distanceX(i * axis.step, axis, w); }

int valueY(double v, double min, double unitY, int h) {
  if (std::isnan(v)) v = 0.0;
  double offset = (v - min) * unitY;
  if (std::isnan(offset)) offset = 0.0;
  // Far outside any window; keeps the conversion to int defined.
  constexpr double kFar = 1.0e6;
  if (offset > kFar) offset = kFar;
  if (offset < -kFar) offset = -kFar;
  return h - DOWN_MARGIN - static_cast<int>(offset);
}

QString decimalLabel(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
  // glibc rounds the exact binary value, an exact tie to even.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  QString text = QString::fromLatin1(buffer);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  const bool negative = text.startsWith(QLatin1Char('-'));
  if (negative) text.remove(0, 1);
  if (text.startsWith(QStringLiteral("0.")) ) text.remove(0, 1);
  // A value that rounds to zero comes back unsigned: -0.001 gives "-0.00", then "-0", then "0".
  if (text.isEmpty() || text == QStringLiteral("0")) return QStringLiteral("0");
  return negative ? QStringLiteral("-") + text : text;
}

AxisTicks axisTicks(double top) {
  AxisTicks ticks;
  if (!(top > 0.0) || !std::isfinite(top)) return ticks;
  const double raw = top / 5.0;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double normalized = raw / magnitude;
  // normalized lies in [1, 10). E.g. top 25000: raw 5000, step 5000, exponent 4, one decimal, so
  // the labels are 0.5, 1.0 ... 2.5.
  const double factor = normalized < 1.5 ? 1.0 : normalized < 3.0 ? 2.0 : normalized < 7.0 ? 5.0 : 10.0;
  const double step = factor * magnitude;
  const int largestPower = static_cast<int>(std::floor(std::log10(top)));
  ticks.exponent = (top < 0.01 || top >= 10000.0) ? largestPower : 0;
  const double unit = std::pow(10.0, ticks.exponent);
  // Decimals that the step needs in the label unit.
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step / unit) + 1e-9)));
  for (int k = 1;; ++k) {
    const double value = k * step;
    // The relative slack keeps a tick equal to top despite rounding in k * step.
    if (value > top * (1.0 + 1e-12)) break;
    ticks.values.push_back(value);
    ticks.labels.push_back(QString::number(value / unit, 'f', decimals));
  }
  return ticks;
}

}  // namespace orvelui::graph
