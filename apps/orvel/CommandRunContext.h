#pragma once
// The context a command of `orvel` gives its run (`orvel run`, `orvel image`): its
// threads, the processes of the MPI build, the stop request, progress on the command's
// bar, and warnings (kept for run.json) and messages on standard error, through the
// bar's stream while it shows so that a line takes the bar off the terminal first.

#include <stop_token>
#include <string>
#include <vector>

#include "common/RunProgress.h"
#include "shared/RunContext.h"

namespace orvelcli {

// `warnings` and `bar` must outlive the run.
RunContext commandRunContext(int threads, std::stop_token stop, cli::RunProgress& bar,
                             std::vector<std::string>& warnings);

}  // namespace orvelcli
