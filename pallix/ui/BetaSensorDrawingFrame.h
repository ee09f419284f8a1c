#pragma once
// The beta channel's geometry editor ("beta - sensor  setting"): the LED's and the beta
// sensor's slant angle, centre, half angle and diameter on sliders, over the channel's
// side view (BetaSensorPanel), and above the detector's rows the channel's apparent
// scattering angle, 180 - LED slant - detector slant degrees (142 with the initial
// settings), updated whenever either slant slider moves. The LED's centre slider runs
// reversed (its setting is 50 - position); the others are direct.

#include "pallix/ui/SensorDrawingFrame.h"

class QLineEdit;

namespace pallixui {

class BetaSensorDrawingFrame : public SensorDrawingFrame {
  Q_OBJECT

 public:
  BetaSensorDrawingFrame(QWidget* parent, pallix::Control& settings, UserPrompts& prompts);

  QLineEdit* apparentAngleField() const { return apparentAngleField_; }

 private:
  void showApparentAngle();

  QLineEdit* apparentAngleField_ = nullptr;
};

}  // namespace pallixui
