/*
 * Draws the Visibility result graph on the ResultGraphFrame base. draw stores the two contrast
 * series and hands the distances to the base class. setContrastThreshold and setRangeMark add
 * overlays, and paintGraph renders everything on a fixed contrast scale from 0 to 1. rangeMarkOf
 * turns an engine VisibilityRange into a mark, and setRangeMark passes the far end of that mark to
 * setReach. Each painting records the marker centres and the legend rectangle in mutable members,
 * so they can be read back afterwards.
 */
#include "orvel/ui/VisibilityGraphFrame.h"

#include <QPainter>

#include <cmath>

#include "orvel/engine/VisibilityRange.h"
#include "orvel/ui/GraphPainting.h"
#include "orvel/ui/GraphScale.h"
#include "shared/NumberText.h"

namespace orvelui {

using namespace graph;

namespace {

const QColor kRangeBand(255, 214, 214);

}  // namespace

std::optional<RangeMark> rangeMarkOf(const orvel::VisibilityRange& range) {
  // beyond is checked first, so a range past the last sensor is marked even when it is not
  // determined.
  if (range.beyond) {
    RangeMark mark;
    mark.distance = range.lastDistance;
    mark.beyond = true;
    mark.label = QStringLiteral("range beyond ") + QString::fromStdString(numtext::formatS(range.lastDistance)) +
                 QStringLiteral(" od");
    return mark;
  }
  // An undetermined range, or one with a non-finite value, gets no mark.
  if (!range.determined || !std::isfinite(range.opticalDepth.value)) return std::nullopt;
  RangeMark mark;
  mark.distance = range.opticalDepth.value;
  mark.error = range.opticalDepth.error;
  mark.label = QStringLiteral("range ") +
               QString::fromStdString(numtext::formatEstimate(range.opticalDepth.value, range.opticalDepth.error)) +
               QStringLiteral(" od");
  return mark;
}

VisibilityGraphFrame::VisibilityGraphFrame(QWidget* parent, UserPrompts& prompts)
    : ResultGraphFrame(parent, prompts, QStringLiteral("Visibility"), QPoint(452, 346)) {}

void VisibilityGraphFrame::draw(std::vector<double> distances, std::vector<Estimate> sp1, std::vector<Estimate> sp2,
                                double fromX, double delX) {
  sp1_ = std::move(sp1);
  sp2_ = std::move(sp2);
  markers1_.clear();
  markers2_.clear();
  mark_.reset();
  // The mark has just been cleared, so the reach is reset to 0 before the base class takes the new
  // distances.
  setReach(0.0);
  markDrawn(std::move(distances), fromX, delX);
}

void VisibilityGraphFrame::setContrastThreshold(double threshold) {
  threshold_ = threshold;
  update();
}

void VisibilityGraphFrame::setRangeMark(std::optional<RangeMark> mark) {
  mark_ = std::move(mark);
  double reach = 0.0;
  // Only a finite positive error extends the reach: 8.5 with error 0.4 gives 8.9, and 8.5 with a
  // NaN error gives 8.5.
  if (mark_ && std::isfinite(mark_->distance))
    reach = mark_->distance + (std::isfinite(mark_->error) && mark_->error > 0.0 ? mark_->error : 0.0);
  setReach(reach);
}

void VisibilityGraphFrame::paintGraph(QPainter& painter, int w, int h) const {
  if (pointCount() <= 0) return;
  const double min = 0.0;
  // The plot's full height maps to a contrast of 1, so unitY is pixels per unit of contrast.
  const double unitY = (h - UP_MARGIN - DOWN_MARGIN) / 1.0;
  const std::vector<int> xs = pointXs(w);
  const XAxis x = axis();
  const int top = UP_MARGIN;
  const int bottom = h - DOWN_MARGIN;
  const int right = w - RIGHT_MARGIN;

  // The range's band under everything else.
  const bool marked = mark_ && std::isfinite(mark_->distance);
  if (marked) {
    int low = distanceX(mark_->distance, x, w);
    int high = right;
    if (!mark_->beyond) {
      const double error = std::isfinite(mark_->error) && mark_->error > 0.0 ? mark_->error : 0.0;
      low = distanceX(mark_->distance - error, x, w);
      high = distanceX(mark_->distance + error, x, w);
    }
    // Both edges are kept inside the frame line. A zero error makes low equal high, so no band is
    // filled.
    low = std::clamp(low, LEFT_MARGIN + 1, right);
    high = std::clamp(high, LEFT_MARGIN + 1, right);
    if (high > low) painter.fillRect(low, top + 1, high - low, bottom - top - 1, kRangeBand);
  }

  paintFrame(painter, w, h);
  painter.setPen(QPen(Qt::black, 0));
  for (int i = 1; i <= 9; ++i) {
    // Grid lines at contrasts 0.1 to 0.9, each 0.1 * i * unitY pixels above the bottom margin.
    const int y = h - DOWN_MARGIN - static_cast<int>(0.1 * i * unitY);
    painter.drawLine(LEFT_MARGIN, y, w - RIGHT_MARGIN, y);
    painter.drawText(LEFT_MARGIN - (3 + 1) * FONT_WIDTH, y + 4, QStringLiteral("0.") + QString::number(i));
  }
  paintYAxisCaption(painter, h, QStringLiteral("Contrast"));
  drawCaption(painter, w / 2 - 16, 44, QStringLiteral("Visibility"), w - 2);
  // A NaN threshold, the default, fails both comparisons and draws nothing.
  const bool threshold = threshold_ >= 0.0 && threshold_ <= 1.0;
  if (threshold) {
    const int y = h - DOWN_MARGIN - static_cast<int>(threshold_ * unitY);
    painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
    painter.drawLine(LEFT_MARGIN, y, w - RIGHT_MARGIN, y);
  }
  if (marked && !mark_->beyond) {
    // The red line is drawn only for a determined range, clamped to the plot.
    const int xr = std::clamp(distanceX(mark_->distance, x, w), LEFT_MARGIN, right);
    painter.setPen(QPen(Qt::red, 1));
    painter.drawLine(xr, top, xr, bottom);
  }

  const auto dots = [&](const std::vector<QPoint>& centres) {
    // Each marker gets a small black square of side SQUARE1 centred on it, drawn over its colour.
    for (const QPoint& c : centres) painter.fillRect(c.x() - SQUARE1 / 2, c.y() - SQUARE1 / 2, SQUARE1, SQUARE1, Qt::black);
  };
  paintErrorBars(painter, sp1_, xs, h, min, unitY, Qt::darkCyan);
  // Marker centres are kept for each series so the legend can avoid them and the layout can be
  // checked afterwards.
  markers1_ = paintMarkers(painter, sp1_, xs, h, min, unitY, Qt::cyan);
  dots(markers1_);
  paintErrorBars(painter, sp2_, xs, h, min, unitY, Qt::darkYellow);
  markers2_ = paintMarkers(painter, sp2_, xs, h, min, unitY, Qt::yellow);
  dots(markers2_);

  std::vector<LegendEntry> legend;
  if (!sp1_.empty()) legend.push_back({LegendEntry::Sign::Square, Qt::cyan, QStringLiteral("against the background")});
  if (!sp2_.empty()) legend.push_back({LegendEntry::Sign::Square, Qt::yellow, QStringLiteral("against the reference")});
  if (threshold)
    legend.push_back({LegendEntry::Sign::DashedLine, Qt::red, QStringLiteral("threshold ") + QString::number(threshold_)});
  if (marked) {
    legend.push_back(mark_->beyond ? LegendEntry{LegendEntry::Sign::Square, kRangeBand, mark_->label}
                                   : LegendEntry{LegendEntry::Sign::Line, Qt::red, mark_->label});
  }
  std::vector<QPoint> avoid = markers1_;
  avoid.insert(avoid.end(), markers2_.begin(), markers2_.end());
  // The legend is placed away from every marker of both series, and its rectangle is kept for
  // legendRect().
  legend_ = paintLegend(painter, w, h, legend, avoid);
}

}  // namespace orvelui
