#pragma once
// One row of a sensor geometry editor: a label, a slider and a read-only field showing
// the setting the slider holds.
//
// Moving the slider stores the setting at once and shows it in the field. A direct slider
// holds the setting at its position; a reversed one holds min + max - position, so that
// the same range runs the other way (for 5..45: 50 - position, 45 at the left end).

#include <QString>
#include <QWidget>

#include "pallix/engine/Control.h"
#include "pallix/ui/ChannelGeometry.h"

class QLineEdit;
class QSlider;

namespace pallixui {

class GeometrySliderRow : public QWidget {
  Q_OBJECT

 public:
  enum class Direction { Direct, Reversed };
  // How the field shows the setting: the whole number, or a tenth of it in single
  // precision (a half angle held in 0.1 degree: 80 shows "8.0").
  enum class Shown { Whole, Tenths };

  static constexpr int kHeight = 28;

  // A row named `name` (its slider `name` + "Slider", its field `name` + "Field"),
  // spanning `width` pixels at the top of `parent` at height `y`.
  GeometrySliderRow(QWidget* parent, const QString& name, const QString& label, int y, int width,
                    pallix::Control& settings, const SliderSetting& setting, Direction direction, Shown shown);

  // The setting a slider position holds, and the position of a setting.
  int settingAt(int position) const;
  int positionOf(int setting) const { return settingAt(setting); }

  // Puts the slider at the setting in force and shows it (the setting itself is left as
  // it is, also one outside the slider's range), then signals `changed`.
  void showSettingInForce();

  QSlider* slider() const { return slider_; }
  QLineEdit* field() const { return field_; }

 signals:
  // After the slider moved and the setting was stored.
  void changed();

 private:
  void showSetting();

  pallix::Control& settings_;
  SliderSetting setting_;
  Direction direction_;
  Shown shown_;
  QSlider* slider_ = nullptr;
  QLineEdit* field_ = nullptr;
};

}  // namespace pallixui
