/*
 * Tests chunks::runChunks spread over several ranks, where each rank is a thread sharing one
 * in-process Network of mutex-guarded inboxes. ThreadRank adapts one rank of that Network to
 * ChunkDistribution, so runChunks sends and receives through it. runRank drives runChunks with a
 * seeded per-chunk workload and a merge that records every merged value and warning line. runRanks
 * gives each rank its own thread and calls runRank twice, so the second call must not see messages
 * left over from the first. The tests compare each rank's record with a run made with no
 * distribution, and check that a failure on rank 1 ends rank 0's run with its reason.
 */
#include "shared/DistributedChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shared/ByteCodec.h"
#include "shared/Random.h"

namespace {

using chunks::ChunkDistribution;
using chunks::Message;
using chunks::MessageTag;

// Ranks that are threads of this process, with one inbox each.
class Network {
 public:
  explicit Network(int ranks) : inboxes_(static_cast<std::size_t>(ranks)) {}

  // The message is queued under the lock and waiters are woken after it is released. It uses
  // notify_all because every rank waits on the one condition variable, and notify_one could wake a
  // rank whose own inbox is still empty.
  void post(int to, Message message) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      inboxes_[static_cast<std::size_t>(to)].push_back(std::move(message));
    }
    arrived_.notify_all();
  }
  // wait_for with a predicate returns false only if this rank's inbox is still empty when the wait
  // ends. A zero wait is therefore a non-blocking poll. Messages leave each inbox in the order
  // they were posted.
  std::optional<Message> take(int rank, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto& inbox = inboxes_[static_cast<std::size_t>(rank)];
    if (!arrived_.wait_for(lock, wait, [&] { return !inbox.empty(); })) return std::nullopt;
    Message message = std::move(inbox.front());
    inbox.pop_front();
    return message;
  }
  // Counts undelivered messages over all inboxes. runRanks uses it after every rank has finished
  // to check that nothing was left behind.
  std::size_t pending() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (const auto& inbox : inboxes_) n += inbox.size();
    return n;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::deque<Message>> inboxes_;
};

class ThreadRank : public ChunkDistribution {
 public:
  ThreadRank(Network& network, int rank, int ranks) : network_(network), rank_(rank), ranks_(ranks) {}
  int rank() const override { return rank_; }
  int ranks() const override { return ranks_; }
  void send(int to, MessageTag tag, std::vector<std::byte> bytes) override {
    // The size is counted before post moves the vector into the message.
    bytesSent += static_cast<std::int64_t>(bytes.size());
    network_.post(to, {rank_, tag, std::move(bytes)});
  }
  std::optional<Message> tryReceive() override { return network_.take(rank_, std::chrono::milliseconds(0)); }
  // Waits at most 30 s and then throws, so a peer that never sends fails the test instead of
  // hanging it.
  Message receive() override {
    std::optional<Message> message = network_.take(rank_, std::chrono::seconds(30));
    if (!message) throw std::runtime_error("no message within 30 s");
    return std::move(*message);
  }

 private:
  Network& network_;
  int rank_;
  int ranks_;
};

// A chunk result with a vector in it, as the engines' tallies have.
struct Tally {
  double sum = 0.0;
  std::vector<std::int64_t> counts;
};

// decode reads the fields in the same order encode wrote them.
struct TallyCodec {
  void encode(const Tally& tally, bytes::ByteWriter& out) const {
    out.put(tally.sum);
    out.putVector(tally.counts);
  }
  Tally decode(bytes::ByteReader& in) const {
    Tally tally;
    tally.sum = in.get<double>();
    tally.counts = in.getVector<std::int64_t>();
    return tally;
  }
};

// Chunk i: a few draws of its own stream, and a line every 50 chunks.
Tally work(std::int64_t i, const RunSinks& sinks) {
  // The stream is seeded by 7 and the chunk index only, so a chunk draws the same numbers
  // whichever rank or thread runs it. This is why the sums can be compared bit for bit.
  Random rng = Random::stream(7, {static_cast<std::uint64_t>(i)});
  Tally tally;
  for (int k = 0; k < 100; ++k) tally.sum += rng.uniform();
  tally.counts = {i, i % 3};
  // Chunks 0, 50, …, 950 each write one line, which is 20 lines for 1000 chunks.
  if (i % 50 == 0) sinks.warning("chunk " + std::to_string(i));
  return tally;
}

// What a rank's merge saw: every value in order, bit for bit.
struct Record {
  std::vector<std::int64_t> order;
  std::vector<double> sums;
  std::vector<std::int64_t> counts;
  std::vector<std::string> lines;
};

