#pragma once
// What the two geometry drawings of the target-and-sensor dialog share: their colours,
// the target's half-size, the integer truncation of their pixel arithmetic, and a
// painter set up for them.

#include <QColor>
#include <QPainter>

#include <cmath>

namespace orvelui::geometry {

inline const QColor kSensorLineColour{0, 0, 255};
inline const QColor kTargetColour{255, 0, 0};
inline const QColor kSunColour{255, 200, 0};
inline const QColor kAxisColour{0, 0, 0};
inline const QColor kBackground{255, 255, 255};

// Half the length of a disk's line, and the radius of a sphere [pixel].
inline constexpr int kTargetHalfSize = 8;
// The sun's diameter [pixel].
inline constexpr int kSunDiameter = 12;

// Drops the fraction towards zero.
inline int truncated(double value) { return static_cast<int>(std::trunc(value)); }

// Clears `painter`'s device to the drawing background and makes it draw antialiased,
// with integer coordinates at pixel centres (a one-pixel line at y = 0 covers row 0).
inline void prepare(QPainter& painter, int width, int height) {
  painter.fillRect(0, 0, width, height, kBackground);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(0.5, 0.5);
}

// A filled circle in the bounding box (x, y, diameter, diameter).
inline void fillCircle(QPainter& painter, int x, int y, int diameter, const QColor& colour) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(x - 0.5, y - 0.5, diameter, diameter));
  painter.restore();
}

}  // namespace orvelui::geometry
