#include "pallix/engine/RunResults.h"

#include <cmath>

#include "shared/FiniteOutput.h"
#include "shared/NumberText.h"

namespace pallix {
namespace {

// "name = value has a relative standard error of 35 % (above 20 %)", or why none can
// be told.
void flag(std::vector<std::string>& lines, const std::string& where, const char* name, const Estimate& e) {
  if (auto nonFinite = nonFiniteResult(name, e.value)) {
    lines.push_back(where + *nonFinite);
    return;
  }
  if (isErrorUntrusted(e))
    lines.push_back(where + name + " = " + numtext::formatEstimateValue(e.value, e.error) +
                    " has a standard error that cannot be trusted (relative variance of its variance " +
                    numtext::formatS(e.varianceOfVariance) + ", above " +
                    numtext::formatS(varianceOfVarianceThreshold(e.replicas)) + "): trace more photons");
  if (!isUnreliable(e)) return;
  std::string line = where + name + " = " + numtext::formatEstimateValue(e.value, e.error);
  if (e.value == 0.0) {
    line += ": the detector caught nothing";
  } else if (std::isnan(e.relativeError())) {
    line += " has no standard error (too few chunks)";
  } else {
    line += " has a relative standard error of " + std::to_string(std::lround(100.0 * e.relativeError())) +
            " % (above " + std::to_string(std::lround(100.0 * kUnreliableRelativeError)) + " %)";
  }
  lines.push_back(line);
}

// The a channel: E only when it is not finite (its spread is K's), then K.
void flagAChannel(std::vector<std::string>& lines, const std::string& where, const Estimate& E,
                  const Estimate& K) {
  if (auto nonFinite = nonFiniteResult("E", E.value)) lines.push_back(where + *nonFinite);
  flag(lines, where, "K", K);
}

}  // namespace

std::vector<std::string> unreliableResults(const RunResult& result) {
  std::vector<std::string> lines;
  if (const auto* k = std::get_if<KResult>(&result)) {
    flag(lines, "", "k", k->k);
  } else if (const auto* calibration = std::get_if<CalibrationResult>(&result)) {
    for (const CalibrationPoint& p : calibration->points)
      flag(lines, "distance " + numtext::formatS(p.distance) + " cm: ", "W", p.W);
  } else if (const auto* single = std::get_if<SingleRunResult>(&result)) {
    if (single->a) flagAChannel(lines, "", single->a->E, single->a->K);
    if (single->beta) flag(lines, "", "beta", single->beta->beta);
  } else if (const auto* sweep = std::get_if<SweepResult>(&result)) {
    for (const SweepPoint& p : sweep->points) {
      const std::string where = "w0 = " + numtext::formatS(p.w0) + ": ";
      if (sweep->hasA) flagAChannel(lines, where, p.E, p.K);
      if (sweep->hasBeta) flag(lines, where, "beta", p.beta);
    }
  }
  return lines;
}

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
