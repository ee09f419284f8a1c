#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "pallix/engine/Control.h"
#include "pallix/engine/HomogeneousWater.h"
#include "pallix/engine/RunResults.h"
#include "pallix/engine/RunSettings.h"
#include "pallix/engine/WeightingFunction.h"
#include "pallix/ui/ProgressDialog.h"
#include "shared/ui/ProgramHooks.h"

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace sharedui {
class ImageLoader;
}

namespace pallixui {

class ResultField;
class RunController;
class SweepPlotWindow;
class UserPrompts;

// The instrument simulator's main window "Pallix  Monte  Carlo  simulation": a toolbar of
// seven pictures, the logo, the k field and the a and beta result fields with the channel
// check boxes, and the menus "Process" and "Exit".
//
// It owns the program's settings record and medium, which the dialogs and the geometry
// editors edit; every dialog and editor is created with it and only shown afterwards.
// Each run command checks what it must, then hands a run its own snapshot (the settings,
// the channels, k, the weighting input and a copy of the medium) on a worker thread
// (RunController) and opens a new ProgressDialog; the run reports only through queued
// signals carrying values. Cancel sets the run's stop request; the dialog closes when the
// run has stopped. A cancelled run writes no file and leaves empty the result fields it
// had emptied: a single run empties the fields of its channels as it starts (and shows
// the a result as soon as the a part is done, before the beta part), a sweep the field
// of each channel as that channel's part begins (the a part first); a cancelled k
// run leaves the k field as it was, and a cancelled sweep stays armed with w0 at the value
// of the step it had begun. After a normal end the dialog stays at 100 % until OK. A run
// command while a run is in progress is refused with a message.
//
// The window writes the files of completed runs, complete or not at all, in its file
// folder (the working directory by default): a calibration's "weighting.txt", a sweep's
// "batchResult.txt"; a beta run reads "weighting.txt" from there. The run's console lines
// go to the console streams.
class PallixWin32 : public QMainWindow {
  Q_OBJECT

 public:
  // The toolbar buttons, left to right.
  enum class Tool { Environment, PhaseFunction, ASensor, BetaSensor, Run, BatchRun, Quit };
  // The menu items, top to bottom ("Process", then "Exit"). The settings file and result
  // folder items close "Process", after a separator under "batch run result plot".
  enum class Item {
    Environment,
    PhaseFunction,
    ASensor,
    BetaSensor,
    Run,
    BatchSetting,
    EstimateK,
    BetaCalibration,
    SweepPlot,
    OpenSettings,
    SaveSettings,
    SaveResultFolder,
    Exit,
  };
  static constexpr int kContentWidth = 350;
  static constexpr int kContentHeight = 341;

  explicit PallixWin32(UserPrompts& prompts, QWidget* parent = nullptr);
  ~PallixWin32() override;

  pallix::Control& settings() { return control_; }
  pallix::HomogeneousWater& water() { return homoWater_; }
  // The weighting of the last beta run (the one a run uses when the file does not load).
  const pallix::WeightingFunction& weighting() const { return weighting_; }
  bool isRunning() const;
  // The results of the last completed run, and the settings snapshot it ran with.
  const std::optional<pallix::RunResult>& lastResult() const { return lastResult_; }
  const std::optional<pallix::RunSettings>& lastRunSettings() const { return lastRunSettings_; }

  QToolBar* toolBar() const { return toolBar_; }
  QToolButton* toolButton(Tool tool) const;
  QAction* toolAction(Tool tool) const { return toolActions_[static_cast<int>(tool)]; }
  QAction* menuItem(Item item) const { return items_[static_cast<int>(item)]; }
  QMenu* processMenu() const { return processMenu_; }
  QMenu* exitMenu() const { return exitMenu_; }
  sharedui::ImageLoader* logo() const { return imageLoader_; }
  QLabel* resultHeading() const { return heading_; }
  QLineEdit* kField() const { return kField_; }
  QLabel* kErrorLabel() const { return kError_; }
  ResultField* aField() const { return aField_; }
  ResultField* betaField() const { return betaField_; }
  QCheckBox* aCheckBox() const { return aBox_; }
  QCheckBox* betaCheckBox() const { return betaBox_; }
  // The progress dialog of the latest run (null once it has closed).
  ProgressDialog* progressDialog() const { return dlg_; }
  QDialog* environmentDialog() const { return environment_; }
  QDialog* phaseFunctionDialog() const { return phaseFunction_; }
  QDialog* batchDialog() const { return batch_; }
  QWidget* aSensorEditor() const { return aEditor_; }
  QWidget* betaSensorEditor() const { return betaEditor_; }
  SweepPlotWindow* sweepPlot() const { return sweepPlot_; }

