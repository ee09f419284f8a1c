// The settings in force and the files shared with the command line: every settings
// window shows the settings in force when it opens and OK without an edit changes
// nothing, after start-up and after a settings file was read; a settings file of
// `orvel run --write-settings` read by the window gives the record the command line
// uses, one the window saves runs on the command line, and a window run saved as a
// result folder is repeated table for table, byte for byte, by `orvel run --from-run`.

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "RecordingPrompts.h"
#include "common/RunRecord.h"
#include "orvel/engine/BatchFile.h"
#include "orvel/ui/Debugging.h"
#include "orvel/ui/EnvironmentSettingDialog.h"
#include "orvel/ui/Orvel.h"
#include "orvel/ui/PhaseFunctionSettingDialog.h"
#include "orvel/ui/TargetSensorSettingDialog.h"
#include "shared/ui/FileDialogPrompts.h"
#include "uisupport/FileText.h"
#include "uisupport/RecordedOutside.h"
#include "uisupport/WindowDriving.h"

namespace orvelui {
namespace {

using Command = Orvel::Command;

using uisupport::fileText;

// Runs the command line `orvel` with `arguments`; its exit status.
int runOrvel(const QStringList& arguments, QString* errors = nullptr) {
  QProcess process;
  process.start(QStringLiteral(ORVEL_PROGRAM), arguments);
  if (!process.waitForFinished(300000)) return -1;
  if (errors != nullptr) *errors = QString::fromUtf8(process.readAllStandardError());
  return process.exitCode();
}

// Settings away from the initial ones in every dialog, which the dialogs' checks accept.
orvel::Control studySettings() {
  orvel::Control k;
  k.Nphoton = 1500;
  k.maxScatEvents = 25;
  k.wavelength = 500;
  k.solarZenithAngle = 40.0;  // not among the zenith list's items
  k.cloudCover = 0.25;        // nor among the cloud list's
  k.collimationTolerance = 0.4;
  k.c = 1.5;
  k.w0 = 0.85;
  k.isBottomInfinite = false;
  k.bottomDepth = 30.0;
  k.bottomAlbedo = 0.5;
  k.LT0distance = 2.0;
  k.isOppositeTargetViewingRadianceSensor = true;
  k.isReferenceTargetPresent = true;
  k.referenceAlbedo = 0.3;
  k.targetRadius = 0.8;
  k.targetDepth = 6.0;
  k.sensorAzimuthAngle = 150.5;  // between two of the scroll bar's whole degrees
  k.sensorZenithAngle = 80.0;
  k.NSensor = 8;
  k.radSensorSpacing = 0.6;
  k.sensorArrayDistance = 2.5;
  k.sensorFOV = 4.0;
  k.pfType = 1;
  k.g1 = 0.85;
  k.g2 = -0.3;
  k.g12Weight = 0.7;
  k.isPFtruncated = true;
  k.initialForwardScat = 0.6;
  return k;
}

class SettingsFiles : public ::testing::Test, protected uisupport::RecordedOutside {
 protected:
  SettingsFiles() { attachTo(window); }

  // Reads `path` through "Open settings...".
  void openSettings(const QString& path) {
    prompts.openAnswers = {path};
    window.openSettings();
  }

