// The instrument simulator's main window as a user meets it: its layout, toolbar and
// menus, the run commands' checks and messages, runs on the worker thread with the
// progress dialog (k, calibration, both channels, sweep), cancelling, a refused second
// run, the files it writes, the results with their errors, and the exit question.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "RecordingPrompts.h"
#include "pallix/engine/BatchResult.h"
#include "pallix/engine/RunPlan.h"
#include "pallix/engine/RunReport.h"
#include "pallix/engine/RunSettings.h"
#include "pallix/engine/RunValidation.h"
#include "pallix/engine/WeightingFunction.h"
#include "pallix/ui/PallixWin32.h"
#include "pallix/ui/ProgressDialog.h"
#include "pallix/ui/ResultField.h"
#include "pallix/ui/ResultText.h"
#include "pallix/ui/SweepPlotWindow.h"
#include "shared/NumberText.h"
#include "shared/ui/ImageLoader.h"
#include "uisupport/RecordedOutside.h"
#include "uisupport/WindowDriving.h"

namespace pallixui {
namespace {

using Tool = PallixWin32::Tool;
using Item = PallixWin32::Item;

// Title of every message box the window shows.
const QString kMessageTitle = QStringLiteral("Pallix simulation");
const QString kBusy =
    QStringLiteral("A run is in progress.  Wait until it ends, or cancel it, before starting another one.");
const QString kBatchMessage = QStringLiteral("You must review or adjust batch run setting and hit [OK] first.");

std::string readFile(const std::filesystem::path& path) {
  // Read in binary so the file's bytes come back unchanged and can be compared with the formatting
  // functions' text.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text of a menu item without its mnemonic marks and without an accelerator shown
// after a tab.
QString shownText(const QAction* action) {
  // Keeps the part before a tab, so "Item\tCtrl+X" becomes "Item", then drops every "&".
  QString text = action->text().section(QLatin1Char('\t'), 0, 0);
  text.remove(QLatin1Char('&'));
  return text;
}

// RecordedOutside supplies the console streams out and err and the exitStatus the window would end
// with; attachTo routes the window's console and exit to them.
class MainWindow : public ::testing::Test, protected uisupport::RecordedOutside {
 protected:
  MainWindow() {
    attachTo(window);
    // Two worker threads and 4000 photons keep each run short; tests that need a long run raise
    // Nphoton themselves.
    window.setRunThreads(2);
    // Every file the window writes, weighting table and batch result included, goes into this
    // temporary folder, removed with the fixture.
    window.setFileFolder(folder.path().toStdString());
    window.settings().Nphoton = 4000;  // runs of a moment
  }

  void trigger(Item item) { window.menuItem(item)->trigger(); }
  void click(Tool tool) { QTest::mouseClick(window.toolButton(tool), Qt::LeftButton); }

  // Runs `command` and waits for the run's end; false when it does not end in time.
  bool runToEnd(const std::function<void()>& command, int timeoutMs = 300000) {
    // The spy is made before the command so that an end coming quickly is still caught.
    QSignalSpy ended(&window, &PallixWin32::runEnded);
    command();
    // A command that is refused starts nothing, so false comes back at once instead of waiting out
    // the timeout.
    if (!window.isRunning()) return false;
    return ended.wait(timeoutMs);
  }
  bool runToEnd(Item item) {
    return runToEnd([this, item] { trigger(item); });
  }

  // Calibrates with few photons so that beta runs have a weighting file.
  void calibrate() {
    // 2 to 14 cm by 2 cm gives seven distances, enough for a weighting table of more than one row.
    window.settings().startDiffuser = 2.0;
    window.settings().endDiffuser = 14.0;
    window.settings().intervalDiffuser = 2.0;
    ASSERT_TRUE(runToEnd(Item::BetaCalibration));
    // The progress dialog waits for OK after a run, so it is closed before the next run starts.
    closeProgress();
  }

  // Calibrates, then runs both channels to the end, so that both result fields show values.
  void fillBothFields() {
    calibrate();
    window.kField()->setText(QStringLiteral("0.02"));
    // A k of 0.02 lets the a channel run; the beta channel uses the weighting file the calibration
    // just wrote.
    window.betaCheckBox()->setChecked(true);
    ASSERT_TRUE(runToEnd(Item::Run));
    closeProgress();
    ASSERT_FALSE(window.aField()->isEmpty());
    ASSERT_FALSE(window.betaField()->isEmpty());
  }

  void closeProgress() {
    // Clicking OK closes the dialog; the wait then covers its removal as a child of the window.
    if (ProgressDialog* dialog = window.progressDialog()) QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(uisupport::driving::waitUntil([this] { return window.findChildren<ProgressDialog*>().empty(); }));
  }

  std::string consoleOf(const pallix::RunResult& result) const {
    std::string text;
    // Each report line with a newline, the form the window writes to its console, using the
    // settings the run started with.
    for (const std::string& line : pallix::reportOf(result, *window.lastRunSettings()).lines) text += line + "\n";
    return text;
  }

  // Declared first so the folder exists before the window, and the prompts before the window that
  // keeps a reference to them.
  QTemporaryDir folder;
  RecordingPrompts prompts;
  PallixWin32 window{prompts};
};

TEST_F(MainWindow, LayoutTitleAndStartingState) {
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Pallix  Monte  Carlo  simulation"));
  EXPECT_FALSE(window.windowIcon().isNull()) << "pallix.gif beside the program";
  EXPECT_EQ(window.centralWidget()->size(), QSize(350, 341));
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
  // The window is as tall as its central area plus the menu bar, so the toolbar lies inside the
  // 341 pixels of the central area.
  EXPECT_EQ(window.height(), 341 + window.menuBar()->height());

  EXPECT_EQ(window.toolBar()->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(window.logo()->size(), QSize(310, 140));
  // The logo's horizontal centre is at 175, half of the 350-pixel width.
  EXPECT_EQ(window.logo()->x() + window.logo()->width() / 2, 350 / 2) << "centred";
  EXPECT_TRUE(window.logo()->hasImage()) << "the logo pallix.gif beside the program";
  EXPECT_GT(window.logo()->y(), window.toolBar()->geometry().bottom());
  EXPECT_EQ(window.resultHeading()->text(), QStringLiteral("Monte  Carlo  Result ( detected energy relative to LED )"));
  EXPECT_GT(window.resultHeading()->y(), window.logo()->geometry().bottom());

  // The k row, then the a row, then the beta row, each below the one before, inside the area.
  const auto labelLeftOf = [&](QWidget* field) {
    // Picks the non-empty label that ends left of the field and overlaps the field's row; if
    // several match, the last in findChildren order wins.
    QString text;
    for (QLabel* label : window.centralWidget()->findChildren<QLabel*>()) {
      if (label->geometry().right() <= field->x() && label->geometry().intersects(
              QRect(0, field->y(), 350, field->height())) && !label->text().isEmpty())
        text = label->text();
    }
    return text;
  };
  EXPECT_EQ(labelLeftOf(window.kField()), QStringLiteral("Diffuser reflection to sensor (k) :"));
  EXPECT_EQ(labelLeftOf(window.aField()), QStringLiteral("a  - sensor :"));
  EXPECT_EQ(labelLeftOf(window.betaField()), QStringLiteral("Beta  - sensor :"));
  EXPECT_GT(window.kField()->y(), window.resultHeading()->y());
  EXPECT_GT(window.aField()->y(), window.kField()->geometry().bottom());
  EXPECT_GT(window.betaField()->y(), window.aField()->geometry().bottom());
  EXPECT_LE(window.betaField()->geometry().bottom(), 341);
  EXPECT_GT(window.aCheckBox()->x(), window.aField()->geometry().right());
  EXPECT_GT(window.betaCheckBox()->x(), window.betaField()->geometry().right());

  EXPECT_TRUE(window.kField()->text().isEmpty());
  EXPECT_FALSE(window.kField()->isReadOnly());
  EXPECT_TRUE(window.aField()->isEmpty());
  EXPECT_TRUE(window.betaField()->isEmpty());
  EXPECT_TRUE(window.aCheckBox()->isChecked());
  EXPECT_FALSE(window.betaCheckBox()->isChecked());
  EXPECT_FALSE(window.isRunning());
}

TEST_F(MainWindow, ToolbarShowsSevenPicturesWithTheirTooltipsAndMnemonics) {
  window.show();
  const struct {
    Tool tool;
    const char* tip;
    QKeySequence key;
  } tools[] = {
      {Tool::Environment, "Environment Setting", QKeySequence()},  // Alt+E opens the "Exit" menu
      {Tool::PhaseFunction, "Phase Function Setting", QKeySequence(Qt::ALT | Qt::Key_P)},
      {Tool::ASensor, "a - Sensor Setting", QKeySequence(Qt::ALT | Qt::Key_A)},
      {Tool::BetaSensor, "beta - Sensor Setting", QKeySequence(Qt::ALT | Qt::Key_B)},
      {Tool::Run, "Run Monte Carlo", QKeySequence(Qt::ALT | Qt::Key_R)},
      {Tool::BatchRun, "Batch Run", QKeySequence(Qt::ALT | Qt::Key_M)},
      {Tool::Quit, "Quit", QKeySequence(Qt::ALT | Qt::Key_X)},
  };
  // Buttons must appear left to right in the order of the table.
  int lastX = -1;
  for (const auto& t : tools) {
    SCOPED_TRACE(t.tip);
    QToolButton* button = window.toolButton(t.tool);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(t.tip));
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_FALSE(button->icon().pixmap(24, 24).isNull()) << "the picture under images/ loads";
    EXPECT_EQ(window.toolAction(t.tool)->shortcut(), t.key);
    EXPECT_GT(button->x(), lastX) << "left to right in this order";
    lastX = button->x();
  }
  // Seven actions in all, so no picture is on the toolbar beyond the seven listed.
  EXPECT_EQ(window.toolBar()->actions().size(), 7);
}

TEST_F(MainWindow, MenusWithTheirItemsPicturesMnemonicsAndAccelerators) {
  const QList<QAction*> bar = window.menuBar()->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0]->text(), QStringLiteral("Process"));
  EXPECT_EQ(bar[1]->text(), QStringLiteral("&Exit"));
  // "Process" opens with Alt+F.
  bool altF = false;
  for (QShortcut* shortcut : window.findChildren<QShortcut*>())
    altF = altF || shortcut->key() == QKeySequence(Qt::ALT | Qt::Key_F);
  EXPECT_TRUE(altF);

