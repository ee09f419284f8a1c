/*
 * Builds the beta channel's geometry editor on the shared sensor drawing frame. It passes the
 * titles, the beta settings, which sliders run reversed and a factory for the side-view panel,
 * then fills the extra row above the detector's rows with a read-only apparent scattering angle
 * field. The field has no storage of its own and is refreshed from the settings whenever either
 * slant row reports a change.
 */
#include "pallix/ui/BetaSensorDrawingFrame.h"

#include <QGroupBox>
#include <QLineEdit>

#include "pallix/ui/BetaSensorPanel.h"
#include "shared/ui/PlacedControls.h"

namespace pallixui {

using sharedui::placeField;
using sharedui::placeLabel;

BetaSensorDrawingFrame::BetaSensorDrawingFrame(QWidget* parent, pallix::Control& settings, UserPrompts& prompts)
    : SensorDrawingFrame(parent, settings, prompts,
                         {QStringLiteral("beta - sensor  setting"), QStringLiteral("beta  -  sensor"),
                          QStringLiteral("Slant angle"), &kBetaChannel, /*ledCentreReversed=*/true,
                          /*sensorSlantReversed=*/false, /*extraSensorRows=*/1,
                          [&settings](QWidget* frame) { return new BetaSensorPanel(frame, settings); }}) {
  // The row kept free above the detector's four.
  QGroupBox& group = sensorGroup();
  constexpr int kFieldWidth = 46;
  // The field sits 10 pixels in from the group's right edge, and the label runs from x = 10 to 18
  // pixels short of the field.
  const int fieldX = group.width() - kFieldWidth - 10;
  placeLabel(&group, QStringLiteral("Apparent  Scattering  Angle"), {10, kFirstRowY + 3, fieldX - 18, 22});
  apparentAngleField_ = placeField(&group, "apparentAngleField", QString(), {fieldX, kFirstRowY + 3, kFieldWidth, 22});
  apparentAngleField_->setReadOnly(true);
  // Shown once here because the rows only signal after a slant changes, which has not happened
  // yet.
  showApparentAngle();
  // Both rows emit `changed` only after storing the new slant, so showApparentAngle already reads
  // the moved value.
  connect(&ledRow(Slant), &GeometrySliderRow::changed, this, &BetaSensorDrawingFrame::showApparentAngle);
  connect(&sensorRow(Slant), &GeometrySliderRow::changed, this, &BetaSensorDrawingFrame::showApparentAngle);
}

void BetaSensorDrawingFrame::showApparentAngle() {
  // QString::number with its default format, so a whole angle shows without decimals (142, not
  // 142.0).
  apparentAngleField_->setText(QString::number(settings_.betaScatteringAngleDegrees()));
}

}  // namespace pallixui
