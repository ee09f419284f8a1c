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
// A run performs its check first and raises RunRefused with that refusal.
//
// A refusal says what it is about (RefusalKind), so that a host words the ones it words
// its own way without reading the message: a window shows a k typed but not a number
// for a missing k, and the command line names its own command where the window's
// refusal of a beta run without a weighting names the window's.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "pallix/engine/BetaWeighting.h"
#include "pallix/engine/HomogeneousWater.h"
#include "pallix/engine/RunSettings.h"
#include "shared/LineSink.h"

namespace pallix {

// What a refusal is about.
enum class RefusalKind {
  Settings,     // any other reason
  KMissing,     // the a channel runs without a k (kKMissingMessage)
  NoWeighting,  // the beta channel has no usable weighting (ends in kNoWeightingAdvice)
};

// Why a run cannot start.
struct RunRefusal {
  RefusalKind kind = RefusalKind::Settings;
  std::string message;  // the message for the user, in the window program's words
  std::string advice;   // NoWeighting: the end of `message` that says what to run

  RunRefusal(std::string text) : message(std::move(text)) {}  // a plain refusal
  RunRefusal(const char* text) : message(text) {}
  RunRefusal(RefusalKind k, std::string text, std::string adviceAtEnd = {})
      : kind(k), message(std::move(text)), advice(std::move(adviceAtEnd)) {}

  // The message with its advice in a host's own words.
  std::string messageWithAdvice(std::string_view hostAdvice) const;
};

// A run that cannot start: what() is the refusal's message.
class RunRefused : public std::runtime_error {
 public:
  explicit RunRefused(RunRefusal refusal) : std::runtime_error(refusal.message), refusal_(std::move(refusal)) {}
  const RunRefusal& refusal() const { return refusal_; }

 private:
  RunRefusal refusal_;
};

// The message when the a channel runs without a k.
inline constexpr const char* kKMissingMessage =
    "Error: Diffuser reflection to sensor (k) must be computed first.";

std::optional<RunRefusal> checkKRun(const RunSettings& settings);

std::optional<RunRefusal> checkCalibration(const RunSettings& settings);

// A single medium run (mode Single) or a w0 sweep (mode Sweep). Prepares `water` for the
// run (its sampling table is built when the settings need one it lacks), so that the
// run started with it need not build it again. `weighting` matters only with the beta
// channel. The warnings of preparing the table and the weighting go to `warning`.
std::optional<RunRefusal> checkMediumRun(RunMode mode, const RunSettings& settings,
                                         const WeightingInput& weighting, HomogeneousWater& water,
                                         const LineSink& warning);

// The refusal of a weighting decision that has one (chooseWeighting).
RunRefusal weightingRefusal(const WeightingDecision& decision);

}  // namespace pallix
