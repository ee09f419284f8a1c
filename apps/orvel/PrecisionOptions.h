#pragma once
// The limits `orvel range` and `orvel run --precision` take: --precision (the relative
// standard error wanted), --time-limit SECONDS and --max-photons N, each given or
// recorded among the options of --from-run's run.json.

#include <optional>
#include <string>

#include "orvel/SettingsOptions.h"
#include "orvel/engine/RangeSearch.h"

namespace orvelcli {

// The precision asked must lie within these: finer would ask for days of tracing, coarser
// is no measurement.
inline constexpr double kFinestPrecision = 0.001;
inline constexpr double kCoarsestPrecision = 0.5;

// Raises cli::CommandFailure naming the option for a precision outside [kFinestPrecision,
// kCoarsestPrecision], a time limit below 0 or not finite, or a photon limit that is not
// a whole number of 0 or more. `fallbackPrecision` stands where none is given or recorded.
orvel::RangeLimits precisionLimits(std::optional<double> precision, std::optional<double> timeLimit,
                                   std::optional<std::string> maxPhotons, const StartingSettings& start,
                                   double fallbackPrecision);

// The option `name` recorded as a number in --from-run's run.json, as its text.
std::optional<std::string> recordedNumberOption(const StartingSettings& start, const char* name);

}  // namespace orvelcli
