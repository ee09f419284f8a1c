/*
 * Draws three radiance series against sensor distance. draw stores the series and hands the
 * distances and tick spacing to the base, which repaints. paintGraph then scales y from 0 to 1.1
 * times the largest value, labels the axis, and paints each series' error bars and markers,
 * keeping the marker positions for markers().
 */
#include "orvel/ui/RadianceGraphFrame.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#include "orvel/ui/GraphPainting.h"
#include "orvel/ui/GraphScale.h"

namespace orvelui {

using namespace graph;

namespace {

// "10" followed by `exponent` in superscript digits.
QString powerOfTen(int exponent) {
  // Character d of this string is the superscript of digit d, so each decimal digit of the
  // exponent is looked up by its digitValue; -3 gives "×10⁻³".
  static const QString superscripts = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
  QString text = QStringLiteral("×10");
  if (exponent < 0) text += QStringLiteral("⁻");
  for (QChar digit : QString::number(std::abs(exponent))) text += superscripts[digit.digitValue()];
  return text;
}

}  // namespace

RadianceGraphFrame::RadianceGraphFrame(QWidget* parent, UserPrompts& prompts)
    : ResultGraphFrame(parent, prompts, QStringLiteral("Radiances: target and background"), QPoint(452, 20)) {}

void RadianceGraphFrame::draw(std::vector<double> distances, std::vector<Estimate> sp1, std::vector<Estimate> sp2,
                              std::vector<Estimate> sp3, double fromX, double delX) {
  series_[0] = std::move(sp1);
  series_[1] = std::move(sp2);
  series_[2] = std::move(sp3);
  // The old positions belong to the old data and stay empty until the next paint fills them.
  for (auto& m : markers_) m.clear();
  markDrawn(std::move(distances), fromX, delX);
}

QString RadianceGraphFrame::caption() const {
  // The colours of the series drawn; all three give the caption's full text.
  QString text = QStringLiteral("Radiances ( target: black");
  // The target is always named; background and reference only when their series has points.
  if (!series_[1].empty()) text += QStringLiteral(",   background : cyan");
  if (!series_[2].empty()) text += QStringLiteral(",   reference : yellow");
  return text + QStringLiteral(" )");
}

double RadianceGraphFrame::largestValue() const {
  // Starting at minus infinity lets any value replace it; with all three series empty the result
  // stays minus infinity.
  double largest = -std::numeric_limits<double>::infinity();
  for (const auto& series : series_) {
    for (const Estimate& point : series) largest = std::max(largest, point.value);
  }
  return largest;
}

void RadianceGraphFrame::paintGraph(QPainter& painter, int w, int h) const {
  if (pointCount() <= 0) return;
  const std::vector<int> xs = pointXs(w);
  const double max = largestValue();
  const double min = 0.0;
  // Pixels per radiance unit: the plot height divided by 1.1 × max, so the largest point sits at
  // 1/1.1 ≈ 91 % of the plot height, leaving room above it.
  const double unitY = (h - UP_MARGIN - DOWN_MARGIN) / (1.1 * max);

  // The y axis, in the radiances' unit: grid lines, ticks and labels right-aligned
  // left of the plot, with the labels' power of ten in the plot's top-left corner when there is one.
  const AxisTicks ticks = axisTicks(1.1 * max);
  const QFontMetrics metrics = painter.fontMetrics();
  for (std::size_t k = 0; k < ticks.values.size(); ++k) {
    const int y = valueY(ticks.values[k], min, unitY, h);
    painter.setPen(QPen(QColor(200, 200, 200), 0));
    painter.drawLine(LEFT_MARGIN + 1, y, w - RIGHT_MARGIN - 1, y);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(LEFT_MARGIN - 3, y, LEFT_MARGIN, y);
    const QString& label = ticks.labels[k];
    // The label's right edge ends 4 px left of the axis, and +4 lowers its baseline onto the tick
    // line.
    painter.drawText(LEFT_MARGIN - 4 - metrics.horizontalAdvance(label), y + 4, label);
  }
  painter.setPen(QPen(Qt::black, 0));
  if (!ticks.values.empty()) {
    painter.drawText(LEFT_MARGIN - 4 - metrics.horizontalAdvance(QStringLiteral("0")), h - DOWN_MARGIN + 4,
                     QStringLiteral("0"));
    // The unit in the plot's top-right corner, where radiances falling with distance
    // leave room.
    const QString unit = QStringLiteral("W/m²/nm/sr");
    // An exponent of -4 gives "×10⁻⁴ W/m²/nm/sr"; an exponent of 0 gives the unit alone.
    const QString text = ticks.exponent != 0 ? powerOfTen(ticks.exponent) + QLatin1Char(' ') + unit : unit;
    painter.drawText(w - RIGHT_MARGIN - 4 - metrics.horizontalAdvance(text), UP_MARGIN + 14, text);
  }

  paintFrame(painter, w, h);
  drawCaption(painter, w / 2 - 170, 44, caption(), w - 2);

  const QColor colours[3] = {Qt::black, Qt::cyan, Qt::yellow};
  const QColor barColours[3] = {Qt::black, Qt::darkCyan, Qt::darkYellow};
  for (int s = 0; s < 3; ++s) {
    // Bars go first so each marker is painted over its own bar; the returned positions go into the
    // mutable member because paintGraph is const.
    paintErrorBars(painter, series_[s], xs, h, min, unitY, barColours[s]);
    markers_[s] = paintMarkers(painter, series_[s], xs, h, min, unitY, colours[s]);
  }
}

}  // namespace orvelui
