#pragma once
// Whether a run can start, and the message for the user when it cannot.
//
// Each check returns the reason the run is refused, or nothing: too few photons (fewer
// than one, or fewer than the run's chunks), a setting outside its physical range
// (SettingRanges.h), no positive count of diffuser distances or
// w0 values, a first distance or a diffuser albedo without meaning for a calibration, no
// channel selected, a missing or non-positive k when the a channel runs, no beta
// repetition, element settings without meaning (a Gaussian detector with a half angle of
// 0), a phase function that cannot be built, a beta channel with no usable weighting.
// A run performs its check first and raises RunRefused with that message.

#include <optional>
#include <stdexcept>
#include <string>

#include "pallix/engine/BetaWeighting.h"
#include "pallix/engine/HomogeneousWater.h"
#include "pallix/engine/RunSettings.h"

namespace pallix {

// A run that cannot start: what() is the message for the user.
class RunRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message when the a channel runs without a k.
inline constexpr const char* kKMissingMessage =
    "Error: Diffuser reflection to sensor (k) must be computed first.";

std::optional<std::string> checkKRun(const RunSettings& settings);

std::optional<std::string> checkCalibration(const RunSettings& settings);

// A single medium run (mode Single) or a w0 sweep (mode Sweep). Prepares `water` for the
// run (its sampling table is built when the settings need one it lacks), so that the
// run started with it need not build it again. `weighting` matters only with the beta
// channel.
std::optional<std::string> checkMediumRun(RunMode mode, const RunSettings& settings,
                                          const WeightingInput& weighting, HomogeneousWater& water);

}  // namespace pallix
