// The chunk scheduler: merges in chunk order on the calling thread whatever the team,
// failures and stops reach the caller, lines of the team reach the run's sinks.

#include "shared/ChunkScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "shared/RunContext.h"

namespace {

// Only the thread count is set; stop token and sinks keep the RunContext defaults.
RunContext withThreads(int threads) {
  RunContext context;
  context.threads = threads;
  return context;
}

// Counts 0 and 1 cover the empty and single-chunk runs; every count must merge each index once, in
// order, with its own work result.
TEST(ChunkScheduler, MergesEveryChunkInOrderOnTheCallingThread) {
  for (const int threads : {1, 2, 4}) {
    for (const std::int64_t count : {0, 1, 7, 1000}) {
      const std::thread::id caller = std::this_thread::get_id();
      std::vector<std::int64_t> merged;
      bool mergedElsewhere = false;
      chunks::runChunks(
          count, withThreads(threads), [](std::int64_t i, const RunSinks&) { return i * i; },
          [&](std::int64_t i, std::int64_t square) {
            // With |=, one merge on another thread is enough to fail the check below.
            mergedElsewhere |= std::this_thread::get_id() != caller;
            EXPECT_EQ(square, i * i);
            merged.push_back(i);
          });
      ASSERT_EQ(static_cast<std::int64_t>(merged.size()), count) << threads << " threads";
      for (std::int64_t i = 0; i < count; ++i) EXPECT_EQ(merged[static_cast<std::size_t>(i)], i);
      EXPECT_FALSE(mergedElsewhere) << threads << " threads";
    }
  }
}

TEST(ChunkScheduler, TeamRunsAheadOfTheMergedChunksByABoundedWindow) {
  std::atomic<std::int64_t> merged{0};
  std::atomic<std::int64_t> mostAhead{0};
  chunks::runChunks(
      5000, withThreads(2),
      [&](std::int64_t i, const RunSinks&) {
        // How far this chunk's index runs past the chunks merged so far; the compare-exchange loop
        // keeps the largest value any thread saw.
        const std::int64_t ahead = i - merged.load();
        std::int64_t seen = mostAhead.load();
        while (ahead > seen && !mostAhead.compare_exchange_weak(seen, ahead)) {
        }
        return i;
      },
      [&](std::int64_t, std::int64_t) {
        // A slow merge: the team must wait for it instead of piling up results.
        if (merged.load() % 100 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++merged;
      });
  EXPECT_EQ(merged.load(), 5000);
  // The team may start at most 64 chunks beyond the last merged one, even though merges sleep
  // every 100 chunks.
  EXPECT_LE(mostAhead.load(), 64);
}

TEST(ChunkScheduler, AFailingChunkReachesTheCallerWithItsMessage) {
  for (const int threads : {1, 2, 3}) {
    std::int64_t lastMerged = -1;
    try {
      chunks::runChunks(
          200, withThreads(threads),
          [](std::int64_t i, const RunSinks&) {
            // Two chunks fail; whichever throws first on the team, the caller must get chunk 57's
            // exception, the lower index.
            if (i == 57 || i == 150) throw std::runtime_error("chunk " + std::to_string(i) + " failed");
            return i;
          },
          [&](std::int64_t i, std::int64_t) { lastMerged = i; });
      ADD_FAILURE() << "the failure must reach the caller";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "chunk 57 failed") << threads << " threads";
    }
    EXPECT_LT(lastMerged, 57) << "nothing after the failing chunk is merged";
  }
}

// The 20th merge requests a stop; with 1 ms chunks, a run of 100000 must end with RunStopped well
// within 2 seconds and merge nothing more.
TEST(ChunkScheduler, AStopRequestEndsTheRunBetweenChunks) {
  for (const int threads : {1, 2}) {
    std::stop_source stop;
    RunContext context = withThreads(threads);
    context.stop = stop.get_token();
    std::int64_t merged = 0;
    const auto work = [](std::int64_t i, const RunSinks&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return i;
    };
    const auto merge = [&](std::int64_t, std::int64_t) {
      if (++merged == 20) stop.request_stop();
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(chunks::runChunks(100000, context, work, merge), RunStopped);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(merged, 20) << threads << " threads: nothing is merged after the request";
  }
}

// Lines that work calls raise on team threads must be handed to the context's warning and trace
// sinks on the calling thread.
TEST(ChunkScheduler, LinesOfTheTeamReachTheRunsSinksOnTheCallingThread) {
  for (const int threads : {1, 2}) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::string> warnings, traces;
    bool deliveredElsewhere = false;
    RunContext context = withThreads(threads);
    context.warning = [&](std::string_view line) {
      deliveredElsewhere |= std::this_thread::get_id() != caller;
      warnings.emplace_back(line);
    };
    context.trace = [&](std::string_view line) { traces.emplace_back(line); };
    chunks::runChunks(
        10, context,
        [](std::int64_t i, const RunSinks& sinks) {
          if (i == 3) sinks.warning("warning from chunk 3");
          sinks.trace("trace");
          // The context sets no message sink, so this test must be skipped rather than call an
          // empty function.
          if (sinks.message) sinks.message("dropped: the run gave no message sink");
          return i;
        },
        [](std::int64_t, std::int64_t) {});
    EXPECT_EQ(warnings, std::vector<std::string>{"warning from chunk 3"}) << threads << " threads";
    EXPECT_EQ(traces.size(), 10u);
    EXPECT_FALSE(deliveredElsewhere);
  }
}

}  // namespace
