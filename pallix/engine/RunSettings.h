#pragma once
// What a run of the instrument simulator is given: a snapshot of the settings, taken by
// value when the run is started, so that edits made meanwhile are never seen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pallix/engine/Control.h"

namespace pallix {

struct RunSettings {
  Control control;
  bool channelA = true;      // the a channel is run (single runs and sweeps)
  bool channelBeta = false;  // the beta channel is run (single runs and sweeps)
  std::optional<double> k;   // diffuser reflection to the a-sensor, from a k run; the a channel needs it
  std::uint64_t seed = 0;    // the run's random seed
};

enum class RunMode { K, BetaCalibration, Sweep, Single };

// The mode the settings' flags choose: isRunForK, then isRunForBetaCalibration, then
// isBatchRun; none set gives a single medium run.
RunMode chooseRunMode(const Control& control);

// A k typed as text (a window's field, a command-line option) read as a number: a finite
// number above 0, blanks around it allowed; nothing otherwise.
std::optional<double> parseK(std::string_view text);

// The refusal of a k that is not a number above 0; `shown` is the k as the user gave it
// (the text in quotes, or the number).
std::string badKMessage(std::string_view shown);

}  // namespace pallix
