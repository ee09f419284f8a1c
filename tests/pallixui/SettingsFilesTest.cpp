// The files PallixWin32 shares with the command line: a settings file of `pallix k
// --write-settings` read by "Open settings..." gives the record the command line uses, one
// the window saves runs on the command line, a window run saved by "Save result folder..."
// is repeated table for table, byte for byte, by `pallix <command> --from-run` (k runs,
// calibrations, runs and sweeps of either channel, also on an earlier run's weighting); and every
// settings dialog's OK without an edit changes nothing, after start-up and after a file.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "RecordingPrompts.h"
#include "common/RunRecord.h"
#include "pallix/SettingsInput.h"
#include "pallix/ui/BatchRunSetting.h"
#include "pallix/ui/PallixEnvironmentSetting.h"
#include "pallix/ui/PallixWin32.h"
#include "pallix/ui/PhaseFunctionSetting.h"
#include "pallix/ui/ProgressDialog.h"
#include "uisupport/FileText.h"
#include "uisupport/RecordedOutside.h"

namespace pallixui {
namespace {

using Item = PallixWin32::Item;
using uisupport::fileText;

// Runs the command line `pallix` with `arguments` (in `workingDirectory` when given); its
// exit status.
int runPallix(const QStringList& arguments, QString* errors = nullptr, const QString& workingDirectory = {}) {
  QProcess process;
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  process.start(QStringLiteral(PALLIX_PROGRAM), arguments);
  if (!process.waitForFinished(300000)) return -1;
  if (errors != nullptr) *errors = QString::fromUtf8(process.readAllStandardError());
  return process.exitCode();
}

// The settings record as its file holds it, the run flags aside (the window's commands
// set them; the batch run setting's OK arms a sweep by design).
std::string recordOf(pallix::Control control) {
  control.isRunForK = false;
  control.isRunForBetaCalibration = false;
  control.isBatchRun = false;
  return pallixcli::settingsText(control);
}

// Settings away from the initial ones, which the dialogs' checks accept.
const QStringList kStudy = {"--set", "Nphoton=3000",     "--set", "c=1.5",         "--set", "w0=0.55",
                            "--set", "pallixRadius=4.8", "--set", "aHeight=12",    "--set", "pfType=1",
                            "--set", "g=0.8",            "--set", "startw0=0.2",   "--set", "endw0=0.6",
                            "--set", "intervalw0=0.2",   "--set", "estimatorType=0"};

class PallixSettingsFiles : public ::testing::Test, protected uisupport::RecordedOutside {
 protected:
  PallixSettingsFiles() {
    attachTo(window);
    window.setRunThreads(2);
    window.setFileFolder(folder.path().toStdString());
  }

  // Writes the study settings through `pallix k --write-settings`; the file's path.
  QString studyFile() {
    const QString file = folder.filePath(QStringLiteral("study.txt"));
    QString errors;
    EXPECT_EQ(runPallix(QStringList{"k"} + kStudy + QStringList{"--write-settings", file, "--no-run"}, &errors), 0)
        << errors.toStdString();
    return file;
  }

  void openSettings(const QString& path) {
    prompts.openAnswers = {path};
    window.menuItem(Item::OpenSettings)->trigger();
  }

  QTemporaryDir folder;
  RecordingPrompts prompts;
  PallixWin32 window{prompts};
};

TEST_F(PallixSettingsFiles, AFileTheCommandLineWroteGivesTheRecordTheCommandLineUses) {
  const QString file = studyFile();
  openSettings(file);
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messageTexts().join('\n').toStdString();
  EXPECT_EQ(prompts.openRequests.at(0).title, QStringLiteral("Open  Settings"));
  pallix::Control expected;
  pallixcli::applySettingsFile(expected, file.toStdString());
  EXPECT_EQ(recordOf(window.settings()), recordOf(expected));
  EXPECT_EQ(window.settings().w0, 0.55);
  EXPECT_FALSE(window.settings().isRunForK) << "the window's commands choose the run";

  // A file that cannot be used is shown and changes nothing.
  const std::string before = pallixcli::settingsText(window.settings());
  const QString broken = folder.filePath(QStringLiteral("broken.txt"));
  std::ofstream(broken.toStdString()) << "Nphoton:\n-5\n";
  openSettings(broken);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("The settings file could not be read: ")));
  EXPECT_EQ(pallixcli::settingsText(window.settings()), before);
}

TEST_F(PallixSettingsFiles, ASettingsFileTheWindowSavesRunsOnTheCommandLine) {
  openSettings(studyFile());
  window.settings().nMaxScat = 7;  // an edit of the window's own
  const QString saved = folder.filePath(QStringLiteral("saved.txt"));
  prompts.saveAnswers = {saved};
  window.menuItem(Item::SaveSettings)->trigger();
  ASSERT_TRUE(prompts.messages.empty()) << prompts.messageTexts().join('\n').toStdString();
  const QString again = folder.filePath(QStringLiteral("again.txt"));
  QString errors;
  ASSERT_EQ(runPallix({"k", "--settings", saved, "--write-settings", again, "--quiet"}, &errors), 0)
      << errors.toStdString();
  pallix::Control read;
  pallixcli::applySettingsFile(read, saved.toStdString());
  EXPECT_EQ(recordOf(read), recordOf(window.settings()));
  EXPECT_EQ(read.nMaxScat, 7);
}

