#pragma once
// The absorption channel's geometry editor ("a - sensor  setting"): the LED's and the
// a-sensor's slant angle, centre, half angle and diameter on sliders, over the channel's
// side view (AsensorPanel). The LED's centre slider and the a-sensor's slant slider run
// reversed (their setting is 50 - position: the LED centre reads 5 mm at the right end
// and 45 mm at the left end); the others are direct.

#include "pallix/ui/SensorDrawingFrame.h"

namespace pallixui {

class AsensorDrawingFrame : public SensorDrawingFrame {
  Q_OBJECT

 public:
  AsensorDrawingFrame(QWidget* parent, pallix::Control& settings, UserPrompts& prompts);
};

}  // namespace pallixui
