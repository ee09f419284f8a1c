#pragma once
// The processes a command runs as.
//
// Built with MPI (-DSUITE_MPI=ON) and started by mpirun, a program runs as several
// processes (ranks) that share the chunks of each run (shared/ChunkDistribution.h):
// every rank parses the same command line and takes the same steps, rank 0 alone writes
// to the console and to files, and a failure on any rank ends them all with a non-zero
// status. Otherwise, and under mpirun -n 1, it is one process and all of this is
// nothing.

#include <cstdint>

namespace chunks {
class ChunkDistribution;
}

namespace cli {

class ProcessGroup {
 public:
  // Joins the group (MPI_Init); on ranks other than 0 the standard streams go to
  // /dev/null.
  ProcessGroup(int& argc, char**& argv);
  ~ProcessGroup();
  ProcessGroup(const ProcessGroup&) = delete;
  ProcessGroup& operator=(const ProcessGroup&) = delete;

  // Ends the group with the command's exit status and returns it: with status 0 the
  // group ends together (after printing the scaling figures on rank 0 when the
  // environment sets SUITE_MPI_STATS); otherwise every rank is ended at once.
  int finish(int status);
};

// The processes that share a run's chunks, or nullptr for one process.
chunks::ChunkDistribution* runDistribution();

// Whether this process writes the console and files (rank 0, or the only process).
bool isOutputProcess();

// Rank 0's `seed`, on every rank (a seed drawn at random differs between processes).
std::uint64_t agreedSeed(std::uint64_t seed);

}  // namespace cli
