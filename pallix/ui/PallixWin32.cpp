/*
 * Builds the simulator's main window and carries out its commands. The constructor lays out the
 * toolbar, logo, k field and a/beta result fields, builds the menus, then creates every dialog and
 * editor over the shared settings record `control_` and medium `homoWater_`. Each run command sets
 * the run flags on `control_`, and `launch` copies everything the run needs into a request, checks
 * it, empties the fields about to be refilled, opens a progress dialog and hands the request to
 * the `RunController`. The run answers through queued slots that update the fields, write
 * `weighting.txt` or `batchResult.txt` and emit `runEnded`. `running_` holds the snapshot from
 * `launch` until one of `onFinished`, `onStopped` or `onFailed` resets it, and `onFinished` keeps
 * what a later "Save result folder..." writes.
 */
#include "pallix/ui/PallixWin32.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>

#include "pallix/engine/BatchResult.h"
#include "pallix/engine/BetaWeighting.h"
#include "pallix/engine/RunPlan.h"
#include "pallix/engine/RunValidation.h"
#include "pallix/engine/Runs.h"
#include "pallix/ui/AsensorDrawingFrame.h"
#include "pallix/ui/BatchRunSetting.h"
#include "pallix/ui/BetaSensorDrawingFrame.h"
#include "pallix/ui/PallixEnvironmentSetting.h"
#include "pallix/ui/PhaseFunctionSetting.h"
#include "pallix/ui/ProgressDialog.h"
#include "pallix/ui/ResultField.h"
#include "pallix/engine/RunReport.h"
#include "pallix/ui/ResultText.h"
#include "pallix/ui/RunController.h"
#include "pallix/ui/SweepPlotWindow.h"
#include "pallix/ui/UserPrompts.h"
#include "common/ResultFolder.h"
#include "common/RunRecord.h"
#include "pallix/RunFolder.h"
#include "pallix/SettingsInput.h"
#include "shared/TextFile.h"
#include "shared/ui/ImageLoader.h"
#include "shared/ui/PictureFile.h"

