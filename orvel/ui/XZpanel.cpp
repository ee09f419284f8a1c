/*
 * Paints the vertical section for the zenith angle theta_, which setAngle stores before it
 * schedules a repaint. Each paint draws a dashed vertical axis and a top-edge line, the sensor
 * line from the centre, and the target. The target is a line across the sensor line when the
 * shared settings' isDisk is set and a filled circle otherwise.
 */
#include "orvel/ui/XZpanel.h"

#include <QPainter>

#include <cmath>

#include "orvel/ui/GeometryDrawing.h"
#include "shared/ui/Strokes.h"

namespace orvelui {

using namespace geometry;
using sharedui::Strokes;

XZpanel::XZpanel(const orvel::Control& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
  setFixedSize(kWidth, kHeight);
}

void XZpanel::setAngle(double theta) {
  theta_ = theta;
  update();
}

void XZpanel::paintEvent(QPaintEvent*) {
  const int w = width();
  const int h = height();
  const int cx = w / 2;
  const int cy = h / 2;

  QPainter painter(this);
  prepare(painter, w, h);

  painter.setPen(Strokes::veryFineDashedStroke(kAxisColour));
  painter.drawLine(cx, 0, cx, h);
  painter.drawLine(0, 0, w, 0);  // the sea surface

  painter.setPen(Strokes::mediumDashedStroke(kSensorLineColour));
  // The endpoint lies h / 2 (integer) from the centre. Because screen y grows downward, -cos moves
  // it up: theta 0 ends at the top edge, while theta pi / 2 ends at the right side.
  painter.drawLine(cx, cy, truncated(std::sin(theta_) * (h / 2) + w / 2),
                   truncated(-std::cos(theta_) * (h / 2) + h / 2));

  if (settings_.isDisk) {
    // (cos theta, sin theta) is perpendicular to the sensor direction (sin theta, -cos theta), so
    // the disk lies across the sensor line.
    const int dx = truncated(kTargetHalfSize * std::cos(theta_));
    const int dy = truncated(kTargetHalfSize * std::sin(theta_));
    painter.setPen(Strokes::wideStroke(kTargetColour));
    painter.drawLine(cx + dx, cy + dy, cx - dx, cy - dy);
  } else {
    fillCircle(painter, cx - kTargetHalfSize, cy - kTargetHalfSize, 2 * kTargetHalfSize, kTargetColour);
  }
}

}  // namespace orvelui