  const struct {
    Item item;
    const char* text;  // with the mnemonic mark
    bool icon;
    QKeySequence key;  // the accelerator, bound to this item alone
  } items[] = {
      {Item::Environment, "&Environment  Setting", true, QKeySequence(Qt::CTRL | Qt::Key_N)},
      {Item::PhaseFunction, "&Phase  Function  Setting", true, QKeySequence(Qt::CTRL | Qt::Key_P)},
      {Item::ASensor, "&a - Sensor Setting", true, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
      {Item::BetaSensor, "&beta - Sensor Setting", true, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
      {Item::Run, "&RUN", true, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {Item::BatchSetting, "batch run setting", false, QKeySequence()},
      {Item::EstimateK, "estimate k (no medium)", false, QKeySequence()},
      {Item::BetaCalibration, "Beta calibration (Large diffuser)", false, QKeySequence()},
  };
  const QList<QAction*> process = window.processMenu()->actions();
  // The eight items in table order, then a separator at index 8; the menu may hold more after
  // that.
  ASSERT_GE(process.size(), 9);
  for (int i = 0; i < 8; ++i) {
    const auto& expected = items[i];
    SCOPED_TRACE(expected.text);
    QAction* action = window.menuItem(expected.item);
    // Same action at the same position, so the menu's order is the table's order.
    EXPECT_EQ(process[i], action) << "in this order";
    EXPECT_EQ(action->text(), QString::fromUtf8(expected.text));
    EXPECT_EQ(!action->icon().isNull(), expected.icon);
    EXPECT_EQ(action->shortcut(), expected.key);
  }
  EXPECT_TRUE(process[8]->isSeparator());
  EXPECT_EQ(shownText(window.menuItem(Item::SweepPlot)), QStringLiteral("batch run result plot"));
  // The sweep plot item is reached through menuItem, not by position, and stays disabled until a
  // sweep completes.
  EXPECT_FALSE(window.menuItem(Item::SweepPlot)->isEnabled()) << "until a batch run has completed";

  const QList<QAction*> exit = window.exitMenu()->actions();
  ASSERT_EQ(exit.size(), 1);
  EXPECT_EQ(exit[0], window.menuItem(Item::Exit));
  EXPECT_EQ(exit[0]->text(), QStringLiteral("E&xit"));
  EXPECT_EQ(exit[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
  EXPECT_FALSE(exit[0]->icon().isNull());
}

TEST_F(MainWindow, ToolbarMenusAndKeysOpenTheirWindows) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const struct {
    const char* how;
    std::function<void()> open;
    QWidget* shown;
    bool modal;
  } cases[] = {
      {"Environment button", [this] { click(Tool::Environment); }, window.environmentDialog(), true},
      {"Environment item", [this] { trigger(Item::Environment); }, window.environmentDialog(), true},
      {"Ctrl+N", [this] { QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier); }, window.environmentDialog(),
       true},
      {"Phase function button", [this] { click(Tool::PhaseFunction); }, window.phaseFunctionDialog(), true},
      {"Phase function item", [this] { trigger(Item::PhaseFunction); }, window.phaseFunctionDialog(), true},
      {"Ctrl+P", [this] { QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier); }, window.phaseFunctionDialog(),
       true},
      {"a-sensor button", [this] { click(Tool::ASensor); }, window.aSensorEditor(), false},
      {"a-sensor item", [this] { trigger(Item::ASensor); }, window.aSensorEditor(), false},
      {"Alt+A", [this] { QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier); }, window.aSensorEditor(), false},
      {"Ctrl+Shift+A", [this] { QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); },
       window.aSensorEditor(), false},
      {"beta-sensor button", [this] { click(Tool::BetaSensor); }, window.betaSensorEditor(), false},
      {"beta-sensor item", [this] { trigger(Item::BetaSensor); }, window.betaSensorEditor(), false},
      {"Ctrl+Shift+B", [this] { QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); },
       window.betaSensorEditor(), false},
      {"batch run setting", [this] { trigger(Item::BatchSetting); }, window.batchDialog(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_FALSE(c.shown->isVisible());
    // The window is made active before each route so that its keyboard shortcuts reach it.
    window.activateWindow();
    c.open();
    EXPECT_TRUE(c.shown->isVisible());
    EXPECT_EQ(c.shown->isModal(), c.modal);
    // Hidden again so the next route, which may open the same window, starts from the hidden state
    // checked above.
    c.shown->hide();
  }
  EXPECT_TRUE(prompts.messages.empty());
  // Ctrl+O opens "Open settings...", the file chooser (cancelled here).
  window.activateWindow();
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  // The recording prompts log the file chooser's request instead of showing it; with no answer
  // given, it counts as cancelled.
  ASSERT_EQ(prompts.openRequests.size(), 1u);
  // No key is bound twice.
  std::vector<QKeySequence> keys;
  for (QAction* action : window.findChildren<QAction*>())
    if (!action->shortcut().isEmpty()) keys.push_back(action->shortcut());
  // Every pair of bound shortcuts is compared once, so a key bound to two actions fails with that
  // key's text.
  for (std::size_t i = 0; i < keys.size(); ++i)
    for (std::size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]) << keys[i].toString().toStdString();
}

// Each run command's checks: what it shows, and that no run starts when it refuses.
TEST_F(MainWindow, RunCommandsRefuseWithTheirMessages) {
  const QString kMissing = QString::fromLatin1(pallix::kKMissingMessage);
  // The refusal for a missing weighting file joins the not-found text and the advice into one
  // message.
  const QString kNoWeighting = QString::fromLatin1("File not found when loading file (weighting.txt). ") +
                               QString::fromLatin1(pallix::kNoWeightingAdvice);
  const struct {
    const char* what;
    std::function<void(PallixWin32&)> setUp;
    std::function<void(PallixWin32&)> command;
    QString message;  // empty: nothing shown
  } cases[] = {
      {"RUN without a channel does nothing",
       [](PallixWin32& w) {
         w.aCheckBox()->setChecked(false);
         w.betaCheckBox()->setChecked(false);
       },
       [](PallixWin32& w) { w.menuItem(Item::Run)->trigger(); }, QString()},
      {"RUN button with the a channel and no k", [](PallixWin32&) {},
       [](PallixWin32& w) { QTest::mouseClick(w.toolButton(Tool::Run), Qt::LeftButton); }, kMissing},
      {"RUN with only blanks as k", [](PallixWin32& w) { w.kField()->setText(QStringLiteral("   ")); },
       [](PallixWin32& w) { w.menuItem(Item::Run)->trigger(); }, kMissing},
      {"RUN with a k that is not a number", [](PallixWin32& w) { w.kField()->setText(QStringLiteral("0.3x")); },
       [](PallixWin32& w) { w.menuItem(Item::Run)->trigger(); },
       QString::fromStdString(pallix::badKMessage("\"0.3x\""))},
      {"RUN with a k of 0", [](PallixWin32& w) { w.kField()->setText(QStringLiteral("0")); },
       [](PallixWin32& w) { w.menuItem(Item::Run)->trigger(); },
       QString::fromStdString(pallix::badKMessage("\"0\""))},
      {"Batch Run before the batch settings' OK, even without a channel",
       [](PallixWin32& w) {
         w.aCheckBox()->setChecked(false);
         w.betaCheckBox()->setChecked(false);
       },
       [](PallixWin32& w) { QTest::mouseClick(w.toolButton(Tool::BatchRun), Qt::LeftButton); }, kBatchMessage},
      {"Batch Run armed, a channel without k", [](PallixWin32& w) { w.settings().isBatchRun = true; },
       [](PallixWin32& w) { QTest::mouseClick(w.toolButton(Tool::BatchRun), Qt::LeftButton); }, kMissing},
      {"Batch Run armed without a channel does nothing",
       [](PallixWin32& w) {
         w.settings().isBatchRun = true;
         w.aCheckBox()->setChecked(false);
         w.betaCheckBox()->setChecked(false);
       },
       [](PallixWin32& w) { QTest::mouseClick(w.toolButton(Tool::BatchRun), Qt::LeftButton); }, QString()},
      {"RUN of the beta channel alone needs no k but a weighting file",
       [](PallixWin32& w) {
         w.aCheckBox()->setChecked(false);
         w.betaCheckBox()->setChecked(true);
       },
       [](PallixWin32& w) { w.menuItem(Item::Run)->trigger(); }, kNoWeighting},
      {"k run with fewer photons than its chunks", [](PallixWin32& w) { w.settings().Nphoton = 50; },
       [](PallixWin32& w) { w.menuItem(Item::EstimateK)->trigger(); },
       QStringLiteral("Number of photons 50 is too small: the run splits it into 100 chunks of at least one photon.")},
      {"calibration without a distance",
       [](PallixWin32& w) {
         w.settings().startDiffuser = 5.0;
         w.settings().endDiffuser = 2.0;
       },
       [](PallixWin32& w) { w.menuItem(Item::BetaCalibration)->trigger(); },
       QStringLiteral(
           "A calibration needs two or more diffuser distances (a weighting table of one row cannot "
           "be integrated): the end must lie at least one interval above the start (startDiffuser 5.0 cm, "
           "endDiffuser 2.0 cm, intervalDiffuser 0.5 cm: give an endDiffuser of at least 5.5 cm).")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingPrompts casePrompts;
    std::ostringstream caseOut;
    std::ostringstream caseErr;
    // Each case has its own window, prompts and console streams, so one refusal cannot leave
    // messages, output or a mode behind for the next.
    PallixWin32 w(casePrompts);
    w.setConsole(caseOut, caseErr);
    w.setFileFolder(folder.path().toStdString());
    c.setUp(w);
    c.command(w);
    // A refusal leaves no run going and no progress dialog.
    EXPECT_FALSE(w.isRunning());
    EXPECT_TRUE(w.findChildren<ProgressDialog*>().empty());
    if (c.message.isEmpty()) {
      EXPECT_TRUE(casePrompts.messages.empty()) << casePrompts.messageTexts().join(QLatin1Char('|')).toStdString();
    } else {
      ASSERT_EQ(casePrompts.messages.size(), 1u);
      EXPECT_EQ(casePrompts.messages[0].text.toStdString(), c.message.toStdString());
      EXPECT_EQ(casePrompts.messages[0].title, kMessageTitle);
      EXPECT_EQ(casePrompts.messages[0].parent, &w);
    }
  }
}

TEST_F(MainWindow, AKRunFillsTheKFieldWithItsErrorAndWaitsAtHundredPercent) {
  window.show();
  // Triggered by the menu item directly rather than through runToEnd, so the dialog can be checked
  // while the run goes on.
  QSignalSpy ended(&window, &PallixWin32::runEnded);
  trigger(Item::EstimateK);
  ASSERT_TRUE(window.isRunning());
  ProgressDialog* dialog = window.progressDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->okButton()->isEnabled());
  EXPECT_TRUE(dialog->cancelButton()->isEnabled());
  QList<int> values;
  // Connected after the run has begun, so the earliest values may be missed; the checks below ask
  // only for order, the final 100 and more than ten steps.
  QObject::connect(dialog->progressBar(), &QProgressBar::valueChanged, [&values](int v) { values << v; });
  ASSERT_TRUE(ended.wait(120000));

  // The bar went up chunk by chunk to 100; the dialog waits for OK.
  ASSERT_FALSE(values.isEmpty());
  EXPECT_EQ(values.back(), 100);
  for (int i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
  EXPECT_GT(values.size(), 10) << "progress after every chunk";
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->okButton()->isEnabled());
  EXPECT_FALSE(dialog->cancelButton()->isEnabled());
  QTest::qWait(100);
  EXPECT_TRUE(dialog->isVisible()) << "stays until OK";

  ASSERT_TRUE(window.lastResult().has_value());
  // The last result is a variant over run kinds; a k run must leave a KResult.
  const auto* k = std::get_if<pallix::KResult>(&*window.lastResult());
  ASSERT_NE(k, nullptr);
  // The field takes the value as formatS writes it, and the error goes to the label beside it.
  EXPECT_EQ(window.kField()->text().toStdString(), numtext::formatS(k->k.value));
  EXPECT_EQ(window.kErrorLabel()->text(), errorText(k->k));
  EXPECT_TRUE(window.kErrorLabel()->text().startsWith(QStringLiteral("± ")));
  // Everything on the console comes from the report of this result, nothing else.
  EXPECT_EQ(out.str(), consoleOf(*window.lastResult()));
  EXPECT_NE(out.str().find("weight/total photon = "), std::string::npos);
  // The run's seed is written to the error stream, not to the console's main output.
  EXPECT_NE(err.str().find("seed: 20240611"), std::string::npos);
  EXPECT_TRUE(window.settings().isRunForK);

  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  ASSERT_TRUE(uisupport::driving::waitUntil([this] { return window.findChildren<ProgressDialog*>().empty(); }));
  EXPECT_TRUE(prompts.messages.empty());

  // A k typed over it has no error of its own, and RUN of the a channel now starts. (A
  // digit typed after a k written in exponent form, 1.2E-4, would take it below the
  // range k has.)
  window.kField()->selectAll();
  QTest::keyClicks(window.kField(), QStringLiteral("0.05"));
  EXPECT_TRUE(window.kErrorLabel()->text().isEmpty());
  ASSERT_TRUE(runToEnd(Item::Run));
  EXPECT_FALSE(window.settings().isRunForK);
  // Running the a channel alone leaves a single run's result, and the k mode flag is cleared.
  ASSERT_NE(std::get_if<pallix::SingleRunResult>(&*window.lastResult()), nullptr);
}

TEST_F(MainWindow, ARunTakesTheSettingsAsTheyWereAtItsStart) {
  window.settings().Nphoton = 20000;
  QSignalSpy ended(&window, &PallixWin32::runEnded);
  trigger(Item::EstimateK);
  // Changed after the start: the run has already taken its own copy of the settings.
  window.settings().Nphoton = 300;  // an edit while the run goes on
  window.settings().aHeight = 3.0;
  ASSERT_TRUE(ended.wait(120000));
  ASSERT_TRUE(window.lastRunSettings().has_value());
  EXPECT_EQ(window.lastRunSettings()->control.Nphoton, 20000);
  // The height shown is the default 15.0, not the 3.0 set after the start.
  EXPECT_EQ(window.lastRunSettings()->control.aHeight, 15.0);
  EXPECT_EQ(std::get<pallix::KResult>(*window.lastResult()).photons, 20000);
}

TEST_F(MainWindow, ACalibrationWritesTheWeightingFileThenBothChannelsShowTheirResultsWithErrors) {
  window.show();
  calibrate();
  const auto& calibration = std::get<pallix::CalibrationResult>(*window.lastResult());
  ASSERT_EQ(calibration.points.size(), 7u);  // 2 to 14 cm by 2 cm
  // The weighting file holds exactly the formatted table of the calibration's points.
  EXPECT_EQ(readFile(window.weightingFile()), pallix::formatWeightingTable(calibration.weightingTable()));
  EXPECT_EQ(out.str(), consoleOf(*window.lastResult()));
  EXPECT_TRUE(window.settings().isRunForBetaCalibration);

  out.str("");
  window.kField()->setText(QStringLiteral("0.02"));
  window.betaCheckBox()->setChecked(true);
  ASSERT_TRUE(runToEnd([this] { click(Tool::Run); }));
  EXPECT_FALSE(window.settings().isRunForBetaCalibration);
  const auto& single = std::get<pallix::SingleRunResult>(*window.lastResult());
  ASSERT_TRUE(single.a.has_value());
  ASSERT_TRUE(single.beta.has_value());
  // The k the run used is the one typed in the field.
  EXPECT_DOUBLE_EQ(window.lastRunSettings()->k.value(), 0.02);

  // Each field: the values to the digits their errors support, with their errors, two
  // lines.
  const std::vector<ResultLine> a = aFieldLines(*single.a);
  const std::vector<ResultLine> beta = betaFieldLines(*single.beta);
  EXPECT_EQ(window.aField()->lines(), a);
  EXPECT_EQ(window.betaField()->lines(), beta);
  const auto shown = [](const Estimate& e) { return numtext::formatEstimateValue(e.value, e.error); };
  EXPECT_EQ(window.aField()->text().toStdString(), "E = " + shown(single.a->E) + " " +
                                                       errorText(single.a->E).toStdString() + "\nK = " +
                                                       shown(single.a->K) + " " + errorText(single.a->K).toStdString());
  EXPECT_EQ(window.betaField()->text().toStdString(), "beta = " + shown(single.beta->beta) + " " +
                                                          errorText(single.beta->beta).toStdString() +
                                                          "\nvsf = " + numtext::formatS(single.beta->vsf));
  EXPECT_TRUE(window.aField()->text().contains(QStringLiteral(" %\nK = ")));
  // The weighting the run formed beta with stays for runs whose file cannot be read.
  EXPECT_EQ(window.weighting(), single.beta->weighting.weighting);
  EXPECT_TRUE(single.beta->weighting.fromFile);
  EXPECT_EQ(out.str(), consoleOf(*window.lastResult()));
  EXPECT_NE(out.str().find("Weighting integral = "), std::string::npos);
  EXPECT_NE(out.str().find("beta Eq7 = "), std::string::npos);
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messageTexts().join(QLatin1Char('|')).toStdString();
  closeProgress();

  // Without the file, a beta run says so and goes on with the weighting of the last run.
  const pallix::WeightingFunction earlier = window.weighting();
  std::filesystem::remove(window.weightingFile());
  window.aCheckBox()->setChecked(false);
  window.kField()->clear();  // the beta channel alone needs no k
  ASSERT_TRUE(runToEnd(Item::Run));
  ASSERT_TRUE(uisupport::driving::waitUntil([this] {
    // Unlike the refusal when no weighting exists at all, this message carries no advice: an
    // earlier weighting exists, and the run goes on with it.
    return prompts.messageTexts() == QStringList{QStringLiteral("File not found when loading file (weighting.txt)")};
  })) << prompts.messageTexts().join('\n').toStdString();
  const auto& again = std::get<pallix::SingleRunResult>(*window.lastResult());
  ASSERT_TRUE(again.beta.has_value());
  EXPECT_FALSE(again.beta->weighting.fromFile);
  // The beta part used the weighting kept from the earlier run, not a file.
  EXPECT_EQ(again.beta->weighting.weighting, earlier);
  EXPECT_EQ(window.aField()->lines(), a) << "the a field of the earlier run stays";
  EXPECT_EQ(window.betaField()->lines(), betaFieldLines(*again.beta));
}

// Every line of a result field is marked unreliable exactly when its error is above 20 %
// or its detector caught nothing: runs of very few photons.
TEST_F(MainWindow, ResultsOfFewPhotonsAreMarkedByTheRule) {
  window.kField()->setText(QStringLiteral("0.02"));
  // 100 and 400 photons are few enough to give large errors or no capture; 20000 photons give a
  // contrasting case.
  for (const std::int64_t photons : {100, 400, 20000}) {
    SCOPED_TRACE(photons);
    window.settings().Nphoton = photons;
    ASSERT_TRUE(runToEnd(Item::Run));
    const auto& a = *std::get<pallix::SingleRunResult>(*window.lastResult()).a;
    const std::vector<ResultLine>& lines = window.aField()->lines();
    ASSERT_EQ(lines.size(), 2u);
    // The rule: no photon captured, a relative error above 0.2, or a value that is not finite.
    const bool eBad = a.captured == 0 || a.E.relativeError() > 0.2 || !std::isfinite(a.E.value);
    const bool kBad = a.captured == 0 || a.K.relativeError() > 0.2 || !std::isfinite(a.K.value);
    EXPECT_EQ(lines[0].unreliable.has_value(), eBad);
    EXPECT_EQ(lines[1].unreliable.has_value(), kBad);
    // The field as a whole is unreliable when either line is.
    EXPECT_EQ(window.aField()->isUnreliable(), eBad || kBad);
    closeProgress();
  }
}

// What the scattering cut-off leaves out is warned about on the window's console and kept
// in the record of a saved result folder; with the roulette beyond it, nothing is said.
TEST_F(MainWindow, TheScatteringCutoffIsWarnedAboutOnTheConsoleAndInASavedRecord) {
  calibrate();
  window.aCheckBox()->setChecked(false);
  window.betaCheckBox()->setChecked(true);
  // Isotropic water of w0 = 0.95 cut after the first scattering: most of beta is left out.
  window.settings().pfType = 3;
  window.settings().w0 = 0.95;
  window.settings().nMaxScat = 2;
  window.settings().Nphoton = 20000;
  // Cleared so that only this run's warning is found.
  err.str("");
  ASSERT_TRUE(runToEnd(Item::Run));
  closeProgress();
  const std::vector<std::string> lines = pallix::cutoffWarnings(*window.lastResult());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("the scattering cut-off (nMaxScat = 2) leaves out about "), std::string::npos) << lines[0];
  EXPECT_NE(err.str().find(lines[0] + "\n"), std::string::npos) << err.str();
  const QString saved = QDir(folder.path()).filePath(QStringLiteral("cut"));
  // The folder chooser's answer is given in advance; saving writes run.json into that folder.
  prompts.folderAnswers = {saved};
  trigger(Item::SaveResultFolder);
  EXPECT_NE(readFile(QDir(saved).filePath(QStringLiteral("run.json")).toStdString()).find(lines[0]),
            std::string::npos);

