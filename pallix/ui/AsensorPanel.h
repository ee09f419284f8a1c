#pragma once
// The side view of the absorption channel: the face (a black wide line along the bottom,
// as wide as the housing) and the diffuser that caps the tube (a white wide line of the
// same length at the tube's height), with the channel's LED and detector.

#include "pallix/ui/SensorPanel.h"

namespace pallixui {

class AsensorPanel : public SensorPanel {
  Q_OBJECT

 public:
  AsensorPanel(QWidget* parent, const pallix::Control& settings);

 protected:
  std::vector<DrawnLine> housingLines(const DrawingFrame& frame) const override;
};

}  // namespace pallixui
