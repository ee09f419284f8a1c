// The run thread of a window program: the run on its own thread, its callbacks on that
// thread, stopping, refusals and failures as outcomes.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pallix/engine/RunController.h"
#include "pallix/engine/RunValidation.h"

namespace pallix {
namespace {

// Everything a run hands to its owner, and the threads it was handed on.
struct Recorder {
  // Only the progress callback locks this mutex.
  std::mutex mutex;
  std::vector<int> progress;
  std::vector<std::thread::id> callbackThreads;
  std::optional<RunResult> result;
  int finished = 0;
  int stopped = 0;
  std::vector<std::string> failures;
  std::vector<std::string> messages;

  // Each lambda captures this, so the Recorder must outlive every controller given these
  // callbacks.
  RunCallbacks callbacks() {
    RunCallbacks c;
    c.progress = [this](int v) {
      const std::lock_guard<std::mutex> lock(mutex);
      progress.push_back(v);
      callbackThreads.push_back(std::this_thread::get_id());
    };
    c.finished = [this](const RunResult& r) {
      result = r;
      ++finished;
      callbackThreads.push_back(std::this_thread::get_id());
    };
    c.stopped = [this] { ++stopped; };
    c.failed = [this](const std::string& reason) { failures.push_back(reason); };
    c.message = [this](std::string_view line) { messages.emplace_back(line); };
    return c;
  }
};

// The fixed seed makes two runs of the same request give the same numbers, which the first test
// compares.
RunRequest kRequest(std::int64_t nphoton) {
  RunRequest r;
  r.settings.control.isRunForK = true;
  r.settings.control.Nphoton = nphoton;
  r.settings.seed = 42;
  return r;
}

TEST(RunController, RunsOnItsOwnThreadAndDeliversTheResultThere) {
  Recorder rec;
  RunController controller(kRequest(20000), rec.callbacks(), 2);
  controller.start();
  // Bounds the wait at 60 seconds so a hung run fails the test instead of blocking it.
  ASSERT_TRUE(controller.waitFor(std::chrono::seconds(60)));
  controller.wait();
  EXPECT_EQ(controller.outcome(), RunOutcome::Completed);
  EXPECT_EQ(rec.finished, 1);
  EXPECT_EQ(rec.progress.size(), 100u);
  EXPECT_EQ(rec.progress.back(), 100);
  ASSERT_FALSE(rec.callbackThreads.empty());
  // Each id differs from the test thread and equals the first, so every callback came from one
  // other thread.
  for (const auto& id : rec.callbackThreads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, rec.callbackThreads.front());
  }
  ASSERT_TRUE(rec.result.has_value());
  ASSERT_TRUE(std::holds_alternative<KResult>(*rec.result));
  // The same run on the calling thread gives the same numbers.
  Recorder again;
  RunController onThisThread(kRequest(20000), again.callbacks(), 1);
  // run() performs the run on the calling thread and returns its outcome directly.
  EXPECT_EQ(onThisThread.run(), RunOutcome::Completed);
  EXPECT_EQ(std::get<KResult>(*again.result).weight, std::get<KResult>(*rec.result).weight);
  EXPECT_EQ(again.callbackThreads.front(), std::this_thread::get_id());
}

TEST(RunController, CancelFromAnotherThreadStopsAtTheFirstChunk) {
  Recorder rec;
  RunController controller(kRequest(1000000), rec.callbacks());
  // Cancelling before start stops the run before its first chunk reports progress. stopped fires
  // once, and neither finished nor failed is called.
  controller.cancel();
  controller.start();
  controller.wait();
  EXPECT_TRUE(controller.isDone());
  EXPECT_EQ(controller.outcome(), RunOutcome::Stopped);
  EXPECT_TRUE(rec.progress.empty());
  EXPECT_EQ(rec.stopped, 1);
  EXPECT_EQ(rec.finished, 0);
  EXPECT_TRUE(rec.failures.empty());
}

TEST(RunController, CancelWhileRunningStopsIt) {
  Recorder rec;
  std::atomic<RunController*> self{nullptr};
  RunCallbacks callbacks = rec.callbacks();
  // Replaces the progress callback to cancel from inside the run at 10. self is atomic because it
  // is set here and read on the run thread.
  callbacks.progress = [&self, &rec](int v) {
    rec.progress.push_back(v);
    if (v == 10) self.load()->cancel();
  };
  RunController controller(kRequest(100000), callbacks, 2);
  self = &controller;
  controller.start();
  controller.wait();
  EXPECT_EQ(controller.outcome(), RunOutcome::Stopped);
  // No chunk after the one that reported 10 reported progress.
  EXPECT_EQ(rec.progress.back(), 10);
  EXPECT_EQ(rec.stopped, 1);
  EXPECT_EQ(rec.finished, 0);
}

TEST(RunController, RefusalsAndTheirMessagesAreOutcomes) {
  // Ten photons are too few. The second request has only the beta channel and no weighting input.
  RunRequest tooFew = kRequest(10);
  RunRequest noWeighting;
  noWeighting.settings.channelA = false;
  noWeighting.settings.channelBeta = true;
  noWeighting.settings.control.Nphoton = 1000;
  for (const RunRequest& request : {tooFew, noWeighting}) {
    Recorder rec;
    // checkRun gets a copy, leaving request itself for the controller.
    RunRequest copy = request;
    const auto refusal = checkRun(copy);
    ASSERT_TRUE(refusal.has_value());
    RunController controller(request, rec.callbacks());
    EXPECT_EQ(controller.run(), RunOutcome::Refused);
    // A refused run keeps checkRun's refusal as its failure and passes it once to failed.
    EXPECT_EQ(controller.failure(), *refusal);
    EXPECT_EQ(rec.failures, std::vector<std::string>{*refusal});
    EXPECT_TRUE(rec.progress.empty());
    EXPECT_EQ(rec.finished + rec.stopped, 0);
  }
}

// A second run() returns the stored outcome, and start() after completion does not run again, so
// finished is called just once.
TEST(RunController, ARunIsPerformedOnce) {
  Recorder rec;
  RunController controller(kRequest(1000), rec.callbacks(), 1);
  EXPECT_EQ(controller.run(), RunOutcome::Completed);
  EXPECT_EQ(controller.run(), RunOutcome::Completed);
  controller.start();
  controller.wait();
  EXPECT_EQ(rec.finished, 1);
}

}  // namespace
}  // namespace pallix
