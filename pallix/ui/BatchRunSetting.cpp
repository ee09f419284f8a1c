/*
 * A non-modal dialog that edits the w0 sweep range (start, end, interval) in the shared Control.
 * Each show made by the program fills the three fields from the settings and moves the dialog to a
 * fixed screen position. OK stores the fields in order, stopping at the first refused one and
 * leaving the dialog open; once all three are stored it marks the settings as a batch run and
 * accepts.
 */
#include "pallix/ui/BatchRunSetting.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "pallix/ui/DialogFields.h"
#include "pallix/ui/UserPrompts.h"
#include "shared/ui/FieldText.h"
#include "shared/ui/PlacedControls.h"

namespace pallixui {

using namespace sharedui;

namespace {

const QString kTitle = QStringLiteral("Batch run Setting");

const SettingField kStart{"startw0", QStringLiteral("Starting w0 :")};
const SettingField kEnd{"endw0", QStringLiteral("Ending w0 :")};
const SettingField kInterval{"intervalw0", QStringLiteral("Interval :")};

constexpr int kGroupX = 8;
constexpr int kGroupWidth = BatchRunSetting::kWidth - 2 * kGroupX;
constexpr int kFieldX = 150;
constexpr int kRowHeight = 21;
constexpr int kStep = 26;

}  // namespace

BatchRunSetting::BatchRunSetting(QWidget* parent, pallix::Control& settings, UserPrompts& prompts)
    : QDialog(parent), settings_(settings), prompts_(prompts) {
  setUpSettingsDialog(*this, kTitle, kWidth, kHeight);
  setModal(false);  // unlike the other settings dialogs

  QGroupBox* range = placeGroup(this, "rangeGroup", QStringLiteral("w0 ( = b/c )  range"),
                                {kGroupX, 8, kGroupWidth, 24 + 3 * kStep + 4});
  QLineEdit** fields[] = {&startField_, &endField_, &intervalField_};
  const SettingField* rows[] = {&kStart, &kEnd, &kInterval};
  const char* names[] = {"startField", "endField", "intervalField"};
  // Placeholder texts, replaced by showSettings on each show.
  const char* texts[] = {"0.1", "0.9", "0.1"};
  for (int i = 0; i < 3; ++i) {
    const int y = 24 + i * kStep;
    placeLabel(range, rows[i]->label, {12, y, kFieldX - 16, kRowHeight});
    *fields[i] = placeField(range, names[i], texts[i], {kFieldX, y, kGroupWidth - kFieldX - 12, kRowHeight});
  }
  okButton_ = placeButton(this, "okButton", QStringLiteral("O K"), {(kWidth - 100) / 2, kHeight - 40, 100, 28});
  connect(okButton_, &QPushButton::clicked, this, &BatchRunSetting::applyAndClose);
}

void BatchRunSetting::showEvent(QShowEvent* event) {
  // Spontaneous show events, sent by the window system, such as when a minimised window is
  // restored, leave the fields as edited; only shows made by the program reload the settings.
  if (!event->spontaneous()) {
    showSettings();
    move(kScreenX, kScreenY);
  }
  QDialog::showEvent(event);
}

void BatchRunSetting::showSettings() {
  startField_->setText(doubleText(settings_.startw0));
  endField_->setText(doubleText(settings_.endw0));
  intervalField_->setText(doubleText(settings_.intervalw0));
}

void BatchRunSetting::applyAndClose() {
  pallix::Control& k = settings_;
  // The stores short-circuit: when the end value is refused, the start value is already stored and
  // stays changed.
  if (!storeSetting(k.startw0, kStart, startField_->text(), prompts_, this, kTitle) ||
      !storeSetting(k.endw0, kEnd, endField_->text(), prompts_, this, kTitle) ||
      !storeSetting(k.intervalw0, kInterval, intervalField_->text(), prompts_, this, kTitle)) {
    return;
  }
  // Set only after all three values are stored.
  k.isBatchRun = true;
  accept();
}

}  // namespace pallixui
