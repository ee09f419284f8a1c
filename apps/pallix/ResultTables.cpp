/*
 * Turns a RunResult into the console summary lines and the tidy tables, with one layout for each
 * of KResult, CalibrationResult, SingleRunResult and SweepResult. Headers are built by addColumns
 * and rows by addEstimate, which write the same three columns in the same order. A channel that
 * did not run still fills its columns, with NaN estimates, zero counts and NaN cut-off values, so
 * each row keeps the header's width. For a single run, c and w0 come from the settings' control.
 * For a sweep, they come from the sweep result.
 */
#include "pallix/ResultTables.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <variant>

#include "shared/NumberText.h"

namespace pallixcli {
namespace {

// A w0 of the sweep's grid as the grid names it: start + i x interval carries the sum's
// rounding (0.30000000000000004), so the value is written rounded to 15 significant
// digits (0.3), which a table filtered by value finds.
double gridValue(double w0) {
  char text[32];
  // The text is read back into a double so that formatD, which writes the shortest exact form,
  // prints 0.3 and not the sum's long tail.
  std::snprintf(text, sizeof text, "%.15g", w0);
  return std::strtod(text, nullptr);
}

using namespace pallix;
using numtext::formatD;
using numtext::formatI;
using numtext::formatS;

// An error that cannot be trusted (isErrorUntrusted) is marked with "*".
std::string estimateText(const Estimate& e) {
  return numtext::formatEstimate(e.value, e.error) + (isErrorUntrusted(e) ? "*" : "");
}

// Printed by formatD wherever a channel that did not run has no value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string tabJoined(const std::vector<std::string>& fields) {
  std::string line;
  // The tab goes only between fields, and each line ends in a newline, so joined lines can be
  // appended to build a whole table.
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? "\t" : "") + fields[i];
  return line + "\n";
}

// An estimate's columns: its value, its standard error and the relative variance of that
// error's variance (shared/ChunkStatistics.h).
void addEstimate(std::vector<std::string>& row, const Estimate& e) {
  // Must stay in step with addColumns, which writes the value, _se and _vov columns in this order.
  row.push_back(formatD(e.value));
  row.push_back(formatD(e.error));
  row.push_back(formatD(e.varianceOfVariance));
}

void addColumns(std::vector<std::string>& header, const std::string& name, const std::string& unit) {
  // For example, "K" with "1/m" gives K[1/m], K_se[1/m] and K_vov[1]. The vov column is always in
  // [1].
  header.push_back(name + "[" + unit + "]");
  header.push_back(name + "_se[" + unit + "]");
  header.push_back(name + "_vov[1]");
}

// The header of run.tsv and sweep.tsv.
std::vector<std::string> channelHeader(bool withVsf) {
  // The order here must match the pushes in resultTables: c and w0, then E and K, then the four a
  // counts and cut-off columns, then beta, vsf (single run only) and the four beta columns.
  std::vector<std::string> header = {"c[1/m]", "w0[1]"};
  addColumns(header, "E", "1");
  addColumns(header, "K", "1/m");
  header.insert(header.end(), {"a_photons[1]", "a_captured[1]", "a_abandoned_weight[1]", "a_cutoff_share[1]"});
  addColumns(header, "beta", "1/(m sr)");
  if (withVsf) header.emplace_back("vsf[1/(m sr)]");
  header.insert(header.end(),
                {"beta_photons[1]", "beta_captured[1]", "beta_abandoned_weight[1]", "beta_cutoff_share[1]"});
  return header;
}

// Its value and error are NaN, so the columns of a channel that did not run print NaN.
const Estimate kNotRun{kNaN, kNaN};

// A channel's scattering cut-off columns: the weight abandoned per photon and the share
// of its estimate `e` left out (NaN for a channel that did not run).
void addCutoff(std::vector<std::string>& row, bool ran, const CutoffLoss& loss, const Estimate& e) {
  row.push_back(formatD(ran ? loss.abandonedWeight : kNaN));
  row.push_back(formatD(ran ? loss.share(e.value) : kNaN));
}

}  // namespace

std::vector<std::string> summaryLines(const RunResult& result) {
  // The empty first line puts a blank line before the heading.
  std::vector<std::string> lines = {"", "Main results (estimate \u00b1 standard error):"};
  // Any other alternative gets only the two heading lines.
  if (const auto* k = std::get_if<KResult>(&result)) {
    lines.push_back("k = " + estimateText(k->k));
  } else if (const auto* calibration = std::get_if<CalibrationResult>(&result)) {
    lines.emplace_back("distance[cm]\tW");
    for (const CalibrationPoint& p : calibration->points) lines.push_back(formatS(p.distance) + "\t" + estimateText(p.W));
  } else if (const auto* single = std::get_if<SingleRunResult>(&result)) {
    // Unlike the tables, the summary leaves out a channel that did not run instead of printing
    // NaN.
    if (single->a) {
      lines.push_back("E = " + estimateText(single->a->E));
      lines.push_back("K = " + estimateText(single->a->K) + " 1/m");
    }
    if (single->beta) lines.push_back("beta = " + estimateText(single->beta->beta) + " 1/(m sr)");
  } else if (const auto* sweep = std::get_if<SweepResult>(&result)) {
    // The header columns follow hasA and hasBeta, the same tests each point line uses. An a-only
    // sweep, for example, gives "w0\tK[1/m]".
    lines.push_back(std::string("w0") + (sweep->hasA ? "\tK[1/m]" : "") + (sweep->hasBeta ? "\tbeta[1/(m sr)]" : ""));
    for (const SweepPoint& p : sweep->points) {
      std::string line = formatS(p.w0);
      if (sweep->hasA) line += "\t" + estimateText(p.K);
      if (sweep->hasBeta) line += "\t" + estimateText(p.beta);
      lines.push_back(line);
    }
  }
  return lines;
}

