/*
 * Paints the top view of the sensor direction, kept in theta_ and phi_, which setAngles stores
 * before it schedules a repaint. Each paint draws a dashed circle with its two diameters, the
 * horizontal projection of the sensor line, a sun marker and the target. The target is a line when
 * the shared settings' isDisk is set and a filled circle otherwise.
 */
#include "orvel/ui/XYpanel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "orvel/ui/GeometryDrawing.h"
#include "shared/ui/Strokes.h"

namespace orvelui {

using namespace geometry;
using sharedui::Strokes;

XYpanel::XYpanel(const orvel::Control& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
  setFixedSize(kWidth, kHeight);
}

void XYpanel::setAngles(double theta, double phi) {
  theta_ = theta;
  phi_ = phi;
  update();
}

void XYpanel::paintEvent(QPaintEvent*) {
  const int w = width();
  const int h = height();
  // The circle's diameter is the smaller side less one, made even so that half * 2 == size. For
  // example, 120 x 100 gives 99, then 98, so half is 49.
  int size = std::min(h - 1, w - 1);
  if (size % 2 != 0) size -= 1;
  const int cx = w / 2;
  const int cy = h / 2;
  const int half = size / 2;

  QPainter painter(this);
  prepare(painter, w, h);

  painter.setPen(Strokes::veryFineDashedStroke(kAxisColour));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRect(cx - half, cy - half, size, size));
  painter.drawLine(cx, cy - half, cx, cy + half);
  painter.drawLine(cx - half, cy, cx + half, cy);

  painter.setPen(Strokes::mediumDashedStroke(kSensorLineColour));
  // The unit direction is projected onto the horizontal plane and scaled by the radius. Theta 0
  // leaves a zero-length line at the centre, and theta 90 degrees reaches the circle at azimuth
  // phi.
  painter.drawLine(cx, cy, cx + truncated(std::sin(theta_) * std::cos(phi_) * size / 2.0),
                   cy + truncated(std::sin(theta_) * std::sin(phi_) * size / 2.0));

  // The sun's bounding square starts at the circle's right edge and is centred vertically on the
  // horizontal diameter.
  fillCircle(painter, cx + half, cy - kSunDiameter / 2, kSunDiameter, kSunColour);

  if (settings_.isDisk) {
    // (sin phi, -cos phi) is perpendicular to the sensor line's direction (cos phi, sin phi), so
    // the disk lies across the sensor line.
    const int dx = truncated(kTargetHalfSize * std::sin(phi_));
    const int dy = truncated(-kTargetHalfSize * std::cos(phi_));
    painter.setPen(Strokes::wideStroke(kTargetColour));
    painter.drawLine(cx + dx, cy + dy, cx - dx, cy - dy);
  } else {
    fillCircle(painter, cx - kTargetHalfSize, cy - kTargetHalfSize, 2 * kTargetHalfSize, kTargetColour);
  }
}

}  // namespace orvelui