namespace pallixui {

namespace {

const QString kTitle = QStringLiteral("Pallix  Monte  Carlo  simulation");
const QString kMessageTitle = QStringLiteral("Pallix simulation");
// Shown by batchRun when `control_.isBatchRun` is false, that is, when the batch run setting's OK
// has not armed a sweep.
const QString kBatchMessage = QStringLiteral("You must review or adjust batch run setting and hit [OK] first.");
const QString kBusyMessage =
    QStringLiteral("A run is in progress.  Wait until it ends, or cancel it, before starting another one.");

// Looks a picture up by file name through the shared picture lookup under the program name
// "PallixWin32"; the window icon, the logo and every tool and menu icon go through it.
QString dataFile(const char* name) { return sharedui::pictureFile(name, "PallixWin32"); }

QIcon picture(const char* name) { return QIcon(dataFile(name)); }

// Layout of the content area (350 x 341), top to bottom.
constexpr int kToolBarHeight = 32;
// Starts just below the 32-pixel toolbar and ends at y = 36 + 140 = 176, above the heading at 180.
constexpr QRect kLogo(20, 36, 310, 140);
constexpr int kHeadingY = 180;
// The k row spans 202 to 226 (kRowHeight 24), so kKErrorY = 226 puts the error line directly under
// the k field.
constexpr int kKRowY = 202;
constexpr int kKErrorY = 226;  // k's error, under the k field (the row has no room beside it)
// The a field spans 244 to 284 (kFieldHeight 40) and the beta row starts at 290, ending at 330
// inside the 341-pixel content area.
constexpr int kARowY = 244;
constexpr int kBetaRowY = 290;
constexpr int kRowHeight = 24;
constexpr int kFieldHeight = 40;
constexpr int kFieldX = 104;
constexpr int kFieldWidth = 214;
// Check boxes are 20 wide, so 326 + 20 = 346 fits the 350-pixel width; the fields end at 104 + 214
// = 318.
constexpr int kCheckX = 326;

}  // namespace

PallixWin32::PallixWin32(UserPrompts& prompts, QWidget* parent)
    : QMainWindow(parent),
      prompts_(prompts) {
  // The layout size constraint below fixes the window to the content size plus the menu bar.
  setWindowTitle(kTitle);
  setWindowIcon(QIcon(dataFile("pallix.gif")));
  buildContent();
  buildMenus();
  // Not resizable: the content area keeps its size, the window adds the menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // The editors and dialogs, created once and only shown afterwards.
  aEditor_ = new AsensorDrawingFrame(this, control_, prompts_);
  betaEditor_ = new BetaSensorDrawingFrame(this, control_, prompts_);
  // The phase function dialog also gets `homoWater_`, the medium that launch copies into each run
  // request.
  phaseFunction_ = new PhaseFunctionSetting(this, control_, prompts_, homoWater_);
  phaseFunction_->setModal(true);
  // Modal, like the phase function dialog; the environment dialog refills its controls from
  // `control_` at every showing.
  environment_ = new PallixEnvironmentSetting(this, control_, prompts_);
  environment_->setModal(true);
  batch_ = new BatchRunSetting(this, control_, prompts_);
  // The batch run setting is not modal, so the main window stays usable while it is open.
  batch_->setModal(false);
  // The sweep plot gets no settings; it draws only what adoptSweep hands it.
  sweepPlot_ = new SweepPlotWindow(this, prompts_);

  // A child of the window; the destructor relies on this to stop and join any run.
  runner_ = new RunController(this);
  // Every connection is queued, so each slot runs on the window's thread from the values the
  // signal carries, after the worker emitted it.
  connect(runner_, &RunController::progress, this, &PallixWin32::onProgress, Qt::QueuedConnection);
  connect(runner_, &RunController::aChannelDone, this, &PallixWin32::onAChannelDone, Qt::QueuedConnection);
  connect(runner_, &RunController::finished, this, &PallixWin32::onFinished, Qt::QueuedConnection);
  connect(runner_, &RunController::stopped, this, &PallixWin32::onStopped, Qt::QueuedConnection);
  connect(runner_, &RunController::failed, this, &PallixWin32::onFailed, Qt::QueuedConnection);
  connect(runner_, &RunController::message, this, &PallixWin32::onMessage, Qt::QueuedConnection);
  connect(runner_, &RunController::warning, this, &PallixWin32::onWarning, Qt::QueuedConnection);
}

PallixWin32::~PallixWin32() = default;  // the run controller, a child, stops and joins its run

// The content area has no layout manager; every child is placed by absolute geometry from the
// constants above.
void PallixWin32::buildContent() {
  auto* content = new QWidget(this);
  content->setFixedSize(kContentWidth, kContentHeight);
  setCentralWidget(content);

  toolBar_ = new QToolBar(content);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setGeometry(0, 0, kContentWidth, kToolBarHeight);
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setIconSize(QSize(24, 24));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // One row per toolbar button; `slot` is the member each button's action triggers.
  struct ToolEntry {
    Tool tool;
    const char* tip;
    const char* icon;
    QKeySequence key;  // the button's mnemonic
    void (PallixWin32::*slot)();
  };
  // Alt+E is the "Exit" menu's mnemonic, so the environment button has none of its own.
  const ToolEntry tools[] = {
      {Tool::Environment, "Environment Setting", "images/setting.gif", QKeySequence(), &PallixWin32::showEnvironment},
      {Tool::PhaseFunction, "Phase Function Setting", "images/phaseFunction.gif", QKeySequence(Qt::ALT | Qt::Key_P),
       &PallixWin32::showPhaseFunction},
      {Tool::ASensor, "a - Sensor Setting", "images/aSensor.gif", QKeySequence(Qt::ALT | Qt::Key_A),
       &PallixWin32::showASensor},
      {Tool::BetaSensor, "beta - Sensor Setting", "images/betaSensor.gif", QKeySequence(Qt::ALT | Qt::Key_B),
       &PallixWin32::showBetaSensor},
      {Tool::Run, "Run Monte Carlo", "images/run.gif", QKeySequence(Qt::ALT | Qt::Key_R), &PallixWin32::runMonteCarlo},
      {Tool::BatchRun, "Batch Run", "images/batchRun.gif", QKeySequence(Qt::ALT | Qt::Key_M), &PallixWin32::batchRun},
      {Tool::Quit, "Quit", "images/quit.gif", QKeySequence(Qt::ALT | Qt::Key_X), &PallixWin32::exitProgram},
  };
  // Each entry becomes an icon-only action with a tooltip, stored by its Tool value so
  // toolAction(Tool) finds it; the seven entries fill all seven slots of `toolActions_`.
  for (const ToolEntry& entry : tools) {
    QAction* action = toolBar_->addAction(picture(entry.icon), QString());
    action->setToolTip(QString::fromUtf8(entry.tip));
    // An empty QKeySequence sets no shortcut, which is what the environment button gets.
    action->setShortcut(entry.key);
    connect(action, &QAction::triggered, this, entry.slot);
    toolActions_[static_cast<int>(entry.tool)] = action;
  }

  imageLoader_ = new sharedui::ImageLoader(content);
  imageLoader_->setObjectName(QStringLiteral("imageLoader"));
  imageLoader_->setGeometry(kLogo);
  imageLoader_->setImage(dataFile("pallix.gif"));

  heading_ = new QLabel(QStringLiteral("Monte  Carlo  Result ( detected energy relative to LED )"), content);
  heading_->setGeometry(0, kHeadingY, kContentWidth, 18);
  heading_->setAlignment(Qt::AlignCenter);
  heading_->setStyleSheet(QStringLiteral("QLabel { color: #00008b; }"));

  auto* kLabel = new QLabel(QStringLiteral("Diffuser reflection to sensor (k) :"), content);
  kLabel->setGeometry(8, kKRowY, 196, kRowHeight);
  // The text here is what launch parses as k; showK writes a finished k run's result into it.
  kField_ = new QLineEdit(content);
  kField_->setObjectName(QStringLiteral("kField"));
  kField_->setGeometry(204, kKRowY, 138, kRowHeight);
  kField_->setToolTip(QStringLiteral("k of the last \"estimate k (no medium)\", or a value typed in; RUN reads it"));
  kLabel->setBuddy(kField_);
  // Filled only by showK and cleared when the user edits k, so it describes only a computed k.
  kError_ = new QLabel(content);
  kError_->setObjectName(QStringLiteral("kError"));
  kError_->setGeometry(204, kKErrorY, 138, 15);
  kError_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The error line uses 0.9 times the label's own point size.
  QFont small = kError_->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  kError_->setFont(small);
  // A typed k has no error of its own.
  connect(kField_, &QLineEdit::textEdited, this, [this] {
    kError_->clear();
    kError_->setToolTip(QString());
  });

  auto* aLabel = new QLabel(QStringLiteral("a  - sensor :"), content);
  aLabel->setGeometry(8, kARowY, kFieldX - 8, kFieldHeight);
  aField_ = new ResultField(content);
  aField_->setObjectName(QStringLiteral("aField"));
  aField_->setGeometry(kFieldX, kARowY, kFieldWidth, kFieldHeight);
  aBox_ = new QCheckBox(content);
  // Centred on the field: 244 + (40 - 20) / 2 = 254.
  aBox_->setGeometry(kCheckX, kARowY + (kFieldHeight - 20) / 2, 20, 20);
  // The a channel starts checked and the beta channel unchecked.
  aBox_->setChecked(true);
  aBox_->setToolTip(QStringLiteral("Run the a channel"));

  auto* betaLabel = new QLabel(QStringLiteral("Beta  - sensor :"), content);
  betaLabel->setGeometry(8, kBetaRowY, kFieldX - 8, kFieldHeight);
  betaField_ = new ResultField(content);
  betaField_->setObjectName(QStringLiteral("betaField"));
  betaField_->setGeometry(kFieldX, kBetaRowY, kFieldWidth, kFieldHeight);
  betaBox_ = new QCheckBox(content);
  betaBox_->setGeometry(kCheckX, kBetaRowY + (kFieldHeight - 20) / 2, 20, 20);
  betaBox_->setChecked(false);
  betaBox_->setToolTip(QStringLiteral("Run the beta channel"));
}

void PallixWin32::buildMenus() {
  // "Process" has no letter F: its mnemonic Alt+F is a shortcut of the window.
  processMenu_ = menuBar()->addMenu(QStringLiteral("Process"));
  // Activating the Process menu's action on the menu bar opens that menu, which stands in for the
  // mnemonic the title cannot carry.
  auto* openProcess = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this);
  connect(openProcess, &QShortcut::activated, this,
          [this] { menuBar()->setActiveAction(processMenu_->menuAction()); });

