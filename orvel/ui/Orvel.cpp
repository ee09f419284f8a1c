/*
 * Main window of the program, with a fixed size. It holds a column of command buttons shaded from
 * pale to dark, a read-only message field with a stop control at its end, and a menu of file and
 * search commands with keyboard shortcuts. It owns the setting dialogs and the image window, which
 * work on the shared control_, and also the graph frames. A RunController runs the Monte Carlo
 * computation and a RangeController searches for the visibility range, and both report back
 * through queued signals. A finished run's results, start time, elapsed time and warnings are
 * kept, so visualize, save and saveResultFolder work on the last finished run until the next one
 * finishes. Console output goes to the streams given to setConsole, and seeds come from
 * setSeedSource.
 */
#include "orvel/ui/Orvel.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QKeyEvent>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <ostream>
#include <string>

#include "common/ResultFolder.h"
#include "common/RunProgress.h"
#include "common/RunRecord.h"
#include "orvel/RunFolder.h"
#include "orvel/SavedReport.h"
#include "orvel/engine/BatchFile.h"
#include "orvel/engine/RangeReport.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/engine/ResultSummary.h"
#include "orvel/engine/VisibilityRange.h"
#include "orvel/engine/VisibilityRun.h"
#include "orvel/ui/Debugging.h"
#include "orvel/ui/ImageWindow.h"
#include "orvel/ui/EnvironmentSettingDialog.h"
#include "orvel/ui/MCdoneDialog.h"
#include "orvel/ui/PhaseFunctionSettingDialog.h"
#include "orvel/ui/QuitDialog.h"
#include "orvel/ui/RadianceGraphFrame.h"
#include "orvel/ui/ProgressBarLetters.h"
#include "orvel/ui/RangeController.h"
#include "orvel/ui/RangePrecisionDialog.h"
#include "orvel/ui/RunController.h"
#include "orvel/ui/TargetSensorSettingDialog.h"
#include "orvel/ui/UserPrompts.h"
#include "orvel/ui/VisibilityGraphFrame.h"
#include "shared/TextFile.h"
#include "shared/ui/ImageLoader.h"
#include "shared/ui/PictureFile.h"
#include "shared/ui/Look.h"

