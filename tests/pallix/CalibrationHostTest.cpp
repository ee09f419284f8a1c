// A host without a window running a beta calibration: it keeps a weighting state loaded
// from its weighting file, runs the calibration on a worker thread with a RunContext,
// takes the progress on that thread, and asks the run to stop midway.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <thread>

#include "pallix/engine/BetaWeighting.h"
#include "pallix/engine/Runs.h"
#include "support/RunProgram.h"

namespace pallix {
namespace {

using Clock = std::chrono::steady_clock;

WeightingTable flatTable() {
  WeightingTable table;
  for (int i = 0; i < 25; ++i) {
    table.distance.push_back(2.0 + 0.5 * i);
    table.weighting.push_back(1.0);
    table.relative.push_back(0.5);
  }
  return table;
}

TEST(CalibrationHost, AStopMidwayEndsTheRunAtOnceAndChangesNothing) {
  // The host's state: its weighting file and the weighting loaded from it.
  testsupport::TempDir dir;
  const std::filesystem::path file = dir / kWeightingFileName;
  saveWeighting(file, flatTable());
  const std::string fileBefore = testsupport::readWholeFile(file);
  WeightingFunction hostWeighting;
  hostWeighting.computeNewWeighting(readWeightingInput(file).table, Control{});
  const WeightingFunction weightingBefore = hostWeighting;
  const bool workingDirectoryHadOne = std::filesystem::exists(kWeightingFileName);

  RunSettings settings;
  settings.control.isRunForBetaCalibration = true;
  settings.control.Nphoton = 50000;
  settings.seed = 8;

  std::stop_source stop;
  std::mutex mutex;
  std::condition_variable changed;
  int lastProgress = 0;
  std::thread::id progressThread;
  bool ended = false;
  bool stopped = false;
  Clock::time_point endedAt;
  std::jthread worker([&] {
    RunContext context;
    context.threads = 2;
    context.stop = stop.get_token();
    context.progress = [&](std::int64_t done, std::int64_t) {
      const std::lock_guard<std::mutex> lock(mutex);
      lastProgress = static_cast<int>(done);
      progressThread = std::this_thread::get_id();
      changed.notify_all();
    };
    try {
      // What the host does with a completed calibration: a new file, a new weighting.
      const CalibrationResult result = runCalibration(settings, context);
      saveWeighting(file, result.weightingTable());
      hostWeighting.computeNewWeighting(result.weightingTable(), settings.control);
    } catch (const RunStopped&) {
      stopped = true;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    ended = true;
    endedAt = Clock::now();
    changed.notify_all();
  });

  Clock::time_point requestedAt;
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return lastProgress >= 20 || ended; });
    ASSERT_FALSE(ended) << "the calibration ended before the host could stop it";
    requestedAt = Clock::now();
    stop.request_stop();
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return ended; }));
  }
  const std::thread::id workerId = worker.get_id();
  worker.join();

  EXPECT_TRUE(stopped);
  EXPECT_LT(endedAt - requestedAt, std::chrono::milliseconds(500));
  EXPECT_EQ(progressThread, workerId);
  EXPECT_LT(lastProgress, 100);
  EXPECT_EQ(testsupport::readWholeFile(file), fileBefore);
  EXPECT_EQ(hostWeighting, weightingBefore);
  EXPECT_EQ(std::filesystem::exists(kWeightingFileName), workingDirectoryHadOne);
}

}  // namespace
}  // namespace pallix
