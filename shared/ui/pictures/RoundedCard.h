#pragma once
// The rounded card the window programs' logos and icons are drawn on: a picture clipped
// to a rectangle with rounded corners, framed by a border.

#include <QPen>
#include <QRectF>

#include <functional>

class QPainter;

namespace sharedui {

// Draws `inside` clipped to `card` (corners of `radius` pixels), then the card's border
// with `border` and no fill. The painter's state is the same afterwards, but for its pen
// and brush.
void drawRoundedCard(QPainter& p, const QRectF& card, double radius, const QPen& border,
                     const std::function<void(QPainter&)>& inside);

}  // namespace sharedui