namespace orvelui {

using sharedui::paintLightGrey;

namespace {

constexpr int kButtonX = 252;
constexpr int kButtonWidth = 160;
constexpr int kGap = 6;
constexpr int kMessageX = 16;
constexpr int kMessageY = 360;
constexpr int kMessageWidth = 394;
constexpr int kMessageHeight = 24;
// While a run goes, the message field loses this width at its right end and the stop control takes
// that place.
constexpr int kStopWidth = 26;

// Second line of the warning shown when a command needs results and none exist yet.
const QString kNoResultsLine2 = QStringLiteral("Click  [Run  MC]  first.");

// The button colours, from very pale blue at the top to almost black at the bottom.
QString buttonStyle(double t) {
  const QColor top(232, 242, 255);
  const QColor bottom(18, 22, 30);
  const auto mix = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
  const QColor background(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                          mix(top.blue(), bottom.blue()));
  const bool dark = background.lightnessF() < 0.5;
  const QColor text = dark ? QColor(250, 250, 250) : QColor(10, 20, 60);
  const QColor border = dark ? background.lighter(180) : background.darker(150);
  const QColor pressed = dark ? background.lighter(160) : background.darker(115);
  // Disabled labels fade towards the background.
  const QColor disabledText(static_cast<int>(0.65 * background.red() + 0.35 * text.red()),
                            static_cast<int>(0.65 * background.green() + 0.35 * text.green()),
                            static_cast<int>(0.65 * background.blue() + 0.35 * text.blue()));
  return QStringLiteral(
             "QPushButton { background-color: %1; color: %2; font-weight: bold; border: 1px solid %3;"
             " border-radius: 3px; }"
             "QPushButton:pressed { background-color: %4; }"
             "QPushButton:focus { border: 2px solid %3; }"
             "QPushButton:disabled { color: %5; }")
      .arg(background.name(), text.name(), border.name(), pressed.name(), disabledText.name());
}

QString dataFile(const char* name) { return sharedui::pictureFile(name, "OrvelWin"); }

// The visibility range line of the completion notice: empty when the run traced no
// target-viewing and background arrays to tell it from.
QString rangeNotice(const orvel::VisibilityResults& results) {
  // Both the target-viewing and the background arrays must have sensors; otherwise the notice gets
  // an empty range text and MCdoneDialog leaves that label out.
  const bool traced = !results.sensors[static_cast<std::size_t>(orvel::SensorArrayId::kRadTarget)].empty() &&
                      !results.sensors[static_cast<std::size_t>(orvel::SensorArrayId::kRadBackGround)].empty();
  if (!traced) return {};
  const std::string text = orvel::visibilityRangeText(orvel::visibilityRange(results));
  return QString::fromUtf8(text.c_str()).replace(0, 1, QStringLiteral("V"));
}

}  // namespace

Orvel::Orvel(UserPrompts& prompts, QWidget* parent)
    : QWidget(parent),
      prompts_(prompts) {
  setWindowTitle(QStringLiteral("O r v e l"));
  setFixedSize(kClientWidth, kClientHeight);
  paintLightGrey(this);
  setWindowIcon(QIcon(dataFile("orvelwin.png")));

  imageLoader_ = new sharedui::ImageLoader(this);
  imageLoader_->setObjectName(QStringLiteral("imageLoader"));
  imageLoader_->setGeometry(16, 24, 228, 316);
  imageLoader_->setImage(dataFile("varno.gif"));

  struct ButtonPlace {
    Command command;
    const char* label;
    int height;
  };
  // The order here is the top-to-bottom order of the column, and buttons_ is indexed by each
  // entry's Command value.
  const ButtonPlace column[] = {
      {Command::Environment, "Environment", 40},
      {Command::PhaseFunction, "Phase  function", 40},
      {Command::SensorTarget, "Sensor  &&  Target", 40},  // "&&" shows one "&"
      {Command::SaveBatch, "Save  batch  run", 32},
      {Command::Test, "Test", 20},
      {Command::Run, "Run  MC", 20},
      {Command::Visualization, "Visualization", 32},
      {Command::Save, "Save", 32},
      {Command::Quit, "Quit", 32},
  };
  // row counts rows, not buttons. Test and Run MC share row 4 and so share one shade, which makes
  // eight rows for nine buttons: Environment gets t = 0 and Quit gets t = 7/7 = 1.
  int y = 24;
  int row = 0;
  constexpr int kRows = 8;
  for (const ButtonPlace& place : column) {
    auto* button = new QPushButton(QString::fromUtf8(place.label), this);
    button->setStyleSheet(buttonStyle(static_cast<double>(row) / (kRows - 1)));
    buttons_[static_cast<int>(place.command)] = button;
    if (place.command == Command::Test) {
      // Test is 96 wide and Run MC is 64 wide, which together fill kButtonWidth (160); only the
      // Run MC entry moves y down.
      button->setGeometry(kButtonX, y, 96, place.height);
      continue;  // "Run  MC" shares the row
    }
    if (place.command == Command::Run) {
      button->setGeometry(kButtonX + 96, y, 64, place.height);
    } else {
      button->setGeometry(kButtonX, y, kButtonWidth, place.height);
    }
    y += place.height + kGap;
    ++row;
  }

  messageTextField_ = new QLineEdit(this);
  messageTextField_->setObjectName(QStringLiteral("messageTextField"));
  messageTextField_->setReadOnly(true);
  // The field never takes keyboard focus, so keys such as Escape stay with the window.
  messageTextField_->setFocusPolicy(Qt::NoFocus);
  messageTextField_->setGeometry(kMessageX, kMessageY, kMessageWidth, kMessageHeight);
  messageTextField_->setStyleSheet(QStringLiteral("QLineEdit { color: blue; background: white; }"));

  stopButton_ = new QToolButton(this);
  stopButton_->setText(QStringLiteral("■"));
  stopButton_->setToolTip(QStringLiteral("Stop the run (Esc)"));
  // The stop control covers the right end of the field and stays hidden until setRunning(true).
  stopButton_->setGeometry(kMessageX + kMessageWidth - kStopWidth, kMessageY, kStopWidth, kMessageHeight);
  stopButton_->setStyleSheet(QStringLiteral("QToolButton { color: #b00000; font-weight: bold; }"));
  stopButton_->hide();
  connect(stopButton_, &QToolButton::clicked, this, &Orvel::stopRun);

  // Settings files and result folders, in a menu above the commands.
  filesButton_ = new QToolButton(this);
  filesButton_->setObjectName(QStringLiteral("filesButton"));
  filesButton_->setText(QStringLiteral("Settings  &&  results"));
  filesButton_->setPopupMode(QToolButton::InstantPopup);
  filesButton_->setGeometry(kButtonX, 2, kButtonWidth, 20);
  auto* files = new QMenu(filesButton_);
  const auto addFileItem = [this, files](const char* text, QKeySequence key, void (Orvel::*slot)()) {
    QAction* action = files->addAction(QString::fromUtf8(text), this, slot);
    action->setShortcut(key);
    // A shortcut only works once its action is on a widget in the window, so it is added to the
    // window as well as the menu, and setRunning disables it through actions().
    addAction(action);  // the key works while the menu is closed
  };
  addFileItem("Open settings...", QKeySequence(Qt::CTRL | Qt::Key_O), &Orvel::openSettings);
  // Ctrl+S runs the same saveBatch as the "Save  batch  run" button.
  addFileItem("Save settings...", QKeySequence(Qt::CTRL | Qt::Key_S), &Orvel::saveBatch);
  addFileItem("Save result folder...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &Orvel::saveResultFolder);
  addFileItem("Camera image...", QKeySequence(Qt::CTRL | Qt::Key_I), &Orvel::showImage);
  addFileItem("Visibility range...", QKeySequence(Qt::CTRL | Qt::Key_R), &Orvel::findRange);
  addFileItem("Range precision...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), &Orvel::showRangePrecision);
  filesButton_->setMenu(files);

  esd_ = new EnvironmentSettingDialog(this, control_, prompts_);
  pfsd_ = new PhaseFunctionSettingDialog(this, control_, prompts_);
  tssd_ = new TargetSensorSettingDialog(this, control_, prompts_);
  debugging_ = new Debugging(this, control_);
  vgf_ = new VisibilityGraphFrame(this, prompts_);
  rgf_ = new RadianceGraphFrame(this, prompts_);
  // ImageWindow keeps a reference to control_, so settings replaced by openSettings show up in its
  // next plan line.
  imageWindow_ = new ImageWindow(this, control_, prompts_);

  runner_ = new RunController(this);
  connect(runner_, &RunController::started, this, &Orvel::onStarted, Qt::QueuedConnection);
  connect(runner_, &RunController::progress, this, &Orvel::onProgress, Qt::QueuedConnection);
  connect(runner_, &RunController::finished, this, &Orvel::onFinished, Qt::QueuedConnection);
  connect(runner_, &RunController::stopped, this, &Orvel::onStopped, Qt::QueuedConnection);
  connect(runner_, &RunController::failed, this, &Orvel::onFailed, Qt::QueuedConnection);
  // Warnings collect over one run: runMonteCarlo clears them and onFinished copies them into
  // lastWarnings_.
  connect(
      runner_, &RunController::warned, this, [this](const QString& line) { runWarnings_.push_back(line.toStdString()); },
      Qt::QueuedConnection);

  ranger_ = new RangeController(this);
  rangePrecision_ = new RangePrecisionDialog(this);
  // The precision changes only when the dialog is accepted; showRangePrecision preloads the
  // current value each time.
  connect(rangePrecision_, &QDialog::accepted, this,
          [this] { rangeLimits_.precision = rangePrecision_->precision(); });
  // The range search shares onStarted, onStopped and onFailed with the Monte Carlo run, so both
  // report in the same words; its rounds replace the message text one line at a time.
  connect(ranger_, &RangeController::started, this, &Orvel::onStarted, Qt::QueuedConnection);
  connect(
      ranger_, &RangeController::round, this, [this](const QString& line) { messageTextField_->setText(line); },
      Qt::QueuedConnection);
  connect(ranger_, &RangeController::finished, this, &Orvel::onRangeFinished, Qt::QueuedConnection);
  connect(ranger_, &RangeController::stopped, this, &Orvel::onStopped, Qt::QueuedConnection);
  connect(ranger_, &RangeController::failed, this, &Orvel::onFailed, Qt::QueuedConnection);

  const auto on = [this](Command command, void (Orvel::*slot)()) {
    connect(button(command), &QPushButton::clicked, this, slot);
  };
  on(Command::Environment, &Orvel::showEnvironment);
  on(Command::PhaseFunction, &Orvel::showPhaseFunction);
  on(Command::SensorTarget, &Orvel::showSensorTarget);
  on(Command::SaveBatch, &Orvel::saveBatch);
  on(Command::Test, &Orvel::showTest);
  on(Command::Run, &Orvel::runMonteCarlo);
  on(Command::Visualization, &Orvel::visualize);
  on(Command::Save, &Orvel::save);
  on(Command::Quit, &Orvel::quit);
}

Orvel::~Orvel() = default;  // the run controller, a child, stops and joins its run

// Either controller running counts as running, so no command starts a second computation of either
// kind.
bool Orvel::isRunning() const { return runner_->isRunning() || ranger_->isRunning(); }

QString Orvel::message() const { return messageTextField_->text(); }

QPushButton* Orvel::button(Command command) const { return buttons_[static_cast<int>(command)]; }

void Orvel::setConsole(std::ostream& out, std::ostream& err) {
  hooks_.out = &out;
  hooks_.err = &err;
  runner_->setConsole(out, err);
  // The range controller is given only the error stream; its report goes to the out stream in
  // onRangeFinished.
  ranger_->setConsole(err);
}

void Orvel::setExitHandler(std::function<void(int)> exitProcess) { hooks_.exitProcess = std::move(exitProcess); }

void Orvel::setSeedSource(std::function<std::uint64_t()> seeds) {
  hooks_.seeds = std::move(seeds);
  // The image window's seed source calls hooks_.seeds at each draw through this window, so both
  // windows draw from the same source.
  imageWindow_->setSeedSource([this] { return hooks_.seeds(); });
}

// The Monte Carlo run, the range search and the image window all take the same thread count.
void Orvel::setRunThreads(int threads) {
  runner_->setThreads(threads);
  ranger_->setThreads(threads);
  imageWindow_->setRunThreads(threads);
}

void Orvel::showImage() {
  imageWindow_->show();
  imageWindow_->raise();
  imageWindow_->activateWindow();
}

void Orvel::showEnvironment() { esd_->open(); }
void Orvel::showPhaseFunction() { pfsd_->open(); }
void Orvel::showSensorTarget() { tssd_->open(); }

void Orvel::showTest() {
  debugging_->show();
  debugging_->raise();
  debugging_->activateWindow();
}

void Orvel::setRunning(bool running) {
  // All buttons, the files menu and the shortcut actions are disabled while a run goes; closing
  // the window still reaches quit through closeEvent.
  for (QPushButton* b : buttons_) b->setEnabled(!running);
  filesButton_->setEnabled(!running);
  for (QAction* action : actions()) action->setEnabled(!running);
  messageTextField_->setGeometry(kMessageX, kMessageY, kMessageWidth - (running ? kStopWidth : 0), kMessageHeight);
  stopButton_->setVisible(running);
  stopButton_->setEnabled(running);
}

void Orvel::runMonteCarlo() {
  if (isRunning()) return;
  runWarnings_.clear();
  // The wall clock start goes into the result folder's record, and the steady clock measures
  // elapsed time for progress and the record.
  runStarted_ = std::chrono::system_clock::now();
  runStartedSteady_ = std::chrono::steady_clock::now();
  // If start refuses, the window stays idle; the warnings have been cleared anyway.
  if (!runner_->start(control_, hooks_.seeds())) return;
  setRunning(true);
}

void Orvel::stopRun() {
  if (!isRunning()) return;
  stopButton_->setEnabled(false);
  // Both controllers are asked to stop, since isRunning does not say which one runs.
  runner_->requestStop();
  ranger_->requestStop();
}

void Orvel::findRange() {
  if (isRunning()) return;
  // A range search sets only the steady start, so runStarted_, lastResults_ and the result folder
  // still belong to the last Monte Carlo run.
  runStartedSteady_ = std::chrono::steady_clock::now();
  if (!ranger_->start(control_, hooks_.seeds(), rangeLimits_)) return;
  setRunning(true);
}

void Orvel::showRangePrecision() {
  rangePrecision_->setPrecision(rangeLimits_.precision);
  rangePrecision_->open();
}

void Orvel::onRangeFinished(const orvel::RangeResult& result) {
  lastRange_ = result;
  std::ostream& out = *hooks_.out;
  for (const std::string& line : orvel::rangeReportLines(result)) out << line << '\n';
  out.flush();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStartedSteady_).count();
  // The cast drops the fraction: 12.9 seconds shows as "12 sec.".
  messageTextField_->setText(QStringLiteral("Visibility range done in %1 sec.").arg(static_cast<long long>(seconds)));
  setRunning(false);
  showRange(result);
  // The notice has no caution, and its range text is rangeLine with its first character replaced
  // by "V".
  auto* done = new MCdoneDialog(this, QString(), QString::fromStdString(orvel::rangeLine(result)).replace(0, 1, QStringLiteral("V")));
  done->setAttribute(Qt::WA_DeleteOnClose);
  done->show();
  emit runEnded();
}

void Orvel::showRange(const orvel::RangeResult& result) {
  // C_back of the sensors the search placed, with the range marked.
  std::vector<double> distances;
  std::vector<Estimate> cBack;
  for (const orvel::RangeSensor& sensor : result.sensors) {
    distances.push_back(sensor.r);
    cBack.push_back(sensor.cBack);
  }
  // The axis reaches the farthest sensor (the sensors are not evenly spaced).
  const double farthest = distances.empty() ? 1.0 : distances.back();
  vgf_->show();
  vgf_->draw(distances, cBack, {}, 1.0, farthest / static_cast<double>(std::max<std::size_t>(distances.size(), 1)));
  vgf_->setContrastThreshold(result.threshold);
  // The search result is copied into a VisibilityRange so the mark is made by the same rangeMarkOf
  // that visualize uses.
  orvel::VisibilityRange range;
  range.determined = result.determined;
  range.threshold = result.threshold;
  range.opticalDepth = result.opticalDepth;
  range.metres = result.metres;
  vgf_->setRangeMark(rangeMarkOf(range));
}

void Orvel::onStarted() { messageTextField_->setText(QStringLiteral("Computing...   Please wait.")); }

void Orvel::onProgress(int done, int total) {
  // The letters of the bar, then the percentage and time left as the command line's bar
  // gives them (the field shows the end of its text).
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStartedSteady_).count();
  // progressBarLetters(done, total) gives the number of 'l' letters in the bar; the status text
  // from cli::RunProgress follows two spaces after it.
  messageTextField_->setText(QString(progressBarLetters(done, total), QLatin1Char('l')) +
                             QStringLiteral("  ") + QString::fromStdString(cli::RunProgress::statusText(done, total, elapsed)));
}

void Orvel::onFinished(const orvel::VisibilityResults& results) {
  lastResults_ = results;
  lastStarted_ = runStarted_;
  // This elapsed time, measured by the window, goes into the result folder's record; the message
  // uses the results' own elapsedSeconds.
  lastElapsedSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStartedSteady_).count();
  lastWarnings_ = runWarnings_;
  // The kept warnings are the run's warned lines followed by the unreliableResults lines.
  for (std::string& line : orvel::unreliableResults(results)) lastWarnings_.push_back(std::move(line));
  std::ostream& out = *hooks_.out;
  for (const std::string& line : orvel::runConsoleLines(results)) out << line << '\n';
  // The notice's caution starts with the heavy-tail note and then adds each check warning on its
  // own line. The console prints those warnings with a "Warning: " prefix, but the caution does
  // not.
  std::string caution = orvel::heavyTailNote(results.control);
  if (!caution.empty()) out << caution << '\n';
  // What the errors' checks and the scattering cut-off found is shown with it.
  for (const std::string& line : orvel::checkWarnings(results)) {
    out << "Warning: " << line << '\n';
    caution += (caution.empty() ? "" : "\n") + line;
  }
  out.flush();
  messageTextField_->setText(QStringLiteral("Computing done in %1 sec.").arg(results.elapsedSeconds));
  setRunning(false);
  // Each finished run opens a new non-modal notice that deletes itself when closed.
  auto* done = new MCdoneDialog(this, QString::fromStdString(caution), rangeNotice(results));
  done->setAttribute(Qt::WA_DeleteOnClose);
  done->show();
  emit runEnded();
}