  struct ItemEntry {
    Item item;
    const char* text;
    const char* icon;  // nullptr: none
    QKeySequence key;
    void (PallixWin32::*slot)();
  };
  // Each accelerator opens the item it is shown on: Ctrl+P the phase function dialog,
  // Ctrl+Shift+A and Ctrl+Shift+B the sensor editors (Ctrl+A stays select-all in the k
  // field), Ctrl+O "Open settings...".
  const ItemEntry process[] = {
      {Item::Environment, "&Environment  Setting", "images/setting.gif", QKeySequence(Qt::CTRL | Qt::Key_N),
       &PallixWin32::showEnvironment},
      {Item::PhaseFunction, "&Phase  Function  Setting", "images/phaseFunction.gif",
       QKeySequence(Qt::CTRL | Qt::Key_P), &PallixWin32::showPhaseFunction},
      {Item::ASensor, "&a - Sensor Setting", "images/aSensor.gif", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
       &PallixWin32::showASensor},
      {Item::BetaSensor, "&beta - Sensor Setting", "images/betaSensor.gif",
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), &PallixWin32::showBetaSensor},
      {Item::Run, "&RUN", "images/run.gif", QKeySequence(Qt::CTRL | Qt::Key_S), &PallixWin32::runMonteCarlo},
      {Item::BatchSetting, "batch run setting", nullptr, QKeySequence(), &PallixWin32::showBatchSetting},
      {Item::EstimateK, "estimate k (no medium)", nullptr, QKeySequence(), &PallixWin32::estimateK},
      {Item::BetaCalibration, "Beta calibration (Large diffuser)", nullptr, QKeySequence(),
       &PallixWin32::calibrateBeta},
  };
  // Adds one action to a menu, gives it an icon only when the entry names one, and stores it by
  // its Item value; the thirteen Items fill all thirteen slots of `items_`.
  const auto add = [this](QMenu* menu, const ItemEntry& entry) {
    QAction* action = menu->addAction(QString::fromUtf8(entry.text));
    if (entry.icon != nullptr) action->setIcon(picture(entry.icon));
    action->setShortcut(entry.key);
    connect(action, &QAction::triggered, this, entry.slot);
    items_[static_cast<int>(entry.item)] = action;
  };
  for (const ItemEntry& entry : process) add(processMenu_, entry);
  processMenu_->addSeparator();
  add(processMenu_, {Item::SweepPlot, "batch run result plot", nullptr, QKeySequence(),
                     &PallixWin32::showSweepPlot});
  // Stays disabled until adoptSweep enables it after a completed sweep.
  menuItem(Item::SweepPlot)->setEnabled(false);
  menuItem(Item::SweepPlot)->setToolTip(QStringLiteral("K and beta of the last completed batch run against w0"));
  processMenu_->addSeparator();
  add(processMenu_, {Item::OpenSettings, "Open settings...", nullptr, QKeySequence(Qt::CTRL | Qt::Key_O),
                     &PallixWin32::openSettings});
  add(processMenu_, {Item::SaveSettings, "Save settings...", nullptr, QKeySequence(),
                     &PallixWin32::saveSettings});
  add(processMenu_, {Item::SaveResultFolder, "Save result folder...", nullptr, QKeySequence(),
                     &PallixWin32::saveResultFolder});
  menuItem(Item::OpenSettings)->setToolTip(QStringLiteral("Read a settings file as `pallix --settings` reads it"));
  menuItem(Item::SaveSettings)->setToolTip(QStringLiteral("Write the settings as `pallix --write-settings` does"));
  menuItem(Item::SaveResultFolder)
      ->setToolTip(QStringLiteral("Write the last run's tables and run.json as `pallix --out` does"));

  // The "&Exit" title takes Alt+E, which is why the environment toolbar button has no mnemonic.
  exitMenu_ = menuBar()->addMenu(QStringLiteral("&Exit"));
  add(exitMenu_, {Item::Exit, "E&xit", "images/quit.gif", QKeySequence(Qt::CTRL | Qt::Key_X),
                  &PallixWin32::exitProgram});
}

