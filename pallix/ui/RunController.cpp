/*
 * Runs one request at a time on a std::jthread and turns every report of the engine into a queued
 * signal. start() refuses while running_ is set, joins a finished thread and launches work().
 * work() fills a RunContext with the stop token and callbacks and maps the outcome of performRun
 * to finished, stopped or failed. Each of these three is also queued to markEnded, which clears
 * running_ on the controller's thread; only then can start() begin another run. The destructor
 * stops and joins a thread still going.
 */
#include "pallix/ui/RunController.h"

#include <exception>
#include <string_view>
#include <utility>

#include "pallix/engine/RunValidation.h"
#include "shared/RunContext.h"

namespace pallixui {
namespace {

QString text(std::string_view line) { return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())); }

}  // namespace

RunController::RunController(QObject* parent) : QObject(parent) {
  // The result types must be registered for queued connections to copy them across threads.
  qRegisterMetaType<pallix::RunResult>();
  qRegisterMetaType<pallix::AChannelResult>();
  // Every end of a run clears the running mark before the window hears of it.
  connect(this, &RunController::finished, this, &RunController::markEnded, Qt::QueuedConnection);
  connect(this, &RunController::stopped, this, &RunController::markEnded, Qt::QueuedConnection);
  connect(this, &RunController::failed, this, &RunController::markEnded, Qt::QueuedConnection);
}

RunController::~RunController() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

bool RunController::start(pallix::RunRequest request) {
  if (running_) return false;
  if (thread_.joinable()) thread_.join();  // the last run's thread has ended its work
  running_ = true;
  // The request's aChannelDone callback is replaced so the engine's report reaches the window as a
  // queued signal.
  request.aChannelDone = [this](const pallix::AChannelResult& a) { emit aChannelDone(a); };
  thread_ = std::jthread(
      [this, request = std::move(request)](std::stop_token stop) { work(request, std::move(stop)); });
  return true;
}

void RunController::requestStop() {
  if (running_) thread_.request_stop();
}

void RunController::markEnded() { running_ = false; }

// On the worker thread: every report is a signal carrying values.
void RunController::work(const pallix::RunRequest& request, std::stop_token stop) {
  RunContext context;
  context.stop = std::move(stop);
  context.threads = threads_;
  // Only the done count is forwarded, cast to int; the total is ignored.
  context.progress = [this](std::int64_t done, std::int64_t) { emit progress(static_cast<int>(done)); };
  context.message = [this](std::string_view line) { emit message(text(line)); };
  context.warning = [this](std::string_view line) { emit warning(text(line)); };
  try {
    const pallix::RunResult result = pallix::performRun(request, context);
    emit finished(result);
  } catch (const RunStopped&) {
    emit stopped();
  } catch (const pallix::RunRefused& refusal) {
    emit failed(QString::fromUtf8(refusal.what()), true);
  } catch (const std::exception& error) {
    emit failed(QString::fromUtf8(error.what()), false);
  } catch (...) {
    emit failed(QStringLiteral("an unknown failure"), false);
  }
}

}  // namespace pallixui
