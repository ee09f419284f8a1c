/*
 * Builds every named pen from one of two helpers, solid or dashed, each taking a width in pixels
 * and a colour.
 */
#include "shared/ui/Strokes.h"

namespace sharedui {

namespace {

QPen solid(double width, const QColor& color) {
  QPen pen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  pen.setMiterLimit(10.0);
  return pen;
}

// For width 5 the pattern becomes {0.8, 0.8} line widths, which Qt draws as 4 pixels on and 4
// pixels off.
QPen dashed(double width, const QColor& color) {
  QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
  // Flat caps keep each dash exactly kDash long; square caps would lengthen every dash by one pen
  // width.
  pen.setMiterLimit(2.0);
  // A pen's dash pattern counts in line widths; the styles' dashes are in pixels.
  pen.setDashPattern({Strokes::kDash / width, Strokes::kDash / width});
  pen.setDashOffset(0.0);
  return pen;
}

}  // namespace

QPen Strokes::veryFineStroke(const QColor& color) { return solid(1.0, color); }
QPen Strokes::fineStroke(const QColor& color) { return solid(2.0, color); }
QPen Strokes::mediumStroke(const QColor& color) { return solid(5.0, color); }
QPen Strokes::wideStroke(const QColor& color) { return solid(8.0, color); }
QPen Strokes::veryFineDashedStroke(const QColor& color) { return dashed(1.0, color); }
QPen Strokes::fineDashedStroke(const QColor& color) { return dashed(2.0, color); }
QPen Strokes::mediumDashedStroke(const QColor& color) { return dashed(5.0, color); }
QPen Strokes::wideDashedStroke(const QColor& color) { return dashed(8.0, color); }

}  // namespace sharedui
