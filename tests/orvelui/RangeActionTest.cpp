// "Visibility range..." as a user meets it: the search runs on the worker thread with the
// settings in force, and its range stands in the completion notice, on the console and
// on the "Visibility" graph beside the sensors it placed; pictures of the three go to
// screenshots/.

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

#include "RecordingPrompts.h"
#include "orvel/engine/RangeReport.h"
#include "orvel/ui/MCdoneDialog.h"
#include "orvel/ui/Orvel.h"
#include "orvel/ui/VisibilityGraphFrame.h"
#include "uisupport/RecordedOutside.h"

namespace orvelui {
namespace {

void shoot(QWidget& widget, const char* name) {
  QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
  const QString path = QDir(QStringLiteral(SUITE_SCREENSHOT_DIR)).filePath(QString::fromLatin1(name) + ".png");
  EXPECT_TRUE(widget.grab().toImage().save(path)) << path.toStdString();
}

class RangeAction : public ::testing::Test, protected uisupport::RecordedOutside {
 protected:
  RangeAction() { attachTo(window); }
  RecordingPrompts prompts;
  Orvel window{prompts};
};

TEST_F(RangeAction, ShowsTheRangeInTheNoticeOnTheConsoleAndOnTheVisibilityGraph) {
  // C_back = 0.1 lies near 4 od: a short search.
  window.settings().contrastThreshold = 0.1;
  orvel::RangeLimits limits;
  limits.precision = 0.05;
  window.setRangeLimits(limits);
  window.show();
  QAction* item = nullptr;
  for (QAction* action : window.actions())
    if (action->text() == QStringLiteral("Visibility range...")) item = action;
  ASSERT_NE(item, nullptr) << "the item of the \"Settings  &  results\" menu";

  QSignalSpy ended(&window, &Orvel::runEnded);
  item->trigger();
  EXPECT_TRUE(window.isRunning());
  ASSERT_TRUE(ended.wait(300000));
  ASSERT_TRUE(window.lastRange().has_value());
  const orvel::RangeResult& result = *window.lastRange();
  ASSERT_TRUE(result.determined) << result.reason;

  const std::string line = orvel::rangeLine(result);
  EXPECT_NE(out.str().find(line), std::string::npos) << out.str();
  const QList<MCdoneDialog*> notices = window.findChildren<MCdoneDialog*>();
  ASSERT_EQ(notices.size(), 1);
  const auto* range = notices.front()->findChild<QLabel*>(QStringLiteral("visibilityRange"));
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->text(), QString::fromStdString(line).replace(0, 1, QStringLiteral("V")));

  VisibilityGraphFrame* graph = window.visibilityGraph();
  ASSERT_TRUE(graph->isVisible());
  EXPECT_EQ(graph->series1().size(), result.sensors.size());
  ASSERT_TRUE(graph->rangeMark().has_value());
  EXPECT_EQ(graph->rangeMark()->distance, result.opticalDepth.value);
  EXPECT_EQ(graph->contrastThreshold(), 0.1);

  shoot(window, "orvelwin_range_main");
  shoot(*notices.front(), "orvelwin_range_notice");
  shoot(*graph, "orvelwin_range_visibility_graph");
}

}  // namespace
}  // namespace orvelui
