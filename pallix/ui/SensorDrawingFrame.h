#pragma once
// What the two sensor geometry editors share: a window of 365 x 670 pixels placed at
// (50, 50) whenever it is shown, not modal, with the channel's side view (320 x 270) at
// the top, a framed LED group "L  E  D" and a framed detector group of four slider rows
// each (slant angle, centre, half angle, diameter), and an "O K" button that hides the
// window. Every slider writes its setting the moment it moves and the drawing is redrawn
// (the settings are already stored when the window is hidden; a run works on its own copy
// of the settings, so moving a slider during a run does not disturb it). Every showing
// puts the sliders at the geometry in force. The channels differ in their title, detector heading, which sliders
// run reversed and their drawing (AsensorDrawingFrame, BetaSensorDrawingFrame).

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

#include "pallix/engine/Control.h"
#include "pallix/ui/ChannelGeometry.h"
#include "pallix/ui/GeometrySliderRow.h"

class QGroupBox;
class QPushButton;
class QShowEvent;

namespace pallixui {

class SensorPanel;
class UserPrompts;

class SensorDrawingFrame : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 365;
  static constexpr int kHeight = 670;
  static constexpr int kScreenX = 50;
  static constexpr int kScreenY = 50;

  // The rows of a group, top to bottom.
  enum Row { Slant = 0, Centre = 1, HalfAngle = 2, Diameter = 3 };

  GeometrySliderRow& ledRow(Row row) const { return *ledRows_[row]; }
  GeometrySliderRow& sensorRow(Row row) const { return *sensorRows_[row]; }
  SensorPanel& drawing() const { return *drawing_; }
  QGroupBox& sensorGroup() const { return *sensorGroup_; }

 protected:
  struct Layout {
    QString title;
    QString sensorHeading;         // "a  -  sensor", "beta  -  sensor"
    QString sensorSlantLabel;      // the detector's slant row label
    const ChannelSettings* channel;
    bool ledCentreReversed;
    bool sensorSlantReversed;
    int extraSensorRows;           // rows kept free above the detector's four
    std::function<SensorPanel*(QWidget* parent)> makeDrawing;
  };

  SensorDrawingFrame(QWidget* parent, pallix::Control& settings, UserPrompts& prompts, const Layout& layout);

  void showEvent(QShowEvent* event) override;

  // The top of the first detector row inside the detector group.
  static constexpr int kFirstRowY = 22;

  pallix::Control& settings_;
  UserPrompts& prompts_;

 private:
  std::array<GeometrySliderRow*, 4> placeRows(QGroupBox* group, const QString& element, const ElementSettings& settings,
                                              const QString& slantLabel, bool centreReversed, bool slantReversed,
                                              int firstRow);

  SensorPanel* drawing_ = nullptr;
  QGroupBox* sensorGroup_ = nullptr;
  std::array<GeometrySliderRow*, 4> ledRows_{};
  std::array<GeometrySliderRow*, 4> sensorRows_{};
  QPushButton* okButton_ = nullptr;
};

}  // namespace pallixui
