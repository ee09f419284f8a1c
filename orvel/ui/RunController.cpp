/*
 * Drives one visibility run on a worker jthread. start copies the settings and seed into it, and
 * work builds a RunContext whose callbacks send progress and warnings as signals and write
 * messages and the trace to the console. Each end of the run emits one end signal, which, queued
 * back, clears running_.
 */
#include "orvel/ui/RunController.h"

#include <exception>
#include <iostream>
#include <ostream>
#include <string_view>

#include "orvel/engine/VisibilityRun.h"
#include "shared/RunContext.h"

namespace orvelui {

RunController::RunController(QObject* parent) : QObject(parent), out_(&std::cout), err_(&std::cerr) {
  qRegisterMetaType<orvel::VisibilityResults>();
  // Every end of a run clears the running mark before the window hears of it.
  connect(this, &RunController::stopped, this, &RunController::markEnded, Qt::QueuedConnection);
  connect(this, &RunController::finished, this, &RunController::markEnded, Qt::QueuedConnection);
  connect(this, &RunController::failed, this, &RunController::markEnded, Qt::QueuedConnection);
}

RunController::~RunController() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

void RunController::setConsole(std::ostream& out, std::ostream& err) {
  out_ = &out;
  err_ = &err;
}

bool RunController::start(const orvel::Control& control, std::uint64_t seed) {
  if (running_) return false;
  if (thread_.joinable()) thread_.join();  // the last run's thread has ended its work
  running_ = true;
  thread_ = std::jthread([this, control, seed](std::stop_token stop) { work(control, seed, std::move(stop)); });
  return true;
}

void RunController::requestStop() {
  if (running_) thread_.request_stop();
}

void RunController::markEnded() { running_ = false; }

void RunController::work(orvel::Control control, std::uint64_t seed, std::stop_token stop) {
  // Bound once per run, so a setConsole during a run changes nothing for it.
  std::ostream& out = *out_;
  std::ostream& err = *err_;
  RunContext context;
  context.stop = std::move(stop);
  context.threads = threads_;
  context.progress = [this](std::int64_t done, std::int64_t total) {
    // done and total are narrowed from 64-bit to int for the signal.
    emit progress(static_cast<int>(done), static_cast<int>(total));
  };
  context.warning = [this, &err](std::string_view line) {
    err << line << std::endl;
    emit warned(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  };
  context.message = [&err](std::string_view line) { err << line << std::endl; };
  // Trace lines end in '\n' without a flush; out is flushed in the end paths below.
  context.trace = [&out](std::string_view line) { out << line << '\n'; };
  try {
    orvel::VisibilityRun run(control, seed, context);
    // The run is built and initialized before started, so a failure in either gives failed with no
    // started.
    run.initializeBackMC();
    err << "seed: " << seed << std::endl;
    emit started();
    run.runVisibility();
    out.flush();
    // The results are dereferenced and passed by value through the queued signal, so the window
    // receives its own copy.
    emit finished(*run.results());
  } catch (const RunStopped&) {
    out.flush();
    emit stopped();
  } catch (const std::exception& error) {
    out.flush();
    emit failed(QString::fromUtf8(error.what()));
  } catch (...) {
    emit failed(QStringLiteral("an unknown failure"));
  }
}

}  // namespace orvelui
