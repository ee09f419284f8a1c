// How a run's chunks are cut into sub-chunks, traced on a team of threads and handed
// back: in a fixed order with fixed streams, whatever the number of threads; stoppable
// between sub-chunks and within them; an error in any sub-chunk reaches the caller.

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pallix/engine/ParallelTracing.h"

namespace pallix {
namespace {

// A detector that records what its sub-chunk was given: the photons and the first
// number of its stream.
struct DrawTally {
  std::int64_t photons = 0;
  double firstDraw = -1.0;
  DrawTally emptyCopy() const { return {}; }
};

const auto recordDraw = [](std::int64_t n, DrawTally& tally, Photon&, Random& rng, StopPoll) {
  tally.photons = n;
  tally.firstDraw = rng.uniform();
};

struct Merged {
  std::int64_t chunk;
  int j;
  std::int64_t photons;
  double firstDraw;
};

std::vector<Merged> traceAll(int threads, std::int64_t chunks, std::int64_t photonsPerChunk,
                             const ChunkKey& first) {
  RunContext context;
  context.threads = threads;
  std::vector<Merged> merged;
  traceChunks(chunks, photonsPerChunk, 77, first, context, DrawTally{}, recordDraw,
              [&](std::int64_t c, int j, SubChunkTally<DrawTally>&& part) {
                EXPECT_EQ(part.photons, part.detector.photons);
                merged.push_back({c, j, part.photons, part.detector.firstDraw});
              });
  return merged;
}

TEST(ParallelTracing, SubChunksComeBackInOrderWithTheirOwnStreams) {
  const ChunkKey first{StreamMode::Single, 1, 5};
  const std::int64_t chunks = 3;
  const std::int64_t photons = 100;  // not a multiple of kSubChunks: some sub-chunks get one more
  for (int threads : {1, 2, 3}) {
    const auto merged = traceAll(threads, chunks, photons, first);
    ASSERT_EQ(merged.size(), static_cast<std::size_t>(chunks * kSubChunks)) << threads << " threads";
    std::int64_t total = 0;
    for (std::size_t i = 0; i < merged.size(); ++i) {
      const Merged& m = merged[i];
      const std::int64_t c = static_cast<std::int64_t>(i) / kSubChunks;
      const int j = static_cast<int>(i % kSubChunks);
      ASSERT_EQ(m.chunk, c);
      ASSERT_EQ(m.j, j);
      EXPECT_EQ(m.photons, subChunkPhotons(photons, j));
      Random expected =
          Random::stream(77, {static_cast<std::uint64_t>(StreamMode::Single), 1,
                              5 + static_cast<std::uint64_t>(c), static_cast<std::uint64_t>(j)});
      EXPECT_EQ(m.firstDraw, expected.uniform()) << "chunk " << c << " sub-chunk " << j;
      total += m.photons;
    }
    EXPECT_EQ(total, chunks * photons);
  }
}

// The sub-chunks share out every count Nphoton may take, up to 2^63 - 1, exactly: the
// same shares as floor(N (j + 1) / 64) - floor(N j / 64), without the product that
// overflowed above 1.4e17.
TEST(ParallelTracing, SubChunkSharesAreExactForEveryCount) {
  const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
  for (const std::int64_t photons :
       {std::int64_t{0}, std::int64_t{1}, std::int64_t{100}, std::int64_t{1000003},
        std::int64_t{144115188075855872}, largest - 63, largest}) {
    std::int64_t total = 0;
    for (int j = 0; j < kSubChunks; ++j) {
      const std::int64_t share = subChunkPhotons(photons, j);
      if (photons < (std::int64_t{1} << 56)) {
        EXPECT_EQ(share, photons * (j + 1) / kSubChunks - photons * j / kSubChunks);
      }
      EXPECT_GE(share, photons / kSubChunks) << photons << " " << j;
      EXPECT_LE(share, photons / kSubChunks + 1) << photons << " " << j;
      total += share;
    }
    EXPECT_EQ(total, photons);
  }
}

TEST(ParallelTracing, SubChunksWithoutPhotonsAreHandedBackEmpty) {
  // 10 photons over 64 sub-chunks: 54 of them trace nothing and draw nothing.
  const auto merged = traceAll(2, 1, 10, {StreamMode::KRun, 0, 0});
  ASSERT_EQ(merged.size(), static_cast<std::size_t>(kSubChunks));
  int empty = 0;
  for (const Merged& m : merged) {
    if (m.photons == 0) {
      ++empty;
      EXPECT_EQ(m.firstDraw, -1.0);
    }
  }
  EXPECT_EQ(empty, kSubChunks - 10);
}

TEST(ParallelTracing, AnErrorInAnySubChunkReachesTheCaller) {
  for (int threads : {1, 2, 4}) {
    for (int failing : {0, 37, 2 * kSubChunks - 1}) {
      RunContext context;
      context.threads = threads;
      int mergedAfterTheFailure = 0;
      try {
        traceChunks(
            2, 1000, 1, {StreamMode::Sweep, 0, 0}, context, DrawTally{},
            [failing](std::int64_t n, DrawTally& tally, Photon& photon, Random& rng, StopPoll stop) {
              recordDraw(n, tally, photon, rng, stop);
              // The sub-chunk whose stream starts with the failing sub-chunk's first number.
              Random mine = Random::stream(1, {static_cast<std::uint64_t>(StreamMode::Sweep), 0,
                                               static_cast<std::uint64_t>(failing / kSubChunks),
                                               static_cast<std::uint64_t>(failing % kSubChunks)});
              if (tally.firstDraw == mine.uniform())
                throw std::runtime_error("sub-chunk " + std::to_string(failing) + " failed");
            },
            [&](std::int64_t c, int j, SubChunkTally<DrawTally>&&) {
              if (c * kSubChunks + j >= failing) ++mergedAfterTheFailure;
            });
        ADD_FAILURE() << "no exception with " << threads << " threads";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "sub-chunk " + std::to_string(failing) + " failed")
            << threads << " threads";
      }
      EXPECT_EQ(mergedAfterTheFailure, 0) << threads << " threads, failing " << failing;
    }
  }
}

TEST(ParallelTracing, AStopEndsTheTracingBeforeTheNextSubChunk) {
  for (int threads : {1, 2}) {
    std::stop_source stop;
    RunContext context;
    context.threads = threads;
    context.stop = stop.get_token();
    std::vector<std::int64_t> chunksDone;
    EXPECT_THROW(traceChunks(10, 640, 3, {StreamMode::KRun, 0, 0}, context, DrawTally{}, recordDraw,
                             [&](std::int64_t c, int j, SubChunkTally<DrawTally>&&) {
                               if (j != kSubChunks - 1) return;
                               chunksDone.push_back(c);
                               if (c == 3) stop.request_stop();
                             }),
                 RunStopped)
        << threads << " threads";
    EXPECT_EQ(chunksDone, (std::vector<std::int64_t>{0, 1, 2, 3})) << threads << " threads";
  }
}

TEST(ParallelTracing, AStopEndsASubChunkWhoseLoopWouldNeverEnd) {
  // A photon loop that never finishes on its own (a photon without end) still ends,
  // through its poll, once the stop is asked for; on one thread and on a team.
  for (int threads : {1, 2}) {
    std::stop_source stop;
    RunContext context;
    context.threads = threads;
    context.stop = stop.get_token();
    std::atomic<int> looping{0};
    std::thread asker([&] {
      while (looping.load() == 0) std::this_thread::yield();
      stop.request_stop();
    });
    EXPECT_THROW(traceChunks(2, 640, 3, {StreamMode::Single, 0, 0}, context, DrawTally{},
                             [&looping](std::int64_t, DrawTally&, Photon&, Random&, StopPoll poll) {
                               ++looping;
                               while (true) poll.step();
                             },
                             [](std::int64_t, int, SubChunkTally<DrawTally>&&) {}),
                 RunStopped)
        << threads << " threads";
    asker.join();
  }
}

}  // namespace
}  // namespace pallix
