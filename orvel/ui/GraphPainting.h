#pragma once
// Drawing steps shared by the two result graphs.

#include <QColor>
#include <QFont>
#include <QString>
#include <QPoint>
#include <QRect>

#include <vector>

#include "shared/Estimate.h"

class QPainter;

namespace orvelui::graph {

struct XAxis;

// The plot rectangle, the x axis ticks with their "##.##" labels and the axis caption.
void paintFrameAndXAxis(QPainter& painter, int w, int h, const XAxis& axis);

// The y axis's caption, read upwards, centred on the plot's height left of the tick labels.
void paintYAxisCaption(QPainter& painter, int h, const QString& text);

// One entry of a graph's legend: a filled square (`square`), a dashed line (`dashed`) or
// a solid line of `color`, and its words.
struct LegendEntry {
  enum class Sign { Square, Line, DashedLine };
  Sign sign = Sign::Square;
  QColor color;
  QString text;
};

// The legend, framed on white, in the first corner of the plot (top right, bottom left,
// top left, bottom right) where it covers none of `avoid` (marker centres); in the top
// right when every corner covers one. Returns its rectangle (empty without entries).
QRect paintLegend(QPainter& painter, int w, int h, const std::vector<LegendEntry>& entries,
                  const std::vector<QPoint>& avoid);

// Error bars (value +- error, with short caps) of a series in `color`, point j at x =
// xs[j]; points whose error is 0 or not a number get none.
void paintErrorBars(QPainter& painter, const std::vector<Estimate>& series, const std::vector<int>& xs, int h,
                    double min, double unitY, const QColor& color);

// Filled markers of side SQUARE centred on the points of a series, point j at x = xs[j];
// returns their centres. A series left out (empty) draws nothing.
std::vector<QPoint> paintMarkers(QPainter& painter, const std::vector<Estimate>& series, const std::vector<int>& xs,
                                 int h, double min, double unitY, const QColor& color);

// The font of the graphs' texts: small enough for the layout's assumed 6 x 8 pixel letters.
QFont graphFont(QFont base);

// `text` with its left end at x and its baseline at y, in a smaller font when it would
// otherwise reach past `right`.
void drawCaption(QPainter& painter, int x, int y, const QString& text, int right);

}  // namespace orvelui::graph