Record runRank(ChunkDistribution* distribution, std::int64_t count, int threads,
               const std::function<Tally(std::int64_t, const RunSinks&)>& chunkWork = work) {
  Record record;
  RunContext context;
  context.threads = threads;
  context.distribution = distribution;
  // Every warning line reaching this rank's context is kept in the record.
  context.warning = [&record](std::string_view line) { record.lines.emplace_back(line); };
  chunks::runChunks(
      count, context, chunkWork,
      [&record](std::int64_t i, Tally&& tally) {
        record.order.push_back(i);
        record.sums.push_back(tally.sum);
        record.counts.insert(record.counts.end(), tally.counts.begin(), tally.counts.end());
      },
      TallyCodec{});
  return record;
}

// Runs `count` chunks on `ranks` thread ranks of `threads` threads each, twice in a row
// (a run makes several calls), and returns each rank's record of the second call.
std::vector<Record> runRanks(int ranks, int threads, std::int64_t count) {
  Network network(ranks);
  std::vector<std::unique_ptr<ThreadRank>> members;
  for (int r = 0; r < ranks; ++r) members.push_back(std::make_unique<ThreadRank>(network, r, ranks));
  std::vector<Record> records(static_cast<std::size_t>(ranks));
  std::vector<std::thread> threadsOfRanks;
  for (int r = 0; r < ranks; ++r) {
    // r is captured by value because the loop variable changes before the thread runs.
    threadsOfRanks.emplace_back([&, r] {
      // The result of this first call is discarded. It exists so that the second call runs after a
      // completed one on the same Network.
      runRank(members[static_cast<std::size_t>(r)].get(), count / 2, threads);
      records[static_cast<std::size_t>(r)] = runRank(members[static_cast<std::size_t>(r)].get(), count, threads);
    });
  }
  // All ranks are joined before the records are read or the inboxes are counted.
  for (std::thread& t : threadsOfRanks) t.join();
  EXPECT_EQ(network.pending(), 0u) << "every message of a call is taken within the call";
  return records;
}

TEST(DistributedChunks, EveryRankMergesWhatOneProcessMergesInTheSameOrder) {
  constexpr std::int64_t kCount = 1000;
  // A null distribution runs every chunk in this one call, which gives the reference record.
  const Record alone = runRank(nullptr, kCount, 1);
  ASSERT_EQ(alone.order.size(), static_cast<std::size_t>(kCount));
  for (const int ranks : {2, 3}) {
    for (const int threads : {1, 2}) {
      const std::vector<Record> records = runRanks(ranks, threads, kCount);
      for (int r = 0; r < ranks; ++r) {
        const Record& record = records[static_cast<std::size_t>(r)];
        EXPECT_EQ(record.order, alone.order) << ranks << " ranks, rank " << r;
        EXPECT_EQ(record.sums, alone.sums) << ranks << " ranks, rank " << r;  // bit for bit
        EXPECT_EQ(record.counts, alone.counts) << ranks << " ranks, rank " << r;
      }
      // Lines written by chunks traced anywhere reach rank 0, each once.
      std::vector<std::string> lines = records[0].lines;
      // Only which lines arrive and how many is checked, not the order in which they reach rank 0,
      // so both lists are sorted.
      std::sort(lines.begin(), lines.end());
      std::vector<std::string> expected = alone.lines;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(lines, expected) << ranks << " ranks";
    }
  }
}

TEST(DistributedChunks, AChunkThatFailsOnAnotherRankEndsTheRunOnRankZeroWithItsReason) {
  Network network(2);
  ThreadRank zero(network, 0, 2);
  ThreadRank one(network, 1, 2);
  std::string oneError;
  // Every chunk on rank 1 throws. Rank 1 gets the bare message back, while rank 0's run fails with
  // the message prefixed by the rank that raised it.
  std::thread other([&] {
    try {
      runRank(&one, 100000, 1,
              [](std::int64_t, const RunSinks&) -> Tally { throw std::runtime_error("disk on fire"); });
    } catch (const std::exception& error) {
      oneError = error.what();
    }
  });
  try {
    runRank(&zero, 100000, 1);
    ADD_FAILURE() << "the run did not fail";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "rank 1: disk on fire");
  }
  // Joined only after rank 0's run has ended, so rank 1's outcome is read once its thread has
  // finished.
  other.join();
  EXPECT_EQ(oneError, "disk on fire");
}

}  // namespace
