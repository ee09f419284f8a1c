#pragma once

#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "orvel/engine/Control.h"
#include "orvel/engine/RangeSearch.h"
#include "orvel/engine/VisibilityResults.h"
#include "shared/ui/ProgramHooks.h"

class QLineEdit;
class QPushButton;
class QDialog;
class QToolButton;

namespace sharedui {
class ImageLoader;
}

namespace orvelui {

class Debugging;
class ImageWindow;
class RadianceGraphFrame;
class RangeController;
class RangePrecisionDialog;
class RunController;
class UserPrompts;
class VisibilityGraphFrame;

// The main window "O r v e l": the logo, the column of commands and the message field.
// It owns the program's settings record, which the dialogs edit; every dialog and
// graph window is created with it and only shown and hidden afterwards.
//
// "Run  MC" hands a copy of the settings to a run on a worker thread (RunController)
// and disables every command until the run ends, while the message field shows its
// progress (its bar of letters, then the percentage done and the time left as the
// command line's bar gives them); Escape or the stop control beside the message field stops it, keeping the
// previous results. The results of the last finished run feed "Visualization" and
// "Save"; the run's tables and report go to the console.
//
// The "Settings  &  results" menu above the commands reads a settings file ("Open
// settings...", the form `orvel run --settings` reads and --write-settings and "Save
// batch run" write), saves one ("Save settings..."), and saves the last run as a result
// folder ("Save result folder...", what `orvel run --out` writes, through the same
// writer), which `orvel run --from-run FOLDER/run.json` repeats byte for byte. Its
// "Camera image..." opens the Image window (ImageWindow.h), whose runs take the settings
// in force. Its "Visibility range..." measures the visibility range where it lies with
// the settings in force (RangeSearch.h, to a relative standard error of 1 %), on a
// worker thread as a run is (RangeController), the message field showing each round's
// error against the target: the range goes to the completion notice, the console (as
// `orvel range` prints it) and the "Visibility" graph, which then shows C_back of the
// sensors the search placed with the range marked.
class Orvel : public QWidget {
  Q_OBJECT

 public:
  enum class Command {
    Environment,
    PhaseFunction,
    SensorTarget,
    SaveBatch,
    Test,
    Run,
    Visualization,
    Save,
    Quit,
  };
  static constexpr int kClientWidth = 428;
  static constexpr int kClientHeight = 400;

  explicit Orvel(UserPrompts& prompts, QWidget* parent = nullptr);
  ~Orvel() override;

  orvel::Control& settings() { return control_; }
  const std::optional<orvel::VisibilityResults>& lastResults() const { return lastResults_; }
  // The last finished search of "Visibility range...".
  const std::optional<orvel::RangeResult>& lastRange() const { return lastRange_; }
  bool isRunning() const;
  QString message() const;

  QPushButton* button(Command command) const;
  QToolButton* stopControl() const { return stopButton_; }
  // The "Settings  &  results" menu button and its three items.
  QToolButton* filesButton() const { return filesButton_; }
  sharedui::ImageLoader* logo() const { return imageLoader_; }
  QDialog* environmentDialog() const { return esd_; }
  QDialog* phaseFunctionDialog() const { return pfsd_; }
  QDialog* targetSensorDialog() const { return tssd_; }
  Debugging* debugging() const { return debugging_; }
  RadianceGraphFrame* radianceGraph() const { return rgf_; }
  VisibilityGraphFrame* visibilityGraph() const { return vgf_; }
  ImageWindow* imageWindow() const { return imageWindow_; }

  // Where the tables and reports of the runs go (standard output and error by default).
  void setConsole(std::ostream& out, std::ostream& err);
  // What ends the program after the exit is confirmed (QCoreApplication::exit by default).
  void setExitHandler(std::function<void(int)> exitProcess);
  // Where the seeds of the runs come from (a fresh random seed each run by default).
  void setSeedSource(std::function<std::uint64_t()> seeds);
  // Threads of the runs (0: every core).
  void setRunThreads(int threads);
  // The limits of "Visibility range..." (a relative standard error of 1 % by default).
  void setRangeLimits(const orvel::RangeLimits& limits) { rangeLimits_ = limits; }
  const orvel::RangeLimits& rangeLimits() const { return rangeLimits_; }
  RangePrecisionDialog* rangePrecisionDialog() const { return rangePrecision_; }

 public slots:
  void showEnvironment();
  void showPhaseFunction();
  void showSensorTarget();
  void showTest();
  void runMonteCarlo();
  void visualize();
  void save();
  void saveBatch();
  // "Open settings...": the settings file read on top of the initial settings, as the
  // command line reads it; a file that cannot be used is shown and changes nothing.
  void openSettings();
  // "Save result folder...": the last run's tables, results.nc and run.json.
  void saveResultFolder();
  // "Camera image...": the Image window, which runs the camera's view of the target.
  void showImage();
  // "Visibility range...": the search with the settings in force.
  void findRange();
  // "Range precision...": the relative standard error "Visibility range..." searches to.
  void showRangePrecision();
  void quit();
  void stopRun();

 signals:
  // A run has ended: finished, stopped or failed (after the window has shown it).
  void runEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setRunning(bool running);
  void onStarted();
  void onProgress(int done, int total);
  void onFinished(const orvel::VisibilityResults& results);
  void onStopped();
  void onFailed(const QString& reason);
  void onRangeFinished(const orvel::RangeResult& result);
  void showRange(const orvel::RangeResult& result);

  UserPrompts& prompts_;
  orvel::Control control_;
  std::optional<orvel::VisibilityResults> lastResults_;
  std::optional<orvel::RangeResult> lastRange_;
  orvel::RangeLimits rangeLimits_;
  RangePrecisionDialog* rangePrecision_ = nullptr;
  // What the run record of the last run keeps besides its results.
  std::vector<std::string> runWarnings_;
  std::vector<std::string> lastWarnings_;
  std::chrono::system_clock::time_point runStarted_;
  std::chrono::steady_clock::time_point runStartedSteady_;
  std::chrono::system_clock::time_point lastStarted_;
  double lastElapsedSeconds_ = 0.0;
  sharedui::ProgramHooks hooks_;
  bool quitting_ = false;

  sharedui::ImageLoader* imageLoader_;
  QPushButton* buttons_[9];
  QLineEdit* messageTextField_;
  QToolButton* stopButton_;
  QToolButton* filesButton_;
  QDialog* esd_;
  QDialog* pfsd_;
  QDialog* tssd_;
  Debugging* debugging_;
  VisibilityGraphFrame* vgf_;
  RadianceGraphFrame* rgf_;
  RunController* runner_;
  RangeController* ranger_;
  ImageWindow* imageWindow_;
};

}  // namespace orvelui
