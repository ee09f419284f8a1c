#pragma once

#include <QColor>
#include <QPen>

namespace sharedui {

// The named line styles of the geometry drawings and plots. Solid styles have square
// line ends and mitre joins (mitre limit 10); dashed styles draw 4 pixels and skip 4
// pixels from phase 0, whatever their width, with flat line ends and mitre joins (mitre
// limit 2). Each returns a pen of the given colour.
struct Strokes {
  static QPen veryFineStroke(const QColor& color = Qt::black);        // 1 pixel, solid
  static QPen fineStroke(const QColor& color = Qt::black);            // 2 pixels, solid
  static QPen mediumStroke(const QColor& color = Qt::black);          // 5 pixels, solid
  static QPen wideStroke(const QColor& color = Qt::black);            // 8 pixels, solid
  static QPen veryFineDashedStroke(const QColor& color = Qt::black);  // 1 pixel, dashed
  static QPen fineDashedStroke(const QColor& color = Qt::black);      // 2 pixels, dashed
  static QPen mediumDashedStroke(const QColor& color = Qt::black);    // 5 pixels, dashed
  static QPen wideDashedStroke(const QColor& color = Qt::black);      // 8 pixels, dashed

  // Dash and gap length of every dashed style, in pixels.
  static constexpr double kDash = 4.0;
};

}  // namespace sharedui
