#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <cstdint>
#include <iosfwd>
#include <thread>

#include "orvel/engine/Control.h"
#include "orvel/engine/RangeSearch.h"

Q_DECLARE_METATYPE(orvel::RangeResult)

namespace orvelui {

// Runs one visibility range search (RangeSearch.h) at a time on a worker thread of its
// own, with its own copy of the settings, and reports to the window thread only through
// queued signals carrying values, as the visibility runs' controller does. The search's
// round lines and warnings go to the console's error stream.
class RangeController : public QObject {
  Q_OBJECT

 public:
  explicit RangeController(QObject* parent = nullptr);
  // Stops a search still going and waits for its thread.
  ~RangeController() override;

  void setConsole(std::ostream& err) { err_ = &err; }
  void setThreads(int threads) { threads_ = threads; }
  // Starts a search of `control` with `seed` to `limits`; false while one is going.
  bool start(const orvel::Control& control, std::uint64_t seed, const orvel::RangeLimits& limits);
  void requestStop();
  bool isRunning() const { return running_; }

 signals:
  void started();
  // `done` of `total` chunks of the current round are merged; `note` is the last round's line.
  void progress(int done, int total);
  void round(const QString& line);
  void finished(const orvel::RangeResult& result);
  void stopped();
  void failed(const QString& message);

 private:
  void work(orvel::Control control, std::uint64_t seed, orvel::RangeLimits limits, std::stop_token stop);
  void markEnded() { running_ = false; }

  std::ostream* err_;
  int threads_ = 0;
  bool running_ = false;  // window thread only
  std::jthread thread_;
};

}  // namespace orvelui
