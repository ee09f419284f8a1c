// The window's run thread: the run goes on a worker thread and reports only through
// queued signals carrying values; a stop request and a refusal are ends of their own.

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <variant>

#include "pallix/engine/Runs.h"
#include "pallix/ui/RunController.h"
#include "shared/RunContext.h"

namespace pallixui {
namespace {

// Waits until the window thread has heard of the run's end (a signal emitted before the
// wait began counts too).
bool waitForEnd(const RunController& controller) {
  return QTest::qWaitFor([&controller] { return !controller.isRunning(); }, 120000);
}

pallix::RunRequest kRequest(std::int64_t nphoton) {
  pallix::RunRequest r;
  r.settings.control.isRunForK = true;
  r.settings.control.Nphoton = nphoton;
  r.settings.seed = 42;
  return r;
}

TEST(RunController, RunsOnAWorkerThreadAndHandsBackTheRunsNumbers) {
  RunController controller;
  controller.setThreads(2);
  QSignalSpy progress(&controller, &RunController::progress);
  QSignalSpy finished(&controller, &RunController::finished);
  ASSERT_TRUE(controller.start(kRequest(20000)));
  EXPECT_TRUE(controller.isRunning());
  EXPECT_FALSE(controller.start(kRequest(20000))) << "one run at a time";
  ASSERT_TRUE(waitForEnd(controller));
  ASSERT_EQ(finished.size(), 1);
  ASSERT_EQ(progress.size(), 100);
  EXPECT_EQ(progress.last().at(0).toInt(), 100);
  const auto result = finished.first().at(0).value<pallix::RunResult>();
  ASSERT_TRUE(std::holds_alternative<pallix::KResult>(result));
  // The same run on this thread, on one thread, gives the same numbers.
  RunContext oneThread;
  oneThread.threads = 1;
  const pallix::RunResult here = pallix::performRun(kRequest(20000), oneThread);
  EXPECT_EQ(std::get<pallix::KResult>(here).weight, std::get<pallix::KResult>(result).weight);
}

TEST(RunController, AStopRequestEndsTheRunWithStoppedAndNoResult) {
  RunController controller;
  QSignalSpy stopped(&controller, &RunController::stopped);
  QSignalSpy finished(&controller, &RunController::finished);
  QSignalSpy progress(&controller, &RunController::progress);
  QObject::connect(&controller, &RunController::progress, &controller, [&controller](int value) {
    if (value == 10) controller.requestStop();
  });
  ASSERT_TRUE(controller.start(kRequest(2000000)));
  ASSERT_TRUE(waitForEnd(controller));
  EXPECT_EQ(stopped.size(), 1);
  EXPECT_TRUE(finished.isEmpty());
  EXPECT_LT(progress.size(), 100);
}

TEST(RunController, ARefusalIsAnEndWithTheChecksMessage) {
  pallix::RunRequest tooFew = kRequest(10);
  pallix::RunRequest copy = tooFew;
  const auto refusal = pallix::checkRun(copy);
  ASSERT_TRUE(refusal.has_value());
  RunController controller;
  QSignalSpy failed(&controller, &RunController::failed);
  ASSERT_TRUE(controller.start(tooFew));
  ASSERT_TRUE(waitForEnd(controller));
  ASSERT_EQ(failed.size(), 1);
  EXPECT_EQ(failed.first().at(0).toString().toStdString(), refusal->message);
  EXPECT_TRUE(failed.first().at(1).toBool()) << "refused, not failed";
}

}  // namespace
}  // namespace pallixui
