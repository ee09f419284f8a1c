#pragma once
// The results of the instrument simulator's runs, as values.
//
// Every Monte Carlo number comes with its standard error, estimated from the spread
// between the independent sub-chunks of the run (ChannelTally.h). Counts of photons are
// those the result is reckoned over (Nphoton); `captured` counts the detector's tallies:
// the photons the analog detector caught, or the positive contributions of the local
// estimate (DetectorEstimator.h).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pallix/engine/BetaWeighting.h"
#include "pallix/engine/WeightingFunction.h"
#include "shared/Estimate.h"
#include "shared/ScatteringCutoff.h"

namespace pallix {

// k run: the diffuser reflection to the a-sensor without water.
struct KResult {
  Estimate k;                // weight / photons
  double weight = 0.0;       // weight the a-detector received
  std::int64_t photons = 0;  // Nphoton
  std::int64_t captured = 0;
};

// One diffuser distance of a beta calibration.
struct CalibrationPoint {
  double distance = 0.0;  // [cm]
  Estimate W;             // P (pi / diffuserAlbedo) / cos(theta_d)
  double relative = 0.0;  // P / cos(theta_d)
  std::int64_t captured = 0;
};

struct CalibrationResult {
  std::int64_t photons = 0;  // Nphoton, at every distance
  std::vector<CalibrationPoint> points;

  // The weighting file's table: distance, W and relative of every point.
  WeightingTable weightingTable() const;
};

// The a channel of a medium run.
struct AChannelResult {
  Estimate E;  // weight / (photons k)
  Estimate K;  // ln(1 / E) / (0.02 aHeight) [1/m]
  std::int64_t photons = 0;
  std::int64_t captured = 0;
  // What the scattering cut-off (nMaxScat) left out of E (K comes out high by about
  // ln(1 + share) / (0.02 aHeight)); nothing with the roulette beyond it.
  CutoffLoss cutoff{};
};

// The phase function's beta at one angle.
struct AngleValue {
  int degrees = 0;
  double value = 0.0;
};

// The beta channel of a single medium run, traced in repetitions.
struct BetaChannelResult {
  Estimate beta;                       // mean of the repetitions' beta
  std::vector<double> repetitions;     // beta of each repetition, in order
  double relativeScattering = 0.0;     // P of the last repetition (b_relative_scattering)
  double vsf = 0.0;                    // p(140 degrees) x b, b = c w0 [1/(m sr)]
  std::vector<AngleValue> vsfByAngle;  // p(theta) x b at 124, 126, ..., 144 degrees
  std::int64_t photons = 0;
  std::int64_t captured = 0;  // over all repetitions
  WeightingChoice weighting;  // the weighting beta was formed with
  CutoffLoss cutoff{};        // what the scattering cut-off left out of beta
};

// A single medium run: the channels that ran.
struct SingleRunResult {
  std::optional<AChannelResult> a;
  std::optional<BetaChannelResult> beta;
  int nMaxScat = 0;               // the cut-off the channels were traced with
  bool isCutoffRoulette = false;  // and whether the roulette replaced it
};

// One w0 of a sweep; the values of a channel that was not swept stay 0.
struct SweepPoint {
  double w0 = 0.0;
  Estimate E;
  Estimate K;
  std::int64_t aCaptured = 0;
  Estimate beta;  // P / weighting integral
  std::int64_t betaCaptured = 0;
  CutoffLoss aCutoff{};     // what the scattering cut-off left out of E
  CutoffLoss betaCutoff{};  // and of beta
};

struct SweepResult {
  double c = 0.0;            // attenuation of the sweep [1/m]
  std::int64_t photons = 0;  // Nphoton, at every w0 and channel
  bool hasA = false;
  bool hasBeta = false;
  std::vector<SweepPoint> points;            // in the order of w0
  std::optional<WeightingChoice> weighting;  // when the beta channel was swept
  int nMaxScat = 0;                          // the cut-off every step was traced with
  bool isCutoffRoulette = false;             // and whether the roulette replaced it
};

using RunResult = std::variant<KResult, CalibrationResult, SingleRunResult, SweepResult>;

// One line for each flagged result of `result`, in the order of the result's fields:
// "beta = 1.2E-4 has a relative standard error of 35 % (above 20 %)", or
// "beta = 0.0: the detector caught nothing", or a value that is not finite ("K =
// -Infinity is not a finite number", shared/FiniteOutput.h), with the calibration distance
// or the w0 of a sweep step in front where there is one ("w0 = 0.3: K = ..."). The a
// channel's E and K are flagged together, through K, except an E that is not finite.
// After a channel's flags, the scattering cut-off's when what it left out could move
// the channel's estimate by more than a fifth of its error (isCutoffSignificant,
// shared/ScatteringCutoff.h): "the scattering cut-off (nMaxScat = 5) leaves out about
// 3.1 % of beta (0.45 standard errors): set isCutoffRoulette=true, or raise nMaxScat".
std::vector<std::string> unreliableResults(const RunResult& result);

// Only the lines of the scattering cut-off, for a window that marks the others on its
// result fields.
std::vector<std::string> cutoffWarnings(const RunResult& result);

}  // namespace pallix
