#pragma once
// The console of both programs.
//
// Three channels, each a whole line at a time and safe to use from several threads:
//   out      the console tables and reports (standard output by default)
//   message  the library's warnings and diagnostics ("norm of the direction vector is
//            not 1.0", "Warning in Romberg integral: Too many steps.", ...; standard
//            error by default)
//   trace    the photon trace of a run (the output channel by default)
//
// A run routes the lines its threads write to the sinks its host gave it
// (`ThreadSinks`), so that an engine never writes to a process-wide stream; lines
// written on a thread without sinks go to the process-wide streams, which a command
// line or a test can redirect for a while (`Redirect`, `Capture`).

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "shared/LineSink.h"

namespace console {

using ::LineSink;

// Writes `line` and a line end to the output channel.
void out(std::string_view line);
// Writes `line` and a line end to the message channel.
void message(std::string_view line);
// Writes `line` and a line end to the trace channel.
void trace(std::string_view line);

// Routes the calling thread's lines to `sinks` while it lives (out to sinks.message,
// message to sinks.warning, trace to sinks.trace; the routing before it comes back
// afterwards). `sinks` must outlive it.
class ThreadSinks {
 public:
  explicit ThreadSinks(const RunSinks& sinks);
  ~ThreadSinks();
  ThreadSinks(const ThreadSinks&) = delete;
  ThreadSinks& operator=(const ThreadSinks&) = delete;

 private:
  const RunSinks* previous_;
};

// Redirects the process-wide channels while it lives; the previous streams come back
// afterwards.
class Redirect {
 public:
  Redirect(std::ostream* outStream, std::ostream* messageStream);
  ~Redirect();
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  std::ostream* previousOut_;
  std::ostream* previousMessage_;
};

// Collects the process-wide channels into strings while it lives (for tests).
class Capture {
 public:
  Capture() : redirect_(&out_, &message_) {}
  std::string out() const { return out_.str(); }
  std::string messages() const { return message_.str(); }

 private:
  std::ostringstream out_;
  std::ostringstream message_;
  Redirect redirect_;
};

}  // namespace console
