#pragma once
// What a run of the instrument simulator is given: a snapshot of the settings, taken by
// value when the run is started, so that edits made meanwhile are never seen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pallix/engine/Control.h"
#include "shared/SettingRange.h"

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

// The k a run takes: the fraction of the LED's light the diffuser returns to the
// a-sensor, at most 1; at least 1e-12, so that E = weight / (N k) stays a number every
// output can show (a k of 1e-300 made E overflow the single-precision report, and K
// a figure without meaning).
inline constexpr SettingRange kKRange{"k", 1e-12, 1.0, false, false, false};

// A k typed as text (a window's field, a command-line option, a run record) read as a
// number within kKRange, blanks around it allowed; nothing otherwise.
std::optional<double> parseK(std::string_view text);

// The refusal of a k that is not a number within kKRange; `shown` is the k as the user
// gave it (the text in quotes, or the number).
std::string badKMessage(std::string_view shown);

}  // namespace pallix
