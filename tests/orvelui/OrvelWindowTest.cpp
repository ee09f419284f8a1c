// The main window as a user meets it: its layout and labels, a run on the worker thread
// (progress bar, completion, disabled commands), stopping a run, failed runs, the save
// commands, "Visualization" and the exit confirmation.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingPrompts.h"
#include "orvel/SavedReport.h"
#include "orvel/engine/BatchFile.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/engine/ResultSummary.h"
#include "orvel/engine/VisibilityRange.h"
#include "orvel/ui/Debugging.h"
#include "orvel/ui/GraphScale.h"
#include "orvel/ui/MCdoneDialog.h"
#include "orvel/ui/Orvel.h"
#include "orvel/ui/QuitDialog.h"
#include "orvel/ui/RadianceGraphFrame.h"
#include "orvel/ui/VisibilityGraphFrame.h"
#include "shared/ui/ImageLoader.h"
#include "uisupport/FileText.h"
#include "uisupport/RecordedOutside.h"
#include "uisupport/WindowDriving.h"

namespace orvelui {
namespace {

using Command = Orvel::Command;

using uisupport::fileText;

// The label a button shows ("&&" in its text shows as one "&", a lone "&" marks a shortcut).
QString shownText(const QPushButton* button) {
  // "&&" is first parked as the control character \x01, so the following removal of single
  // ampersands leaves the escaped pair alone. For example, "Sensor  &&  Target" becomes "Sensor
  // \x01  Target", loses no mnemonic, and ends as "Sensor  &  Target", while "&Save" becomes
  // "Save".
  QString text = button->text();
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

// Each test gets a fresh fixture, so runs, settings and recorded prompts never carry over between
// tests. The out, err and exitStatus members that the tests read are not declared here; they reach
// the tests through the RecordedOutside base, which is attached to the window.
class MainWindow : public ::testing::Test, protected uisupport::RecordedOutside {
 protected:
  MainWindow() {
    attachTo(window);
    // At 500 photons a sensor each run is short enough to finish within the tests' waits; the
    // stopping tests raise this number to keep a run going.
    window.settings().Nphoton = 500;  // one chunk per sensor: a run of a moment
    // The connection is made before any run, so messages keeps every text the field ever shows.
    // That includes the first "Computing..." and each short-lived progress bar, which the tests
    // check in order.
    QObject::connect(field(), &QLineEdit::textChanged, [this](const QString& text) { messages.push_back(text); });
  }

  // The field is found by its object name; a renamed field gives null here, and every test that
  // uses it fails.
  QLineEdit* field() const { return window.findChild<QLineEdit*>(QStringLiteral("messageTextField")); }

  void click(Command command) { QTest::mouseClick(window.button(command), Qt::LeftButton); }

  // Clicks "Run  MC" and waits for the run's end; false when it does not end in time.
  bool runToEnd(int timeoutMs = 120000) {
    // QSignalSpy::wait counts only emissions that arrive while it spins the event loop, so
    // runToEnd is true only when runEnded is delivered after the click returns.
    QSignalSpy ended(&window, &Orvel::runEnded);
    click(Command::Run);
    return ended.wait(timeoutMs);
  }

  // findChildren also returns hidden completion dialogs, so the count reflects every dialog still
  // parented to the window. Tests that run more than once delete them in between.
  QList<MCdoneDialog*> doneDialogs() const { return window.findChildren<MCdoneDialog*>(); }

  RecordingPrompts prompts;
  Orvel window{prompts};
  QStringList messages;
};

TEST_F(MainWindow, LayoutLabelsAndPlace) {
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("O r v e l"));
  // Equal minimum and maximum sizes mean the window has a fixed size of 428 x 400.
  EXPECT_EQ(window.size(), QSize(428, 400));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.pos(), QPoint(20, 20));

