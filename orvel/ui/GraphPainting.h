#pragma once
// Drawing steps shared by the two result graphs.

#include <QColor>
#include <QFont>
#include <QString>
#include <QPoint>

#include <vector>

#include "shared/Estimate.h"

class QPainter;

namespace orvelui::graph {

// The plot rectangle, the x axis ticks with their "##.##" labels and the axis caption.
void paintFrameAndXAxis(QPainter& painter, int w, int h, double fromX, double delX, int nX);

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
