#pragma once
// The context a command of `orvel` gives its run (`orvel run`, `orvel image`): its
// threads, the processes of the MPI build, the stop request, progress on the command's
// bar, and warnings (kept for run.json) and messages on standard error, through the
// bar's stream while it shows so that a line takes the bar off the terminal first.

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "common/InterruptWatch.h"
#include "common/RunProgress.h"
#include "shared/RunContext.h"

namespace orvelcli {

// `warnings` and `bar` must outlive the run.
RunContext commandRunContext(int threads, std::stop_token stop, cli::RunProgress& bar,
                             std::vector<std::string>& warnings);

// Ctrl-C (or SIGTERM) asks the command's run to stop; it then ends within a few thousand
// photon steps. The watch lasts while the run is built and traced and goes once it has
// completed, so that the files are then written whole before a signal acts (TextFile.h).
class CommandInterrupt {
 public:
  CommandInterrupt();

  std::stop_token token() const { return stopSource_.get_token(); }

  // Builds the run (a phase-function file it cannot use fails the command before anything
  // is printed), names the seed on standard error when none was given, and traces the run.
  // A stop, while the run is built or traced, ends the bar and the command with the
  // signal's exit status (cli::Interrupted).
  void initializeAndTrace(const std::function<void()>& initialize, const std::function<void()>& trace,
                          bool seedGiven, std::uint64_t seed, cli::RunProgress& bar);

 private:
  std::stop_source stopSource_;
  std::optional<cli::InterruptWatch> watch_;
};

}  // namespace orvelcli