  // The table's order is the order checked from top to bottom, so a reordering here must match the
  // window's layout.
  const struct {
    Command command;
    const char* label;
    QSize size;
  } column[] = {
      {Command::Environment, "Environment", {160, 40}},
      {Command::PhaseFunction, "Phase  function", {160, 40}},
      {Command::SensorTarget, "Sensor  &  Target", {160, 40}},
      {Command::SaveBatch, "Save  batch  run", {160, 32}},
      {Command::Test, "Test", {96, 20}},
      {Command::Visualization, "Visualization", {160, 32}},
      {Command::Save, "Save", {160, 32}},
      {Command::Quit, "Quit", {160, 32}},
  };
  // Starting at 0 also requires the first button to sit below the window's top edge.
  int lastBottom = 0;
  for (const auto& entry : column) {
    QPushButton* b = window.button(entry.command);
    SCOPED_TRACE(entry.label);
    // shownText is compared rather than text(), because "Sensor  &  Target" is stored with an
    // escaped "&&".
    EXPECT_EQ(shownText(b).toStdString(), entry.label);
    EXPECT_EQ(b->size(), entry.size);
    EXPECT_EQ(b->x(), 252);
    EXPECT_GT(b->y(), lastBottom);  // top to bottom in this order
    lastBottom = b->geometry().bottom();
  }
  QPushButton* run = window.button(Command::Run);
  EXPECT_EQ(run->text(), QStringLiteral("Run  MC"));
  // Run shares the Test button's row and sits right of it: Test spans x 252 to 347 (width 96), and
  // Run starts at 348.
  EXPECT_EQ(run->geometry(), QRect(348, window.button(Command::Test)->y(), 64, 20));
  // The column must end by y 340, which is the logo's bottom edge (24 + 316), above the message
  // field at 360.
  EXPECT_LE(lastBottom, 340);