  // With the roulette beyond the cut-off, the same run gives no warning on the console and none in
  // its result.
  window.settings().isCutoffRoulette = true;
  err.str("");
  ASSERT_TRUE(runToEnd(Item::Run));
  closeProgress();
  EXPECT_TRUE(pallix::cutoffWarnings(*window.lastResult()).empty());
  EXPECT_EQ(err.str().find("scattering cut-off"), std::string::npos) << err.str();
}

// Cancel during a calibration: the dialog closes after the chunk in progress, no weighting
// file is written (an existing one stays as it was), and the window runs again.
TEST_F(MainWindow, CancellingACalibrationMidwayWritesNoWeightingFile) {
  window.show();
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an existing weighting.txt" : "without weighting.txt");
    const std::string before = "an earlier weighting file\n";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the run starts.
    if (existing) std::ofstream(window.weightingFile()) << before;
    window.settings().Nphoton = 400000;
    window.settings().intervalDiffuser = 0.5;  // 25 distances: many seconds
    QSignalSpy ended(&window, &PallixWin32::runEnded);
    trigger(Item::BetaCalibration);
    ProgressDialog* dialog = window.progressDialog();
    ASSERT_NE(dialog, nullptr);
    // 25 distances share the bar's 100, 4 per distance, so 4 means at least one distance is
    // finished.
    ASSERT_TRUE(uisupport::driving::waitUntil([dialog] { return dialog->progressBar()->value() >= 4; }, 120000));  // a distance or more done
    ASSERT_TRUE(window.isRunning());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isCanceled());
    EXPECT_TRUE(dialog->isVisible()) << "closes when the run has stopped, not at once";
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(ended.wait(30000));
    // The run stops within 10 seconds of Cancel, after the chunk in progress rather than the whole
    // calibration.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), 10.0);
    ASSERT_TRUE(uisupport::driving::waitUntil([this] { return window.findChildren<ProgressDialog*>().empty(); }));
    EXPECT_FALSE(window.isRunning());
    if (existing) {
      EXPECT_EQ(readFile(window.weightingFile()), before);
    } else {
      EXPECT_FALSE(std::filesystem::exists(window.weightingFile()));
    }
    // No result either before or after: no earlier run in this test, and a cancelled run leaves
    // none.
    EXPECT_FALSE(window.lastResult().has_value());
    EXPECT_TRUE(out.str().empty()) << "no console lines of a cancelled run";
    EXPECT_TRUE(prompts.messages.empty());
  }
  // The window takes the next run.
  window.settings().Nphoton = 2000;
  window.settings().intervalDiffuser = 4.0;
  ASSERT_TRUE(runToEnd(Item::BetaCalibration));
  // With 2 to 14 cm by 4 cm and 2000 photons, the next calibration ends and replaces the earlier
  // file's text.
  EXPECT_NE(readFile(window.weightingFile()), "an earlier weighting file\n");
}

