// A host without a window: a visibility run on a worker thread, progress on that
// thread, and a stop that ends the run quickly with nothing written and the previous
// results kept.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <thread>

#include "orvel/engine/VisibilityRun.h"
#include "shared/RunContext.h"
#include "support/RunProgram.h"

namespace orvel {
namespace {

using Clock = std::chrono::steady_clock;

TEST(VisibilityHost, AStoppedRunEndsWithinHalfASecondAndKeepsThePreviousResults) {
  testsupport::TempDir dir;
  const std::filesystem::path previousFolder = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());

  // The host's previous results, from a small run.
  Control small;
  small.Nphoton = 500;
  small.NSensor = 2;
  std::optional<VisibilityResults> shown = VisibilityRun(small, 1).run();
  const VisibilityResults previous = *shown;

  std::stop_source stop;
  std::atomic<bool> progressOnWorker{true};
  std::atomic<long long> sensorsDone{0};
  std::atomic<bool> stopped{false};
  std::atomic<Clock::rep> endedAt{0};
  std::jthread worker([&] {
    const std::thread::id self = std::this_thread::get_id();
    RunContext context;
    context.stop = stop.get_token();
    context.progress = [&](std::int64_t done, std::int64_t) {
      if (std::this_thread::get_id() != self) progressOnWorker = false;
      sensorsDone = done;
    };
    try {
      VisibilityRun run(Control{}, 3, context);  // the default run
      shown = run.run();
    } catch (const RunStopped&) {
      stopped = true;
    }
    endedAt = Clock::now().time_since_epoch().count();
  });
  // Midway: once a few of the 40 sensors are done.
  while (sensorsDone < 3 && endedAt == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const Clock::time_point requested = Clock::now();
  stop.request_stop();
  worker.join();
  std::filesystem::current_path(previousFolder);

  EXPECT_TRUE(stopped) << "the run ends as stopped";
  EXPECT_LT(sensorsDone, 40);
  EXPECT_LT(Clock::time_point(Clock::duration(endedAt.load())) - requested, std::chrono::milliseconds(500));
  EXPECT_TRUE(progressOnWorker) << "progress comes on the thread that runs the run";
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a stopped run writes nothing";
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->radTarget, previous.radTarget) << "the previous results stay";
}

}  // namespace
}  // namespace orvel
