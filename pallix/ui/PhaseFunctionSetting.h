#pragma once
// The instrument simulator's phase-function dialog ("Phase FunctionSetting"): the
// water's phase function, chosen from the seven types with its parameters.
//
// "Get  bb/b  &  draw  p.f." checks the parameters, computes bb/b, draws the function in
// the polar plot window and builds the sampling table of the program's medium for the
// types that sample from one (the engine's table preparations, PhaseTables.h). The long
// preparations (Fournier - Forand and the file types) run off the window thread with a
// small busy window instead of a message asking the user to wait. Choosing a type clears
// the plot and bb/b; types 5 and 6 read their file at once ("phaseFunction/petzold.txt",
// or a file the user picks), and the draw action is refused until a file has been read.
// "O K" stores the type, the parameters, the picked file (type 6) and bb/b, and refuses
// to close while bb/b is empty. A field that does not read ends either action silently;
// a parameter the checks refuse ends it with a message. Either action stores nothing
// unless it gets through (the medium and the settings only ever see checked values).
// Every message goes through UserPrompts. The dialog appears at (100, 100) whenever it is
// shown, with the settings in force (showSettings): the type, its parameters, the file of
// types 5 and 6 read again when it is not the one in force, and bb/b when the settings'
// bb/b belongs to the phase function in force (else the field is empty and the function
// must be drawn again), so that "O K" without an edit changes nothing. Its close box
// hides it and changes nothing.

#include <QDialog>
#include <QString>

#include <optional>

#include "pallix/engine/Control.h"
#include "pallix/engine/HomogeneousWater.h"
#include "pallix/engine/PhaseTables.h"
#include "shared/ui/PhaseParameterControls.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QWidget;


namespace pallixui {

class UserPrompts;

class PhaseFunctionSetting : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 234;
  static constexpr int kScreenX = 100;
  static constexpr int kScreenY = 100;

  PhaseFunctionSetting(QWidget* parent, pallix::Control& settings, UserPrompts& prompts,
                       pallix::HomogeneousWater& water);

  // Choosing a type in the list (the same type again too: "Import  from  PF  file" then
  // asks for a file anew).
  void chooseType(int pfType);
  // "Get  bb/b  &  draw  p.f.". The sampling tables of Fournier-Forand, Petzold and a
  // file's table are prepared on a worker thread (PreparationProgress.h): the drawing
  // and bb/b come when it has ended, and the dialog takes no input meanwhile.
  void drawAndPrepare();
  // Whether a preparation started by drawAndPrepare is still going.
  bool isPreparing() const { return preparing_; }
  // "O K".
  void applyAndClose();
  // Fills every control from the settings in force (done at every showing).
  void showSettings();

  sharedui::PolarPlotWindow& plotWindow() const { return *controls_.plot; }
  // The file picked last for "Import  from  PF  file" (empty before one is picked).
  const QString& userFile() const { return userFile_; }
  // How long a preparation runs before the busy window shows [ms].
  void setProgressDelay(int milliseconds) { progressDelayMs_ = milliseconds; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  // Reads the file of type 5 or 6 as a run of that type reads it.
  void readFile(const QString& fileName, int pfType);
  // The seven parameter fields, or nothing at the first that does not read.
  std::optional<pallix::PhaseParameters> readParameters() const;
  // The draw action's checks (forward angle, Junge slope, real index, then the range of
  // g, g1, g2 and the weight); false after the message of the first refusal.
  bool checkParameters(const pallix::PhaseParameters& p);
  void storeParameters(const pallix::PhaseParameters& p);
  void showMessage(const QString& text);
  // The plot, the medium's table and bb/b of a finished preparation.
  void showDrawing(pallix::PhaseFunctionDrawing drawing);

  pallix::Control& settings_;
  UserPrompts& prompts_;
  pallix::HomogeneousWater& water_;
  // The type list, parameter panels and fields, bb/b and the polar plot, as both
  // programs' phase dialogs have them.
  sharedui::PhaseParameterControls controls_;
  QString userFile_;
  // The file read when type 5 or 6 was chosen last (none after a failed read).
  std::optional<pallix::PhaseFileTable> fileTable_;
  // The phase function whose bb/b the settings hold (the initial one at first; then the
  // one last accepted here).
  pallix::Control bbRatioOf_;
  int progressDelayMs_;
  bool preparing_ = false;

  QPushButton* drawButton_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

}  // namespace pallixui
