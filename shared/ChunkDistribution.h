#pragma once
// The processes that share one run's chunks, as the chunk scheduler sees them.
//
// A run started as several processes (ranks 0 ... ranks() - 1, each with its own
// threads) spreads its chunks over all of them: rank 0 hands out blocks of chunks on
// request, every rank traces the blocks it is given and sends their results to rank 0,
// and rank 0 merges every chunk in chunk order and passes the merged results on to the
// other ranks, which merge them in the same order. So every rank ends a run with the
// same state, the numbers are those of one process, and only rank 0 needs to write
// anything.
//
// This interface carries the messages; an implementation over MPI lives with the
// programs, so that the engines depend on no message library. Messages between two
// ranks arrive in the order they were sent.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace chunks {

enum class MessageTag : int {
  kRequest = 1,  // rank -> 0: ready for a block (int64 chunks wanted)
  kAssign = 2,   // 0 -> rank: a block (int64 first, int64 count; count 0: no more)
  kResults = 3,  // rank -> 0: a block's results, and a request for the next block
  kMerged = 4,   // 0 -> rank: results merged on rank 0 (int64 first, int64 count, results)
  kFailed = 5,   // rank -> 0: tracing failed (the reason)
};

struct Message {
  int from = 0;
  MessageTag tag = MessageTag::kRequest;
  std::vector<std::byte> bytes;
};

class ChunkDistribution {
 public:
  virtual ~ChunkDistribution() = default;

  virtual int rank() const = 0;
  virtual int ranks() const = 0;

  // Sends without waiting for the receiver; the message is delivered even if the
  // caller goes on at once.
  virtual void send(int to, MessageTag tag, std::vector<std::byte> bytes) = 0;
  // The next message for this rank, if one has arrived.
  virtual std::optional<Message> tryReceive() = 0;
  // The next message for this rank, waiting for it.
  virtual Message receive() = 0;

  // For the scaling figures: bytes this rank sent, chunk results it sent to rank 0, and
  // (on rank 0) the chunks of all the runs it coordinated.
  std::int64_t bytesSent = 0;
  std::int64_t chunksSent = 0;
  std::int64_t chunksRun = 0;
};

}  // namespace chunks
