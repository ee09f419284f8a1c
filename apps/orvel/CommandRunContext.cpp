#include "orvel/CommandRunContext.h"

#include <iostream>
#include <string_view>

#include "common/ProcessGroup.h"

namespace orvelcli {

RunContext commandRunContext(int threads, std::stop_token stop, cli::RunProgress& bar,
                             std::vector<std::string>& warnings) {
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

}  // namespace orvelcli