// The button the toolbar created for the tool's action; qobject_cast yields null if that widget is
// not a QToolButton.
QToolButton* PallixWin32::toolButton(Tool tool) const {
  return qobject_cast<QToolButton*>(toolBar_->widgetForAction(toolAction(tool)));
}

bool PallixWin32::isRunning() const { return runner_->isRunning(); }

// Only the addresses are kept, so both streams must outlive the window.
void PallixWin32::setConsole(std::ostream& out, std::ostream& err) {
  hooks_.out = &out;
  hooks_.err = &err;
}

void PallixWin32::setExitHandler(std::function<void(int)> exitProcess) { hooks_.exitProcess = std::move(exitProcess); }

// launch calls the seed source once per run and logs the seed it returns.
void PallixWin32::setSeedSource(std::function<std::uint64_t()> seeds) { hooks_.seeds = std::move(seeds); }

// The thread count is read back from the controller for the run record in saveResultFolder.
void PallixWin32::setRunThreads(int threads) { runner_->setThreads(threads); }

// Both files sit in `fileFolder_`, under the engine's file names.
std::filesystem::path PallixWin32::weightingFile() const { return fileFolder_ / pallix::kWeightingFileName; }

std::filesystem::path PallixWin32::batchResultFile() const { return fileFolder_ / pallix::kBatchResultFileName; }

