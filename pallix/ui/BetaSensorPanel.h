#pragma once
// The side view of the beta channel: the face (a black wide line along the bottom, as
// wide as the housing), the instrument axis (a very fine vertical line over the whole
// height) with a tick across it for every centimetre of the tube height `aHeight` (read
// at every repaint; the 5th and 10th ticks stronger), and the channel's LED and detector.
// Tick k (k = 1 up to the whole part of aHeight, plus 1) lies at the pixel row
// housingHeight - trunc(housingHeight * k / aHeight) and is 11 pixels wide.

#include "pallix/ui/SensorPanel.h"

namespace pallixui {

class BetaSensorPanel : public SensorPanel {
  Q_OBJECT

 public:
  // Most ticks drawn (a tube height far beyond any instrument would fill the axis).
  static constexpr int kMaxTicks = 1000;

  BetaSensorPanel(QWidget* parent, const pallix::Control& settings);

 protected:
  std::vector<DrawnLine> housingLines(const DrawingFrame& frame) const override;
};

}  // namespace pallixui
