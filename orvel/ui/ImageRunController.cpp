/*
 * Runs one image run at a time on a std::jthread: start hands the worker a copy of the settings,
 * work builds and traces the run there and reports through signals emitted from that thread, and
 * the self-connected queued slots clear running_ on the window thread. A finished thread is joined
 * by the next start or by the destructor.
 */
#include "orvel/ui/ImageRunController.h"

#include <exception>

#include "orvel/engine/ImageRun.h"
#include "shared/RunContext.h"

namespace orvelui {

ImageRunController::ImageRunController(QObject* parent) : QObject(parent) {
  // Registration lets ImageResults travel by value through queued connections.
  qRegisterMetaType<orvel::ImageResults>();
  // Every end of a run clears the running mark before the window hears of it.
  const auto ended = [this] { running_ = false; };
  connect(this, &ImageRunController::stopped, this, ended, Qt::QueuedConnection);
  connect(this, &ImageRunController::finished, this, ended, Qt::QueuedConnection);
  connect(this, &ImageRunController::failed, this, ended, Qt::QueuedConnection);
}

ImageRunController::~ImageRunController() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

bool ImageRunController::start(const orvel::Control& control, std::uint64_t seed) {
  if (running_) return false;
  // The previous run has already reported its end, so this join only waits for its worker to
  // return.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  thread_ = std::jthread([this, control, seed](std::stop_token stop) { work(control, seed, std::move(stop)); });
  return true;
}

void ImageRunController::requestStop() {
  if (running_) thread_.request_stop();
}

void ImageRunController::work(orvel::Control control, std::uint64_t seed, std::stop_token stop) {
  RunContext context;
  context.stop = std::move(stop);
  context.threads = threads_;
  context.progress = [this](std::int64_t done, std::int64_t total) { emit progress(done, total); };
  try {
    orvel::ImageRun run(control, seed, context);
    run.initialize();
    // started follows a successful initialize only; a failure there goes straight to failed.
    emit started();
    run.trace();
    emit finished(*run.results());
  } catch (const RunStopped&) {
    emit stopped();
  } catch (const std::exception& error) {
    emit failed(QString::fromUtf8(error.what()));
  } catch (...) {
    emit failed(QStringLiteral("an unknown failure"));
  }
}

}  // namespace orvelui