// --- Showing the dialogs and editors. ---

namespace {

// Showing an already visible window does nothing, so raise and activateWindow bring it to the
// front each time a command asks for it.
void bringUp(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

void PallixWin32::showEnvironment() { bringUp(environment_); }
void PallixWin32::showPhaseFunction() { bringUp(phaseFunction_); }
void PallixWin32::showASensor() { bringUp(aEditor_); }
void PallixWin32::showBetaSensor() { bringUp(betaEditor_); }
void PallixWin32::showBatchSetting() { bringUp(batch_); }

// Does nothing while the plot has nothing drawn.
void PallixWin32::showSweepPlot() {
  if (sweepPlot_->isEmpty()) return;
  bringUp(sweepPlot_);
}

// --- The run commands. ---

void PallixWin32::message(const QString& text) { prompts_.message(this, kMessageTitle, text); }

// Returns true, after telling the user, when a run is already in progress; each run command and
// openSettings return at once then.
bool PallixWin32::refuseWhileRunning() {
  if (!runner_->isRunning()) return false;
  message(kBusyMessage);
  return true;
}

// With neither channel checked the run silently does not start. Only the a channel needs a k here,
// so a beta-only run passes with an empty field; whether a typed k reads as a number is checked
// later in launch.
bool PallixWin32::checkChannelsAndK() {
  if (!aBox_->isChecked() && !betaBox_->isChecked()) return false;
  if (aBox_->isChecked() && kField_->text().trimmed().isEmpty()) {
    message(QString::fromLatin1(pallix::kKMissingMessage));
    return false;
  }
  return true;
}

// Clearing both flags leaves the mode to the rest of `control_`; `isBatchRun` stays as the batch
// run setting left it.
void PallixWin32::runMonteCarlo() {
  if (refuseWhileRunning()) return;
  if (!checkChannelsAndK()) return;
  control_.isRunForK = false;
  control_.isRunForBetaCalibration = false;
  launch();
}

// Unlike RUN, this needs a sweep armed by the batch run setting's OK before anything else is
// checked.
void PallixWin32::batchRun() {
  if (refuseWhileRunning()) return;
  if (!control_.isBatchRun) {
    message(kBatchMessage);
    return;
  }
  if (!checkChannelsAndK()) return;
  control_.isRunForK = false;
  control_.isRunForBetaCalibration = false;
  launch();
}

// A k run skips the channel and k checks, since it computes k itself.
void PallixWin32::estimateK() {
  if (refuseWhileRunning()) return;
  control_.isRunForK = true;
  control_.isRunForBetaCalibration = false;
  launch();
}

void PallixWin32::calibrateBeta() {
  if (refuseWhileRunning()) return;
  control_.isRunForK = false;
  control_.isRunForBetaCalibration = true;
  launch();
}

// Everything the run reads is copied into the request here, so later edits to the settings, fields
// or medium do not reach a run in progress.
void PallixWin32::launch() {
  pallix::RunRequest request;
  pallix::RunSettings& settings = request.settings;
  settings.control = control_;
  settings.channelA = aBox_->isChecked();
  settings.channelBeta = betaBox_->isChecked();
  const std::string kText = kField_->text().toStdString();
  // An unreadable k is not rejected here; checkRun reports it as a missing k.
  settings.k = pallix::parseK(kText);
  settings.seed = hooks_.seeds();
  request.water = homoWater_;
  const pallix::RunMode mode = pallix::chooseRunMode(settings.control);
  // Only single runs and sweeps read the weighting input; for any other mode the request keeps its
  // default weighting.
  const bool medium = mode == pallix::RunMode::Single || mode == pallix::RunMode::Sweep;
  // The file in `fileFolder_` is read with `weighting_`, the last beta run's weighting, as what is
  // used when the file does not load.
  if (medium && settings.channelBeta) request.weighting = pallix::readWeightingInput(weightingFile(), weighting_);

  // Warnings from the check go only to the error stream, not to a message box.
  RunContext checkContext;
  checkContext.warning = [this](std::string_view line) { *hooks_.err << line << std::endl; };
  std::optional<pallix::RunRefusal> refusal;
  // An exception from the check becomes a refusal, so the user sees its text and no run starts.
  try {
    refusal = pallix::checkRun(request, checkContext);
  } catch (const std::exception& error) {
    refusal = pallix::RunRefusal(error.what());
  }
  // For example, a k field holding "abc" gives the bad-k message quoting "abc", while a blank
  // field keeps the missing-k message. After any refusal nothing has changed: no field is emptied
  // and `running_` stays empty.
  if (refusal) {
    // A k that was typed but does not read as a number is what the run is missing.
    if (refusal->kind == pallix::RefusalKind::KMissing && kText.find_first_not_of(" \t\r\n") != std::string::npos)
      refusal = pallix::RunRefusal(pallix::badKMessage("\"" + kText + "\""));
    message(QString::fromStdString(refusal->message));
    return;
  }

  // The fields of the channels about to run are emptied; a cancelled run leaves them so.
  // A sweep empties the beta field when its beta part begins (onProgress).
  if (mode == pallix::RunMode::Single) {
    if (settings.channelA) aField_->clear();
    if (settings.channelBeta) betaField_->clear();
  } else if (mode == pallix::RunMode::Sweep) {
    // A sweep empties only the field of the channel that runs first: a if it runs, otherwise beta.
    if (settings.channelA)
      aField_->clear();
    else
      betaField_->clear();
  }
  // onProgress counts the sweep's completed steps from zero; onStopped reads the count.
  sweepStepsDone_ = 0;
  *hooks_.err << "seed: " << settings.seed << std::endl;
  // The snapshot that onProgress, onStopped and onFinished read to learn the mode and channels of
  // the run in progress.
  running_ = settings;
  // Kept only when a single run or sweep with the beta channel loaded the weighting file; an empty
  // string means no weighting notes when the result folder is saved.
  runningWeightingTable_ = medium && settings.channelBeta && request.weighting.load == pallix::WeightingLoad::Loaded
                               ? pallix::formatWeightingTable(request.weighting.table)
                               : std::string();
  // Used for the elapsed time and start time of the run record.
  runningStarted_ = std::chrono::system_clock::now();
  runningWarnings_.clear();

  // Each run gets a new dialog; `dlg_` is a QPointer, so it turns null once the dialog is deleted.
  auto* dialog = new ProgressDialog(this, pallix::MAXIMUM);
  dlg_ = dialog;
  // Cancel only asks the worker to stop; the dialog closes in onStopped once the run has stopped.
  connect(dialog, &ProgressDialog::cancelRequested, runner_, &RunController::requestStop);
  dialog->show();
  // Starting must come last, since the request is moved into the controller.
  runner_->start(std::move(request));
}

// --- What the run reports, on the window thread. ---

void PallixWin32::onAChannelDone(const pallix::AChannelResult& a) {
  // A single run shows the a channel's result before its beta chunks; it stays when the
  // run is cancelled during them.
  aField_->setLines(aFieldLines(a));
}

// For a sweep, each report is one completed step, with all the a channel's steps first.
void PallixWin32::onProgress(int value) {
  if (dlg_) dlg_->setProgress(value);
  // A sweep reports once per step (w0 value and channel, the a channel's steps first).
  if (running_ && pallix::chooseRunMode(running_->control) == pallix::RunMode::Sweep) {
    // For example, three w0 values with both channels make six steps; at the third report the a
    // part is done and the beta field is emptied as the beta part begins.
    ++sweepStepsDone_;
    const pallix::Control& c = running_->control;
    if (running_->channelA && running_->channelBeta &&
        sweepStepsDone_ == pallix::valueCount(c.startw0, c.endw0, c.intervalw0))
      betaField_->clear();
  }
}

// Only std::exception failures are caught; the text goes to the error stream and a message box,
// prefixed with `what`.
bool PallixWin32::writeFile(const std::function<void()>& write, const QString& what) {
  try {
    write();
    return true;
  } catch (const std::exception& error) {
    *hooks_.err << what.toStdString() << ": " << error.what() << std::endl;
    message(what + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    return false;
  }
}

// The k field gets the result's text, and the error line gets the standard error. An unreliable k
// adds the unreliable sign, turns the line dark red and puts the reason in the tooltip.
void PallixWin32::showK(const pallix::KResult& k) {
  kField_->setText(kFieldText(k));
  const ResultLine error = kErrorLine(k);
  kError_->setText(error.unreliable ? error.text + QLatin1Char(' ') + ResultField::kUnreliableSign : error.text);
  kError_->setStyleSheet(error.unreliable ? QStringLiteral("QLabel { color: #a00000; }") : QString());
  kError_->setToolTip(error.unreliable ? QStringLiteral("k is unreliable: %1.").arg(*error.unreliable)
                                       : QStringLiteral("standard error of k"));
}

// Only the fields of channels present in the result change. A beta result also replaces
// `weighting_`, which the next run falls back on if the weighting file does not load.
void PallixWin32::showSingle(const pallix::SingleRunResult& single) {
  if (single.a) aField_->setLines(aFieldLines(*single.a));
  if (single.beta) {
    betaField_->setLines(betaFieldLines(*single.beta));
    weighting_ = single.beta->weighting.weighting;
  }
}

// A completed sweep disarms the batch run and leaves w0 at its last point's value; with no points
// w0 stays as it was. The batch result is saved, plotted and shown, and the plot menu item becomes
// enabled.
void PallixWin32::adoptSweep(const pallix::SweepResult& sweep) {
  control_.isBatchRun = false;
  if (!sweep.points.empty()) control_.w0 = sweep.points.back().w0;
  if (sweep.weighting) weighting_ = sweep.weighting->weighting;
  writeFile([&] { pallix::saveBatchResult(batchResultFile(), sweep); },
            QStringLiteral("The batch result was not saved"));
  sweepPlot_->draw(sweep);
  menuItem(Item::SweepPlot)->setEnabled(true);
  bringUp(sweepPlot_);
}

// The snapshot is copied before `running_` is reset; with no snapshot a default RunSettings stands
// in.
void PallixWin32::onFinished(const pallix::RunResult& result) {
  const pallix::RunSettings settings = running_.value_or(pallix::RunSettings{});
  running_.reset();
  lastResult_ = result;
  lastRunSettings_ = settings;
  lastWeightingTable_ = runningWeightingTable_;
  lastStarted_ = runningStarted_;
  lastElapsedSeconds_ = std::chrono::duration<double>(std::chrono::system_clock::now() - runningStarted_).count();
  lastWarnings_ = runningWarnings_;
  // finish leaves the dialog open at 100 % until the user's OK.
  if (dlg_) dlg_->finish();

  std::ostream& out = *hooks_.out;
  for (const std::string& line : pallix::reportOf(result, settings).lines) out << line << '\n';
  out.flush();
  // What the scattering cut-off left out, where it matters: on the console and in the
  // record a saved result folder keeps (the result fields mark the other checks).
  for (const std::string& line : pallix::cutoffWarnings(result)) {
    lastWarnings_.push_back(line);
    *hooks_.err << line << std::endl;
  }

  // Each result alternative gets its own handling; any alternative not tested above goes to
  // adoptSweep.
  std::visit(
      [this](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, pallix::KResult>) {
          showK(r);
        } else if constexpr (std::is_same_v<T, pallix::CalibrationResult>) {
          // A calibration only writes `weighting.txt`; no field or `weighting_` changes here.
          writeFile([&] { pallix::saveWeighting(weightingFile(), r.weightingTable()); },
                    QStringLiteral("The weighting function was not saved"));
        } else if constexpr (std::is_same_v<T, pallix::SingleRunResult>) {
          showSingle(r);
        } else {
          adoptSweep(r);
        }
      },
      result);
  // Emitted only after the result is shown and its files written.
  emit runEnded();
}

void PallixWin32::closeProgress() {
  if (dlg_) dlg_->dispose();
}

// For example, four w0 values with both channels make eight steps. With five steps done, w0
// becomes the series value at index 5 % 4 = 1. If all eight were counted before the stop, min
// clamps the step to 7, index 3. `isBatchRun` is left on, so the sweep stays armed.
void PallixWin32::onStopped() {
  // A cancelled sweep leaves w0 at the value of the step it had begun (and stays armed).
  if (running_ && pallix::chooseRunMode(running_->control) == pallix::RunMode::Sweep) {
    const pallix::Control& c = running_->control;
    const std::int64_t n = pallix::valueCount(c.startw0, c.endw0, c.intervalw0);
    // A series with no values leaves w0 unchanged.
    if (n > 0) {
      const std::int64_t steps = (running_->channelA && running_->channelBeta ? 2 : 1) * n;
      const std::int64_t step = std::min(sweepStepsDone_, steps - 1);
      control_.w0 = pallix::seriesValue(c.startw0, c.endw0, c.intervalw0, step % n);
    }
  }
  running_.reset();
  closeProgress();
  emit runEnded();
}

// A refused run shows its reason as it is; a failed one gets a "The run failed: " prefix. The
// console line marks which it was.
void PallixWin32::onFailed(const QString& reason, bool refused) {
  running_.reset();
  closeProgress();
  *hooks_.err << (refused ? "The run was refused: " : "The run failed: ") << reason.toStdString() << std::endl;
  message(refused ? reason : QStringLiteral("The run failed: ") + reason);
  emit runEnded();
}

// Messages go to the error stream and a message box but are not kept in the run's warnings.
void PallixWin32::onMessage(const QString& text) {
  *hooks_.err << text.toStdString() << std::endl;
  message(text);
}

// Warnings are only logged and collected; onFinished copies them into the record that a saved
// result folder keeps.
void PallixWin32::onWarning(const QString& text) {
  runningWarnings_.push_back(text.toStdString());
  *hooks_.err << text.toStdString() << std::endl;
}

// --- Settings files and result folders, as the command line reads and writes them. ---

void PallixWin32::openSettings() {
  if (refuseWhileRunning()) return;
  const QString path = prompts_.openFileName(this, QStringLiteral("Open  Settings"), QStringLiteral("."));
  if (path.isEmpty()) return;
  // A default record, not the current one, takes the file, so settings the file omits get
  // Control's defaults. If reading fails, `control_` keeps its old values.
  pallix::Control loaded;
  try {
    pallixcli::applySettingsFile(loaded, path.toStdString());
  } catch (const std::exception& error) {
    message(QStringLiteral("The settings file could not be read: ") + QString::fromUtf8(error.what()));
    return;
  }
  loaded.isRunForK = false;
  loaded.isRunForBetaCalibration = false;
  loaded.isBatchRun = false;  // a sweep is armed by the batch run setting's OK
  control_ = loaded;
}

// Unlike openSettings, saving is allowed while a run is in progress.
void PallixWin32::saveSettings() {
  const QString path = prompts_.saveFileName(this, QStringLiteral("Save  Settings"), QStringLiteral("."),
                                             QStringLiteral("pallix-settings.txt"));
  if (path.isEmpty()) return;
  writeFile([&] { writeTextFileAtomically(path.toStdString(), pallixcli::settingsText(control_)); },
            QStringLiteral("The settings file was not saved"));
}

// Needs a completed run; a stopped or failed run does not set these.
void PallixWin32::saveResultFolder() {
  if (!lastResult_ || !lastRunSettings_) {
    message(QStringLiteral("There are no results to save yet: complete a run first."));
    return;
  }
  const QString chosen = prompts_.folderName(this, QStringLiteral("Save  Result  Folder"), QStringLiteral("."));
  if (chosen.isEmpty()) return;
  const pallix::RunSettings& settings = *lastRunSettings_;
  // The record of a window run: no command line; otherwise as the run commands' --out keeps it.
  cli::RunRecord record;
  record.program = "pallix";
  record.command = pallixcli::commandName(pallix::chooseRunMode(settings.control));
  record.started = lastStarted_;
  record.elapsedSeconds = lastElapsedSeconds_;
  record.seed = settings.seed;
  // Both the requested count (0 meaning every core) and the count actually used are recorded.
  record.threadsRequested = runner_->threads();
  record.threadsUsed = cli::threadsUsed(runner_->threads());
  record.warnings = lastWarnings_;
  pallixcli::RunFolderNotes notes;
  // Weighting notes appear only when the last completed run read a loaded weighting table.
  if (!lastWeightingTable_.empty()) {
    notes.weightingFile = weightingFile().string();
    notes.weightingTableText = lastWeightingTable_;
  }
  const std::filesystem::path folder = chosen.toStdString();
  const bool saved = writeFile(
      [&] {
        // The check runs inside the same writeFile before any output, so an exception from it
        // stops the save before anything is written.
        cli::checkResultFiles(folder, pallixcli::runFolderFileNames(pallix::chooseRunMode(settings.control)));
        cli::writeOutputFiles(folder, pallixcli::runFolderFiles(folder, *lastResult_, settings, notes, std::move(record)));
      },
      QStringLiteral("The result folder was not saved"));
  // Where it went, as OrvelWin says it (this window's notes are message boxes).
  if (saved) message(QStringLiteral("Results saved in ") + sharedui::shownFolder(chosen) + QLatin1Char('.'));
}

// --- Leaving. ---

void PallixWin32::exitProgram() {
  // Cancelling the question leaves the window and any run as they were.
  QApplication::beep();
  if (!prompts_.question(this, QStringLiteral("Pallix simulation - Exit"), QStringLiteral("Do you really want to exit?")))
    return;
  // Set before anything that may close the window, so closeEvent then accepts the close instead of
  // asking again.
  quitting_ = true;
  // Stops any run in progress before the exit handler ends the process.
  runner_->requestStop();
  hide();
  hooks_.exitProcess(0);
}

// Every close other than a confirmed exit is ignored and routed through the exit question.
void PallixWin32::closeEvent(QCloseEvent* event) {
  if (quitting_) {
    event->accept();
    return;
  }
  event->ignore();
  exitProgram();
}

}  // namespace pallixui
