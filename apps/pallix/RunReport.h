#pragma once
// What the command line shows of a completed run: the console lines the window program
// writes for it, then its result fields ("k", "a", "beta"), each built from the run's
// result values.

#include <string>
#include <utility>
#include <vector>

#include "pallix/engine/RunResults.h"
#include "pallix/engine/RunSettings.h"

namespace pallixcli {

struct RunReport {
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, std::string>> fields;  // key, text; in the order k, a, beta
};

RunReport reportOf(const pallix::RunResult& result, const pallix::RunSettings& settings);

}  // namespace pallixcli