void Orvel::onStopped() {
  // A stop keeps lastResults_; the wording only tells whether earlier results exist, and a stopped
  // range search also ends here.
  messageTextField_->setText(lastResults_ ? QStringLiteral("Computing stopped.   The previous results are kept.")
                                          : QStringLiteral("Computing stopped."));
  setRunning(false);
  emit runEnded();
}

void Orvel::onFailed(const QString& reason) {
  *hooks_.err << "The Monte Carlo run failed: " << reason.toStdString() << std::endl;
  setRunning(false);
  prompts_.warning(this, QStringLiteral("The Monte Carlo run failed."), reason);
  emit runEnded();
}

void Orvel::visualize() {
  if (!lastResults_) {
    prompts_.warning(this, QStringLiteral("There are no results to show yet."), kNoResultsLine2);
    return;
  }
  // The graphs show what the report says of the last run, as it was run (its own number
  // of sensors, spacing and reference target): the totals of both passes in W/m^2/nm/sr,
  // and the contrasts, at the report's distances from the target, with their standard
  // errors. An array that did not run, and a contrast it would take part in, is left out.
  const orvel::VisibilityResults& results = *lastResults_;
  const orvel::Control& run = results.control;
  const std::vector<orvel::ReportRow> rows = orvel::reportRows(results);
  const auto traced = [&](orvel::SensorArrayId array) {
    return !results.sensors[static_cast<std::size_t>(array)].empty();
  };
  // When a series is not shown, its column is an empty vector, so the graph gets no values for it.
  const auto column = [&](bool shown, Estimate orvel::ReportRow::*member) {
    std::vector<Estimate> values;
    if (!shown) return values;
    for (const orvel::ReportRow& row : rows) values.push_back(row.*member);
    return values;
  };
  std::vector<double> distances;
  for (const orvel::ReportRow& row : rows) distances.push_back(row.distance);
  const bool target = traced(orvel::SensorArrayId::kRadTarget);
  const bool background = traced(orvel::SensorArrayId::kRadBackGround);
  // Reference radiances count only when the run had a reference target and its array has sensors.
  const bool reference = run.isReferenceTargetPresent && traced(orvel::SensorArrayId::kRadReferenceTarget);
  const double spacing = run.radSensorSpacing;
  rgf_->show();
  rgf_->draw(distances, column(target, &orvel::ReportRow::lTarget), column(background, &orvel::ReportRow::lBack),
             column(reference, &orvel::ReportRow::lRef), spacing, spacing);
  vgf_->show();
  vgf_->draw(distances, column(target && background, &orvel::ReportRow::cBack),
             column(target && reference, &orvel::ReportRow::cRef), spacing, spacing);
  vgf_->setContrastThreshold(run.contrastThreshold);
  // Without both the target and the background arrays there is no range, so the mark is cleared
  // with std::nullopt.
  vgf_->setRangeMark(target && background ? rangeMarkOf(orvel::visibilityRange(results)) : std::nullopt);
}

