#pragma once
// What a completed run writes on its console (the same lines from the command line and
// from the window program), and its result fields ("k", "a", "beta") as the command
// line prints them, each built from the run's result values.

#include <string>
#include <utility>
#include <vector>

#include "pallix/engine/RunResults.h"
#include "pallix/engine/RunSettings.h"

namespace pallix {

struct RunReport {
  std::vector<std::string> lines;
  // The lines without the photon counts ("weight/total photon = ...", "captured number =
  // ..."): what `--quiet` prints. A calibration line keeps its distance and value.
  std::vector<std::string> quietLines;
  std::vector<std::pair<std::string, std::string>> fields;  // key, text; in the order k, a, beta
};

RunReport reportOf(const RunResult& result, const RunSettings& settings);

}  // namespace pallix
