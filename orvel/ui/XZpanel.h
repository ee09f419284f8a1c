#pragma once
// The vertical view of the target-and-sensor dialog: a vertical section through the
// target and the sensors. A dashed vertical line through the centre and the sea surface
// along the top edge, the line from the target towards the sensors (blue: up for a
// zenith angle of 0, right for 90 degrees, down for 180), and the target at the centre
// (red): a disk across the sensor line, or a sphere. No input.

#include <QWidget>

#include "orvel/engine/Control.h"

namespace orvelui {

class XZpanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 100;
  static constexpr int kHeight = 100;

  // Draws the target shape `settings.isDisk` holds when it paints.
  XZpanel(const orvel::Control& settings, QWidget* parent);

  // The zenith angle of the viewing direction [radian]; repaints.
  void setAngle(double theta);
  double theta() const { return theta_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const orvel::Control& settings_;
  double theta_ = 0.0;
};

}  // namespace orvelui