// "Save result folder..." given a new folder's name: the folder is made and holds the
// run's files, nothing lands in the working folder, and a message says where it went
// (relative to the working folder inside it), as OrvelWin's message field does; a folder
// that cannot be written is said, never "saved".
TEST_F(PallixSettingsFiles, AResultFolderGoesWhereTheChooserSaysAndTheMessageNamesIt) {
  window.settings().Nphoton = 1000;
  QSignalSpy ended(&window, &PallixWin32::runEnded);
  window.menuItem(Item::EstimateK)->trigger();
  ASSERT_TRUE(ended.wait(300000));
  if (ProgressDialog* dialog = window.progressDialog()) dialog->okButton()->click();
  prompts.messages.clear();
  const QString working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("runs")));
  QTemporaryDir elsewhere;
  const struct {
    QString answer;   // what the chooser answers
    QString made;     // the folder that must hold the files
    QString message;  // the message after it
  } cases[] = {
      {QStringLiteral("run-1"), folder.filePath(QStringLiteral("run-1")), QStringLiteral("Results saved in run-1.")},
      {folder.filePath(QStringLiteral("runs/run-2")), folder.filePath(QStringLiteral("runs/run-2")),
       QStringLiteral("Results saved in ") + QDir::toNativeSeparators(QStringLiteral("runs/run-2")) + QLatin1Char('.')},
      {elsewhere.filePath(QStringLiteral("run-3")), elsewhere.filePath(QStringLiteral("run-3")),
       QStringLiteral("Results saved in ") + QDir::toNativeSeparators(elsewhere.filePath(QStringLiteral("run-3"))) +
           QLatin1Char('.')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.toStdString());
    prompts.folderAnswers = {c.answer};
    window.menuItem(Item::SaveResultFolder)->trigger();
    EXPECT_TRUE(QFile::exists(QDir(c.made).filePath(QStringLiteral("run.json"))));
    EXPECT_EQ(prompts.messageTexts(), QStringList{c.message});
    EXPECT_EQ(prompts.messages.at(0).title, QStringLiteral("Pallix simulation"));
    prompts.messages.clear();
  }
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("run.json")))) << "nothing in the working folder";
  // A folder in the place of run.json: the folder is not saved, and the message says so.
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("blocked/run.json")));
  prompts.folderAnswers = {QStringLiteral("blocked")};
  window.menuItem(Item::SaveResultFolder)->trigger();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("The result folder was not saved: ")))
      << prompts.messages[0].text.toStdString();
  ASSERT_TRUE(QDir::setCurrent(working));
}

