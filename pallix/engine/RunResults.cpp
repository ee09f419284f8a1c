/*
 * Turns run results into warning lines and builds a calibration's weighting table. `warningLines`
 * picks the result's variant and walks its fields in order, calling `flag` for one estimate,
 * `flagAChannel` for the a channel's E and K pair, and `flagCutoff` for what the scattering
 * cut-off left out. `unreliableResults` asks for every line and `cutoffWarnings` for the cut-off
 * lines only, so the two lists share one order and one wording.
 */
#include "pallix/engine/RunResults.h"

#include <cmath>
#include <cstdio>

#include "shared/FiniteOutput.h"
#include "shared/NumberText.h"

namespace pallix {
namespace {

// "name = value has a relative standard error of 35 % (above 20 %)", or why none can
// be told.
void flag(std::vector<std::string>& lines, const std::string& where, const char* name, const Estimate& e) {
  // A value that is not finite gets only its own line, because neither its error nor its relative
  // error means anything.
  if (auto nonFinite = nonFiniteResult(name, e.value)) {
    lines.push_back(where + *nonFinite);
    return;
  }
  // This line does not return, so an estimate can get both an untrusted-error line and an
  // unreliable line.
  if (isErrorUntrusted(e))
    lines.push_back(where + name + " = " + numtext::formatEstimateValue(e.value, e.error) +
                    " has a standard error that cannot be trusted (relative variance of its variance " +
                    numtext::formatS(e.varianceOfVariance) + ", above " +
                    numtext::formatS(varianceOfVarianceThreshold(e.replicas)) + "): trace more photons");
  if (!isUnreliable(e)) return;
  std::string line = where + name + " = " + numtext::formatEstimateValue(e.value, e.error);
  // A zero value is reported as an empty detector before its relative error is looked at.
  if (e.value == 0.0) {
    line += ": the detector caught nothing";
  } else if (std::isnan(e.relativeError())) {
    line += " has no standard error (too few chunks)";
  } else {
    // The relative error is printed in whole percent by rounding, so 0.346 gives "35 %".
    line += " has a relative standard error of " + std::to_string(std::lround(100.0 * e.relativeError())) +
            " % (above " + std::to_string(std::lround(100.0 * kUnreliableRelativeError)) + " %)";
  }
  lines.push_back(line);
}

// The a channel: E only when it is not finite (its spread is K's), then K.
void flagAChannel(std::vector<std::string>& lines, const std::string& where, const Estimate& E,
                  const Estimate& K) {
  // E is only checked for being finite, since its spread shows up in K, which `flag` checks in
  // full.
  if (auto nonFinite = nonFiniteResult("E", E.value)) lines.push_back(where + *nonFinite);
  flag(lines, where, "K", K);
}

// "the scattering cut-off (nMaxScat = 5) leaves out about 3.1 % of beta (0.45 standard
// errors): ..." when what it left out of `e` matters (isCutoffSignificant).
void flagCutoff(std::vector<std::string>& lines, const std::string& where, const char* name, const Estimate& e,
                const CutoffLoss& loss, int nMaxScat) {
  if (!isCutoffSignificant(loss.missing, e)) return;
  char text[48];
  std::string share = "an unknown share";
  // `%.2g` keeps two significant digits: a share of 3.14 % prints as "3.1 %".
  if (const double p = 100.0 * loss.share(e.value); std::isfinite(p)) {
    std::snprintf(text, sizeof text, "%.2g %%", p);
    share = text;
  }
  // Measured against the standard error where it is known, against the value where not.
  std::string measure = "its error could not be estimated";
  // A zero error makes the quotient infinite or NaN, so the fallback text is used.
  if (const double errors = loss.missing / e.error; std::isfinite(errors)) {
    std::snprintf(text, sizeof text, "%.2g standard errors", errors);
    measure = text;
  }
  lines.push_back(where + "the scattering cut-off (nMaxScat = " + std::to_string(nMaxScat) + ") leaves out about " +
                  share + " of " + name + " (" + measure + "): set isCutoffRoulette=true, or raise nMaxScat");
}

// The lines of unreliableResults; with `all` false only those of the scattering cut-off.
std::vector<std::string> warningLines(const RunResult& result, bool all) {
  std::vector<std::string> lines;
  // With `all` false, a k run or a calibration adds no line, since neither has a cut-off loss.
  if (const auto* k = std::get_if<KResult>(&result)) {
    if (all) flag(lines, "", "k", k->k);
  } else if (const auto* calibration = std::get_if<CalibrationResult>(&result)) {
    for (const CalibrationPoint& p : calibration->points)
      if (all) flag(lines, "distance " + numtext::formatS(p.distance) + " cm: ", "W", p.W);
  } else if (const auto* single = std::get_if<SingleRunResult>(&result)) {
    if (single->a) {
      if (all) flagAChannel(lines, "", single->a->E, single->a->K);
      flagCutoff(lines, "", "E", single->a->E, single->a->cutoff, single->nMaxScat);
    }
    if (single->beta) {
      if (all) flag(lines, "", "beta", single->beta->beta);
      flagCutoff(lines, "", "beta", single->beta->beta, single->beta->cutoff, single->nMaxScat);
    }
  } else if (const auto* sweep = std::get_if<SweepResult>(&result)) {
    for (const SweepPoint& p : sweep->points) {
      const std::string where = "w0 = " + numtext::formatS(p.w0) + ": ";
      // A channel that was not swept keeps zero values, so only the swept channels are checked.
      if (sweep->hasA) {
        if (all) flagAChannel(lines, where, p.E, p.K);
        flagCutoff(lines, where, "E", p.E, p.aCutoff, sweep->nMaxScat);
      }
      if (sweep->hasBeta) {
        if (all) flag(lines, where, "beta", p.beta);
        flagCutoff(lines, where, "beta", p.beta, p.betaCutoff, sweep->nMaxScat);
      }
    }
  }
  return lines;
}

}  // namespace

std::vector<std::string> unreliableResults(const RunResult& result) { return warningLines(result, true); }

std::vector<std::string> cutoffWarnings(const RunResult& result) { return warningLines(result, false); }

// The three columns are filled point by point, so one index gives one distance's W and its
// relative value.
WeightingTable CalibrationResult::weightingTable() const {
  WeightingTable table;
  for (const CalibrationPoint& p : points) {
    table.distance.push_back(p.distance);
    table.weighting.push_back(p.W.value);
    table.relative.push_back(p.relative);
  }
  return table;
}

}  // namespace pallix
