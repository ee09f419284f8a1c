#include "orvel/ui/VisibilityGraphFrame.h"

#include <QPainter>

#include "orvel/ui/GraphPainting.h"
#include "orvel/ui/GraphScale.h"

namespace orvelui {

using namespace graph;

VisibilityGraphFrame::VisibilityGraphFrame(QWidget* parent, UserPrompts& prompts)
    : ResultGraphFrame(parent, prompts, QStringLiteral("Visibility"), QPoint(452, 346)) {}

void VisibilityGraphFrame::draw(std::vector<double> distances, std::vector<Estimate> sp1, std::vector<Estimate> sp2,
                                double fromX, double delX) {
  sp1_ = std::move(sp1);
  sp2_ = std::move(sp2);
  markers1_.clear();
  markers2_.clear();
  markDrawn(std::move(distances), fromX, delX);
}

void VisibilityGraphFrame::setContrastThreshold(double threshold) {
  threshold_ = threshold;
  update();
}

void VisibilityGraphFrame::paintGraph(QPainter& painter, int w, int h) const {
  if (pointCount() <= 0) return;
  const double min = 0.0;
  const double unitY = (h - UP_MARGIN - DOWN_MARGIN) / 1.0;
  const std::vector<int> xs = pointXs(w);

  paintFrame(painter, w, h);
  painter.setPen(QPen(Qt::black, 0));
  for (int i = 1; i <= 9; ++i) {
    const int y = h - DOWN_MARGIN - static_cast<int>(0.1 * i * unitY);
    painter.drawLine(LEFT_MARGIN, y, w - RIGHT_MARGIN, y);
    painter.drawText(LEFT_MARGIN - (3 + 1) * FONT_WIDTH, y + 4, QStringLiteral("0.") + QString::number(i));
  }
  drawCaption(painter, w / 2 - 16, 44, QStringLiteral("Visibility"), w - 2);
  if (threshold_ >= 0.0 && threshold_ <= 1.0) {
    const int y = h - DOWN_MARGIN - static_cast<int>(threshold_ * unitY);
    painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
    painter.drawLine(LEFT_MARGIN, y, w - RIGHT_MARGIN, y);
    painter.drawText(w - RIGHT_MARGIN - 20 * FONT_WIDTH, y - 3,
                     QStringLiteral("threshold ") + QString::number(threshold_));
  }

  const auto dots = [&](const std::vector<QPoint>& centres) {
    for (const QPoint& c : centres) painter.fillRect(c.x() - SQUARE1 / 2, c.y() - SQUARE1 / 2, SQUARE1, SQUARE1, Qt::black);
  };
  paintErrorBars(painter, sp1_, xs, h, min, unitY, Qt::darkCyan);
  markers1_ = paintMarkers(painter, sp1_, xs, h, min, unitY, Qt::cyan);
  dots(markers1_);
  paintErrorBars(painter, sp2_, xs, h, min, unitY, Qt::darkYellow);
  markers2_ = paintMarkers(painter, sp2_, xs, h, min, unitY, Qt::yellow);
  dots(markers2_);
}

}  // namespace orvelui
