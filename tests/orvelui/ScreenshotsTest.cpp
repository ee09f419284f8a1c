// A new user's tour of the program, with a picture of every window saved under
// screenshots/ in the build folder: the main window, the three settings dialogs, the
// test window, the default run (during and after), the completion notice, both result
// graphs, the polar phase-function plot, a warning, a stopped run and the exit question.

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "RecordingPrompts.h"
#include "orvel/ui/Debugging.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/ui/MCdoneDialog.h"
#include "orvel/ui/Orvel.h"
#include "orvel/ui/QuitDialog.h"
#include "orvel/ui/RadianceGraphFrame.h"
#include "orvel/ui/VisibilityGraphFrame.h"
#include "orvel/ui/WarningDialog.h"
#include "shared/ui/PolarPlotWindow.h"
#include "uisupport/WindowDriving.h"

namespace orvelui {
namespace {

using Command = Orvel::Command;

// Works like the helper of the range test, but it also fails, naming the picture, when grab()
// gives a null image.
void shoot(QWidget& widget, const char* name) {
  QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
  const QString path = QDir(QStringLiteral(SUITE_SCREENSHOT_DIR)).filePath(QString::fromLatin1(name) + ".png");
  const QImage picture = widget.grab().toImage();
  EXPECT_FALSE(picture.isNull()) << name;
  EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

// One window runs with recording prompts and with its console on two string streams; its exit
// handler is a lambda that ignores the code passed to it.
TEST(Screenshots, ANewUsersTour) {
  RecordingPrompts prompts;
  std::ostringstream out;
  std::ostringstream err;
  Orvel window(prompts);
  window.setConsole(out, err);
  window.setExitHandler([](int) {});
  window.show();
  QLineEdit* field = window.findChild<QLineEdit*>(QStringLiteral("messageTextField"));
  shoot(window, "01-main-window");

  // Each dialog is opened by its button, must be visible, is pictured and is then hidden, so each
  // picture shows a single dialog.
  const struct {
    Command command;
    QWidget* shown;
    const char* name;
  } dialogs[] = {
      {Command::Environment, window.environmentDialog(), "02-environment-dialog"},
      {Command::PhaseFunction, window.phaseFunctionDialog(), "03-phase-function-dialog"},
      {Command::SensorTarget, window.targetSensorDialog(), "04-target-sensor-dialog"},
      {Command::Test, window.debugging(), "05-test-window"},
  };
  for (const auto& d : dialogs) {
    QTest::mouseClick(window.button(d.command), Qt::LeftButton);
    ASSERT_TRUE(d.shown->isVisible()) << d.name;
    shoot(*d.shown, d.name);
    d.shown->hide();
  }

  // The default run, pictured while the bar fills and when it is done.
  QSignalSpy ended(&window, &Orvel::runEnded);
  QTest::mouseClick(window.button(Command::Run), Qt::LeftButton);
  // Waits up to 300 s for the message field to hold at least 40 characters starting with 'l', and
  // pictures the running window at that point.
  ASSERT_TRUE(uisupport::driving::waitUntil(
      [field] { return field->text().size() >= 40 && field->text().startsWith(QLatin1Char('l')); }, 300000))
      << field->text().toStdString();
  shoot(window, "06-main-window-running");
  // The run may take up to 600 s; 20000 photons is the count the default run used.
  ASSERT_TRUE(ended.wait(600000));
  EXPECT_EQ(window.lastResults()->control.Nphoton, 20000);
  ASSERT_TRUE(uisupport::driving::waitUntil([field] { return field->text().startsWith(QStringLiteral("Computing done in ")); }))
      << field->text().toStdString();
  shoot(window, "07-main-window-done");
  // Exactly one completion notice must exist, and it is closed after its picture is taken.
  const auto done = window.findChildren<MCdoneDialog*>();
  ASSERT_EQ(done.size(), 1);
  shoot(*done[0], "08-run-done-notice");
  done[0]->close();
  orvel::Control petzold;
  petzold.pfType = 5;  // average particle, forward peak not truncated, the sun as a point
  petzold.isSunConeAveraged = false;
  // A notice built directly from heavyTailNote, for a Control other than the run's, pictures the
  // cautioned form.
  MCdoneDialog cautioned(&window, QString::fromStdString(orvel::heavyTailNote(petzold)));
  cautioned.show();
  shoot(cautioned, "08b-run-done-notice-with-caution");
  cautioned.close();

  QTest::mouseClick(window.button(Command::Visualization), Qt::LeftButton);
  shoot(*window.radianceGraph(), "09-radiance-graph");
  shoot(*window.visibilityGraph(), "10-visibility-graph");
  window.radianceGraph()->resize(640, 420);
  shoot(*window.radianceGraph(), "11-radiance-graph-enlarged");

  // The plot receives the Henyey–Greenstein phase function with g = 0.925 at 181 angles, 0 to 180
  // degrees one degree apart: (1 − g²) / (4π (1 + g² − 2gμ)^1.5), with μ the angle's cosine.
  sharedui::PolarPlotWindow polar;
  std::vector<double> hg;
  const double g = 0.925;
  for (int i = 0; i < 181; ++i) {
    const double mu = std::cos(i * std::numbers::pi / 180.0);
    hg.push_back((1 - g * g) / (4 * std::numbers::pi * std::pow(1 + g * g - 2 * g * mu, 1.5)));
  }
  polar.drawData(hg);
  polar.show();
  shoot(polar, "12-polar-plot");

  // Built by hand with its two lines, not produced by a failing run.
  WarningDialog warning(&window);
  warning.setLines(QStringLiteral("The Monte Carlo run failed."), QStringLiteral("Wavelength range should be 350-801."));
  warning.show();
  shoot(warning, "13-warning");
  warning.close();

  // A long run, stopped.
  window.settings().Nphoton = 50'000'000;
  // With 50 000 000 photons the run lasts long enough to be pictured while running and then
  // stopped.
  QTest::mouseClick(window.button(Command::Run), Qt::LeftButton);
  // Waits at most 30 s for the field to read "Computing...   Please wait.".
  ASSERT_TRUE(uisupport::driving::waitUntil([field] { return field->text() == QStringLiteral("Computing...   Please wait."); }, 30000))
      << field->text().toStdString();
  shoot(window, "14-main-window-long-run");
  QTest::mouseClick(window.stopControl(), Qt::LeftButton);
  // After Stop, runEnded must arrive within 10 s.
  ASSERT_TRUE(ended.wait(10000));
  shoot(window, "15-main-window-stopped");

  QTest::mouseClick(window.button(Command::Quit), Qt::LeftButton);
  const auto quit = window.findChildren<QuitDialog*>();
  ASSERT_EQ(quit.size(), 1);
  shoot(*quit[0], "16-exit-question");
  // The exit question is answered with No after its picture is taken.
  QTest::mouseClick(quit[0]->noButton(), Qt::LeftButton);
}

}  // namespace
}  // namespace orvelui