void Orvel::save() {
  if (!lastResults_) {
    prompts_.warning(this, QStringLiteral("There are no results to save yet."), kNoResultsLine2);
    return;
  }
  const QString path = prompts_.saveFileName(this, QStringLiteral("Save Monte Carlo Result"), QStringLiteral("."),
                                             QStringLiteral("*.txt"));
  if (path.isEmpty()) return;
  try {
    // Any exception from writing becomes a warning that carries its message.
    writeTextFileAtomically(path.toStdString(), orvelcli::savedReportFileText(*lastResults_));
  } catch (const std::exception& error) {
    prompts_.warning(this, QStringLiteral("The result report could not be saved."), QString::fromUtf8(error.what()));
  }
}

void Orvel::saveBatch() {
  // The prompt starts in ./batch when that folder exists under the current directory, and in the
  // current directory otherwise.
  const QString folder = QDir(QStringLiteral("batch")).exists() ? QStringLiteral("./batch") : QStringLiteral(".");
  const QString path = prompts_.saveFileName(this, QStringLiteral("Save  Batch  Run"), folder, QStringLiteral("*.txt"));
  if (path.isEmpty()) return;
  try {
    orvel::saveBatchRun(path.toStdString(), control_);
  } catch (const std::exception& error) {
    prompts_.warning(this, QStringLiteral("The batch file could not be saved."), QString::fromUtf8(error.what()));
  }
}