TEST_F(MainWindow, CancellingARunKeepsTheFieldsEmptyAndTheKFieldAsItWas) {
  // The a field is filled first, so the end of the test shows the cancelled single run emptied it.
  window.kField()->setText(QStringLiteral("0.02"));
  ASSERT_TRUE(runToEnd(Item::Run));
  ASSERT_FALSE(window.aField()->isEmpty());
  closeProgress();

  const struct {
    const char* what;
    Item item;
  } runs[] = {{"k run", Item::EstimateK}, {"single run", Item::Run}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    // 50 million photons keep the run going well past the Cancel below.
    window.settings().Nphoton = 50'000'000;
    QSignalSpy ended(&window, &PallixWin32::runEnded);
    trigger(run.item);
    ASSERT_TRUE(window.isRunning());
    ASSERT_TRUE(uisupport::driving::waitUntil([this] { return window.progressDialog()->progressBar()->value() >= 1; }, 120000));
    window.progressDialog()->close();  // the close box acts as Cancel
    EXPECT_TRUE(window.progressDialog()->isCanceled());
    ASSERT_TRUE(ended.wait(30000));
    // A cancelled k run leaves the typed k as it was, and so does a cancelled single run.
    EXPECT_EQ(window.kField()->text(), QStringLiteral("0.02"));
  }
  EXPECT_TRUE(window.aField()->isEmpty()) << "cleared when the cancelled single run began";
}