TEST_F(PallixSettingsFiles, AWindowRunSavedAsAResultFolderIsRepeatedByTheCommandLine) {
  window.settings().Nphoton = 3000;
  prompts.folderAnswers = {folder.filePath(QStringLiteral("early"))};
  window.menuItem(Item::SaveResultFolder)->trigger();
  EXPECT_TRUE(prompts.folderRequests.empty()) << "no run yet: nothing to save";
  EXPECT_EQ(prompts.messages.size(), 1u);
  prompts.messages.clear();
  prompts.folderAnswers.clear();

  const auto runToEnd = [this](Item item) {
    QSignalSpy ended(&window, &PallixWin32::runEnded);
    window.menuItem(item)->trigger();
    const bool endedInTime = ended.wait(300000);
    if (ProgressDialog* dialog = window.progressDialog()) dialog->okButton()->click();
    return endedInTime;
  };
  const QString weighting = QString::fromStdString(window.weightingFile().string());
  // Each run in turn (the k run gives the a channel its k, the calibration the beta
  // channel its weighting file); the command line repeats each in a folder of its own,
  // where no weighting file lies.
  const struct {
    const char* name;
    Item item;
    const char* command;
    std::function<void()> prepare;
  } runs[] = {
      {"k run", Item::EstimateK, "k", [] {}},
      {"a channel run", Item::Run, "run", [] {}},
      {"calibration", Item::BetaCalibration, "calibrate",
       [this] {
         window.settings().intervalDiffuser = 4.0;
         window.betaCheckBox()->setChecked(true);
       }},
      {"run of both channels", Item::Run, "run", [] {}},
      {"sweep of both channels", Item::Run, "sweep",
       [this] {
         window.settings().isBatchRun = true;  // as the batch run setting's OK
       }},
      // A beta run whose weighting file does not load goes on with the weighting of the
      // last beta run, made for another c; the folder records that weighting.
      {"beta run on the earlier weighting", Item::Run, "run",
       [&] {
         QFile::remove(weighting);
         window.aCheckBox()->setChecked(false);
         window.settings().c = 1.5;
       }},
      {"beta sweep on the earlier weighting", Item::Run, "sweep",
       [this] {
         window.settings().isBatchRun = true;
         window.settings().c = 2.0;
       }},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    r.prepare();
    ASSERT_TRUE(runToEnd(r.item));
    prompts.messages.clear();  // the note of a weighting file that did not load
    const QString name = QString::fromUtf8(r.name).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString saved = folder.filePath(QStringLiteral("window-") + name);
    prompts.folderAnswers = {saved};
    window.menuItem(Item::SaveResultFolder)->trigger();
    ASSERT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("Results saved in ") +
                                                  QDir::toNativeSeparators(saved) + QLatin1Char('.')});
    prompts.messages.clear();
    EXPECT_EQ(prompts.folderRequests.back().title, QStringLiteral("Save  Result  Folder"));
    const QString elsewhere = folder.filePath(QStringLiteral("cli-") + name);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString again = QDir(elsewhere).filePath(QStringLiteral("again"));
    QString errors;
    ASSERT_EQ(runPallix({r.command, "--from-run", QDir(saved).filePath("run.json"), "--out", again, "--quiet"},
                        &errors, elsewhere),
              0)
        << errors.toStdString();
    const QStringList tables = QDir(saved).entryList({"*.tsv"}, QDir::Files);
    EXPECT_EQ(tables, QDir(again).entryList({"*.tsv"}, QDir::Files));
    EXPECT_GE(tables.size(), 1);
    for (const QString& table : tables)
      EXPECT_EQ(fileText(QDir(saved).filePath(table)), fileText(QDir(again).filePath(table))) << table.toStdString();
    EXPECT_EQ(cli::readRunRecord(QDir(saved).filePath("run.json").toStdString(), "pallix", r.command, {}).seed,
              kSeed);
    if (QFile::exists(QDir(saved).filePath("batchResult.txt"))) {
      EXPECT_EQ(fileText(QDir(saved).filePath("batchResult.txt")), fileText(QDir(again).filePath("batchResult.txt")));
    }
  }
  EXPECT_FALSE(QFile::exists(weighting)) << "the last runs had no weighting file";

  // A recorded weighting that cannot form beta is refused, naming it.
  const QString record = QDir(folder.filePath(QStringLiteral("window-beta-sweep-on-the-earlier-weighting")))
                             .filePath(QStringLiteral("run.json"));
  std::string text = fileText(record);
  text = std::regex_replace(text, std::regex("\"weightingIntegral\": [^,\n}]+"), "\"weightingIntegral\": 0");
  const QString broken = folder.filePath(QStringLiteral("broken-run.json"));
  std::ofstream(broken.toStdString()) << text;
  QString errors;
  EXPECT_EQ(runPallix({"sweep", "--from-run", broken, "--quiet"}, &errors, folder.path()), 1);
  EXPECT_TRUE(errors.contains(
      QStringLiteral("the recorded weighting integral 0.0 is not a number in [1.0E-150, 1.0E150]")))
      << errors.toStdString();
}

TEST_F(PallixSettingsFiles, EveryDialogsOkWithoutAnEditChangesNothing) {
  const struct {
    const char* name;
    Item item;
    QWidget* (*dialog)(PallixWin32&);
    void (*ok)(QWidget*);
  } dialogs[] = {
      {"environment", Item::Environment, [](PallixWin32& w) -> QWidget* { return w.environmentDialog(); },
       [](QWidget* d) { static_cast<PallixEnvironmentSetting*>(d)->applyAndClose(); }},
      {"phase function", Item::PhaseFunction, [](PallixWin32& w) -> QWidget* { return w.phaseFunctionDialog(); },
       [](QWidget* d) { static_cast<PhaseFunctionSetting*>(d)->applyAndClose(); }},
      {"batch run setting", Item::BatchSetting, [](PallixWin32& w) -> QWidget* { return w.batchDialog(); },
       [](QWidget* d) { static_cast<BatchRunSetting*>(d)->applyAndClose(); }},
  };
  const QString file = studyFile();
  for (const bool loaded : {false, true}) {
    if (loaded) openSettings(file);
    for (const auto& d : dialogs) {
      SCOPED_TRACE(std::string(d.name) + (loaded ? " after a settings file" : " after start-up"));
      const std::string before = recordOf(window.settings());
      prompts.messages.clear();
      window.menuItem(d.item)->trigger();
      QWidget* dialog = d.dialog(window);
      ASSERT_TRUE(dialog->isVisible());
      d.ok(dialog);
      EXPECT_EQ(recordOf(window.settings()), before);
      if (loaded && d.item == Item::PhaseFunction) {
        // The file's phase function has no bb-ratio of its own yet: OK asks for it first.
        EXPECT_EQ(prompts.messageTexts(), QStringList{"Phase function is not set.  You must click bb-ratio button."});
        dialog->hide();
      } else {
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messageTexts().join('\n').toStdString();
        EXPECT_FALSE(dialog->isVisible());
      }
    }
  }
}

}  // namespace
}  // namespace pallixui
