/*
 * Builds the short summary and the warnings of a visibility run from the same rows the result
 * report uses. resultSummaryLines prints every distance's contrasts and radiances with their
 * standard errors, marks untrusted errors with "*" and a footnote, and adds the visibility range
 * when both target and background ran. warningLines scans each traced array's totals and reports,
 * for each kind of problem, a count and the worst sensor: non-finite, zero, imprecise, untrusted
 * and cut-off-affected. It then flags contrasts that are non-finite or untrusted.
 * unreliableResults gives all of these; checkWarnings leaves out the non-finite, zero and
 * imprecise counts of the arrays.
 */
#include "orvel/engine/ResultSummary.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRange.h"
#include "shared/Estimate.h"
#include "shared/FiniteOutput.h"
#include "shared/NumberText.h"

namespace orvel {
namespace {

bool traced(const VisibilityResults& results, SensorArrayId array) {
  // An array that did not run has an empty sensor vector, which is also how reportRows knows to
  // read it as 0.
  return !results.sensors[static_cast<std::size_t>(array)].empty();
}

std::string estimateText(const Estimate& e) {
  // The asterisk is explained by the single footnote that resultSummaryLines adds below the table.
  return numtext::formatEstimate(e.value, e.error) + (isErrorUntrusted(e) ? "*" : "");
}

// "17 %", "2.4 %", "0.03 %": two significant digits.
std::string percent(double share) {
  const double p = 100.0 * share;
  // A non-finite share, for example from a zero value, is put into words rather than printed as
  // nan or inf.
  if (!std::isfinite(p)) return "an unknown share";
  char text[32];
  // %.2g gives two significant digits: a share of 0.173 prints "17 %" and 0.0003 prints "0.03 %".
  // Very small shares switch to exponent form, as in "1e-05 %".
  std::snprintf(text, sizeof text, "%.2g %%", p);
  return text;
}

}  // namespace

std::vector<std::string> resultSummaryLines(const VisibilityResults& results) {
  const bool reference = traced(results, SensorArrayId::kRadReferenceTarget);
  const bool target = traced(results, SensorArrayId::kRadTarget);
  const bool background = traced(results, SensorArrayId::kRadBackGround);
  std::vector<std::string> lines = {"", "Main results (estimate \u00b1 standard error):"};
  // The C_ref column appears only when the reference array ran. Columns of untraced arrays print
  // "-" instead of the 0 that reportRows gives them.
  lines.push_back(std::string("r[od]\tC_back(r)") + (reference ? "\tC_ref(r)" : "") + "\tL_target(r)\tL_back(r)");
  for (const ReportRow& row : reportRows(results)) {
    std::string line = numtext::formatS(row.distance);
    // C_back needs both arrays; with one missing it would be a contrast against 0.
    line += '\t' + (target && background ? estimateText(row.cBack) : "-");
    if (reference) line += '\t' + (target ? estimateText(row.cRef) : "-");
    line += '\t' + (target ? estimateText(row.lTarget) : "-");
    line += '\t' + (background ? estimateText(row.lBack) : "-");
    lines.push_back(line);
  }
  // The range is fitted from C_back, so it is only given when both radiance arrays ran.
  if (target && background) lines.push_back(visibilityRangeText(visibilityRange(results)));
  bool untrusted = false;
  // Checked over every row and all four columns, even those printed as "-"; any hit adds the one
  // footnote after the range line.
  for (const ReportRow& row : reportRows(results))
    untrusted = untrusted || isErrorUntrusted(row.cBack) || isErrorUntrusted(row.cRef) ||
                isErrorUntrusted(row.lTarget) || isErrorUntrusted(row.lBack);
  if (untrusted)
    lines.push_back("* a standard error that cannot be trusted: the relative variance of its variance over the "
                    "chunks is above the threshold (a few large contributions carry it); trace more photons");
  return lines;
}

namespace {

// The warnings of unreliableResults; with `all` false only those of the errors' checks
// and of the scattering cut-off.
std::vector<std::string> warningLines(const VisibilityResults& results, bool all) {
  std::vector<std::string> lines;
  for (int a = 0; a < kSensorArrayCount; ++a) {
    const auto array = static_cast<SensorArrayId>(a);
    const auto& sensors = results.sensors[static_cast<std::size_t>(a)];
    // Arrays that did not run give no warnings at all.
    if (sensors.empty()) continue;
    int empty = 0, uncertain = 0, nonFinite = 0, untrusted = 0, cutOff = 0;
    double worst = 0.0;
    int worstSensor = 0;
    double worstCheck = 0.0, checkThreshold = 0.0;
    int worstCheckSensor = 0;
    double worstCutoff = 0.0, worstCutoffErrors = 0.0;
    int worstCutoffSensor = 0;
    for (std::size_t i = 0; i < sensors.size(); ++i) {
      const Estimate& total = sensors[i].total;
      // A non-finite or zero total is counted and skipped, so it enters none of the later counts.
      // For a zero value, neither a relative error nor a share can be formed.
      if (nonFiniteResult("", total.value)) {
        ++nonFinite;
        continue;
      }
      if (total.value == 0.0) {
        ++empty;
        continue;
      }
      if (isErrorUntrusted(total)) {
        ++untrusted;
        // The worst untrusted sensor is the one with the largest varianceOfVariance. The threshold
        // is taken from that sensor's replica count, so the line quotes the limit it was judged
        // against.
        if (total.varianceOfVariance > worstCheck) {
          worstCheck = total.varianceOfVariance;
          checkThreshold = varianceOfVarianceThreshold(total.replicas);
          worstCheckSensor = static_cast<int>(i);
        }
      }
      if (isCutoffSignificant(sensors[i])) {
        ++cutOff;
        const double share = sensors[i].cutoffShare();
        // Written as !(x <= worst) so that a NaN share still becomes the worst and is reported;
        // percent() then prints "an unknown share". The relative-error test below works the same
        // way.
        if (!(std::fabs(share) <= worstCutoff)) {
          worstCutoff = std::fabs(share);
          // The missing part in units of the standard error. It is infinite or NaN when the error
          // is 0 or unknown, which is handled where the line is built.
          worstCutoffErrors = sensors[i].cutoffMissing / total.error;
          worstCutoffSensor = static_cast<int>(i);
        }
      }
      if (isUnreliable(total)) {
        const double relative = total.relativeError();
        ++uncertain;
        if (!(relative <= worst)) {
          worst = relative;
          worstSensor = static_cast<int>(i);
        }
      }
    }
    const std::string name(sensorArrayName(array));
    const std::string of = " of " + std::to_string(sensors.size()) + " sensors ";
    // The non-finite, empty and imprecise counts are reported only with `all`. The untrusted and
    // cut-off lines follow in both modes.
    if (all && nonFinite > 0)
      lines.push_back(name + ": " + std::to_string(nonFinite) + of +
                      "gave a value that is not a finite number");
    if (all && empty > 0) lines.push_back(name + ": " + std::to_string(empty) + of + "caught nothing");
    if (all && uncertain > 0) {
      const std::string worstText =
          std::isfinite(worst) ? "up to " + std::to_string(std::lround(100.0 * worst)) + " %"
                               : "the error could not be estimated";
      // Example: a worst relative error of 0.234 reads "up to 23 %", placed at the distance of the
      // sensor that had it.
      lines.push_back(name + ": " + std::to_string(uncertain) + of + "have a relative standard error above " +
                      std::to_string(std::lround(100.0 * kUnreliableRelativeError)) + " % (" + worstText +
                      " at r = " + numtext::formatS(reportDistance(results.control, worstSensor)) + " od)");
    }
    if (untrusted > 0) {
      lines.push_back(name + ": " + std::to_string(untrusted) + of +
                      "have a standard error that cannot be trusted (relative variance of its variance " +
                      numtext::formatS(worstCheck) + " at r = " +
                      numtext::formatS(reportDistance(results.control, worstCheckSensor)) + " od, above " +
                      numtext::formatS(checkThreshold) + "): trace more photons");
    }
    if (cutOff > 0) {
      const Control& control = results.control;
      // Measured against the standard error where it is known; against the value alone
      // where it is not (see isCutoffSignificant).
      std::string measure = "its error could not be estimated";
      if (std::isfinite(worstCutoffErrors)) {
        char errors[32];
        std::snprintf(errors, sizeof errors, "%.2g", worstCutoffErrors);
        measure = std::string(errors) + " standard errors";
      }
      lines.push_back(name + ": the scattering cut-off (maxScatEvents = " + std::to_string(control.maxScatEvents) +
                      ") leaves out about " + percent(worstCutoff) + " of the value at r = " +
                      numtext::formatS(reportDistance(control, worstCutoffSensor)) + " od (" + measure + "; " +
                      std::to_string(cutOff) + of + "by more than " + numtext::formatS(kCutoffWarningShareOfError) +
                      " of their error or " + percent(kCutoffWarningShareWithoutError) +
                      " of their value): set isCutoffRoulette=true, or raise maxScatEvents");
    }
  }
  // The contrasts of the arrays that ran.
  const bool target = traced(results, SensorArrayId::kRadTarget);
  const bool background = traced(results, SensorArrayId::kRadBackGround);
  const bool reference = traced(results, SensorArrayId::kRadReferenceTarget);
  const std::vector<ReportRow> rows = reportRows(results);
  // One line per contrast: the text for the first non-finite distance, followed by how many of the
  // distances were non-finite.
  const auto flagContrast = [&](const char* name, Estimate ReportRow::*contrast) {
    int count = 0;
    std::string first;
    for (const ReportRow& row : rows) {
      if (auto text = nonFiniteResult(name, (row.*contrast).value)) {
        if (count++ == 0) first = *text + " at r = " + numtext::formatS(row.distance) + " od";
      }
    }
    if (count > 0)
      lines.push_back(first + " (" + std::to_string(count) + " of " + std::to_string(rows.size()) +
                      " distances)");
  };
  // Only where both arrays ran. Otherwise reportRows fills the missing radiance with 0, and the
  // contrast would describe no measurement.
  if (target && background) flagContrast("C_back", &ReportRow::cBack);
  // A contrast whose error cannot be trusted though the arrays' errors can be (its
  // check weighs both arrays' by their share of its error).
  const auto checkContrast = [&](const char* name, Estimate ReportRow::*contrast) {
    int count = 0;
    // Adds 1 for each distance whose contrast error is untrusted, even when both arrays' own
    // errors passed their checks.
    for (const ReportRow& row : rows) count += int{isErrorUntrusted(row.*contrast)};
    if (count > 0)
      lines.push_back(std::string(name) + ": " + std::to_string(count) + " of " + std::to_string(rows.size()) +
                      " distances have a standard error that cannot be trusted (relative variance of its variance "
                      "above the threshold): trace more photons");
  };
  if (target && background) checkContrast("C_back", &ReportRow::cBack);
  if (target && reference) checkContrast("C_ref", &ReportRow::cRef);
  if (target && reference) flagContrast("C_ref", &ReportRow::cRef);
  return lines;
}

}  // namespace

// All warnings: the array counts, the errors' checks, the cut-off and the contrast flags.
std::vector<std::string> unreliableResults(const VisibilityResults& results) { return warningLines(results, true); }

// Leaves out only the non-finite, empty and imprecise counts of the arrays. The contrast flags are
// still included.
std::vector<std::string> checkWarnings(const VisibilityResults& results) { return warningLines(results, false); }

}  // namespace orvel