// A run of both channels shows the a result once the a part is done; Cancel in the beta
// part leaves it, with the beta field empty.
TEST_F(MainWindow, CancellingARunOfBothChannelsInTheBetaPartKeepsTheAResult) {
  ASSERT_NO_FATAL_FAILURE(fillBothFields());

  window.settings().Nphoton = 1'000'000;
  QSignalSpy ended(&window, &PallixWin32::runEnded);
  trigger(Item::Run);
  ASSERT_TRUE(window.isRunning());
  // Both fields are cleared as soon as the run starts, before any part finishes.
  EXPECT_TRUE(window.aField()->isEmpty()) << "emptied as the run starts";
  EXPECT_TRUE(window.betaField()->isEmpty());
  // The 100 a chunks end at 90; the first of the 10 beta repetitions at 91.
  ASSERT_TRUE(uisupport::driving::waitUntil([this] { return window.progressDialog()->progressBar()->value() >= 91; },
                                                  300000));  // a beta chunk done
  ASSERT_TRUE(window.isRunning());
  const QString aShown = window.aField()->text();
  EXPECT_FALSE(aShown.isEmpty()) << "the a result before the beta part";
  QTest::mouseClick(window.progressDialog()->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(ended.wait(60000));
  // The last result is still the earlier run of 4000 photons, so the cancelled run replaced
  // nothing.
  ASSERT_EQ(std::get<pallix::SingleRunResult>(*window.lastResult()).a->photons, 4000) << "the run was cancelled";
  EXPECT_EQ(window.aField()->text(), aShown);
  EXPECT_TRUE(window.betaField()->isEmpty());
}

TEST_F(MainWindow, ASecondRunWhileOneIsInProgressIsRefused) {
  window.show();
  window.kField()->setText(QStringLiteral("0.02"));
  window.settings().Nphoton = 50'000'000;
  QSignalSpy ended(&window, &PallixWin32::runEnded);
  trigger(Item::EstimateK);
  ASSERT_TRUE(window.isRunning());
  ProgressDialog* first = window.progressDialog();

  const struct {
    const char* what;
    std::function<void()> command;
  } commands[] = {
      {"Run Monte Carlo button", [this] { click(Tool::Run); }},
      {"RUN", [this] { trigger(Item::Run); }},
      {"Batch Run button", [this] {
         // Armed first, so the Batch Run button fails on the busy check, not on the batch
         // settings' check.
         window.settings().isBatchRun = true;
         click(Tool::BatchRun);
       }},
      {"estimate k", [this] { trigger(Item::EstimateK); }},
      {"Beta calibration", [this] { trigger(Item::BetaCalibration); }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.what);
    prompts.messages.clear();
    c.command();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, kBusy);
    // Still one progress dialog, the first run's, after every refused command.
    EXPECT_EQ(window.findChildren<ProgressDialog*>().size(), 1);
    EXPECT_EQ(window.progressDialog(), first);
  }
  // isRunForK is still set by the k run in progress.
  EXPECT_TRUE(window.settings().isRunForK) << "a refused command changes no mode flag";

  // Settings dialogs and editors stay usable meanwhile.
  click(Tool::BetaSensor);
  EXPECT_TRUE(window.betaSensorEditor()->isVisible());
  window.betaSensorEditor()->hide();

  QTest::mouseClick(first->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(ended.wait(30000));
  // Once the cancelled run has ended, a short k run starts with no message.
  window.settings().Nphoton = 4000;
  prompts.messages.clear();
  ASSERT_TRUE(runToEnd(Item::EstimateK));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainWindow, ASweepWritesTheBatchResultAndShowsItsPlot) {
  window.show();
  calibrate();
  window.kField()->setText(QStringLiteral("0.02"));
  window.betaCheckBox()->setChecked(true);
  window.settings().isBatchRun = true;  // as the batch dialog's OK
  // w0 from 0.2 to 0.8 by 0.2 gives four points: 0.2, 0.4, 0.6 and 0.8.
  window.settings().startw0 = 0.2;
  window.settings().endw0 = 0.8;
  window.settings().intervalw0 = 0.2;
  ASSERT_TRUE(runToEnd([this] { click(Tool::BatchRun); }));

  const auto& sweep = std::get<pallix::SweepResult>(*window.lastResult());
  ASSERT_EQ(sweep.points.size(), 4u);
  EXPECT_TRUE(sweep.hasA);
  EXPECT_TRUE(sweep.hasBeta);
  EXPECT_EQ(readFile(window.batchResultFile()), pallix::formatBatchResult(sweep));
  // rfind from position 0 finds the header only at the start, so the file opens with the a block.
  EXPECT_EQ(readFile(window.batchResultFile()).rfind("c\tw0\tK", 0), 0u) << "the a block first";
  EXPECT_FALSE(window.settings().isBatchRun) << "a completed sweep disarms";
  // After a sweep, w0 is the last point's value, 0.8 here.
  EXPECT_DOUBLE_EQ(window.settings().w0, sweep.points.back().w0);
  // A sweep shows no single result, so both fields are left empty.
  EXPECT_TRUE(window.aField()->isEmpty());
  EXPECT_TRUE(window.betaField()->isEmpty());
  EXPECT_EQ(window.progressDialog()->progressBar()->value(), 100);
  EXPECT_TRUE(window.progressDialog()->okButton()->isEnabled());
  ASSERT_TRUE(sweep.weighting.has_value());
  EXPECT_EQ(window.weighting(), sweep.weighting->weighting);

  // The plot of K and beta against w0.
  SweepPlotWindow* plot = window.sweepPlot();
  EXPECT_TRUE(plot->isVisible());
  // Two panels, one for K and one for beta, both plotted against w0.
  EXPECT_EQ(plot->layout().panels.size(), 2u);
  EXPECT_TRUE(window.menuItem(Item::SweepPlot)->isEnabled());
  plot->hide();
  // The menu item shows the plot again after it was hidden.
  trigger(Item::SweepPlot);
  EXPECT_TRUE(plot->isVisible());
  closeProgress();

  // Batch Run is refused until the batch settings' OK again; RUN runs a single run.
  click(Tool::BatchRun);
  EXPECT_EQ(prompts.messageTexts(), QStringList{kBatchMessage});
  ASSERT_TRUE(runToEnd(Item::Run));
  EXPECT_NE(std::get_if<pallix::SingleRunResult>(&*window.lastResult()), nullptr);
}

TEST_F(MainWindow, RunStartsASweepWhileOneIsArmed) {
  window.kField()->setText(QStringLiteral("0.02"));
  window.settings().isBatchRun = true;
  window.settings().startw0 = 0.3;
  window.settings().endw0 = 0.4;
  window.settings().intervalw0 = 0.1;
  // RUN, not the Batch Run button, starts the armed sweep: 0.3 and 0.4 give two points.
  ASSERT_TRUE(runToEnd(Item::Run));
  const auto* sweep = std::get_if<pallix::SweepResult>(&*window.lastResult());
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->points.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(window.batchResultFile()));
}

