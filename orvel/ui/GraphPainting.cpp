/*
 * Paints the shared parts of the result graphs with a caller's QPainter: the plot frame with
 * x-axis ticks and labels, the upward y caption, a legend, error bars, square markers, and a
 * caption shrunk to fit. Every position comes from GraphScale's margins and its tickX and valueY,
 * so these drawings line up with the plot area the graphs compute. The legend needs the marker
 * centres that paintMarkers returns, so it is placed after the markers are painted. The functions
 * that change the font or the transform save and restore the painter around it.
 */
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
  // Starts from the painter's pixel size, or 11 when the font is sized in points (pixelSize() is
  // then -1), and keeps the first size whose advance from x stays within right; when no size down
  // to 7 fits, size 7 is used.
  for (int size = font.pixelSize() > 0 ? font.pixelSize() : 11; size > 6; --size) {
    font.setPixelSize(size);
    if (x + QFontMetrics(font).horizontalAdvance(text) <= right) break;
  }
  painter.setFont(font);
  painter.drawText(x, y, text);
  painter.restore();
}

void paintFrameAndXAxis(QPainter& painter, int w, int h, const XAxis& axis) {
  // Pen width 0 is Qt's cosmetic one-pixel pen, whatever the painter's transform.
  painter.setPen(QPen(Qt::black, 0));
  const int bottom = h - DOWN_MARGIN;
  const int right = w - RIGHT_MARGIN;
  painter.drawLine(LEFT_MARGIN, UP_MARGIN, right, UP_MARGIN);
  painter.drawLine(right, UP_MARGIN, right, bottom);
  painter.drawLine(right, bottom, LEFT_MARGIN, bottom);
  painter.drawLine(LEFT_MARGIN, bottom, LEFT_MARGIN, UP_MARGIN);
  for (int i = 1; i <= axis.tickCount(); ++i) {
    const int x = tickX(i, axis, w);
    // Ticks rise FONT_HEIGHT pixels from the bottom edge into the plot.
    painter.drawLine(x, bottom, x, bottom - FONT_HEIGHT);
    const QString label = decimalLabel(i * axis.step);
    // The label is centred on the tick by the assumed FONT_WIDTH per character, e.g. ".5" (2
    // characters) starts 6 pixels left of the tick.
    painter.drawText(x - static_cast<int>(label.size()) * FONT_WIDTH / 2, h - 26, label);
  }
  painter.drawText(w / 2 - 58, h - 8, QStringLiteral("Distance from target in [o.d.]"));
}

void paintYAxisCaption(QPainter& painter, int h, const QString& text) {
  painter.save();
  painter.setPen(QPen(Qt::black, 0));
  const int middle = (UP_MARGIN + h - DOWN_MARGIN) / 2;
  // The origin moves 12 pixels in from the left and half the text's advance below the plot's
  // middle; after the -90 degree turn the text runs upwards from there, so its midpoint lands on
  // the middle.
  painter.translate(12, middle + painter.fontMetrics().horizontalAdvance(text) / 2);
  painter.rotate(-90.0);
  painter.drawText(0, 0, text);
  painter.restore();
}

QRect paintLegend(QPainter& painter, int w, int h, const std::vector<LegendEntry>& entries,
                  const std::vector<QPoint>& avoid) {
  if (entries.empty()) return {};
  const QFontMetrics metrics = painter.fontMetrics();
  constexpr int kPad = 4;
  constexpr int kSign = 14;  // width of an entry's sign
  const int lineHeight = metrics.height();
  int textWidth = 0;
  for (const LegendEntry& entry : entries) textWidth = std::max(textWidth, metrics.horizontalAdvance(entry.text));
  // Across: padding, sign, padding, widest text, padding; down: one line per entry plus padding
  // above and below. Two entries with a 60-pixel widest text at a 14-pixel line height give 86 x
  // 36.
  const QSize size(kPad + kSign + kPad + textWidth + kPad, kPad + lineHeight * static_cast<int>(entries.size()) + kPad);
  const int left = LEFT_MARGIN + X_INSET + 2;
  const int right = w - RIGHT_MARGIN - 3 - size.width();
  const int top = UP_MARGIN + 3;
  const int bottom = h - DOWN_MARGIN - 3 - size.height();
  // When every candidate is rejected, box keeps corners[0], the top right.
  const QPoint corners[] = {{right, top}, {left, bottom}, {left, top}, {right, bottom}};
  QRect box(corners[0], size);
  for (const QPoint& corner : corners) {
    const QRect candidate(corner, size);
    // A marker is SQUARE wide: the box keeps clear of it by its half side.
    const QRect grown = candidate.adjusted(-SQUARE, -SQUARE, SQUARE, SQUARE);
    if (std::none_of(avoid.begin(), avoid.end(), [&](const QPoint& p) { return grown.contains(p); })) {
      box = candidate;
      break;
    }
  }
  painter.save();
  painter.setPen(QPen(QColor(150, 150, 150), 0));
  painter.setBrush(Qt::white);
  painter.drawRect(box);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const LegendEntry& entry = entries[k];
    const int rowTop = box.top() + kPad + static_cast<int>(k) * lineHeight;
    const int middle = rowTop + lineHeight / 2;
    const int signLeft = box.left() + kPad;
    switch (entry.sign) {
      case LegendEntry::Sign::Square:
        // The square is centred in the sign's 14-pixel width: (14 - 6) / 2 = 4 pixels in.
        painter.fillRect(signLeft + (kSign - SQUARE) / 2, middle - SQUARE / 2, SQUARE, SQUARE, entry.color);
        break;
      case LegendEntry::Sign::Line:
        painter.setPen(QPen(entry.color, 2));
        painter.drawLine(signLeft, middle, signLeft + kSign, middle);
        break;
      case LegendEntry::Sign::DashedLine:
        painter.setPen(QPen(entry.color, 1, Qt::DashLine));
        painter.drawLine(signLeft, middle, signLeft + kSign, middle);
        break;
    }
    // The line signs leave their own pen set, so the text pen is set again for every entry.
    painter.setPen(QPen(Qt::black, 0));
    painter.drawText(signLeft + kSign + kPad, rowTop + metrics.ascent(), entry.text);
  }
  painter.restore();
  return box;
}

void paintErrorBars(QPainter& painter, const std::vector<Estimate>& series, const std::vector<int>& xs, int h,
                    double min, double unitY, const QColor& color) {
  painter.setPen(QPen(color, 1));
  // Only indices present in both vectors are drawn, so the shorter of xs and series bounds the
  // count.
  const std::size_t count = std::min(xs.size(), series.size());
  for (std::size_t j = 0; j < count; ++j) {
    const Estimate& point = series[j];
    // !(error > 0) also rejects a NaN error; an infinite error or a non-finite value is skipped
    // too, since valueY would put its ends at its clamp far outside the plot.
    if (!(point.error > 0.0) || !std::isfinite(point.error) || !std::isfinite(point.value)) continue;
    const int x = xs[j];
    const int low = valueY(point.value - point.error, min, unitY, h);
    const int high = valueY(point.value + point.error, min, unitY, h);
    painter.drawLine(x, low, x, high);
    // Each cap is 7 pixels wide, from x - 3 to x + 3.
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
    // The centres go back to the caller for paintLegend's avoid list.
    centres.push_back(centre);
    // With SQUARE 6 the marker covers centre - 3 to centre + 2 on each axis.
    painter.fillRect(centre.x() - SQUARE / 2, centre.y() - SQUARE / 2, SQUARE, SQUARE, color);
  }
  return centres;
}

}  // namespace orvelui::graph
