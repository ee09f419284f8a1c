#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <stop_token>
#include <thread>

#include "pallix/engine/RunResults.h"
#include "pallix/engine/Runs.h"

Q_DECLARE_METATYPE(pallix::RunResult)
Q_DECLARE_METATYPE(pallix::AChannelResult)

namespace pallixui {

// Runs one instrument run at a time on a worker thread of its own, with its own copy of
// everything it needs (the RunRequest: the settings snapshot, the weighting input, the
// medium), and reports to the window thread only through queued signals carrying values.
// The worker never touches a widget. (OrvelWin's RunController has the same shape.)
class RunController : public QObject {
  Q_OBJECT

 public:
  explicit RunController(QObject* parent = nullptr);
  // Stops a run still going and waits for its thread.
  ~RunController() override;

  // Threads to trace on (0: every core).
  void setThreads(int threads) { threads_ = threads; }
  int threads() const { return threads_; }

  // Starts `request`; false (and nothing started) while a run is going.
  bool start(pallix::RunRequest request);
  // Sets the run's stop request: it ends at its next check with `stopped`.
  void requestStop();
  // From start() until the window thread has heard of the run's end.
  bool isRunning() const { return running_; }

 signals:
  // The progress value 0..100 after a chunk, a calibration distance or a sweep step.
  void progress(int value);
  // A single run's a channel is done (its beta channel, if any, comes next).
  void aChannelDone(const pallix::AChannelResult& a);
  // The run completed with these results.
  void finished(const pallix::RunResult& result);
  // The run ended early on request; it changed nothing.
  void stopped();
  // The run was refused (`refused`: the reason is the message for the user) or failed.
  void failed(const QString& reason, bool refused);
  // A note of the run for its user (a weighting file that did not load).
  void message(const QString& text);
  // A warning line of the library.
  void warning(const QString& text);

 private:
  void work(const pallix::RunRequest& request, std::stop_token stop);
  void markEnded();

  int threads_ = 0;
  bool running_ = false;  // window thread only
  std::jthread thread_;
};

}  // namespace pallixui