  RecordingPrompts prompts;
  Orvel window{prompts};
  QTemporaryDir folder;
};

TEST_F(SettingsFiles, EveryDialogShowsTheSettingsInForceAndOkWithoutAnEditChangesNothing) {
  const struct {
    const char* name;
    Command command;
    QWidget* (*window)(Orvel&);
    void (*ok)(QWidget*);
  } dialogs[] = {
      {"environment", Command::Environment, [](Orvel& w) -> QWidget* { return w.environmentDialog(); },
       [](QWidget* d) { static_cast<EnvironmentSettingDialog*>(d)->applyAndClose(); }},
      {"sensor and target", Command::SensorTarget, [](Orvel& w) -> QWidget* { return w.targetSensorDialog(); },
       [](QWidget* d) { static_cast<TargetSensorSettingDialog*>(d)->applyAndClose(); }},
      {"phase function", Command::PhaseFunction, [](Orvel& w) -> QWidget* { return w.phaseFunctionDialog(); },
       [](QWidget* d) { static_cast<PhaseFunctionSettingDialog*>(d)->applyAndClose(); }},
      {"test", Command::Test, [](Orvel& w) -> QWidget* { return w.debugging(); },
       [](QWidget* d) { static_cast<Debugging*>(d)->applyAndClose(); }},
  };
  const QString file = folder.filePath(QStringLiteral("study.txt"));
  orvel::saveBatchRun(file.toStdString(), studySettings());
  for (const bool loaded : {false, true}) {
    if (loaded) {
      openSettings(file);
      ASSERT_EQ(window.settings(), orvel::readBatchFile(file.toStdString(), orvel::Control{}));
    }
    for (const auto& d : dialogs) {
      SCOPED_TRACE(std::string(d.name) + (loaded ? " after a settings file" : " after start-up"));
      const orvel::Control before = window.settings();
      prompts.warnings.clear();
      QTest::mouseClick(window.button(d.command), Qt::LeftButton);
      QWidget* dialog = d.window(window);
      ASSERT_TRUE(dialog->isVisible());
      d.ok(dialog);
      EXPECT_EQ(window.settings(), before);
      if (loaded && d.command == Command::PhaseFunction) {
        // The file's phase function has no bb/b of its own yet: OK asks for it first.
        EXPECT_EQ(prompts.warningTexts(),
                  QStringList{"Phase function is not set. | You must click [Finish PF Setting] button."});
        dialog->hide();
      } else {
        EXPECT_TRUE(prompts.warnings.empty()) << prompts.warningTexts().join('\n').toStdString();
        EXPECT_FALSE(dialog->isVisible());
      }
    }
  }
}

TEST_F(SettingsFiles, AFileTheCommandLineWroteGivesTheRecordTheCommandLineUses) {
  const QString given = folder.filePath(QStringLiteral("given.txt"));
  orvel::saveBatchRun(given.toStdString(), studySettings());
  const QString written = folder.filePath(QStringLiteral("written.txt"));
  // With a --set on top, so that the command line's own file is read back, not ours.
  ASSERT_EQ(runOrvel({"run", "--settings", given, "--set", "w0=0.65", "--write-settings", written, "--no-run"}), 0);
  openSettings(written);
  EXPECT_TRUE(prompts.warnings.empty());
  EXPECT_EQ(window.settings().w0, 0.65);
  // The command line writes every setting (the complete form).
  EXPECT_EQ(orvel::batchFileText(window.settings(), orvel::BatchFileForm::kComplete), fileText(written));

  // A file that cannot be used is shown and changes nothing.
  const orvel::Control before = window.settings();
  const QString broken = folder.filePath(QStringLiteral("broken.txt"));
  std::ofstream(broken.toStdString()) << "Nphoton:\n-5\n";
  openSettings(broken);
  ASSERT_EQ(prompts.warnings.size(), 1u);
  EXPECT_EQ(prompts.warnings[0].line1, QStringLiteral("The settings file could not be read."));
  EXPECT_EQ(window.settings(), before);
}

TEST_F(SettingsFiles, ASettingsFileTheWindowSavesRunsOnTheCommandLine) {
  window.settings() = studySettings();
  const QString saved = folder.filePath(QStringLiteral("saved.txt"));
  prompts.saveAnswers = {saved};
  window.saveBatch();
  const QString again = folder.filePath(QStringLiteral("again.txt"));
  QString errors;
  ASSERT_EQ(runOrvel({"run", "--settings", saved, "--write-settings", again, "--no-run"}, &errors), 0)
      << errors.toStdString();
  // The window's batch file names the settings the command line reads back; the command
  // line's file names every setting (the complete form) with the same values.
  EXPECT_EQ(fileText(saved), orvel::batchFileText(window.settings()));
  EXPECT_EQ(fileText(again), orvel::batchFileText(window.settings(), orvel::BatchFileForm::kComplete));
  EXPECT_EQ(orvel::readBatchFile(saved.toStdString(), orvel::Control{}), window.settings());
}

TEST_F(SettingsFiles, AWindowRunSavedAsAResultFolderIsRepeatedByTheCommandLine) {
  window.settings().Nphoton = 1000;
  window.settings().NSensor = 4;
  QSignalSpy ended(&window, &Orvel::runEnded);
  window.runMonteCarlo();
  ASSERT_TRUE(ended.wait(300000));
  const QString saved = folder.filePath(QStringLiteral("window-run"));
  prompts.folderAnswers = {saved};
  window.saveResultFolder();
  const QString report = folder.filePath(QStringLiteral("window-report.txt"));
  prompts.saveAnswers = {report};
  window.save();
  ASSERT_TRUE(prompts.warnings.empty()) << prompts.warningTexts().join('\n').toStdString();
  EXPECT_EQ(prompts.folderRequests.at(0).title, QStringLiteral("Save  Result  Folder"));
  const QString again = folder.filePath(QStringLiteral("again"));
  const QString reportAgain = folder.filePath(QStringLiteral("report-again.txt"));
  QString errors;
  ASSERT_EQ(runOrvel({"run", "--from-run", QDir(saved).filePath("run.json"), "--out", again, "--save", reportAgain,
                      "--quiet"},
                     &errors),
            0)
      << errors.toStdString();
  // The saved report with its seed, version and standard errors, as the command line
  // writes it (the elapsed seconds aside).
  const auto withoutElapsedTime = [](const std::string& text) {
    return std::regex_replace(text, std::regex("elapsed time\t[0-9]+"), "elapsed time");
  };
  EXPECT_NE(fileText(report).find("\n\n# seed = " + std::to_string(kSeed) + "\n"), std::string::npos)
      << fileText(report);
  EXPECT_EQ(withoutElapsedTime(fileText(report)), withoutElapsedTime(fileText(reportAgain)));
  // Every table byte for byte (results.nc and run.json also record the command line).
  const QStringList tables = QDir(saved).entryList({"*.tsv"}, QDir::Files);
  EXPECT_EQ(tables, QDir(again).entryList({"*.tsv"}, QDir::Files));
  EXPECT_GE(tables.size(), 4);
  for (const QString& table : tables) {
    EXPECT_EQ(fileText(QDir(saved).filePath(table)), fileText(QDir(again).filePath(table))) << table.toStdString();
  }
  EXPECT_TRUE(QFile::exists(QDir(saved).filePath("results.nc")));
  EXPECT_EQ(cli::readRunRecord(QDir(saved).filePath("run.json").toStdString(), "orvel", "run", {}).seed, kSeed);
}

// "Save result folder..." given a new folder's name: the folder is made and holds the
// run's files, nothing lands in the working folder, and the message names the folder
// (relative to the working folder inside it).
TEST_F(SettingsFiles, AResultFolderGoesWhereTheChooserSaysAndTheMessageNamesIt) {
  window.settings().Nphoton = 1000;
  window.settings().NSensor = 2;
  QSignalSpy ended(&window, &Orvel::runEnded);
  window.runMonteCarlo();
  ASSERT_TRUE(ended.wait(300000));
  const QString working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  const struct {
    QString answer;   // what the chooser answers
    QString made;     // the folder that must hold the files
    QString message;  // the message field after it
  } cases[] = {
      {QStringLiteral("run-1"), folder.filePath(QStringLiteral("run-1")), QStringLiteral("Results saved in run-1.")},
      {folder.filePath(QStringLiteral("runs/run-2")), folder.filePath(QStringLiteral("runs/run-2")),
       QStringLiteral("Results saved in runs/run-2.")},
  };
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("runs")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.toStdString());
    prompts.folderAnswers = {c.answer};
    window.saveResultFolder();
    EXPECT_TRUE(prompts.warnings.empty()) << prompts.warningTexts().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(QDir(c.made).filePath(QStringLiteral("run.json"))));
    EXPECT_EQ(window.message(), c.message);
  }
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("run.json")))) << "nothing in the working folder";
  QTemporaryDir elsewhere;
  prompts.folderAnswers = {elsewhere.filePath(QStringLiteral("run-3"))};
  window.saveResultFolder();
  EXPECT_EQ(window.message(), QStringLiteral("Results saved in ") +
                                  QDir::toNativeSeparators(elsewhere.filePath(QStringLiteral("run-3"))) +
                                  QLatin1Char('.'));
  ASSERT_TRUE(QDir::setCurrent(working));
}

