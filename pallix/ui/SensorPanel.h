#pragma once
// The side view of one of the instrument's channels in a sensor geometry editor: the
// housing (drawn by the channel's own panel), the LED on the left and the detector on
// the right with the edges of the LED's beam and the detector's view, to scale
// (ChannelGeometry.h).
//
// The panel keeps the housing radius and tube height the settings held when it was
// made; the elements are read from the settings at every repaint.

#include <QWidget>

#include <vector>

#include "pallix/engine/Control.h"
#include "pallix/ui/ChannelGeometry.h"

class QPaintEvent;

namespace pallixui {

class SensorPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 270;

  // The water behind the drawing.
  static QColor background() { return QColor(112, 144, 184); }

  // Every line of the drawing at the panel's current size, in drawing order.
  std::vector<DrawnLine> lines() const;
  DrawingFrame frame() const;

  double radius() const { return radius_; }
  double tubeHeight() const { return tubeHeight_; }

 protected:
  SensorPanel(QWidget* parent, const pallix::Control& settings, const ChannelSettings& channel);

  // The housing's lines.
  virtual std::vector<DrawnLine> housingLines(const DrawingFrame& frame) const = 0;

  void paintEvent(QPaintEvent* event) override;

  const pallix::Control& settings_;

 private:
  const ChannelSettings& channel_;
  double radius_;      // pallixRadius when the panel was made [cm]
  double tubeHeight_;  // aHeight when the panel was made [cm]
};

}  // namespace pallixui
