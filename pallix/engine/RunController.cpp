/*
 * Performs one run, on its own thread (start) or the caller's (run), turns the run's end into an
 * outcome, and reports it through the callbacks. Stopping, refusal and other exceptions each
 * become their own outcome. The outcome is stored before done_ is set, so isDone() true means
 * outcome() is final.
 */
#include "pallix/engine/RunController.h"

#include <exception>
#include <utility>

#include "pallix/engine/RunValidation.h"

namespace pallix {

RunController::RunController(RunRequest request, RunCallbacks callbacks, int threads,
                             chunks::ChunkDistribution* distribution)
    : request_(std::move(request)), callbacks_(std::move(callbacks)), threads_(threads), distribution_(distribution) {}

RunController::~RunController() {
  // Asking the run to stop first lets the join end soon instead of waiting out the whole run.
  cancel();
  wait();
}

void RunController::start() {
  if (started_.exchange(true)) return;
  thread_ = std::jthread([this] { perform(); });
}

void RunController::wait() {
  if (thread_.joinable()) thread_.join();
}

RunOutcome RunController::run() {
  // The flag is shared with start(), so only the first of the two calls performs the run; a later
  // run() returns the outcome stored so far, NotRun while another thread is still running.
  if (started_.exchange(true)) return outcome_.load();
  return perform();
}

bool RunController::waitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(doneMutex_);
  return doneChanged_.wait_for(lock, timeout, [this] { return done_.load(); });
}

RunOutcome RunController::perform() {
  RunContext context;
  context.progress = [this](std::int64_t done, std::int64_t) {
    if (callbacks_.progress) callbacks_.progress(static_cast<int>(done));
  };
  context.stop = stop_.get_token();
  context.warning = callbacks_.warning;
  context.message = callbacks_.message;
  context.threads = threads_;
  context.distribution = distribution_;

  RunOutcome outcome = RunOutcome::Completed;
  try {
    const RunResult result = performRun(request_, context);
    if (callbacks_.finished) callbacks_.finished(result);
  } catch (const RunStopped&) {
    outcome = RunOutcome::Stopped;
  } catch (const RunRefused& e) {
    outcome = RunOutcome::Refused;
    failure_ = e.what();
  } catch (const std::exception& e) {
    outcome = RunOutcome::Failed;
    failure_ = e.what();
  }
  outcome_.store(outcome);
  if (outcome == RunOutcome::Stopped && callbacks_.stopped) callbacks_.stopped();
  if ((outcome == RunOutcome::Refused || outcome == RunOutcome::Failed) && callbacks_.failed)
    callbacks_.failed(failure_);
  {
    // Setting done_ under the mutex keeps waitFor from checking its predicate between this store
    // and the notify, and then sleeping through the notify.
    std::lock_guard<std::mutex> lock(doneMutex_);
    done_.store(true);
  }
  doneChanged_.notify_all();
  return outcome;
}

}  // namespace pallix