std::vector<std::pair<std::string, std::string>> resultTables(const RunResult& result, const RunSettings& settings) {
  const Control& control = settings.control;
  if (const auto* k = std::get_if<KResult>(&result)) {
    std::vector<std::string> header;
    addColumns(header, "k", "1");
    header.insert(header.end(), {"weight[1]", "photons[1]", "captured[1]"});
    std::vector<std::string> row;
    addEstimate(row, k->k);
    row.insert(row.end(), {formatD(k->weight), formatI(k->photons), formatI(k->captured)});
    return {{"k.tsv", tabJoined(header) + tabJoined(row)}};
  }
  if (const auto* calibration = std::get_if<CalibrationResult>(&result)) {
    std::vector<std::string> header = {"distance[cm]", "distance[m]"};
    addColumns(header, "W", "1");
    header.insert(header.end(), {"relative[1]", "photons[1]", "captured[1]"});
    std::string text = tabJoined(header);
    for (const CalibrationPoint& p : calibration->points) {
      // distance is in cm, so dividing by 100 gives metres: 50 becomes 0.5.
      std::vector<std::string> row = {formatD(p.distance), formatD(p.distance / 100.0)};
      addEstimate(row, p.W);
      // The photon count belongs to the whole calibration and is repeated on every row. captured
      // is counted per distance.
      row.insert(row.end(), {formatD(p.relative), formatI(calibration->photons), formatI(p.captured)});
      text += tabJoined(row);
    }
    return {{"calibration.tsv", text}};
  }
  if (const auto* single = std::get_if<SingleRunResult>(&result)) {
    std::vector<std::string> row = {formatD(control.c), formatD(control.w0)};
    addEstimate(row, single->a ? single->a->E : kNotRun);
    addEstimate(row, single->a ? single->a->K : kNotRun);
    // A channel that did not run gets counts of 0, not NaN.
    row.push_back(formatI(single->a ? single->a->photons : 0));
    row.push_back(formatI(single->a ? single->a->captured : 0));
    // The default CutoffLoss is never read, because addCutoff writes NaN when ran is false.
    addCutoff(row, single->a.has_value(), single->a ? single->a->cutoff : CutoffLoss{},
              single->a ? single->a->E : kNotRun);
    addEstimate(row, single->beta ? single->beta->beta : kNotRun);
    row.push_back(formatD(single->beta ? single->beta->vsf : kNaN));
    row.push_back(formatI(single->beta ? single->beta->photons : 0));
    row.push_back(formatI(single->beta ? single->beta->captured : 0));
    addCutoff(row, single->beta.has_value(), single->beta ? single->beta->cutoff : CutoffLoss{},
              single->beta ? single->beta->beta : kNotRun);
    return {{"run.tsv", tabJoined(channelHeader(true)) + tabJoined(row)}};
  }
  // The three branches above have returned, so a sweep is expected here. Any other alternative
  // makes std::get throw std::bad_variant_access.
  const auto& sweep = std::get<SweepResult>(result);
  // channelHeader(false) leaves out the vsf column, matching the sweep rows, which push no vsf.
  std::string text = tabJoined(channelHeader(false));
  for (const SweepPoint& p : sweep.points) {
    // Every point shares the sweep's c. w0 passes through gridValue, so a filter on the grid's
    // value matches.
    std::vector<std::string> row = {formatD(sweep.c), formatD(gridValue(p.w0))};
    addEstimate(row, sweep.hasA ? p.E : kNotRun);
    addEstimate(row, sweep.hasA ? p.K : kNotRun);
    // photons is the sweep's per-point count, repeated on every row.
    row.push_back(formatI(sweep.hasA ? sweep.photons : 0));
    row.push_back(formatI(sweep.hasA ? p.aCaptured : 0));
    // p.aCutoff is passed even without the a channel. addCutoff then ignores it and writes NaN.
    addCutoff(row, sweep.hasA, p.aCutoff, p.E);
    addEstimate(row, sweep.hasBeta ? p.beta : kNotRun);
    row.push_back(formatI(sweep.hasBeta ? sweep.photons : 0));
    row.push_back(formatI(sweep.hasBeta ? p.betaCaptured : 0));
    addCutoff(row, sweep.hasBeta, p.betaCutoff, p.beta);
    text += tabJoined(row);
  }
  return {{"sweep.tsv", text}};
}

}  // namespace pallixcli