// The folder chooser behind "Save result folder...": a folder picked or a new folder's
// name typed is its answer (the one Qt offers refused a name it could not find, and a
// desktop's own answered the folder shown in place of the name typed); nothing typed
// answers the folder shown, a file's name is no answer, and a cancel answers nothing.
TEST(FolderChooser, AnswersTheFolderPickedOrTheNewNameTyped) {
  QTemporaryDir dir;
  const QDir root(dir.path());
  ASSERT_TRUE(root.mkdir(QStringLiteral("existing")));
  QFile file(root.filePath(QStringLiteral("a-file")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const struct {
    const char* typed;
    bool accepted;
    QString answer;
  } cases[] = {
      {"new-run", true, root.filePath(QStringLiteral("new-run"))},
      {"existing", true, root.filePath(QStringLiteral("existing"))},
      {"existing/inner", true, root.filePath(QStringLiteral("existing/inner"))},
      {"", true, root.path()},
      {"a-file", false, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    sharedui::FolderChooser chooser(nullptr, QStringLiteral("Save  Result  Folder"), root.path());
    chooser.show();
    auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, QString::fromUtf8(c.typed));
    if (*c.typed != '\0') {
      auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      ASSERT_NE(buttons, nullptr);
      QPushButton* choose = buttons->button(QDialogButtonBox::Open);
      EXPECT_TRUE(QTest::qWaitFor([choose] { return choose->isEnabled(); }, 5000)) << "for a name Qt finds no folder of";
    }
    if (QString::fromUtf8(c.typed) == QStringLiteral("new-run"))
      uisupport::driving::saveScreenshot(chooser, QStringLiteral("folder_chooser_new_name"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(chooser.result() == QDialog::Accepted, c.accepted);
    EXPECT_EQ(chooser.chosen(), c.answer);
  }

  // Through the prompts' function, as the window programs call it: typed and accepted,
  // then cancelled.
  for (const bool cancel : {false, true}) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll, cancel] {
      auto* chooser = qobject_cast<sharedui::FolderChooser*>(QApplication::activeModalWidget());
      if (chooser == nullptr) return;
      poll.stop();
      if (cancel) {
        chooser->reject();
        return;
      }
      auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QTest::keyClicks(name, QStringLiteral("typed-run"));
      QTest::keyClick(name, Qt::Key_Return);
    });
    poll.start(20);
    const QString answer = sharedui::folderDialog(nullptr, QStringLiteral("Save  Result  Folder"), root.path());
    EXPECT_EQ(answer, cancel ? QString() : root.filePath(QStringLiteral("typed-run")));
  }
}

// A name chosen under the save dialog's "*.txt" filter gets ".txt" ("Save": the report).
TEST(SaveDialogSuffix, TheChosenFiltersSuffixIsAddedToANameWithoutOne) {
  const QString txt = QStringLiteral("TXT files (*.txt)");
  const QString all = QStringLiteral("All files (*)");
  const struct {
    const char* path;
    QString filter;
    const char* preset;
    const char* result;
  } cases[] = {
      {"/tmp/report", txt, "*.txt", "/tmp/report.txt"},
      {"/tmp/report.txt", txt, "*.txt", "/tmp/report.txt"},
      {"/tmp/report.csv", txt, "*.txt", "/tmp/report.csv"},  // a suffix of the user's own
      {"/tmp/report", all, "*.txt", "/tmp/report"},          // "All files" adds nothing
      {"/tmp/report", QString(), "result", "/tmp/report"},   // no filter preset
      {"", txt, "*.txt", ""},                                // cancelled
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sharedui::withChosenSuffix(QString::fromUtf8(c.path), c.filter, QString::fromUtf8(c.preset)),
              QString::fromUtf8(c.result))
        << c.path;
  }
}

}  // namespace
}  // namespace orvelui
