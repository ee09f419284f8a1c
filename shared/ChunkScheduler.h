#pragma once
// Runs the independent chunks of a Monte Carlo run on every core, reproducibly, and
// stoppably.
//
//   runChunks(count, context, work, merge)
//
// computes work(i, sinks) for i = 0 ... count - 1 on `context.threads` threads (0: every
// core) and hands each result to merge(i, result) on the calling thread, in the order
// i = 0, 1, 2, ... So a run whose chunk i draws from a random stream derived from its
// seed and i alone, and whose merge adds in that order, gives the same numbers on any
// number of threads.
//
// `sinks` are where work(i) writes its lines (warnings, photon trace): they reach the
// context's sinks (RunContext.h) on the calling thread. `merge` runs on the calling
// thread and writes to the context's sinks itself.
//
// The calling thread takes no part in the tracing. While the team traces, it merges
// the finished chunks in order, delivers the lines the team's threads wrote and watches
// the stop request; `merge` is where a run reports progress. The team's threads run
// ahead of the merged chunks by at most a fixed window, so memory does not grow with
// the number of chunks.
//
// A stop request lets the chunks in progress finish (a photon loop ends its chunk at
// its next look at the request, StopPoll.h), merges nothing more and raises
// RunStopped. An exception thrown by work(i) stops the team in the same way and is
// raised again on the calling thread (that of the lowest failing i). With one thread the
// chunks are traced on the calling thread itself, one after another, with the stop
// request checked between them.

#include <omp.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "shared/LineSink.h"
#include "shared/RunContext.h"

namespace chunks {

// The most threads a team takes: more could not all be started (a slip such as 100000
// would end the run), and no machine the programs run on gains from them.
inline constexpr int kMaxThreads = 256;

// Threads of a team: `threads`, or every core OpenMP offers for 0; at most kMaxThreads.
inline int teamSize(int threads) {
  return std::clamp(threads > 0 ? threads : omp_get_max_threads(), 1, kMaxThreads);
}

namespace detail {

// Lines the team's threads write, kept for the calling thread to deliver in order.
class LineQueue {
 public:
  explicit LineQueue(std::mutex& mutex) : mutex_(mutex) {}
  LineSink sinkFor(SinkKind kind) {
    return [this, kind](std::string_view line) {
      const std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(kind, std::string(line));
    };
  }
  // The sinks of a team thread.
  RunSinks sinks() { return {sinkFor(SinkKind::Message), sinkFor(SinkKind::Warning), sinkFor(SinkKind::Trace)}; }
  // Takes the lines written so far; call with the mutex held.
  std::deque<std::pair<SinkKind, std::string>> take() { return std::exchange(lines_, {}); }

 private:
  std::mutex& mutex_;
  std::deque<std::pair<SinkKind, std::string>> lines_;
};

inline void deliver(const RunSinks& sinks, std::deque<std::pair<SinkKind, std::string>>& lines) {
  for (const auto& [kind, line] : lines) {
    if (const LineSink& sink = sinks[kind]) sink(line);
  }
  lines.clear();
}

}  // namespace detail

template <class Work, class Merge>
void runChunks(std::int64_t count, const RunContext& context, const Work& work, const Merge& merge) {
  using Result = std::invoke_result_t<const Work&, std::int64_t, const RunSinks&>;
  const RunSinks sinks = context.sinks();
  const int threads = teamSize(context.threads);

  if (threads == 1 || count <= 1) {
    // Work on this thread writes straight to the sinks.
    for (std::int64_t i = 0; i < count; ++i) {
      if (context.isStopRequested()) throw RunStopped();
      merge(i, work(i, sinks));
    }
    return;
  }

  const std::int64_t window = std::max<std::int64_t>(64, 16 * static_cast<std::int64_t>(threads));
  std::mutex mutex;
  std::condition_variable resultReady;  // the calling thread waits on it
  std::condition_variable slotFree;     // the team's threads wait on it
  std::vector<std::optional<Result>> slots(static_cast<std::size_t>(window));
  std::int64_t next = 0;    // next chunk to hand out
  std::int64_t merged = 0;  // chunks merged so far
  bool halted = false;      // stop handing out chunks
  int running = threads;    // team threads still in their loop
  std::exception_ptr failure;
  std::int64_t failedChunk = count;
  detail::LineQueue queue(mutex);
  const RunSinks teamSinks = queue.sinks();

  const auto teamLoop = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
      slotFree.wait(lock, [&] { return halted || next >= count || next < merged + window; });
      if (halted || next >= count) break;
      const std::int64_t i = next++;
      lock.unlock();
      std::optional<Result> result;
      std::exception_ptr error;
      try {
        result.emplace(work(i, teamSinks));
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      if (error) {
        if (i < failedChunk) {
          failedChunk = i;
          failure = error;
        }
        halted = true;
        slotFree.notify_all();
      } else {
        slots[static_cast<std::size_t>(i % window)] = std::move(result);
      }
      // The calling thread merges in bursts: it is woken when half the window waits for
      // it, when every chunk has been handed out, or when the team stops, and otherwise
      // looks every few milliseconds. A wake-up per chunk would cost each chunk a
      // context switch on a core the team needs.
      if (halted || next >= count || next - merged >= window / 2) resultReady.notify_one();
    }
    --running;
    resultReady.notify_one();
  };

  std::thread host([&] {
#pragma omp parallel num_threads(threads)
    teamLoop();
  });

  bool stopped = false;
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (merged < count) {
      if (context.isStopRequested()) {
        stopped = true;
        break;
      }
      auto lines = queue.take();
      if (!lines.empty()) {
        lock.unlock();
        detail::deliver(sinks, lines);
        lock.lock();
        continue;
      }
      std::optional<Result>& slot = slots[static_cast<std::size_t>(merged % window)];
      if (slot && !halted) {
        Result result = std::move(*slot);
        slot.reset();
        const std::int64_t i = merged++;
        slotFree.notify_all();
        lock.unlock();
        try {
          merge(i, std::move(result));
        } catch (...) {
          lock.lock();
          if (!failure || i < failedChunk) {
            failedChunk = i;
            failure = std::current_exception();
          }
          halted = true;
          slotFree.notify_all();
          break;
        }
        lock.lock();
        continue;
      }
      if (halted) break;
      resultReady.wait_for(lock, std::chrono::milliseconds(5));
    }
    halted = true;
    slotFree.notify_all();
    resultReady.wait(lock, [&] { return running == 0; });
  }
  host.join();
  auto lines = queue.take();
  detail::deliver(sinks, lines);
  if (failure) std::rethrow_exception(failure);
  if (stopped) throw RunStopped();
}

}  // namespace chunks