  // Where the run's console lines and warnings go (standard output and error by default).
  void setConsole(std::ostream& out, std::ostream& err);
  // What ends the program after the exit is confirmed (QCoreApplication::exit by default).
  void setExitHandler(std::function<void(int)> exitProcess);
  // Where the seeds of the runs come from (a fresh random seed each run by default).
  void setSeedSource(std::function<std::uint64_t()> seeds);
  // Threads of the runs (0: every core).
  void setRunThreads(int threads);
  // The folder of "weighting.txt" and "batchResult.txt" (the working directory by default).
  void setFileFolder(const std::filesystem::path& folder) { fileFolder_ = folder; }
  std::filesystem::path weightingFile() const;
  std::filesystem::path batchResultFile() const;

 public slots:
  void showEnvironment();
  void showPhaseFunction();
  void showASensor();
  void showBetaSensor();
  void showBatchSetting();
  void showSweepPlot();
  // "RUN" and the "Run Monte Carlo" button.
  void runMonteCarlo();
  // The "Batch Run" button.
  void batchRun();
  // "estimate k (no medium)".
  void estimateK();
  // "Beta calibration (Large diffuser)".
  void calibrateBeta();
  // "Open settings...": the settings file form `pallix --settings` reads, in place of the
  // settings record (the run flags stay off: the window's commands choose the run).
  void openSettings();
  // "Save settings...": the settings file `pallix --write-settings` writes.
  void saveSettings();
  // "Save result folder...": what `pallix <command> --out DIR` writes for the last run.
  void saveResultFolder();
  // "Exit", the "Quit" button and the close box: the exit question.
  void exitProgram();

 signals:
  // A run has ended: completed, stopped or failed (after the window has shown it).
  void runEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildContent();
  void buildMenus();
  bool refuseWhileRunning();
  // The checks of RUN; true when a run may start.
  bool checkChannelsAndK();
  // Checks the run the settings' flags choose and starts it with a new progress dialog.
  void launch();
  void message(const QString& text);

  void onProgress(int value);
  void onAChannelDone(const pallix::AChannelResult& a);
  void onFinished(const pallix::RunResult& result);
  void onStopped();
  void onFailed(const QString& reason, bool refused);
  void onMessage(const QString& text);
  void onWarning(const QString& text);
  void showK(const pallix::KResult& k);
  void showSingle(const pallix::SingleRunResult& single);
  void adoptSweep(const pallix::SweepResult& sweep);
  // Runs `write`; a failure is said on the console and in a message. True when it wrote.
  bool writeFile(const std::function<void()>& write, const QString& what);
  void closeProgress();

  UserPrompts& prompts_;
  pallix::Control control_;
  pallix::HomogeneousWater homoWater_;
  pallix::WeightingFunction weighting_;
  std::optional<pallix::RunResult> lastResult_;
  std::optional<pallix::RunSettings> lastRunSettings_;
  std::optional<pallix::RunSettings> running_;  // the snapshot of the run in progress
  std::int64_t sweepStepsDone_ = 0;              // steps of the sweep in progress that completed
  std::string runningWeightingTable_;           // the weighting table the run in progress read
  std::string lastWeightingTable_;              // the one the last completed run read
  std::chrono::system_clock::time_point runningStarted_, lastStarted_;
  double lastElapsedSeconds_ = 0.0;
  std::vector<std::string> runningWarnings_, lastWarnings_;
  sharedui::ProgramHooks hooks_;
  std::filesystem::path fileFolder_ = ".";
  bool quitting_ = false;

  QToolBar* toolBar_ = nullptr;
  QAction* toolActions_[7] = {};
  QAction* items_[13] = {};
  QMenu* processMenu_ = nullptr;
  QMenu* exitMenu_ = nullptr;
  sharedui::ImageLoader* imageLoader_ = nullptr;
  QLabel* heading_ = nullptr;
  QLineEdit* kField_ = nullptr;
  QLabel* kError_ = nullptr;
  ResultField* aField_ = nullptr;
  ResultField* betaField_ = nullptr;
  QCheckBox* aBox_ = nullptr;
  QCheckBox* betaBox_ = nullptr;
  QDialog* environment_ = nullptr;
  QDialog* phaseFunction_ = nullptr;
  QDialog* batch_ = nullptr;
  QWidget* aEditor_ = nullptr;
  QWidget* betaEditor_ = nullptr;
  SweepPlotWindow* sweepPlot_ = nullptr;
  QPointer<ProgressDialog> dlg_;
  RunController* runner_ = nullptr;
};

}  // namespace pallixui