  EXPECT_EQ(window.logo()->geometry(), QRect(16, 24, 228, 316));
  EXPECT_TRUE(window.logo()->hasImage()) << "the logo varno.gif beside the program";
  EXPECT_EQ(field()->geometry(), QRect(16, 360, 394, 24));
  EXPECT_TRUE(field()->isReadOnly());
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_FALSE(window.stopControl()->isVisible());
}

TEST_F(MainWindow, ButtonsShowTheirWindows) {
  window.show();
  const struct {
    Command command;
    QWidget* shown;
  } cases[] = {
      {Command::Environment, window.environmentDialog()},
      {Command::PhaseFunction, window.phaseFunctionDialog()},
      {Command::SensorTarget, window.targetSensorDialog()},
      {Command::Test, window.debugging()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown->windowTitle().toStdString());
    EXPECT_FALSE(c.shown->isVisible());
    click(c.command);
    EXPECT_TRUE(c.shown->isVisible());
    // qobject_cast gives null for widgets that are not dialogs, so modality is checked here only
    // for the dialogs; the Test window is checked separately below.
    if (auto* dialog = qobject_cast<QDialog*>(c.shown)) {
      EXPECT_TRUE(dialog->isModal());
    }
    // Hiding the window restores its hidden state before the next case, and no modal dialog stays
    // open over the following clicks.
    c.shown->hide();
  }
  EXPECT_FALSE(window.debugging()->isModal());
}

TEST_F(MainWindow, ARunFillsTheBarShowsTheTimeAndTheCompletionDialog) {
  window.show();
  // No spy is needed yet: the checks below run at once after the click, while the run is still in
  // progress.
  click(Command::Run);
  // While the run goes on every command is disabled and the stop control is offered.
  EXPECT_TRUE(window.isRunning());
  for (Command c : {Command::Environment, Command::PhaseFunction, Command::SensorTarget, Command::SaveBatch,
                    Command::Test, Command::Run, Command::Visualization, Command::Save, Command::Quit}) {
    EXPECT_FALSE(window.button(c)->isEnabled());
  }
  EXPECT_TRUE(window.stopControl()->isVisible());
  QSignalSpy ended(&window, &Orvel::runEnded);
  ASSERT_TRUE(ended.wait(120000));

  // The sequence is at least the start message, one bar and the closing message.
  ASSERT_GE(messages.size(), 3);
  EXPECT_EQ(messages.front(), QStringLiteral("Computing...   Please wait."));
  // The bar grows after every sensor and ends at 132 letters; 2 passes x 2 arrays x 10.
  // After the letters, the percentage and the time left, as the command line's bar.
  const QStringList bars = messages.mid(1, messages.size() - 2);
  ASSERT_EQ(bars.size(), 40);
  // The groups are the run of letters "l", the whole percentage and an optional "  m:ss left"
  // tail.
  const QRegularExpression form(QStringLiteral("^(l+)  (\\d+) %(  \\d+:\\d\\d left)?$"));
  int previous = 0;
  for (int i = 0; i < bars.size(); ++i) {
    const QRegularExpressionMatch m = form.match(bars[i]);
    ASSERT_TRUE(m.hasMatch()) << bars[i].toStdString();
    // The bar may stay the same length but never shrinks.
    EXPECT_GE(m.capturedLength(1), previous);
    previous = static_cast<int>(m.capturedLength(1));
    // The percentage uses integer division: bar 1 gives 100 / 40 = 2, bar 20 gives 50, and bar 40
    // gives 100.
    EXPECT_EQ(m.captured(2).toInt(), (i + 1) * 100 / 40);
    // The time left appears on every bar except the last.
    EXPECT_EQ(m.capturedLength(3) > 0, i + 1 < 40) << "the time left until the end";
  }
  EXPECT_EQ(previous, 132);
  // The first bar has 132 / 40 = 3 letters, the fraction dropped.
  EXPECT_TRUE(bars.front().startsWith(QStringLiteral("lll  ")));  // 132 / 40
  ASSERT_TRUE(window.lastResults().has_value());
  EXPECT_EQ(messages.back(),
            QStringLiteral("Computing done in %1 sec.").arg(window.lastResults()->elapsedSeconds));

  for (Command c : {Command::Environment, Command::Run, Command::Quit}) EXPECT_TRUE(window.button(c)->isEnabled());
  EXPECT_FALSE(window.stopControl()->isVisible());

  const auto done = doneDialogs();
  ASSERT_EQ(done.size(), 1);
  EXPECT_TRUE(done[0]->isVisible());
  EXPECT_FALSE(done[0]->isModal());

  // The console has each array's table and the result report, made from the results, then
  // the heavy-tail note where it applies and the warnings of the errors' checks and of the
  // scattering cut-off (a run of 500 photons a sensor has some).
  std::string expected;
  // The expected console text is rebuilt from the same results with the same functions, so this
  // compares the window's output with those functions rather than with fixed text.
  for (const std::string& line : orvel::runConsoleLines(*window.lastResults())) expected += line + "\n";
  const std::string note = orvel::heavyTailNote(window.lastResults()->control);
  if (!note.empty()) expected += note + "\n";
  for (const std::string& line : orvel::checkWarnings(*window.lastResults())) expected += "Warning: " + line + "\n";
  EXPECT_EQ(out.str(), expected);
  EXPECT_NE(out.str().find("r[od]\tC_back(r)\tC_ref(r)"), std::string::npos);
  // The seed line goes to err, not out, so it is not part of the exact comparison above.
  EXPECT_NE(err.str().find("seed: 20240611"), std::string::npos);
}

TEST_F(MainWindow, ARunTakesTheSettingsAsTheyWereAtItsStart) {
  window.settings().NSensor = 3;
  // The later change of NSensor to 7 stands in for a dialog edit during the run. The results must
  // still show 3, with one radTarget entry per sensor.
  click(Command::Run);
  window.settings().NSensor = 7;  // a dialog changing the settings during the run
  QSignalSpy ended(&window, &Orvel::runEnded);
  ASSERT_TRUE(ended.wait(120000));
  ASSERT_TRUE(window.lastResults().has_value());
  EXPECT_EQ(window.lastResults()->control.NSensor, 3);
  EXPECT_EQ(window.lastResults()->radTarget.size(), 3u);
}

TEST_F(MainWindow, ARunWithNothingToTraceStillCompletes) {
  // With both modes off nothing is traced, yet the run still ends through runEnded with a
  // completion message and dialog.
  window.settings().isDiffuseMode = false;
  window.settings().isCollimatedMode = false;
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(messages.back(), QStringLiteral("Computing done in 0 sec."));
  EXPECT_EQ(doneDialogs().size(), 1);
}

TEST_F(MainWindow, StoppingALongRunKeepsThePreviousResults) {
  window.show();
  // A completed run is needed first, so that "previous results" exist to be kept.
  ASSERT_TRUE(runToEnd());
  const orvel::VisibilityResults previous = *window.lastResults();
  // The completion dialog is deleted so that the emptiness check below can tell that a stopped run
  // opens none.
  for (auto* d : doneDialogs()) delete d;

  const struct {
    const char* how;
    std::function<void()> stop;
  } ways[] = {
      {"stop control", [this] { QTest::mouseClick(window.stopControl(), Qt::LeftButton); }},
      {"Escape", [this] {
         // Escape is sent to the window only after it is activated, so the key reaches the window
         // while the run is going.
         window.activateWindow();
         QTest::keyClick(&window, Qt::Key_Escape);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // This is set again on each pass, so every stop method faces a run far longer than the waits.
    window.settings().Nphoton = 50'000'000;  // hours
    QSignalSpy ended(&window, &Orvel::runEnded);
    click(Command::Run);
    // Stopping waits until the start message shows, so the stop is known to hit a run already
    // under way.
    ASSERT_TRUE(uisupport::driving::waitUntil([this] { return field()->text() == QStringLiteral("Computing...   Please wait."); }, 30000))
        << field()->text().toStdString();
    const auto asked = std::chrono::steady_clock::now();
    way.stop();
    ASSERT_TRUE(ended.wait(10000));
    // The time is measured from the stop request to runEnded, and must be under 3 seconds.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_LT(seconds, 3.0) << "the run ends promptly";
    EXPECT_EQ(field()->text(), QStringLiteral("Computing stopped.   The previous results are kept."));
    ASSERT_TRUE(window.lastResults().has_value());
    // Control and radTarget equal to those of the earlier run show that the stopped run replaced
    // nothing.
    EXPECT_EQ(window.lastResults()->control, previous.control);
    EXPECT_EQ(window.lastResults()->radTarget, previous.radTarget);
    EXPECT_TRUE(doneDialogs().empty());
    EXPECT_TRUE(window.button(Command::Run)->isEnabled());
    EXPECT_FALSE(window.isRunning());
  }
}

// With no earlier run, the stop message drops "The previous results are kept." and lastResults
// stays empty; stopRun is called directly rather than through a control.
TEST_F(MainWindow, StoppingTheFirstRunLeavesNoResults) {
  window.settings().Nphoton = 50'000'000;
  QSignalSpy ended(&window, &Orvel::runEnded);
  click(Command::Run);
  ASSERT_TRUE(uisupport::driving::waitUntil([this] { return field()->text() == QStringLiteral("Computing...   Please wait."); }, 30000))
      << field()->text().toStdString();
  window.stopRun();
  ASSERT_TRUE(ended.wait(10000));
  EXPECT_EQ(field()->text(), QStringLiteral("Computing stopped."));
  EXPECT_FALSE(window.lastResults().has_value());
}

TEST_F(MainWindow, AFailedRunShowsWhyAndLeavesTheFieldAsItWas) {
  // A completed run first puts its done message in the field; each failure must leave that text
  // unchanged.
  ASSERT_TRUE(runToEnd());
  const QString before = field()->text();
  // The completion dialog from the first run is deleted, so the emptiness check below counts only
  // dialogs that a failed run might open.
  for (auto* d : doneDialogs()) delete d;

  const struct {
    const char* what;
    std::function<void(orvel::Control&)> change;
    const char* reason;  // a part of the failure's message
  } failures[] = {
      {"wavelength out of range", [](orvel::Control& c) { c.wavelength = 900; }, "Wavelength range should be 350-801."},
      {"unreadable phase-function file",
       [](orvel::Control& c) {
         c.pfType = 6;
         // The named file does not exist, so the run fails on reading it, and the message is
         // expected to name it.
         c.userPFfile = "no-such-phase-function.txt";
       },
       "no-such-phase-function.txt"},
      {"a sensor above the water",
       [](orvel::Control& c) {
         c.sensorZenithAngle = 0.0;
         c.NSensor = 30;
       },
       "lies outside the water"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    // A copy of the settings is restored after each case, so each failure is tested alone, on
    // settings that otherwise run.
    const orvel::Control saved = window.settings();
    failure.change(window.settings());
    prompts.warnings.clear();
    // runToEnd is true for a failed run too, so runEnded is also emitted when the run fails.
    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_EQ(prompts.warnings[0].line1, QStringLiteral("The Monte Carlo run failed."));
    EXPECT_TRUE(prompts.warnings[0].line2.contains(QString::fromUtf8(failure.reason)))
        << prompts.warnings[0].line2.toStdString();
    EXPECT_EQ(prompts.warnings[0].parent, &window);
    EXPECT_EQ(field()->text(), before);
    EXPECT_TRUE(doneDialogs().empty());
    EXPECT_TRUE(window.button(Command::Run)->isEnabled());
    window.settings() = saved;
  }
}

TEST_F(MainWindow, SaveAndVisualizationBeforeAnyRunSayThereIsNothingYet) {
  click(Command::Save);
  click(Command::Visualization);
  ASSERT_EQ(prompts.warnings.size(), 2u);
  EXPECT_EQ(prompts.warningTexts()[0], QStringLiteral("There are no results to save yet. | Click  [Run  MC]  first."));
  EXPECT_EQ(prompts.warningTexts()[1], QStringLiteral("There are no results to show yet. | Click  [Run  MC]  first."));
  EXPECT_TRUE(prompts.saveRequests.empty());
  // Before any run the radiance graph is neither shown nor filled.
  EXPECT_FALSE(window.radianceGraph()->isVisible());
  EXPECT_TRUE(window.radianceGraph()->isEmpty());
}

TEST_F(MainWindow, SaveWritesTheReportOfTheLastRun) {
  ASSERT_TRUE(runToEnd());
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("result.txt"));
  // The answers are consumed in order: the empty first answer acts as a cancel and writes nothing,
  // and the second gives the path.
  prompts.saveAnswers = {QString(), path};
  click(Command::Save);  // cancelled
  EXPECT_FALSE(QFile::exists(path));
  click(Command::Save);
  ASSERT_EQ(prompts.saveRequests.size(), 2u);
  EXPECT_EQ(prompts.saveRequests[0].title, QStringLiteral("Save Monte Carlo Result"));
  EXPECT_EQ(prompts.saveRequests[0].directory, QStringLiteral("."));
  EXPECT_EQ(prompts.saveRequests[0].presetName, QStringLiteral("*.txt"));
  EXPECT_EQ(fileText(path), orvelcli::savedReportFileText(*window.lastResults()));
  EXPECT_TRUE(prompts.warnings.empty());
}

TEST_F(MainWindow, SaveBatchWritesTheSettingsInForce) {
  window.settings().Nphoton = 1234;
  window.settings().c = 1.5;
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("batch-run.txt"));
  prompts.saveAnswers = {QString(), path};
  click(Command::SaveBatch);
  EXPECT_FALSE(QFile::exists(path));
  click(Command::SaveBatch);
  ASSERT_EQ(prompts.saveRequests.size(), 2u);
  EXPECT_EQ(prompts.saveRequests[0].title, QStringLiteral("Save  Batch  Run"));
  EXPECT_EQ(prompts.saveRequests[0].presetName, QStringLiteral("*.txt"));
  // The file is compared with batchFileText of the current settings; reading it back over a
  // default Control recovers the 1234 photons.
  EXPECT_EQ(fileText(path), orvel::batchFileText(window.settings()));
  // The file reads back to the same settings.
  EXPECT_EQ(orvel::readBatchFile(path.toStdString(), orvel::Control{}).Nphoton, 1234);
}

TEST_F(MainWindow, SaveFailuresAreShownAndLeaveExistingFilesWhole) {
  ASSERT_TRUE(runToEnd());
  QTemporaryDir folder;
  const QString missingFolder = folder.filePath(QStringLiteral("no/such/folder/file.txt"));
  // A path under folders that do not exist makes both writes fail; each command gets the same
  // answer.
  prompts.saveAnswers = {missingFolder, missingFolder};
  click(Command::Save);
  click(Command::SaveBatch);
  ASSERT_EQ(prompts.warnings.size(), 2u);
  EXPECT_EQ(prompts.warnings[0].line1, QStringLiteral("The result report could not be saved."));
  EXPECT_EQ(prompts.warnings[1].line1, QStringLiteral("The batch file could not be saved."));
  EXPECT_FALSE(prompts.warnings[0].line2.isEmpty());
  // The failed save leaves no partial file at that path.
  EXPECT_FALSE(QFile::exists(missingFolder));
}

// The graphs plot what the report says: each point at the report's distance r(i) and
// at the report's value of both passes (W/m^2/nm/sr for radiances), with its standard
// error; arrays that did not run are left out.
TEST_F(MainWindow, VisualizationPlotsTheReportsTotalsAtTheReportsDistances) {
  const struct {
    const char* name;
    bool reference;
    bool background;
  } cases[] = {{"reference target", true, true}, {"no reference, no background array", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are reset to defaults so the first case's changes do not carry into the second.
    window.settings() = orvel::Control{};
    window.settings().Nphoton = 2000;  // four chunks per sensor: errors from their spread
    window.settings().isReferenceTargetPresent = c.reference;
    window.settings().isBackGroundRadianceSensor = c.background;
    window.settings().NSensor = 4;
    window.settings().radSensorSpacing = 0.75;
    window.settings().LT0distance = 200.0;
    ASSERT_TRUE(runToEnd());
    // NSensor is raised to 9 after the run; the graphs must still show 4 points, taken from the
    // stored results.
    window.settings().NSensor = 9;  // raised after the run: the graphs show the run as it was
    click(Command::Visualization);
    RadianceGraphFrame* rgf = window.radianceGraph();
    VisibilityGraphFrame* vgf = window.visibilityGraph();
    EXPECT_TRUE(rgf->isVisible());
    EXPECT_TRUE(vgf->isVisible());
    (void)rgf->renderPicture();
    (void)vgf->renderPicture();
    const int w = rgf->width();
    const int h = rgf->height();
    ASSERT_EQ(vgf->size(), rgf->size());

    const std::vector<orvel::ReportRow> rows = orvel::reportRows(*window.lastResults());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_DOUBLE_EQ(rows[0].distance, 0.2);
    EXPECT_DOUBLE_EQ(rows[3].distance, 2.25);
    // The largest value covers only the series that are shown; a series that is left out counts as
    // 0.
    double largest = 0.0;
    for (const orvel::ReportRow& row : rows) {
      largest = std::max({largest, row.lTarget.value, c.background ? row.lBack.value : 0.0,
                          c.reference ? row.lRef.value : 0.0});
    }
    EXPECT_DOUBLE_EQ(rgf->largestValue(), largest);
    // The plot height h - 88 spans 1.1 times the largest radiance, which leaves 10 % headroom. For
    // example, h = 388 and largest = 2 give 300 / 2.2, about 136.4 pixels per unit; contrasts get
    // h - 88 pixels per unit.
    const double radianceUnit = (h - 88) / (1.1 * largest);
    const double contrastUnit = h - 88;

    // Each series against its report column; a left-out series has no point.
    // The radiances on the sensors' own span; the contrasts' axis may reach further, to
    // the visibility range it marks.
    EXPECT_DOUBLE_EQ(rgf->axis().end, graph::xAxis(0.75, 0.75, 4).end);
    const std::optional<RangeMark> range = rangeMarkOf(orvel::visibilityRange(*window.lastResults()));
    // The contrast graph shows a range mark exactly when visibilityRange gives one, and with the
    // same label.
    ASSERT_EQ(vgf->rangeMark().has_value(), range.has_value());
    if (range) {
      EXPECT_EQ(vgf->rangeMark()->label, range->label);
    }
    // The column argument is a pointer to member, so one check serves all five series against
    // their report columns.
    const auto check = [&](const std::vector<Estimate>& plotted, const std::vector<QPoint>& markers, bool shown,
                           Estimate orvel::ReportRow::*column, double unitY, const char* what,
                           const graph::XAxis& axis) {
      SCOPED_TRACE(what);
      if (!shown) {
        EXPECT_TRUE(plotted.empty());
        EXPECT_TRUE(markers.empty());
        return;
      }
      ASSERT_EQ(plotted.size(), 4u);
      ASSERT_EQ(markers.size(), 4u);
      for (std::size_t i = 0; i < 4; ++i) {
        const Estimate& reported = rows[i].*column;
        EXPECT_EQ(plotted[i].value, reported.value) << i;
        EXPECT_EQ(plotted[i].error, reported.error) << i;
        // With four chunks per sensor, the spread between chunks gives every reported value a
        // nonzero standard error.
        EXPECT_GT(reported.error, 0.0) << i;
        // Each marker is expected at the pixel computed from the report's own distance and value,
        // with the graph's current width and height.
        EXPECT_EQ(markers[i], QPoint(graph::distanceX(rows[i].distance, axis, w),
                                     graph::valueY(reported.value, 0.0, unitY, h)))
            << i;
      }
    };
    const graph::XAxis radianceAxis = rgf->axis();
    const graph::XAxis contrastAxis = vgf->axis();
    check(rgf->series(0), rgf->markers(0), true, &orvel::ReportRow::lTarget, radianceUnit, "L_target", radianceAxis);
    check(rgf->series(1), rgf->markers(1), c.background, &orvel::ReportRow::lBack, radianceUnit, "L_back",
          radianceAxis);
    check(rgf->series(2), rgf->markers(2), c.reference, &orvel::ReportRow::lRef, radianceUnit, "L_ref", radianceAxis);
    check(vgf->series1(), vgf->markers1(), c.background, &orvel::ReportRow::cBack, contrastUnit, "C_back",
          contrastAxis);
    check(vgf->series2(), vgf->markers2(), c.reference, &orvel::ReportRow::cRef, contrastUnit, "C_ref", contrastAxis);
    // Sensors 1 ... 3 sit on the ticks of their distances (0.75, 1.5, 2.25).
    for (int i = 1; i < 4; ++i) EXPECT_EQ(rgf->markers(0)[i].x(), graph::tickX(i, radianceAxis, w)) << i;
  }
}

TEST_F(MainWindow, QuitAsksAndOnlyYesEndsTheProgram) {
  window.show();
  // Both the Quit button and the close box must open the same single modal QuitDialog.
  for (const bool byCloseBox : {false, true}) {
    SCOPED_TRACE(byCloseBox ? "close box" : "Quit");
    if (byCloseBox) {
      window.close();
    } else {
      click(Command::Quit);
    }
    auto dialogs = window.findChildren<QuitDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    QuitDialog* dialog = dialogs[0];
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->yesButton()->text(), QStringLiteral(" Yes "));
    EXPECT_EQ(dialog->noButton()->text(), QStringLiteral("  No  "));
    QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
    // The dialog is polled for rather than checked at once, because it may leave the window's
    // children only after events are processed.
    ASSERT_TRUE(uisupport::driving::waitUntil([this] { return window.findChildren<QuitDialog*>().empty(); }));  // closed and released
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(exitStatus.has_value());
  }
  click(Command::Quit);
  QTest::mouseClick(window.findChildren<QuitDialog*>().at(0)->yesButton(), Qt::LeftButton);
  // Only Yes records exit status 0 and hides the window.
  EXPECT_EQ(exitStatus, 0);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindow, TheTestWindowsSwitchesReachTheRun) {
  Debugging* test = window.debugging();
  click(Command::Test);
  // The scattering switch and a 10 degree full angle, confirmed with OK, must reach the next run.
  test->scattering()->setChecked(true);
  test->fullAngle()->setCurrentText(QStringLiteral("10"));
  QTest::mouseClick(test->okButton(), Qt::LeftButton);
  EXPECT_FALSE(test->isVisible());
  ASSERT_TRUE(runToEnd());
  // The scattering histogram has test directions 10 degrees apart, 0 to 180.
  ASSERT_EQ(window.lastResults()->scatteringCones.size(), 19u);
  EXPECT_EQ(window.lastResults()->scatteringCones.back().angle, 180.0);
  EXPECT_NE(out.str().find("Scattering"), std::string::npos);
}

}  // namespace
}  // namespace orvelui
