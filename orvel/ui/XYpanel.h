#pragma once
// The nadir view of the target-and-sensor dialog: the sensors' viewing direction seen
// from above. A dashed circle with its two diameters, the line from the target towards
// the sensors (blue), the sun at azimuth 0 on the right (orange), and the target at the
// centre (red): a disk seen edge-on across the sensor line, or a sphere. Screen x runs
// right and y down, so the azimuth grows clockwise from the right. No input.

#include <QWidget>

#include "orvel/engine/Control.h"

namespace orvelui {

class XYpanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 100;

  // Draws the target shape `settings.isDisk` holds when it paints.
  XYpanel(const orvel::Control& settings, QWidget* parent);

  // The zenith angle `theta` and the azimuth `phi` of the line towards the sensors
  // [radian]; repaints.
  void setAngles(double theta, double phi);
  double theta() const { return theta_; }
  double phi() const { return phi_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const orvel::Control& settings_;
  double theta_ = 0.0;
  double phi_ = 0.0;
};

}  // namespace orvelui
