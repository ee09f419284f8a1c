#pragma once
// The pixel arithmetic of the result graphs, in a client area of w x h pixels.

#include <QString>

#include <vector>

namespace orvelui::graph {

inline constexpr int LEFT_MARGIN = 40;   // left edge of the plot
inline constexpr int RIGHT_MARGIN = 18;  // plot's right edge from the window's right edge
inline constexpr int UP_MARGIN = 48;     // top edge of the plot
inline constexpr int DOWN_MARGIN = 40;   // plot's bottom edge from the window's bottom edge
inline constexpr int FONT_HEIGHT = 8;    // assumed text height: tick length, label placement
inline constexpr int FONT_WIDTH = 6;     // assumed width of one character
inline constexpr int SQUARE = 6;         // side of a data marker
inline constexpr int SQUARE1 = 2;        // side of a marker's centre dot

// Width of one step along x: (w - 40 - 18) / nX.
double unitX(int w, int nX);

// x of the distance r: 40 + trunc(unitX r / delX). A point lies at its sensor's distance
// from the target, so sensor i >= 1 (at i delX) sits on tick i.
int distanceX(double r, double delX, int nX, int w);

// x of tick i (1-based): 40 + trunc(unitX i fromX / delX).
int tickX(int i, double fromX, double delX, int nX, int w);

// y of value v: h - 40 - trunc((v - min) unitY); a value that is not a number, or a
// product that is not, lies at v = 0 (on the bottom edge when min is 0).
int valueY(double v, double min, double unitY, int h);

// `value` formatted like the decimal pattern "##.##": at most two decimals rounded half
// to even, no trailing zeros, no point for whole numbers, no digit before the point when
// the integer part is 0 (".5").
QString decimalLabel(double value);

// A y axis from 0 to `top`: ticks at whole multiples of a step of 1, 2 or 5 times a power
// of ten, about five of them, not above `top`; labels in units of 10^exponent (exponent
// 0 unless the values are below 0.01 or from 10000 on).
struct AxisTicks {
  std::vector<double> values;  // tick values above 0, ascending
  std::vector<QString> labels; // their labels, in units of 10^exponent
  int exponent = 0;
};
AxisTicks axisTicks(double top);

}  // namespace orvelui::graph
