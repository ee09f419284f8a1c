#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <cstdint>
#include <thread>

#include "orvel/engine/Control.h"
#include "orvel/engine/ImageResults.h"

Q_DECLARE_METATYPE(orvel::ImageResults)

namespace orvelui {

// Runs one camera image run (ImageRun.h) at a time on a worker thread of its own, with
// its own copy of the settings, and reports to the window thread only through queued
// signals carrying values, as the visibility runs' controller does.
class ImageRunController : public QObject {
  Q_OBJECT

 public:
  explicit ImageRunController(QObject* parent = nullptr);
  // Stops a run still going and waits for its thread.
  ~ImageRunController() override;

  void setThreads(int threads) { threads_ = threads; }
  // Starts a run of `control` with `seed`; false (and nothing started) while one is going.
  bool start(const orvel::Control& control, std::uint64_t seed);
  // Asks the run to stop; it ends within a moment with `stopped`.
  void requestStop();
  bool isRunning() const { return running_; }

 signals:
  void started();
  // `done` of `total` units of work are merged.
  void progress(qint64 done, qint64 total);
  void finished(const orvel::ImageResults& results);
  void stopped();
  void failed(const QString& message);

 private:
  void work(orvel::Control control, std::uint64_t seed, std::stop_token stop);

  int threads_ = 0;
  bool running_ = false;  // window thread only
  std::jthread thread_;
};

}  // namespace orvelui
