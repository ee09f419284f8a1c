// A new user's tour of the program, with a picture of every window saved under
// screenshots/pallix/ in the build folder: the main window and its menu, the settings
// dialogs and geometry editors it opens, the progress dialog during and after a run, the
// k, a and beta results with their errors (also unreliable ones), the sweep's plots, the
// messages (the result folder saved among them) and the exit question.

#include <QDir>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "RecordingPrompts.h"
#include "pallix/engine/RunValidation.h"
#include "pallix/ui/DialogPrompts.h"
#include "pallix/ui/PallixWin32.h"
#include "pallix/ui/ProgressDialog.h"
#include "pallix/ui/ResultField.h"
#include "pallix/ui/SweepPlotWindow.h"
#include "uisupport/WindowDriving.h"

namespace pallixui {
namespace {

using Tool = PallixWin32::Tool;
using Item = PallixWin32::Item;

void shoot(QWidget& widget, const char* name) {
  const QDir folder(QStringLiteral(SUITE_SCREENSHOT_DIR "/pallix"));
  QDir().mkpath(folder.path());
  const QString path = folder.filePath(QString::fromLatin1(name) + ".png");
  const QImage picture = widget.grab().toImage();
  EXPECT_FALSE(picture.isNull()) << name;
  EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

void shootBox(QWidget* parent, const QString& title, const QString& text, const char* name, bool question = false) {
  const std::unique_ptr<QMessageBox> box(question ? DialogPrompts::questionBox(parent, title, text)
                                                  : DialogPrompts::messageBox(parent, title, text));
  box->show();
  shoot(*box, name);
  box->hide();
}

TEST(Screenshots, ANewUsersTour) {
  QTemporaryDir folder;
  RecordingPrompts prompts;
  std::ostringstream out;
  std::ostringstream err;
  PallixWin32 window(prompts);
  window.setConsole(out, err);
  window.setExitHandler([](int) {});
  window.setSeedSource([] { return std::uint64_t{7}; });
  window.setFileFolder(folder.path().toStdString());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  shoot(window, "01-main-window");

  QMenu* menu = window.processMenu();
  menu->popup(window.mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  shoot(*menu, "02-process-menu");
  menu->hide();

  const struct {
    Tool tool;
    QWidget* shown;
    const char* name;
  } windows[] = {
      {Tool::Environment, window.environmentDialog(), "03-environment-dialog"},
      {Tool::PhaseFunction, window.phaseFunctionDialog(), "04-phase-function-dialog"},
      {Tool::ASensor, window.aSensorEditor(), "05-a-sensor-editor"},
      {Tool::BetaSensor, window.betaSensorEditor(), "06-beta-sensor-editor"},
  };
  for (const auto& w : windows) {
    QTest::mouseClick(window.toolButton(w.tool), Qt::LeftButton);
    ASSERT_TRUE(w.shown->isVisible()) << w.name;
    shoot(*w.shown, w.name);
    w.shown->hide();
  }
  window.menuItem(Item::BatchSetting)->trigger();
  shoot(*window.batchDialog(), "07-batch-run-setting");
  window.batchDialog()->hide();

  // RUN before any k: the message.
  QTest::mouseClick(window.toolButton(Tool::Run), Qt::LeftButton);
  ASSERT_EQ(prompts.messages.size(), 1u);
  shootBox(&window, prompts.messages[0].title, prompts.messages[0].text, "08-message-k-first");

  // A long k run, pictured on its way, and a second run refused meanwhile; then cancelled.
  QSignalSpy ended(&window, &PallixWin32::runEnded);
  window.settings().Nphoton = 50'000'000;
  window.menuItem(Item::EstimateK)->trigger();
  ProgressDialog* dialog = window.progressDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(uisupport::driving::waitUntil([dialog] { return dialog->progressBar()->value() >= 2; }, 300000));
  shoot(*dialog, "09-progress-running");
  window.menuItem(Item::BetaCalibration)->trigger();
  ASSERT_EQ(prompts.messages.size(), 2u);
  shootBox(&window, prompts.messages[1].title, prompts.messages[1].text, "10-message-second-run-refused");
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(ended.wait(60000));

  // A k run to its end: the dialog at 100 %, k with its error.
  window.settings().Nphoton = 100000;
  window.menuItem(Item::EstimateK)->trigger();
  ASSERT_TRUE(ended.wait(300000));
  shoot(*window.progressDialog(), "11-progress-done");
  QTest::mouseClick(window.progressDialog()->okButton(), Qt::LeftButton);
  shoot(window, "12-main-window-k");

  // A calibration, then both channels.
  window.settings().Nphoton = 20000;
  window.menuItem(Item::BetaCalibration)->trigger();
  ASSERT_TRUE(ended.wait(300000));
  QTest::mouseClick(window.progressDialog()->okButton(), Qt::LeftButton);
  window.settings().Nphoton = 200000;
  window.betaCheckBox()->setChecked(true);
  window.menuItem(Item::Run)->trigger();
  ASSERT_TRUE(ended.wait(300000));
  QTest::mouseClick(window.progressDialog()->okButton(), Qt::LeftButton);
  ASSERT_FALSE(window.aField()->isEmpty());
  ASSERT_FALSE(window.betaField()->isEmpty());
  shoot(window, "13-main-window-results");
  // Saved as a result folder: the message says where.
  prompts.folderAnswers = {folder.filePath(QStringLiteral("results"))};
  window.menuItem(Item::SaveResultFolder)->trigger();
  ASSERT_FALSE(prompts.messages.empty());
  ASSERT_EQ(prompts.messages.back().text,
            QStringLiteral("Results saved in ") + QDir::toNativeSeparators(folder.filePath(QStringLiteral("results"))) +
                QLatin1Char('.'));
  shootBox(&window, prompts.messages.back().title, prompts.messages.back().text, "13b-message-results-saved");

  // Very few photons: unreliable results are marked.
  window.settings().Nphoton = 200;
  window.menuItem(Item::Run)->trigger();
  ASSERT_TRUE(ended.wait(300000));
  QTest::mouseClick(window.progressDialog()->okButton(), Qt::LeftButton);
  EXPECT_TRUE(window.aField()->isUnreliable() || window.betaField()->isUnreliable());
  shoot(window, "14-main-window-unreliable");

  // A sweep of both channels: its plot.
  window.settings().Nphoton = 20000;
  window.settings().isBatchRun = true;
  QTest::mouseClick(window.toolButton(Tool::BatchRun), Qt::LeftButton);
  ASSERT_TRUE(ended.wait(300000));
  ASSERT_TRUE(window.sweepPlot()->isVisible());
  shoot(*window.sweepPlot(), "15-sweep-plot");
  window.sweepPlot()->resize(640, 520);
  shoot(*window.sweepPlot(), "16-sweep-plot-enlarged");
  QTest::mouseClick(window.progressDialog()->okButton(), Qt::LeftButton);
  shoot(window, "17-main-window-after-sweep");

  // A sweep of very few photons: its unreliable points are hollow.
  window.settings().Nphoton = 300;
  window.settings().isBatchRun = true;
  QTest::mouseClick(window.toolButton(Tool::BatchRun), Qt::LeftButton);
  ASSERT_TRUE(ended.wait(300000));
  QTest::mouseClick(window.progressDialog()->okButton(), Qt::LeftButton);
  window.sweepPlot()->resize(SweepPlotWindow::kClientWidth, SweepPlotWindow::kClientHeight);
  shoot(*window.sweepPlot(), "18-sweep-plot-few-photons");

  window.menuItem(Item::Exit)->trigger();
  ASSERT_EQ(prompts.questions.size(), 1u);
  shootBox(&window, prompts.questions[0].title, prompts.questions[0].text, "19-exit-question", true);
}

}  // namespace
}  // namespace pallixui