// Cancel during a sweep: no batch result file, the sweep stays armed, w0 is left at the
// value of the step begun, and the field of a channel is empty once its part had begun
// (the a part first); the other keeps what it showed.
TEST_F(MainWindow, ACancelledSweepWritesNoFileStaysArmedAndEmptiesTheFieldsOfTheChannelsBegun) {
  ASSERT_NO_FATAL_FAILURE(fillBothFields());
  const QString betaShown = window.betaField()->text();

  // Both channels over w0 = 0.4, 0.5, 0.6: the a part's three steps, then the beta part's.
  window.settings().startw0 = 0.4;
  window.settings().endw0 = 0.6;
  window.settings().intervalw0 = 0.1;
  window.settings().Nphoton = 400'000;
  const struct {
    const char* what;
    // Three w0 values for each of two channels make six steps of 16; 64 is four steps: the three a
    // steps and one beta step.
    int cancelAt;  // progress value to wait for before Cancel (16 per step)
    bool betaBegun;
  } cases[] = {{"at once: in the a part", 0, false}, {"after the a part and a beta step", 64, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window.settings().isBatchRun = true;
    QSignalSpy ended(&window, &PallixWin32::runEnded);
    click(Tool::BatchRun);
    ASSERT_TRUE(window.isRunning());
    // Spied from the start of each pass so that the last value moved to gives the steps done when
    // Cancel took effect.
    QSignalSpy moved(window.progressDialog()->progressBar(), &QProgressBar::valueChanged);
    ASSERT_TRUE(uisupport::driving::waitUntil(
        [this, &c] { return window.progressDialog()->progressBar()->value() >= c.cancelAt; }, 300000));
    QTest::mouseClick(window.progressDialog()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(60000));
    // If the sweep had already finished, the cancel case would not be tested.
    ASSERT_FALSE(window.lastResult() && std::get_if<pallix::SweepResult>(&*window.lastResult()))
        << "the sweep ended before Cancel took effect";
    // For example, a last value of 64 gives 4 steps; 4 % 3 = 1 points to w0 = 0.5, the beta part's
    // second step.
    const int stepsDone = moved.isEmpty() ? 0 : moved.last().at(0).toInt() / 16;
    // Three or more steps done means the a part finished and the beta part began.
    ASSERT_EQ(stepsDone >= 3, c.betaBegun) << stepsDone << " steps done";

    EXPECT_FALSE(std::filesystem::exists(window.batchResultFile()));
    EXPECT_TRUE(window.settings().isBatchRun);
    // w0 stays at the value of the step begun within its part: step index stepsDone % 3 of 0.4,
    // 0.5, 0.6.
    EXPECT_DOUBLE_EQ(window.settings().w0, pallix::seriesValue(0.4, 0.6, 0.1, stepsDone % 3));
    EXPECT_TRUE(window.aField()->isEmpty());
    if (c.betaBegun) {
      EXPECT_TRUE(window.betaField()->isEmpty());
    } else {
      EXPECT_EQ(window.betaField()->text(), betaShown);
    }
    // A cancelled sweep leaves no plot, so the menu item stays disabled.
    EXPECT_TRUE(window.sweepPlot()->isEmpty());
    EXPECT_FALSE(window.menuItem(Item::SweepPlot)->isEnabled());
  }
}

// A file that cannot be written is reported, and nothing is left half written.
TEST_F(MainWindow, FilesThatCannotBeWrittenAreReported) {
  // A folder path under the temporary folder that no step of the test creates.
  const std::filesystem::path nowhere = std::filesystem::path(folder.path().toStdString()) / "no" / "such" / "folder";
  window.setFileFolder(nowhere);
  // With the default 2 to 14 cm, an interval of 4 cm gives four distances: a short calibration.
  window.settings().intervalDiffuser = 4.0;
  window.kField()->setText(QStringLiteral("0.02"));  // a sweep of the a channel
  window.settings().startw0 = 0.5;
  window.settings().endw0 = 0.6;
  window.settings().intervalw0 = 0.1;
  const struct {
    const char* what;
    std::function<void()> command;
    const char* message;
  } cases[] = {
      {"calibration", [this] { trigger(Item::BetaCalibration); }, "The weighting function was not saved: "},
      {"sweep",
       [this] {
         window.settings().isBatchRun = true;
         click(Tool::BatchRun);
       },
       "The batch result was not saved: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.messages.clear();
    // The run itself ends normally; only the write at its end fails.
    ASSERT_TRUE(runToEnd(c.command));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QString::fromLatin1(c.message)))
        << prompts.messages[0].text.toStdString();
    // The missing folder is not created while trying to write, so no part of either file is left.
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    closeProgress();
  }
}

