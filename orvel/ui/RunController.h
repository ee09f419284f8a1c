#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <cstdint>
#include <iosfwd>
#include <thread>

#include "orvel/engine/Control.h"
#include "orvel/engine/VisibilityResults.h"

Q_DECLARE_METATYPE(orvel::VisibilityResults)

namespace orvelui {

// Runs one visibility simulation at a time on a worker thread of its own, with its own
// copy of the settings, and reports to the window thread only through queued signals
// carrying values. The worker writes the run's warnings and messages, and the photon
// trace when the settings ask for it, straight to the console streams; the window never
// sees them.
class RunController : public QObject {
  Q_OBJECT

 public:
  explicit RunController(QObject* parent = nullptr);
  // Stops a run still going and waits for its thread.
  ~RunController() override;

  // Console streams of the worker: `out` for the photon trace, `err` for the seed line,
  // warnings and messages. Set them before a run; they must outlive it.
  void setConsole(std::ostream& out, std::ostream& err);
  // Threads to trace on (0: every core).
  void setThreads(int threads) { threads_ = threads; }
  int threads() const { return threads_; }

  // Starts a run of `control` with `seed`; false (and nothing started) while one is going.
  bool start(const orvel::Control& control, std::uint64_t seed);
  // Asks the run to stop; it ends at its next check with `stopped`.
  void requestStop();
  bool isRunning() const { return running_; }

 signals:
  // The run was built and tracing begins.
  void started();
  // `done` of `total` sensors are finished.
  void progress(int done, int total);
  // The run ended with these results.
  void finished(const orvel::VisibilityResults& results);
  // The run ended early on request; it handed back nothing.
  void stopped();
  // The run could not be built or failed; `message` says why.
  void failed(const QString& message);
  // A warning of the run (also written to the console), before its end.
  void warned(const QString& line);

 private:
  void work(orvel::Control control, std::uint64_t seed, std::stop_token stop);
  void markEnded();

  std::ostream* out_;
  std::ostream* err_;
  int threads_ = 0;
  bool running_ = false;  // window thread only
  std::jthread thread_;
};

}  // namespace orvelui
