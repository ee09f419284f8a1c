// One process: the build without MPI.

#include "common/ProcessGroup.h"

namespace cli {

ProcessGroup::ProcessGroup(int&, char**&) {}
ProcessGroup::~ProcessGroup() = default;
int ProcessGroup::finish(int status) { return status; }

chunks::ChunkDistribution* runDistribution() { return nullptr; }
bool isOutputProcess() { return true; }
std::uint64_t agreedSeed(std::uint64_t seed) { return seed; }

}  // namespace cli
