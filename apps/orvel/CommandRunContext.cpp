/*
 * Ties a command's run to the terminal and to Ctrl-C. commandRunContext builds the RunContext,
 * whose callbacks write to the bar's message stream while the bar is active (standard error
 * otherwise) and collect warnings for run.json. CommandInterrupt holds the stop source that the
 * context's token comes from, and a watch whose handler requests the stop. initializeAndTrace
 * turns a stop during either phase into cli::Interrupted.
 */
#include "orvel/CommandRunContext.h"

#include <csignal>
#include <iostream>
#include <string_view>

#include "common/CommandLine.h"
#include "common/ProcessGroup.h"
#include "shared/PhaseFunctionFile.h"

namespace orvelcli {

RunContext commandRunContext(int threads, std::stop_token stop, cli::RunProgress& bar,
                             std::vector<std::string>& warnings) {
  // The stream is chosen once, here. The lambdas hold it, the bar and the warnings by reference,
  // which is why those must outlive the run.
  std::ostream& messages = bar.isActive() ? bar.messageStream() : std::cerr;
  RunContext context;
  context.threads = threads;
  context.distribution = cli::runDistribution();
  context.stop = std::move(stop);
  context.progress = [&bar](std::int64_t current, std::int64_t total) { bar.update(current, total); };
  context.warning = [&messages, &warnings](std::string_view line) {
    warnings.emplace_back(line);
    messages << line << std::endl;
  };
  context.message = [&messages](std::string_view line) { messages << line << std::endl; };
  return context;
}

CommandInterrupt::CommandInterrupt() {
  // The watch's handler requests a stop on the same source whose token the run receives.
  watch_.emplace([this] { stopSource_.request_stop(); });
}

void CommandInterrupt::initializeAndTrace(const std::function<void()>& initialize,
                                          const std::function<void()>& trace, bool seedGiven,
                                          std::uint64_t seed, cli::RunProgress& bar) {
  try {
    initialize();
  } catch (const PhaseFunctionFileError& error) {
    // An unusable phase-function file becomes a command failure carrying its description.
    throw cli::CommandFailure(error.describe());
  } catch (const RunStopped&) {
    // A stop while a large run is built (the camera's pixels) ends it as one while it traces.
    bar.finish();
    // Uses the signal the watch caught, or SIGINT when it recorded none.
    throw cli::Interrupted(watch_->signal() != 0 ? watch_->signal() : SIGINT);
  }
  // The seed is printed only once the run has been built, so a build failure prints nothing.
  if (!seedGiven) std::cerr << "seed: " << seed << std::endl;
  try {
    trace();
  } catch (const RunStopped&) {
    bar.finish();
    throw cli::Interrupted(watch_->signal() != 0 ? watch_->signal() : SIGINT);
  }
  // The watch is dropped only after a completed trace; on any exception it stays until the
  // CommandInterrupt is destroyed.
  watch_.reset();
}

}  // namespace orvelcli
