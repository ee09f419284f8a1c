#pragma once
// The chunk scheduler over several processes:
//
//   runChunks(count, context, work, merge, codec)
//
// does what runChunks(count, context, work, merge) does (ChunkScheduler.h) and, when the
// context names a distribution of more than one rank (ChunkDistribution.h), spreads the
// chunks over the ranks. Every rank calls it with the same count; every rank's `merge`
// receives every chunk, in chunk order, with the same result, so the run's numbers are
// those of one process with any number of ranks and threads.
//
// Rank 0 hands out blocks of chunks on request (a rank that finishes early asks
// sooner, so a slow rank does not hold the run), traces blocks itself on its own
// threads, merges in chunk order and passes the merged results on. At most a window of
// chunks is handed out beyond the merged ones, so memory stays bounded. `codec` turns a
// result into bytes and back:
//   codec.encode(const Result&, bytes::ByteWriter&)
//   Result codec.decode(bytes::ByteReader&)
// The lines a remote block's chunks wrote (RunContext's sinks) travel with its results
// and are delivered on rank 0 when the block is merged.
//
// A chunk that fails on another rank ends the run on rank 0 with
// std::runtime_error("rank N: <reason>"); the failing rank raises its own error too.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "shared/ByteCodec.h"
#include "shared/ChunkDistribution.h"
#include "shared/ChunkScheduler.h"
#include "shared/RunContext.h"

namespace chunks {
namespace detail {

using Lines = std::deque<std::pair<SinkKind, std::string>>;

// The results of a block of consecutive chunks, in order, and the lines they wrote.
template <class Result>
struct TracedBlock {
  std::vector<Result> results;
  Lines lines;
};

// Requests each rank keeps open: it traces one block while the next is already on its
// way, so it never waits for an answer.
inline constexpr int kOpenRequests = 2;

// Chunks a rank asks for at a time: enough to keep its threads busy between requests.
inline std::int64_t blockChunks(const RunContext& context) { return 8 * static_cast<std::int64_t>(teamSize(context.threads)); }

// Traces chunks first ... first + n - 1 on this process's threads.
template <class Work>
auto traceBlock(std::int64_t first, std::int64_t n, const RunContext& context, const Work& work) {
  using Result = std::invoke_result_t<const Work&, std::int64_t, const RunSinks&>;
  TracedBlock<Result> block;
  block.results.reserve(static_cast<std::size_t>(n));
  RunContext local;
  local.stop = context.stop;
  local.threads = context.threads;
  local.message = [&block](std::string_view line) { block.lines.emplace_back(SinkKind::Message, std::string(line)); };
  local.warning = [&block](std::string_view line) { block.lines.emplace_back(SinkKind::Warning, std::string(line)); };
  local.trace = [&block](std::string_view line) { block.lines.emplace_back(SinkKind::Trace, std::string(line)); };
  runChunks(
      n, local, [&](std::int64_t i, const RunSinks& sinks) { return work(first + i, sinks); },
      [&block](std::int64_t, Result&& result) { block.results.push_back(std::move(result)); });
  return block;
}

inline void encodeLines(const Lines& lines, bytes::ByteWriter& out) {
  out.put(static_cast<std::uint64_t>(lines.size()));
  for (const auto& [kind, line] : lines) {
    out.put(static_cast<std::int32_t>(kind));
    out.putString(line);
  }
}

inline Lines decodeLines(bytes::ByteReader& in) {
  Lines lines;
  const auto n = in.get<std::uint64_t>();
  for (std::uint64_t i = 0; i < n; ++i) {
    const auto kind = in.get<std::int32_t>();
    if (kind < 0 || kind > static_cast<std::int32_t>(SinkKind::Trace)) throw std::runtime_error("chunk data: a line of an unknown sink kind");
    lines.emplace_back(static_cast<SinkKind>(kind), in.getString());
  }
  return lines;
}

template <class Work, class Merge, class Codec>
void coordinate(std::int64_t count, const RunContext& context, const Work& work, const Merge& merge,
                const Codec& codec, ChunkDistribution& distribution) {
  using Result = std::invoke_result_t<const Work&, std::int64_t, const RunSinks&>;
  const RunSinks sinks = context.sinks();
  const int ranks = distribution.ranks();
  const std::int64_t window =
      std::max<std::int64_t>(4096, 64 * static_cast<std::int64_t>(teamSize(context.threads)) * ranks);

  std::mutex mutex;
  std::condition_variable changed;
  std::int64_t next = 0;    // next chunk to hand out
  std::int64_t merged = 0;  // chunks merged so far
  bool halted = false;
  std::exception_ptr localFailure;
  std::map<std::int64_t, TracedBlock<Result>> traced;  // by first chunk

  // The next block of at most `wanted` chunks: count 0 when none is left, -1 when the
  // window is full for now. Call with the mutex held.
  const auto dispense = [&](std::int64_t wanted) -> std::pair<std::int64_t, std::int64_t> {
    if (halted || next >= count) return {next, 0};
    if (next >= merged + window) return {next, -1};
    const std::int64_t n = std::min({wanted, count - next, merged + window - next});
    const std::int64_t first = next;
    next += n;
    return {first, n};
  };

  std::thread local([&] {
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
      changed.wait(lock, [&] { return halted || next >= count || next < merged + window; });
      const auto [first, n] = dispense(blockChunks(context));
      if (n <= 0) break;
      lock.unlock();
      try {
        TracedBlock<Result> block = traceBlock(first, n, context, work);
        lock.lock();
        traced.emplace(first, std::move(block));
      } catch (...) {
        lock.lock();
        if (!localFailure) localFailure = std::current_exception();
        halted = true;
      }
      changed.notify_all();
    }
  });

