#pragma once
// Where lines of text go: a run's messages, warnings and photon trace (RunContext.h), or
// the warnings of work outside a run, handed to it explicitly.

#include <cstdint>
#include <functional>
#include <string_view>

// Receives one line, without its line end.
using LineSink = std::function<void(std::string_view)>;

// The sinks of a run, by kind. The values travel with the lines of chunks traced by
// other processes (DistributedChunks.h).
enum class SinkKind : std::int32_t { Message = 0, Warning = 1, Trace = 2 };

// A sink that drops its lines.
inline const LineSink kDropLines{};

// A run's three sinks; a missing one drops its lines.
struct RunSinks {
  LineSink message;
  LineSink warning;
  LineSink trace;

  const LineSink& operator[](SinkKind kind) const {
    switch (kind) {
      case SinkKind::Message: return message;
      case SinkKind::Warning: return warning;
      case SinkKind::Trace: break;
    }
    return trace;
  }

  // Sinks that drop every line.
  static const RunSinks& none() {
    static const RunSinks dropAll;
    return dropAll;
  }
};
