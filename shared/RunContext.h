#pragma once
// What a host hands to a run of either engine besides its settings.
//
//   progress  (done, total) units of work, called on the thread that runs the run,
//             never from inside its parallel tracing
//   stop      a stop request; the run's photon loops look at it every few thousand
//             steps (StopPoll.h) and the run then ends by raising RunStopped, having
//             written nothing
//   warning   the library's warnings and diagnostics ("Warning in Romberg integral:
//             Too many steps.", ...)
//   message   notes of the run for its user (a weighting file that did not load, ...)
//   trace     the photon trace, one line per event, when the settings ask for it
//   threads   threads to trace on; 0: every core
//   distribution
//             the processes that share the run's chunks (ChunkDistribution.h), or
//             none: the run is traced by this process alone
//
// Every sink is optional (a missing one drops its lines) and, like `progress`, is called
// on the run's calling thread, one line at a time. An engine writes nothing to the
// standard streams.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <stop_token>
#include <string_view>

#include "shared/LineSink.h"

namespace chunks {
class ChunkDistribution;
}

struct RunContext {
  std::function<void(std::int64_t done, std::int64_t total)> progress;
  std::stop_token stop;
  LineSink warning;
  LineSink message;
  LineSink trace;
  int threads = 0;
  chunks::ChunkDistribution* distribution = nullptr;

  bool isStopRequested() const { return stop.stop_requested(); }
  void reportProgress(std::int64_t done, std::int64_t total) const {
    if (progress) progress(done, total);
  }
  void warn(std::string_view line) const {
    if (warning) warning(line);
  }
  void note(std::string_view line) const {
    if (message) message(line);
  }
  RunSinks sinks() const { return {message, warning, trace}; }
};

// A run ended early because its host asked it to stop.
class RunStopped : public std::runtime_error {
 public:
  RunStopped() : std::runtime_error("the run was stopped") {}
};