  std::vector<std::pair<int, std::int64_t>> waiting;  // ranks whose request waits for the window
  int noBlockAnswers = 0;                              // requests answered "no chunk is left"
  // Answers a request of `rank` for `wanted` chunks; call with the mutex held.
  const auto answer = [&](int rank, std::int64_t wanted) {
    const auto [first, n] = dispense(wanted);
    if (n < 0) {
      waiting.emplace_back(rank, wanted);
      return;
    }
    bytes::ByteWriter out;
    out.put(first);
    out.put(n);
    distribution.send(rank, MessageTag::kAssign, out.take());
    if (n == 0) ++noBlockAnswers;
  };

  bytes::ByteWriter relay;
  std::int64_t relayFirst = 0;
  std::int64_t relayCount = 0;
  const auto flushRelay = [&] {
    if (relayCount == 0) return;
    bytes::ByteWriter head;
    head.put(relayFirst);
    head.put(relayCount);
    std::vector<std::byte> message = head.take();
    const std::vector<std::byte> body = relay.take();
    message.insert(message.end(), body.begin(), body.end());
    for (int r = 1; r < ranks; ++r) distribution.send(r, MessageTag::kMerged, message);
    relayFirst += relayCount;
    relayCount = 0;
  };

  const auto halt = [&] {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      halted = true;
    }
    changed.notify_all();
    local.join();
  };

  try {
    while (merged < count || noBlockAnswers < kOpenRequests * (ranks - 1)) {
      if (context.isStopRequested()) throw RunStopped();
      bool busy = false;
      while (std::optional<Message> message = distribution.tryReceive()) {
        busy = true;
        bytes::ByteReader in(message->bytes);
        if (message->tag == MessageTag::kFailed)
          throw std::runtime_error("rank " + std::to_string(message->from) + ": " + in.getString());
        if (message->tag == MessageTag::kRequest) {
          const auto wanted = in.get<std::int64_t>();
          const std::lock_guard<std::mutex> lock(mutex);
          answer(message->from, wanted);
        } else if (message->tag == MessageTag::kResults) {
          const auto first = in.get<std::int64_t>();
          const auto n = in.get<std::int64_t>();
          const auto wanted = in.get<std::int64_t>();
          TracedBlock<Result> block;
          block.results.reserve(static_cast<std::size_t>(n));
          for (std::int64_t i = 0; i < n; ++i) block.results.push_back(codec.decode(in));
          block.lines = decodeLines(in);
          const std::lock_guard<std::mutex> lock(mutex);
          traced.emplace(first, std::move(block));
          answer(message->from, wanted);
        } else {
          throw std::logic_error("unexpected message on rank 0");
        }
      }

      TracedBlock<Result> block;
      bool ready = false;
      {
        const std::lock_guard<std::mutex> lock(mutex);
        if (localFailure) std::rethrow_exception(localFailure);
        for (auto pending = std::exchange(waiting, {}); const auto& [rank, wanted] : pending) answer(rank, wanted);
        if (const auto found = traced.find(merged); found != traced.end()) {
          block = std::move(found->second);
          traced.erase(found);
          ready = true;
        }
      }
      if (ready) {
        busy = true;
        detail::deliver(sinks, block.lines);
        std::int64_t i = merged;
        for (Result& result : block.results) {
          codec.encode(result, relay);
          ++relayCount;
          merge(i++, std::move(result));
        }
        {
          const std::lock_guard<std::mutex> lock(mutex);
          merged = i;
        }
        changed.notify_all();
        if (relay.size() >= (std::size_t{1} << 20)) flushRelay();
      }
      if (!busy) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(1));
      }
    }
    flushRelay();
    distribution.chunksRun += count;
  } catch (...) {
    halt();
    throw;
  }
  halt();
}

