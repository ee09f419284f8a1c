#include "pallix/ui/RunController.h"

#include <string>
#include <string_view>
#include <utility>

#include "pallix/engine/RunController.h"

namespace pallixui {

RunController::RunController(QObject* parent) : QObject(parent) {
  qRegisterMetaType<pallix::RunResult>();
  // Every end of a run clears the running mark before the window hears of it.
  connect(this, &RunController::finished, this, &RunController::markEnded, Qt::QueuedConnection);
  connect(this, &RunController::stopped, this, &RunController::markEnded, Qt::QueuedConnection);
  connect(this, &RunController::failed, this, &RunController::markEnded, Qt::QueuedConnection);
}

RunController::~RunController() {
  // Stops a run still going and waits for its thread while this object is whole.
  if (run_) {
    run_->cancel();
    run_->wait();
  }
}

bool RunController::start(pallix::RunRequest request) {
  if (running_) return false;
  run_.reset();  // the last run's thread has ended its work; join it
  pallix::RunCallbacks callbacks;
  // Called on the run's thread: each only emits a signal carrying values.
  callbacks.progress = [this](int value) { emit progress(value); };
  callbacks.finished = [this](const pallix::RunResult& result) { emit finished(result); };
  callbacks.stopped = [this] { emit stopped(); };
  callbacks.failed = [this](const std::string& reason) {
    emit failed(QString::fromStdString(reason), run_->outcome() == pallix::RunOutcome::Refused);
  };
  callbacks.message = [this](std::string_view line) {
    emit message(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  };
  callbacks.warning = [this](std::string_view line) {
    emit warning(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  };
  run_ = std::make_unique<pallix::RunController>(std::move(request), std::move(callbacks), threads_);
  running_ = true;
  run_->start();
  return true;
}

void RunController::requestStop() {
  if (running_ && run_) run_->cancel();
}

void RunController::markEnded() { running_ = false; }

}  // namespace pallixui
