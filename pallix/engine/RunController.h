#pragma once
// A run of the instrument simulator on a thread of its own, for a host with a window.
//
// The controller performs the run the settings choose (performRun, Runs.h) on its own
// thread and talks to its owner only through callbacks, all called on that thread (a
// window program posts them to its window thread):
//
//   progress   the progress value 0..100 after each chunk, distance or sweep step
//   finished   the run completed: its results, as values
//   stopped    the run was stopped; it changed nothing
//   failed     the run was refused (the check's message) or failed (the error's)
//   message    notes for the user (a weighting file that did not load)
//   warning    the library's warnings
//
// The run never changes the owner's state: what it was given is a copy (RunRequest),
// and what it found comes back with `finished`. The owner adopts what it wants: a
// calibration's table for its weighting file, the weighting a beta run used, the last
// w0 of a completed sweep (and an unarmed sweep flag).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "pallix/engine/Runs.h"
#include "shared/Console.h"

namespace pallix {

struct RunCallbacks {
  std::function<void(int)> progress;
  std::function<void(const RunResult&)> finished;
  std::function<void()> stopped;
  std::function<void(const std::string&)> failed;
  console::LineSink message;
  console::LineSink warning;
};

enum class RunOutcome { NotRun, Completed, Stopped, Refused, Failed };

class RunController {
 public:
  // `threads`: threads to trace on (0: every core); `distribution`: the processes that
  // share the run's chunks (none: this process alone).
  RunController(RunRequest request, RunCallbacks callbacks, int threads = 0,
                chunks::ChunkDistribution* distribution = nullptr);
  // Stops a run in progress and waits for its thread.
  ~RunController();
  RunController(const RunController&) = delete;
  RunController& operator=(const RunController&) = delete;

  // Starts the run thread (once).
  void start();
  // Asks the run to stop; safe from any thread, also before start().
  void cancel() { stop_.request_stop(); }
  // Waits for the run thread to end.
  void wait();
  // Performs the run on the calling thread and returns its outcome (once).
  RunOutcome run();

  // Whether the run has ended (its outcome is then final).
  bool isDone() const { return done_.load(); }
  // Waits until the run has ended or `timeout` has passed; returns isDone().
  bool waitFor(std::chrono::milliseconds timeout);
  RunOutcome outcome() const { return outcome_.load(); }
  // The reason of a refused or failed run (read after the run has ended).
  const std::string& failure() const { return failure_; }

 private:
  RunOutcome perform();

  RunRequest request_;
  RunCallbacks callbacks_;
  int threads_;
  chunks::ChunkDistribution* distribution_;
  std::stop_source stop_;
  std::atomic<bool> started_{false};
  std::atomic<RunOutcome> outcome_{RunOutcome::NotRun};
  std::atomic<bool> done_{false};
  std::mutex doneMutex_;
  std::condition_variable doneChanged_;
  std::string failure_;
  std::jthread thread_;
};

}  // namespace pallix
