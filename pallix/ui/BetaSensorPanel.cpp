/*
 * Supplies the beta channel's housing lines to the shared sensor panel: the face, the axis and one
 * tick per centimetre of tube height.
 */
#include "pallix/ui/BetaSensorPanel.h"

#include <algorithm>
#include <cmath>

namespace pallixui {

BetaSensorPanel::BetaSensorPanel(QWidget* parent, const pallix::Control& settings)
    : SensorPanel(parent, settings, kBetaChannel) {}

std::vector<DrawnLine> BetaSensorPanel::housingLines(const DrawingFrame& frame) const {
  const int centre = frame.width / 2;
  const int face = frame.at(0.0, 0.0).y();
  std::vector<DrawnLine> lines = {
      {{centre - frame.housingWidth / 2, face}, {centre + frame.housingWidth / 2, face}, Qt::black, LineStyle::Wide},
      {{centre, 0}, {centre, frame.height}, Qt::black, LineStyle::VeryFine}};
  const double aHeight = settings_.aHeight;
  // The negated comparison also catches NaN; zero, negative or infinite heights draw only the face
  // and the axis, and the division below never sees zero.
  if (!(aHeight > 0.0) || !std::isfinite(aHeight)) return lines;
  // Example: aHeight 15 gives floor 15 + 1 = 16 ticks; kMaxTicks caps huge heights.
  const int ticks = static_cast<int>(std::min<double>(std::floor(aHeight) + 1.0, kMaxTicks));
  for (int k = 1; k <= ticks; ++k) {
    // Example: housingHeight 290 and aHeight 15 give k = 1 at 290 - trunc(19.33) = 271.
    const int row = frame.housingHeight - static_cast<int>(std::trunc(frame.housingHeight * k / aHeight));
    lines.push_back({{centre - 5, row}, {centre + 5, row}, Qt::black, LineStyle::VeryFine});
    // A second Fine line is drawn over the very fine one.
    if (k == 5 || k == 10) lines.push_back({{centre - 5, row}, {centre + 5, row}, Qt::black, LineStyle::Fine});
  }
  return lines;
}

}  // namespace pallixui
