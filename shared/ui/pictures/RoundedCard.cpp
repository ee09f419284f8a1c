/*
 * Paints a caller's picture clipped to a rounded rectangle, then strokes that rectangle's outline.
 */
#include "shared/ui/pictures/RoundedCard.h"

#include <QPainter>
#include <QPainterPath>

namespace sharedui {

void drawRoundedCard(QPainter& p, const QRectF& card, double radius, const QPen& border,
                     const std::function<void(QPainter&)>& inside) {
  QPainterPath clip;
  clip.addRoundedRect(card, radius, radius);
  p.save();
  p.setClipPath(clip);
  inside(p);
  // Restoring first drops the clip, so the outer half of the border stroke is not cut away.
  p.restore();
  p.setPen(border);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(card, radius, radius);
}

}  // namespace sharedui
