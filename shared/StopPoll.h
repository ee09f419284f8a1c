#pragma once
// The stop check of a photon loop: the one place where a run learns, while it traces,
// that its host asked it to stop.
//
//   StopPoll stop(context.stop);
//   for (...) { stop.step(); ... }   // once per free-path step (or per photon)
//
// step() counts the loop's units of work and, every kStepsPerLook of them, looks at the
// stop request (one atomic load, no lock) and raises RunStopped when it is set. A unit
// is a few hundred nanoseconds at most (a step, a boundary event, a launch), so a run
// stops within a millisecond or so of the request whatever its photon count, its chunk
// size or the number of steps its photons take, and the look costs nothing measurable.
// The check draws no random number and changes no tally: a run that is not stopped gives
// the same numbers, bit for bit, as without it.
//
// A stopped chunk's partial tally is thrown away with the exception; the chunk
// schedulers (ChunkScheduler.h, DistributedChunks.h) then end the run with RunStopped.

#include <cstdint>
#include <stop_token>
#include <utility>

#include "shared/RunContext.h"

class StopPoll {
 public:
  // Units of work between two looks at the stop request.
  static constexpr std::int32_t kStepsPerLook = 4096;

  // A poll that never stops (no stop request can reach it).
  StopPoll() = default;
  explicit StopPoll(std::stop_token token) : token_(std::move(token)) {}

  // Counts one unit of work; raises RunStopped when the request is set at a look.
  void step() {
    if (--countdown_ > 0) [[likely]] return;
    countdown_ = kStepsPerLook;
    if (token_.stop_requested()) [[unlikely]] throw RunStopped();
  }

 private:
  std::stop_token token_;
  std::int32_t countdown_ = kStepsPerLook;
};
