#pragma once
// The phase-function settings dialog behind the main window's "Phase  function" button.
//
// The user chooses the particle phase function and its parameters, previews the
// water-plus-particle phase function a run would use as a polar plot ("Finish  PF
// setting"), reads off its backscattering ratio bb/b and the angles that enclose 10 to
// 50 % of the scattering, chooses the forward truncation, and saves the preview's table
// ("save SPF" writes "SPF.txt"). The preview is built by the engine's own preview
// (orvel/engine/PhasePreview.h), the same as `orvel phase`; the run builds its phase
// function from the settings.
//
// The bb/b field marks a finished setting: choosing a type empties it, "Finish  PF
// setting" fills it, and "O K" refuses to close while it is empty. A file picked for
// "Import  from  PF  file" reaches the run through the setting `userPFfile`: as a bare
// name when it is the file of that name the run finds in the "phaseFunction" folder,
// else as its full path.
//
// Every showing starts from the settings in force (showSettings): the type, the
// parameters, the truncation and its cut ratio, the display interval, and bb/b when the
// settings' bb/b belongs to the phase function in force (else the field is empty and the
// function must be finished again), so that "O K" without an edit changes nothing.

#include <QDialog>
#include <QString>

#include <memory>
#include <string>

#include "orvel/engine/Control.h"
#include "orvel/phase/DualPhaseFunction.h"
#include "shared/ui/PhaseParameterControls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;


namespace orvelui {

class UserPrompts;

class PhaseFunctionSettingDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 400;

  PhaseFunctionSettingDialog(QWidget* parent, orvel::Control& settings, UserPrompts& prompts);

  // Choosing a type in the list (also the same type again: "Import  from  PF  file"
  // then asks for a file anew).
  void chooseType(int pfType);
  // "Finish  PF setting": builds the preview, shows it and its numbers.
  void finishSetting();
  // "save SPF": writes the preview's table to "SPF.txt" in the working directory.
  void saveSPF();
  // "O K": writes the settings and closes the dialog and the plot, unless bb/b is empty.
  void applyAndClose();
  // Fills every control from the settings in force (done at every showing).
  void showSettings();

  sharedui::PolarPlotWindow& plotWindow() const { return *controls_.plot; }
  // The last successful preview (none before the first "Finish  PF setting").
  const DualPhaseFunction* preview() const { return preview_.get(); }
  // The file picked for "Import  from  PF  file" (empty before one is picked).
  const QString& userFile() const { return userFile_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void connectControls();
  // Reads the file of type 5 or 6 (named as the setting `userPFfile` names it) the way
  // the run reads it; false, after the warning naming `shownName`, when it cannot be used.
  bool readPhaseFunctionFile(int pfType, const std::string& fileName, const QString& shownName);
  // Copies the parameter fields, the truncation box and the cut ratio into the
  // settings; false at the first field that is not a number (or out of its range).
  bool copyParameters();

  orvel::Control& settings_;
  UserPrompts& prompts_;
  // The type list, parameter panels and fields, bb/b and the polar plot, as both
  // programs' phase dialogs have them.
  sharedui::PhaseParameterControls controls_;
  std::shared_ptr<const DualPhaseFunction> preview_;
  QString userFile_;
  // The phase function whose bb/b the settings hold (the initial one at first; then the
  // one last accepted here).
  orvel::Control bbRatioOf_;

  QCheckBox* waterBox_ = nullptr;
  QComboBox* intervalChoice_ = nullptr;
  QLineEdit* percentFields_[5] = {};
  QPushButton* finishButton_ = nullptr;
  QCheckBox* truncationBox_ = nullptr;
  QComboBox* cutRatioChoice_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

}  // namespace orvelui