void Orvel::openSettings() {
  if (isRunning()) return;
  const QString path = prompts_.openFileName(this, QStringLiteral("Open  Settings"), QStringLiteral("."));
  if (path.isEmpty()) return;
  try {
    // control_ is replaced only when the read succeeds; on an exception the old settings stay.
    control_ = orvel::readBatchFile(path.toStdString(), orvel::Control{});
  } catch (const std::exception& error) {
    prompts_.warning(this, QStringLiteral("The settings file could not be read."), QString::fromUtf8(error.what()));
    return;
  }
  messageTextField_->setText(QStringLiteral("Settings read from ") + QFileInfo(path).fileName() + QLatin1Char('.'));
}

void Orvel::saveResultFolder() {
  if (!lastResults_) {
    prompts_.warning(this, QStringLiteral("There are no results to save yet."), kNoResultsLine2);
    return;
  }
  const QString chosen = prompts_.folderName(this, QStringLiteral("Save  Result  Folder"), QStringLiteral("."));
  if (chosen.isEmpty()) return;
  // The record of a window run: no command line; otherwise as `orvel run --out` keeps it.
  cli::RunRecord record;
  record.program = "orvel";
  record.command = "run";
  record.started = lastStarted_;
  record.elapsedSeconds = lastElapsedSeconds_;
  record.seed = lastResults_->seed;
  record.threadsRequested = runner_->threads();
  record.threadsUsed = cli::threadsUsed(runner_->threads());
  record.warnings = lastWarnings_;
  const std::filesystem::path folder = chosen.toStdString();
  try {
    // The file check runs before any file is written; an exception from either step ends with a
    // warning and no message.
    cli::checkResultFiles(folder, orvelcli::runFolderFileNames());
    cli::writeOutputFiles(folder, orvelcli::runFolderFiles(folder, *lastResults_, std::move(record)));
  } catch (const std::exception& error) {
    prompts_.warning(this, QStringLiteral("The result folder could not be saved."), QString::fromUtf8(error.what()));
    return;
  }
  messageTextField_->setText(QStringLiteral("Results saved in ") + sharedui::shownFolder(chosen) + QLatin1Char('.'));
}

void Orvel::quit() {
  auto* dialog = new QuitDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Accepting sets quitting_ first, so the closeEvent that follows is let through; it then asks
  // both computations to stop, hides the window and calls the exit handler with 0.
  connect(dialog, &QDialog::accepted, this, [this] {
    quitting_ = true;
    runner_->requestStop();
    ranger_->requestStop();
    hide();
    hooks_.exitProcess(0);
  });
  dialog->open();
}

void Orvel::closeEvent(QCloseEvent* event) {
  if (quitting_) {
    event->accept();
    return;
  }
  // Closing the window always goes through the quit dialog unless quitting has already been
  // accepted.
  event->ignore();
  quit();
}

void Orvel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && isRunning()) {
    stopRun();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Orvel::showEvent(QShowEvent* event) {
  // Each show the program requests places the window at (20, 20); shows from the window system
  // keep the window where it is.
  if (!event->spontaneous()) move(20, 20);
  QWidget::showEvent(event);
}

}  // namespace orvelui
