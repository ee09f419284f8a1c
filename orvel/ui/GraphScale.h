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

inline constexpr int X_INSET = 10;       // distance 0 from the plot's left edge

// The x axis of a result graph: distance 0 lies X_INSET pixels right of the plot's left
// edge, so that a sensor at the target stays clear of the y axis, and `end` at its right
// edge; a tick, labelled, at every multiple of `step`.
struct XAxis {
  double end = 1.0;   // [optical depth] at the plot's right edge
  double step = 1.0;  // between ticks [optical depth]

  // Ticks 1 ... tickCount() lie at i step, the last at the right edge.
  int tickCount() const;
};

// The most ticks an x axis has: their labels stay apart in a window of the initial width.
inline constexpr int kMaxXTicks = 12;

// The x axis of nX sensors delX apart with ticks at multiples of fromX: up to nX delX,
// or further when `reach` (a distance the graph must show, such as a marked visibility
// range) lies beyond, with a twenty-fifth of room past it. The step is 1, 2, 4 or 5 times
// a power of ten times fromX, the smallest giving at most kMaxXTicks ticks; the end is a
// whole number of steps. Ten sensors 0.5 apart: ticks at 0.5, 1, ... 5.
XAxis xAxis(double fromX, double delX, int nX, double reach = 0.0);

// Pixels per optical depth in a window w pixels wide: (w - 40 - 18 - X_INSET) / end.
double unitX(const XAxis& axis, int w);

// x of the distance r: 40 + X_INSET + trunc(unitX r).
int distanceX(double r, const XAxis& axis, int w);

// x of tick i (1-based), at the distance i step.
int tickX(int i, const XAxis& axis, int w);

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