TEST_F(MainWindow, ExitAsksAndOnlyYesEndsTheProgram) {
  window.show();
  window.settings().c = 2.5;
  const struct {
    const char* how;
    std::function<void()> ask;
  } ways[] = {
      {"Exit item", [this] { trigger(Item::Exit); }},
      {"Quit button", [this] { click(Tool::Quit); }},
      {"close box", [this] { window.close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    prompts.questions.clear();
    // Each way is answered No, so the window must stay open with its settings.
    prompts.questionAnswers = {false};
    way.ask();
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].title, QStringLiteral("Pallix simulation - Exit"));
    EXPECT_EQ(prompts.questions[0].text, QStringLiteral("Do you really want to exit?"));
    EXPECT_EQ(prompts.questions[0].parent, &window);
    EXPECT_TRUE(window.isVisible());
    // No exit status is recorded while the answer is No.
    EXPECT_FALSE(exitStatus.has_value());
    EXPECT_EQ(window.settings().c, 2.5) << "settings intact";
  }
  prompts.questionAnswers = {true};
  window.close();
  // A Yes on the close box ends with status 0 and hides the window.
  EXPECT_EQ(exitStatus, 0);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindow, ExitDuringARunStopsIt) {
  window.settings().Nphoton = 50'000'000;
  QSignalSpy ended(&window, &PallixWin32::runEnded);
  trigger(Item::EstimateK);
  ASSERT_TRUE(window.isRunning());
  prompts.questionAnswers = {true};
  // Yes to exit while the k run goes on sets the exit status at once.
  trigger(Item::Exit);
  EXPECT_EQ(exitStatus, 0);
  // The run is stopped by the exit and ends at its next check, so runEnded still comes.
  ASSERT_TRUE(ended.wait(30000)) << "the run ends at its next check";
}

}  // namespace
}  // namespace pallixui
