#pragma once
// Which weighting a beta run uses.
//
// Before a beta run its host reads the weighting file (readWeightingInput). When the file
// loaded, the run computes the weighting from its table for the run's c; when it did
// not, the run goes on with the weighting of the host's earlier beta runs, and says so
// (the failed load's message, as a note); with no usable weighting either way the beta
// channel is refused. A host that read no file (WeightingLoad::NotRead) hands the run the
// weighting of an earlier run, which it then uses without a note.

#include <filesystem>
#include <optional>
#include <string>

#include "pallix/engine/Control.h"
#include "pallix/engine/WeightingFunction.h"
#include "shared/LineSink.h"

namespace pallix {

// The advice that ends a beta refusal.
inline constexpr const char* kNoWeightingAdvice =
    "The beta channel needs a weighting function: run \"Beta calibration (Large diffuser)\" first.";

// What a beta run is given to form beta.
struct WeightingInput {
  WeightingLoad load = WeightingLoad::FileNotFound;  // how reading the weighting file went
  std::string reason;                                // what is wrong in a file that did not read
  WeightingTable table;                              // the file's table, when it loaded
  WeightingFunction earlier;                         // the host's weighting from earlier runs
};

// Reads the weighting file for a beta run; `earlier` is the host's weighting state.
WeightingInput readWeightingInput(const std::filesystem::path& file, const WeightingFunction& earlier = {});

// The message of a load that failed, with what is wrong in the file when that is known:
// "I/O error whenn loading file (weighting.txt) (line 5: the distance ...)".
std::string weightingInputMessage(const WeightingInput& input);

// The weighting a beta run uses.
struct WeightingChoice {
  WeightingFunction weighting;
  bool fromFile = false;  // computed from the file's table (else the earlier weighting)
  std::string note;       // when the earlier weighting stands in: why the file did not load
};

// The weighting for a run with `control`, or (refusal set) the reason the beta channel
// cannot run: the file did not load and there is no earlier weighting, or the weighting
// integral is not a positive number. The warnings of the integration go to `warning`.
struct WeightingDecision {
  WeightingChoice choice;
  std::optional<std::string> refusal;
};
WeightingDecision chooseWeighting(const WeightingInput& input, const Control& control,
                                  const LineSink& warning = kDropLines);

}  // namespace pallix
