#include "orvel/ui/GraphPainting.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "orvel/ui/GraphScale.h"

namespace orvelui::graph {

QFont graphFont(QFont base) {
  base.setPixelSize(11);
  return base;
}

void drawCaption(QPainter& painter, int x, int y, const QString& text, int right) {
  painter.save();
  QFont font = painter.font();
  for (int size = font.pixelSize() > 0 ? font.pixelSize() : 11; size > 6; --size) {
    font.setPixelSize(size);
    if (x + QFontMetrics(font).horizontalAdvance(text) <= right) break;
  }
  painter.setFont(font);
  painter.drawText(x, y, text);
  painter.restore();
}

void paintFrameAndXAxis(QPainter& painter, int w, int h, double fromX, double delX, int nX) {
  painter.setPen(QPen(Qt::black, 0));
  const int bottom = h - DOWN_MARGIN;
  const int right = w - RIGHT_MARGIN;
  painter.drawLine(LEFT_MARGIN, UP_MARGIN, right, UP_MARGIN);
  painter.drawLine(right, UP_MARGIN, right, bottom);
  painter.drawLine(right, bottom, LEFT_MARGIN, bottom);
  painter.drawLine(LEFT_MARGIN, bottom, LEFT_MARGIN, UP_MARGIN);
  for (int i = 1; i <= nX; ++i) {
    const int x = tickX(i, fromX, delX, nX, w);
    painter.drawLine(x, bottom, x, bottom - FONT_HEIGHT);
    const QString label = decimalLabel(i * fromX);
    painter.drawText(x - static_cast<int>(label.size()) * FONT_WIDTH / 2, h - 26, label);
  }
  painter.drawText(w / 2 - 58, h - 8, QStringLiteral("Distance from target in [o.d.]"));
}

void paintErrorBars(QPainter& painter, const std::vector<Estimate>& series, const std::vector<int>& xs, int h,
                    double min, double unitY, const QColor& color) {
  painter.setPen(QPen(color, 1));
  const std::size_t count = std::min(xs.size(), series.size());
  for (std::size_t j = 0; j < count; ++j) {
    const Estimate& point = series[j];
    if (!(point.error > 0.0) || !std::isfinite(point.error) || !std::isfinite(point.value)) continue;
    const int x = xs[j];
    const int low = valueY(point.value - point.error, min, unitY, h);
    const int high = valueY(point.value + point.error, min, unitY, h);
    painter.drawLine(x, low, x, high);
    painter.drawLine(x - 3, low, x + 3, low);
    painter.drawLine(x - 3, high, x + 3, high);
  }
}

std::vector<QPoint> paintMarkers(QPainter& painter, const std::vector<Estimate>& series, const std::vector<int>& xs,
                                 int h, double min, double unitY, const QColor& color) {
  std::vector<QPoint> centres;
  const std::size_t count = std::min(xs.size(), series.size());
  centres.reserve(count);
  for (std::size_t j = 0; j < count; ++j) {
    const QPoint centre(xs[j], valueY(series[j].value, min, unitY, h));
    centres.push_back(centre);
    painter.fillRect(centre.x() - SQUARE / 2, centre.y() - SQUARE / 2, SQUARE, SQUARE, color);
  }
  return centres;
}

}  // namespace orvelui::graph
