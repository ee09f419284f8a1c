/*
 * Runs the range search on a jthread. start copies the settings, seed and limits into the worker,
 * and work builds a RunContext whose callbacks turn progress and round lines into signals and
 * write lines to the error stream. Each end signal, queued back, clears running_ on the window
 * thread.
 */
#include "orvel/ui/RangeController.h"

#include <exception>
#include <iostream>
#include <ostream>
#include <string_view>

#include "shared/RunContext.h"

namespace orvelui {

RangeController::RangeController(QObject* parent) : QObject(parent), err_(&std::cerr) {
  qRegisterMetaType<orvel::RangeResult>();
  // Queued, so running_ is changed only on the window thread; being connected in the constructor,
  // its call is posted ahead of receivers connected later.
  connect(this, &RangeController::stopped, this, &RangeController::markEnded, Qt::QueuedConnection);
  connect(this, &RangeController::finished, this, &RangeController::markEnded, Qt::QueuedConnection);
  connect(this, &RangeController::failed, this, &RangeController::markEnded, Qt::QueuedConnection);
}

RangeController::~RangeController() {
  // Joining in the destructor body keeps the worker, which emits on this object, from outliving
  // any member.
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

bool RangeController::start(const orvel::Control& control, std::uint64_t seed, const orvel::RangeLimits& limits) {
  if (running_) return false;
  // An end signal has cleared running_, but the thread may still be leaving work; join waits
  // before the jthread is replaced.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  thread_ = std::jthread(
      [this, control, seed, limits](std::stop_token stop) { work(control, seed, limits, std::move(stop)); });
  return true;
}

void RangeController::requestStop() {
  if (running_) thread_.request_stop();
}

void RangeController::work(orvel::Control control, std::uint64_t seed, orvel::RangeLimits limits,
                           std::stop_token stop) {
  // Bound once, so a setConsole during the search does not redirect it.
  std::ostream& err = *err_;
  RunContext context;
  context.stop = std::move(stop);
  context.threads = threads_;
  context.progress = [this](std::int64_t done, std::int64_t total) {
    emit progress(static_cast<int>(done), static_cast<int>(total));
  };
  context.warning = [&err](std::string_view line) { err << line << std::endl; };
  context.message = [this, &err](std::string_view line) {
    err << line << std::endl;
    emit round(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  };
  try {
    orvel::RangeSearch search(control, seed, limits, context);
    // initialize runs before started is emitted, so a failure there ends in failed without
    // started.
    search.initialize();
    err << "seed: " << seed << std::endl;
    emit started();
    emit finished(search.run());
  } catch (const RunStopped&) {
    emit stopped();
  } catch (const std::exception& error) {
    emit failed(QString::fromUtf8(error.what()));
  } catch (...) {
    emit failed(QStringLiteral("an unknown failure"));
  }
}

}  // namespace orvelui
