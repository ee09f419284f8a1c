/*
 * Paints the side view of a channel. lines() joins the derived panel's housing lines with element
 * lines built from the current LED and detector settings, placed in a DrawingFrame computed from
 * the panel's size and the stored radius and tube height. paintEvent fills the water colour and
 * strokes each line with the pen its style selects.
 */
#include "pallix/ui/SensorPanel.h"

#include <QPainter>
#include <QPen>

#include "shared/ui/Strokes.h"

namespace pallixui {
namespace {

QPen penOf(const DrawnLine& line) {
  using sharedui::Strokes;
  switch (line.style) {
    case LineStyle::Wide:
      return Strokes::wideStroke(line.colour);
    case LineStyle::Fine:
      return Strokes::fineStroke(line.colour);
    case LineStyle::VeryFine:
      return Strokes::veryFineStroke(line.colour);
    case LineStyle::FineDashed:
      return Strokes::fineDashedStroke(line.colour);
  }
  // Reached only for a style value outside the four cases; it falls back to the very fine stroke.
  return Strokes::veryFineStroke(line.colour);
}

}  // namespace

SensorPanel::SensorPanel(QWidget* parent, const pallix::Control& settings, const ChannelSettings& channel)
    : QWidget(parent),
      settings_(settings),
      channel_(channel),
      radius_(settings.pallixRadius),
      tubeHeight_(settings.aHeight) {
  setFixedSize(kWidth, kHeight);
}

DrawingFrame SensorPanel::frame() const { return drawingFrame(width(), height(), radius_, tubeHeight_); }

std::vector<DrawnLine> SensorPanel::lines() const {
  const DrawingFrame f = frame();
  std::vector<DrawnLine> all = housingLines(f);
  // The element geometry is read from settings_ at every call, while the radius and tube height
  // stay as captured in the constructor.
  const std::vector<DrawnLine> elements = elementLines(f, tubeHeight_, elementGeometry(settings_, channel_.led),
                                                       elementGeometry(settings_, channel_.sensor));
  // The elements are appended after the housing, so they are drawn over it.
  all.insert(all.end(), elements.begin(), elements.end());
  return all;
}

void SensorPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background());
  painter.setRenderHint(QPainter::Antialiasing);
  for (const DrawnLine& line : lines()) {
    painter.setPen(penOf(line));
    painter.drawLine(line.from, line.to);
  }
}

}  // namespace pallixui
