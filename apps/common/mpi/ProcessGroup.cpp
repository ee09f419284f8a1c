// The processes of an MPI job (-DSUITE_MPI=ON).

#include "common/ProcessGroup.h"

#include <mpi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "shared/ChunkDistribution.h"

namespace cli {
namespace {

// Messages over MPI_COMM_WORLD, one MPI tag per message tag. Sends do not wait: each
// keeps its buffer until MPI has sent it.
class MpiDistribution final : public chunks::ChunkDistribution {
 public:
  // Rank and size are read once. The object is made only after MPI_Init_thread in the ProcessGroup
  // constructor.
  MpiDistribution() {
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks_);
  }
  // Waiting here means no buffer is freed while MPI may still be reading it.
  ~MpiDistribution() override { waitForSends(); }

  int rank() const override { return rank_; }
  int ranks() const override { return ranks_; }

  void send(int to, chunks::MessageTag tag, std::vector<std::byte> bytes) override {
    // The buffer sits on the heap, so its data address stays fixed when sends_ grows and moves its
    // elements.
    auto buffer = std::make_unique<std::vector<std::byte>>(std::move(bytes));
    MPI_Request request;
    MPI_Isend(buffer->data(), static_cast<int>(buffer->size()), MPI_BYTE, to, static_cast<int>(tag), MPI_COMM_WORLD,
              &request);
    bytesSent += static_cast<std::int64_t>(buffer->size());
    sends_.emplace_back(request, std::move(buffer));
    // Finished sends are freed after each send and each poll, so sends_ does not grow over a long
    // run.
    reapSends();
  }

  std::optional<chunks::Message> tryReceive() override {
    int arrived = 0;
    MPI_Status status;
    // Looks for a message from any rank with any tag. The returned status gives take the sender,
    // tag and size.
    MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &arrived, &status);
    reapSends();
    if (arrived == 0) return std::nullopt;
    return take(status);
  }

  // Polls, sleeping between looks, so that a waiting rank leaves its core to the
  // tracing threads.
  chunks::Message receive() override {
    while (true) {
      if (std::optional<chunks::Message> message = tryReceive()) return std::move(*message);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }

  void waitForSends() {
    for (auto& [request, buffer] : sends_) MPI_Wait(&request, MPI_STATUS_IGNORE);
    sends_.clear();
  }

 private:
  chunks::Message take(const MPI_Status& status) {
    int size = 0;
    MPI_Get_count(&status, MPI_BYTE, &size);
    chunks::Message message;
    message.from = status.MPI_SOURCE;
    message.tag = static_cast<chunks::MessageTag>(status.MPI_TAG);
    message.bytes.resize(static_cast<std::size_t>(size));
    // Receives with the probed source and tag. Since MPI calls are made one at a time, this takes
    // the message the probe saw.
    MPI_Recv(message.bytes.data(), size, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    return message;
  }

  void reapSends() {
    std::erase_if(sends_, [](auto& send) {
      int done = 0;
      MPI_Test(&send.first, &done, MPI_STATUS_IGNORE);
      return done != 0;
    });
  }

  int rank_ = 0;
  int ranks_ = 1;
  // Pending sends, each request paired with the buffer it reads from.
  std::vector<std::pair<MPI_Request, std::unique_ptr<std::vector<std::byte>>>> sends_;
};

// The free functions below reach the job through this pointer. It is null before a ProcessGroup is
// made and after finish.
std::unique_ptr<MpiDistribution> group;

}  // namespace

ProcessGroup::ProcessGroup(int& argc, char**& argv) {
  // The run's calling thread, not always the main one, makes the MPI calls, one at a time.
  int provided = 0;
  // Anything less than serialized thread support ends the whole job at once.
  MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
  if (provided < MPI_THREAD_SERIALIZED) {
    std::cerr << "the MPI library cannot be called from the run's thread\n";
    MPI_Abort(MPI_COMM_WORLD, 1);
  }
  group = std::make_unique<MpiDistribution>();
  // Every rank but 0 sends its standard output and error to /dev/null, so only rank 0 prints. If
  // that redirection fails, the job is aborted.
  if (group->rank() != 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
      MPI_Abort(MPI_COMM_WORLD, 1);
  }
}

ProcessGroup::~ProcessGroup() = default;

int ProcessGroup::finish(int status) {
  // A non-zero status aborts every rank after flushing, instead of finalizing normally.
  if (status != 0) {
    std::cout.flush();
    std::cerr.flush();
    // Rank 0 has said why; another rank gives it a moment to say so first.
    if (group->rank() != 0) std::this_thread::sleep_for(std::chrono::seconds(2));
    MPI_Abort(MPI_COMM_WORLD, status);
  }
  // All sends must complete before the collective reduce and MPI_Finalize.
  group->waitForSends();
  // MPI_Reduce is collective, so every rank must see the variable set or the job hangs. The byte
  // and chunk counts of all ranks are summed on rank 0. For example, 4,000,000 bytes over 200
  // chunks run prints 20000 bytes per chunk.
  if (std::getenv("SUITE_MPI_STATS") != nullptr) {
    const std::int64_t mine[2] = {group->bytesSent, group->chunksSent};
    std::int64_t all[2] = {0, 0};
    MPI_Reduce(mine, all, 2, MPI_INT64_T, MPI_SUM, 0, MPI_COMM_WORLD);
    if (group->rank() == 0) {
      const std::int64_t chunks = group->chunksRun;
      std::cerr << "mpi_ranks\t" << group->ranks() << "\nmpi_chunks\t" << chunks << "\nmpi_chunks_from_other_ranks\t"
                << all[1] << "\nmpi_bytes_sent\t" << all[0] << "\nmpi_bytes_per_chunk\t"
                << (chunks > 0 ? static_cast<double>(all[0]) / static_cast<double>(chunks) : 0.0) << '\n';
    }
  }
  // The distribution is destroyed before MPI_Finalize, since its destructor still makes MPI calls.
  group.reset();
  MPI_Finalize();
  return status;
}

// A single-process job gets null, and the run treats that as undistributed.
chunks::ChunkDistribution* runDistribution() { return group && group->ranks() > 1 ? group.get() : nullptr; }

// True when no ProcessGroup was made, and on rank 0 of an MPI job.
bool isOutputProcess() { return !group || group->rank() == 0; }

// Every rank takes rank 0's seed, overwriting its own. When there is more than one rank, each must
// call this, as MPI_Bcast is collective.
std::uint64_t agreedSeed(std::uint64_t seed) {
  if (group && group->ranks() > 1) MPI_Bcast(&seed, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
  return seed;
}

}  // namespace cli
