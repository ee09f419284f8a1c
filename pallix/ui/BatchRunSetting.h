#pragma once
// The w0 sweep dialog ("Batch run Setting"): the first and last single-scattering albedo
// of a sweep and its step.
//
// Not modal; it appears at (50, 50) whenever it is shown, with the range in force
// (showSettings). "O K" stores `startw0`, `endw0` and
// `intervalw0` in this order, arms the sweep (`isBatchRun`) and closes the dialog; a
// field that does not read ends OK silently there, a value outside its setting's range
// ends it with a message, and the sweep is then not armed (the values stored before that
// field keep their new values). The close box hides the dialog without storing anything.

#include <QDialog>

#include "pallix/engine/Control.h"

class QLineEdit;
class QPushButton;
class QShowEvent;
class QWidget;

namespace pallixui {

class UserPrompts;

class BatchRunSetting : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 183;
  static constexpr int kScreenX = 50;
  static constexpr int kScreenY = 50;

  BatchRunSetting(QWidget* parent, pallix::Control& settings, UserPrompts& prompts);

  // "O K": stores the three values, arms the sweep and closes, unless a field stops it.
  void applyAndClose();
  // Fills the fields from the settings in force (done at every showing).
  void showSettings();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  pallix::Control& settings_;
  UserPrompts& prompts_;

  QLineEdit* startField_ = nullptr;
  QLineEdit* endField_ = nullptr;
  QLineEdit* intervalField_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

}  // namespace pallixui
