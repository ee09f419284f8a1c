// "Visibility range..." as a user meets it: the search runs on the worker thread with the
// settings in force and the precision set with "Range precision...", and its range
// stands in the completion notice, on the console and on the "Visibility" graph beside
// the sensors it placed; pictures of the three and of the precision dialog go to
// screenshots/.

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QTest>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

#include "RecordingPrompts.h"
#include "orvel/engine/RangeReport.h"
#include "orvel/ui/MCdoneDialog.h"
#include "orvel/ui/Orvel.h"
#include "orvel/ui/RangePrecisionDialog.h"
#include "orvel/ui/VisibilityGraphFrame.h"
#include "uisupport/RecordedOutside.h"

namespace orvelui {
namespace {

// Saves a picture of the widget as name.png in SUITE_SCREENSHOT_DIR, making the folder first; a
// failed save is only an EXPECT, so the test goes on and its message names the path.
void shoot(QWidget& widget, const char* name) {
  QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
  const QString path = QDir(QStringLiteral(SUITE_SCREENSHOT_DIR)).filePath(QString::fromLatin1(name) + ".png");
  EXPECT_TRUE(widget.grab().toImage().save(path)) << path.toStdString();
}

// The console text read through out.str() further down comes from the RecordedOutside base, which
// the constructor attaches to the window before any test body runs.
class RangeAction : public ::testing::Test, protected uisupport::RecordedOutside {
 protected:
  RangeAction() { attachTo(window); }
  // Finds a window action by its exact text with a linear search; it gives nullptr when no action
  // matches, and each caller turns that into a fatal assertion.
  QAction* item(const char* text) {
    for (QAction* action : window.actions())
      if (action->text() == QString::fromUtf8(text)) return action;
    return nullptr;
  }
  // Must stay declared before window: members are built in declaration order, so prompts already
  // exists when window takes it in its constructor.
  RecordingPrompts prompts;
  Orvel window{prompts};
};

TEST_F(RangeAction, RangePrecisionSetsWhatTheSearchAsksFor) {
  window.show();
  QAction* precision = item("Range precision...");
  ASSERT_NE(precision, nullptr) << "beside \"Visibility range...\" in the \"Settings  &  results\" menu";
  // The starting precision is 0.01, which the dialog shows as "1.0", in percent.
  EXPECT_EQ(window.rangeLimits().precision, 0.01);
  RangePrecisionDialog* dialog = window.rangePrecisionDialog();
  auto* files = window.findChild<QToolButton*>(QStringLiteral("filesButton"));
  ASSERT_NE(files, nullptr);
  // The menu is popped up below the button so that grab() has it on screen to picture, and is
  // hidden again right after.
  files->menu()->popup(files->mapToGlobal(QPoint(0, files->height())));
  shoot(*files->menu(), "orvelwin_range_menu");
  files->menu()->hide();

  precision->trigger();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->field()->text(), QStringLiteral("1.0")) << "in percent";
  shoot(*dialog, "orvelwin_range_precision");
  struct Typed {
    const char* text;
    bool accepted;
  };
  // Each text is typed into an emptied field; 0, abc, 60 and 0.05 must leave OK disabled, while
  // 0.5 and 3 enable it. The last text, 3, stays in the field, so the OK click below sets 3
  // percent, that is 0.03.
  for (const Typed& typed : {Typed{"0", false}, Typed{"abc", false}, Typed{"60", false}, Typed{"0.05", false},
                             Typed{"0.5", true}, Typed{"3", true}}) {
    // Without the clear, keyClicks would append to the text typed before.
    dialog->field()->clear();
    QTest::keyClicks(dialog->field(), QString::fromUtf8(typed.text));
    EXPECT_EQ(dialog->okButton()->isEnabled(), typed.accepted) << typed.text;
  }
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_DOUBLE_EQ(window.rangeLimits().precision, 0.03);

  precision->trigger();  // opened again it shows the precision in force; Cancel keeps it
  EXPECT_EQ(dialog->field()->text(), QStringLiteral("3.0"));
  // The field holds 2 only until Cancel, which must leave 0.03 in force.
  dialog->field()->setText(QStringLiteral("2"));
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(window.rangeLimits().precision, 0.03);
}

TEST_F(RangeAction, ShowsTheRangeInTheNoticeOnTheConsoleAndOnTheVisibilityGraph) {
  // C_back = 0.1 lies near 4 od: a short search.
  window.settings().contrastThreshold = 0.1;
  // A precision of 0.05 is 5 percent; the result must carry exactly this value back.
  orvel::RangeLimits limits;
  limits.precision = 0.05;
  window.setRangeLimits(limits);
  window.show();
  QAction* search = item("Visibility range...");
  ASSERT_NE(search, nullptr) << "the item of the \"Settings  &  results\" menu";

  // The spy is made before the trigger, so a run that ends quickly is still counted.
  QSignalSpy ended(&window, &Orvel::runEnded);
  search->trigger();
  EXPECT_TRUE(window.isRunning());
  // Waits at most 300000 ms, five minutes, for runEnded.
  ASSERT_TRUE(ended.wait(300000));
  ASSERT_TRUE(window.lastRange().has_value());
  const orvel::RangeResult& result = *window.lastRange();
  ASSERT_TRUE(result.determined) << result.reason;
  EXPECT_EQ(result.limits.precision, 0.05) << "the precision in force";

  const std::string line = orvel::rangeLine(result);
  // The range line must appear somewhere in the captured console output.
  EXPECT_NE(out.str().find(line), std::string::npos) << out.str();
  const QList<MCdoneDialog*> notices = window.findChildren<MCdoneDialog*>();
  ASSERT_EQ(notices.size(), 1);
  const auto* range = notices.front()->findChild<QLabel*>(QStringLiteral("visibilityRange"));
  ASSERT_NE(range, nullptr);
  // The notice's label is the console line with its first character replaced by "V".
  EXPECT_EQ(range->text(), QString::fromStdString(line).replace(0, 1, QStringLiteral("V")));

  VisibilityGraphFrame* graph = window.visibilityGraph();
  ASSERT_TRUE(graph->isVisible());
  // The graph has one point in series1 for each sensor the search placed.
  EXPECT_EQ(graph->series1().size(), result.sensors.size());
  ASSERT_TRUE(graph->rangeMark().has_value());
  // The mark stands at the optical-depth value of the range, and the red threshold line at the
  // contrast threshold set at the start.
  EXPECT_EQ(graph->rangeMark()->distance, result.opticalDepth.value);
  EXPECT_EQ(graph->contrastThreshold(), 0.1);

  shoot(window, "orvelwin_range_main");
  shoot(*notices.front(), "orvelwin_range_notice");
  shoot(*graph, "orvelwin_range_visibility_graph");
}

}  // namespace
}  // namespace orvelui
