/*
 * Ties one integer setting to a slider. The constructor places the label, slider and read-only
 * field. Moving the slider writes the setting through the member pointer, refreshes the field and
 * emits `changed`. showSettingInForce goes the other way, moving the slider to the stored value
 * without the slider writing back.
 */
#include "pallix/ui/GeometrySliderRow.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include "shared/ui/FieldText.h"
#include "shared/ui/PlacedControls.h"

namespace pallixui {

using namespace sharedui;

GeometrySliderRow::GeometrySliderRow(QWidget* parent, const QString& name, const QString& label, int y, int width,
                                     pallix::Control& settings, const SliderSetting& setting, Direction direction,
                                     Shown shown)
    : QWidget(parent), settings_(settings), setting_(setting), direction_(direction), shown_(shown) {
  setObjectName(name + "Row");
  setGeometry(0, y, width, kHeight);
  constexpr int kLabelX = 10;
  constexpr int kSliderX = 128;
  constexpr int kFieldWidth = 46;
  const int fieldX = width - kFieldWidth - 10;
  placeLabel(this, label, {kLabelX, 3, kSliderX - kLabelX - 4, 22});
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(name + "Slider");
  slider_->setGeometry(kSliderX, 3, fieldX - kSliderX - 8, 22);
  slider_->setRange(setting.min, setting.max);
  slider_->setSingleStep(1);
  // Reversal is its own inverse (min + max - (min + max - s) = s). For 5..45, setting 40 sits at
  // position 10. The connect comes after this, so the initial setValue stores nothing.
  slider_->setValue(positionOf(settings.*setting.value));
  field_ = placeField(this, name + "Field", QString(), {fieldX, 3, kFieldWidth, 22});
  field_->setReadOnly(true);
  showSetting();

  connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    // The member pointer in setting_ selects which Control field is written.
    settings_.*setting_.value = settingAt(position);
    showSetting();
    emit changed();
  });
}

int GeometrySliderRow::settingAt(int position) const {
  // Example for 5..45: position 5 holds 45, and position 45 holds 5.
  return direction_ == Direction::Reversed ? setting_.min + setting_.max - position : position;
}

void GeometrySliderRow::showSettingInForce() {
  {
    // Blocking valueChanged keeps the lambda from overwriting an out-of-range setting with the
    // position QSlider clamped it to.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(positionOf(settings_.*setting_.value));
  }
  showSetting();
  // Emitted even though the slider stayed quiet, so listeners such as drawings redraw.
  emit changed();
}

void GeometrySliderRow::showSetting() {
  const int value = settings_.*setting_.value;
  // Tenths: 80 shows as "8.0".
  field_->setText(shown_ == Shown::Tenths ? singleText(0.1 * value) : QString::number(value));
}

}  // namespace pallixui
