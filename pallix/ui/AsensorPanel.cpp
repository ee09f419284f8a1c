/*
 * Draws the absorption channel's side view as a SensorPanel over kAChannel, adding two
 * housing-wide wide lines centred on the panel: a black one at the face (height 0) and a white one
 * at the tube's height.
 */
#include "pallix/ui/AsensorPanel.h"

namespace pallixui {

AsensorPanel::AsensorPanel(QWidget* parent, const pallix::Control& settings)
    : SensorPanel(parent, settings, kAChannel) {}

std::vector<DrawnLine> AsensorPanel::housingLines(const DrawingFrame& frame) const {
  const int left = frame.width / 2 - frame.housingWidth / 2;
  const int right = frame.width / 2 + frame.housingWidth / 2;
  const int face = frame.at(0.0, 0.0).y();
  const int diffuser = frame.at(0.0, tubeHeight()).y();
  return {{{left, face}, {right, face}, Qt::black, LineStyle::Wide},
          {{left, diffuser}, {right, diffuser}, Qt::white, LineStyle::Wide}};
}

}  // namespace pallixui