template <class Work, class Merge, class Codec>
void serve(std::int64_t count, const RunContext& context, const Work& work, const Merge& merge,
           const Codec& codec, ChunkDistribution& distribution) {
  using Result = std::invoke_result_t<const Work&, std::int64_t, const RunSinks&>;
  const std::int64_t wanted = blockChunks(context);
  for (int r = 0; r < kOpenRequests; ++r) {
    bytes::ByteWriter out;
    out.put(wanted);
    distribution.send(0, MessageTag::kRequest, out.take());
  }
  std::deque<std::pair<std::int64_t, std::int64_t>> blocks;  // assigned, not yet traced
  int noBlockAnswers = 0;
  std::int64_t merged = 0;

  const auto handle = [&](const Message& message) {
    bytes::ByteReader in(message.bytes);
    const auto first = in.get<std::int64_t>();
    const auto n = in.get<std::int64_t>();
    if (message.tag == MessageTag::kAssign) {
      if (n == 0)
        ++noBlockAnswers;
      else
        blocks.emplace_back(first, n);
    } else if (message.tag == MessageTag::kMerged) {
      if (first != merged) throw std::logic_error("merged chunks out of order");
      for (std::int64_t i = 0; i < n; ++i) merge(merged++, codec.decode(in));
    } else {
      throw std::logic_error("unexpected message on rank " + std::to_string(distribution.rank()));
    }
  };

  while (!blocks.empty() || noBlockAnswers < kOpenRequests || merged < count) {
    while (std::optional<Message> message = distribution.tryReceive()) handle(*message);
    if (blocks.empty()) {
      if (noBlockAnswers < kOpenRequests || merged < count) handle(distribution.receive());
      continue;
    }
    const auto [first, n] = blocks.front();
    blocks.pop_front();
    bytes::ByteWriter out;
    try {
      const TracedBlock<Result> block = traceBlock(first, n, context, work);
      out.put(first);
      out.put(n);
      out.put(wanted);
      for (const Result& result : block.results) codec.encode(result, out);
      encodeLines(block.lines, out);
    } catch (const std::exception& error) {
      bytes::ByteWriter failed;
      failed.putString(error.what());
      distribution.send(0, MessageTag::kFailed, failed.take());
      throw;
    }
    distribution.chunksSent += n;
    distribution.send(0, MessageTag::kResults, out.take());
  }
}

}  // namespace detail

template <class Work, class Merge, class Codec>
void runChunks(std::int64_t count, const RunContext& context, const Work& work, const Merge& merge,
               const Codec& codec) {
  ChunkDistribution* distribution = context.distribution;
  if (distribution == nullptr || distribution->ranks() <= 1) {
    runChunks(count, context, work, merge);
    return;
  }
  if (count <= 0) return;
  if (distribution->rank() == 0)
    detail::coordinate(count, context, work, merge, codec, *distribution);
  else
    detail::serve(count, context, work, merge, codec, *distribution);
}

}  // namespace chunks
