/*
 * Formats a visibility-range result and a contrast-precision result as text: console lines, and
 * tab-separated tables returned as (file name, content) pairs. Each numeric quantity takes two
 * columns, a value and its standard error, so headers built by addColumns line up with rows built
 * by addEstimate. rangeRowHeader pairs with rangeRow and rangeSensorRowHeader with
 * rangeSensorRows, and tableText joins a header and its rows into one block. The range report
 * reads the fit, the stopping reason and the per-sensor estimates; the contrast report also marks
 * the sensors whose C_back could not be resolved.
 */
#include "orvel/engine/RangeReport.h"

#include <cmath>
#include <cstdio>

#include "orvel/engine/ResultTables.h"
#include "shared/NumberText.h"

namespace orvel {
namespace {

// Table cells use formatD, while the console lines use estimateText for value and error together.
std::string number(double value) { return numtext::formatD(value); }

std::string estimateText(const Estimate& e) { return numtext::formatEstimate(e.value, e.error); }

// Adds two header cells per quantity: ("L_back", "W/m^2/nm/sr") gives L_back[W/m^2/nm/sr] and
// L_back_se[W/m^2/nm/sr]. Each call must be matched by one addEstimate call on every row, in the
// same order.
void addColumns(std::vector<std::string>& header, const std::string& name, const std::string& unit) {
  header.push_back(name + "[" + unit + "]");
  header.push_back(name + "_se[" + unit + "]");
}

void addEstimate(std::vector<std::string>& row, const Estimate& e) {
  row.push_back(number(e.value));
  row.push_back(number(e.error));
}

// Every line, including the last, ends in a newline; with no rows the block is the header line
// alone.
std::string tableText(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
  std::string text = tabJoined(header) + '\n';
  for (const auto& row : rows) text += tabJoined(row) + '\n';
  return text;
}

// chi^2 to 3 significant digits ("4.27", "12.3", "0.0815"): more would claim a
// precision the statistic does not have.
std::string threeDigits(double value) {
  // 32 characters hold any %.3g output of a double, sign and exponent included.
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

// The fraction is turned into a percent rounded to two decimals: 0.012345 becomes 123.45, rounds
// to 123, then divides to 1.23.
std::string percent(double fraction) { return numtext::formatS(static_cast<float>(std::round(fraction * 1e4) / 1e2)); }

}  // namespace

std::string rangeLine(const RangeResult& result) {
  std::string text = "visibility range (C_back = " + numtext::formatS(result.threshold) + "): ";
  // An undetermined result prints its reason and no numbers.
  if (!result.determined) return text + "not determined: " + result.reason;
  return text + estimateText(result.opticalDepth) + " od = " + estimateText(result.metres) + " m";
}

std::vector<std::string> rangeReportLines(const RangeResult& result) {
  std::vector<std::string> lines = {rangeLine(result)};
  if (result.determined) {
    std::string precision = "relative standard error " + percent(result.precisionReached) + " % (asked: " +
                            percent(result.limits.precision) + " %)";
    // stoppedBy is matched as text: "precision" and "rounds" get their own wording, and any other
    // value is named as the limit that stopped the search.
    if (result.stoppedBy == "precision") {
      precision += ", reached";
    } else if (result.stoppedBy == "rounds") {
      precision += ": not reached; the search ended after its last round";
    } else {
      precision += ": not reached; the " + result.stoppedBy + " stopped the search first";
    }
    lines.push_back(precision);
    // The sensor count is degrees of freedom plus coefficients: 3 coefficients and 4 degrees of
    // freedom give 7 sensors. Only a count of 3 reads "quadratic"; any other count reads "linear".
    lines.push_back("from a fit of exp(" + std::string(result.fit.coefficients == 3 ? "quadratic" : "linear") +
                    ") to the signed contrast of " + std::to_string(result.fit.degreesOfFreedom + result.fit.coefficients) +
                    " sensors about the crossing; chi^2 = " + threeDigits(result.fit.chiSquare) + " on " +
                    std::to_string(result.fit.degreesOfFreedom) + " degrees of freedom" +
                    (result.fit.widened ? " (the error is widened by sqrt(chi^2 / dof))" : ""));
  }
  lines.push_back("photons: " + std::to_string(result.photons) + " traced in " + std::to_string(result.rounds.size()) +
                  " rounds");
  lines.push_back("");
  // Header of the per-sensor table; each sensor then gets one row, with "yes" or "-" for whether
  // it entered the fit.
  lines.push_back("r[od]\tphotons\tL_target(r)\tL_back(r)\tC_back(r)\tfitted");
  for (const RangeSensor& s : result.sensors) {
    lines.push_back(numtext::formatS(s.r) + '\t' + std::to_string(s.photons) + '\t' + estimateText(s.lTarget) + '\t' +
                    estimateText(s.lBack) + '\t' + estimateText(s.cBack) + '\t' + (s.fitted ? "yes" : "-"));
  }
  return lines;
}

std::vector<std::string> rangeRowHeader() {
  std::vector<std::string> header = {"contrastThreshold[1]"};
  addColumns(header, "visibility_range", "od");
  addColumns(header, "visibility_range", "m");
  // These names must stay in the order rangeRow pushes its cells.
  for (const char* name : {"precision[1]", "precision_reached[1]", "stopped_by", "traced_photons", "rounds"})
    header.emplace_back(name);
  return header;
}

std::vector<std::string> rangeRow(const RangeResult& result) {
  std::vector<std::string> row = {number(result.threshold)};
  addEstimate(row, result.opticalDepth);
  addEstimate(row, result.metres);
  row.push_back(number(result.limits.precision));
  // An undetermined result writes NaN for the precision reached and "not determined" in place of
  // the stopping reason.
  row.push_back(number(result.determined ? result.precisionReached : std::nan("")));
  row.push_back(result.determined ? result.stoppedBy : "not determined");
  row.push_back(numtext::formatI(result.photons));
  row.push_back(numtext::formatI(static_cast<long long>(result.rounds.size())));
  return row;
}

std::vector<std::string> rangeSensorRowHeader() {
  std::vector<std::string> header = {"sensor", "r[od]", "r[m]", "photons"};
  addColumns(header, "L_target", "W/m^2/nm/sr");
  addColumns(header, "L_back", "W/m^2/nm/sr");
  addColumns(header, "C_back_signed", "1");
  addColumns(header, "C_back", "1");
  header.emplace_back("fitted[1]");
  return header;
}

// The index column counts from `first` rather than from 0.
std::vector<std::vector<std::string>> rangeSensorRows(const RangeResult& result, std::size_t first) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < result.sensors.size(); ++i) {
    const RangeSensor& s = result.sensors[i];
    std::vector<std::string> row = {numtext::formatI(static_cast<long long>(first + i)), number(s.r),
                                    number(s.r / result.control.c), numtext::formatI(s.photons)};
    addEstimate(row, s.lTarget);
    addEstimate(row, s.lBack);
    addEstimate(row, s.contrast);
    addEstimate(row, s.cBack);
    // "1.0" and "0.0" keep the fitted column numeric.
    row.push_back(s.fitted ? "1.0" : "0.0");
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::pair<std::string, std::string>> rangeTables(const RangeResult& result) {
  // The range run yields two files: one summary row, and one row per sensor.
  return {{"range.tsv", tableText(rangeRowHeader(), {rangeRow(result)})},
          {"range_sensors.tsv", tableText(rangeSensorRowHeader(), rangeSensorRows(result))}};
}

namespace {

// A C_back value of 0 gives an infinite or NaN ratio; the console lines show such sensors as
// "unresolved" instead.
double relativeError(const RangeSensor& s) { return s.cBack.error / s.cBack.value; }

}  // namespace

std::vector<std::string> contrastPrecisionLines(const RangeResult& result) {
  std::vector<std::string> lines;
  const std::string asked = percent(result.limits.precision) + " %";
  std::vector<std::string> unresolved;
  for (const RangeSensor& s : result.sensors)
    if (s.unresolved) unresolved.push_back(numtext::formatS(s.r));
  // No sensors means no round was traced, and the tables then write "photon limit" as the stopping
  // reason.
  if (result.sensors.empty()) {
    lines.push_back("C_back not measured: the photon limit is below the first round's photons");
  } else {
    std::string line = "C_back to a relative standard error of " + asked + ": ";
    // A NaN or infinite precisionReached is reported as "largest not known".
    const std::string reached = std::isfinite(result.precisionReached)
                                    ? "largest " + percent(result.precisionReached) + " %"
                                    : std::string("largest not known");
    if (result.stoppedBy == "precision") {
      // With unresolved sensors the target is claimed only for the other sensors.
      line += (unresolved.empty() ? "reached at every sensor (" : "reached at every other sensor (") + reached + ")";
    } else if (result.stoppedBy == "rounds") {
      line += "not reached (" + reached + "); the run ended after its last round";
    } else {
      line += "not reached (" + reached + "); the " + result.stoppedBy + " stopped the run first";
    }
    lines.push_back(line);
  }
  if (!unresolved.empty()) {
    std::string where;
    // Joins the unresolved distances with ", ", with no separator before the first.
    for (const std::string& r : unresolved) where += (where.empty() ? "" : ", ") + r;
    // The count sets both "sensor"/"sensors" and "it"/"they".
    lines.push_back("C_back cannot be told from 0 at " + std::to_string(unresolved.size()) + " sensor" +
                    (unresolved.size() == 1 ? "" : "s") + " (" + where +
                    " od): no number of photons gives it a relative error; " +
                    (unresolved.size() == 1 ? "it" : "they") + " got no more photons");
  }
  // A single round reads "round"; any other count reads "rounds".
  lines.push_back("photons: " + std::to_string(result.photons) + " traced in " + std::to_string(result.rounds.size()) +
                  (result.rounds.size() == 1 ? " round" : " rounds"));
  lines.push_back("");
  lines.push_back("r[od]\tphotons\tL_target(r)\tL_back(r)\tC_back(r)\trelative_error");
  for (const RangeSensor& s : result.sensors) {
    lines.push_back(numtext::formatS(s.r) + '\t' + std::to_string(s.photons) + '\t' + estimateText(s.lTarget) + '\t' +
                    estimateText(s.lBack) + '\t' + estimateText(s.cBack) + '\t' +
                    (s.unresolved ? std::string("unresolved") : percent(relativeError(s)) + " %"));
  }
  return lines;
}

std::vector<std::pair<std::string, std::string>> contrastPrecisionTables(const RangeResult& result) {
  const std::vector<std::string> header = {"C_back_precision[1]", "C_back_precision_reached[1]", "stopped_by",
                                           "traced_photons", "rounds"};
  // precisionReached is written as it is, so it can be NaN here.
  const std::vector<std::string> row = {number(result.limits.precision), number(result.precisionReached),
                                        result.sensors.empty() ? std::string("photon limit") : result.stoppedBy,
                                        numtext::formatI(result.photons),
                                        numtext::formatI(static_cast<long long>(result.rounds.size()))};
  std::vector<std::string> sensorHeader = {"sensor", "r[od]", "r[m]", "photons"};
  addColumns(sensorHeader, "L_target", "W/m^2/nm/sr");
  addColumns(sensorHeader, "L_back", "W/m^2/nm/sr");
  addColumns(sensorHeader, "C_back_signed", "1");
  addColumns(sensorHeader, "C_back", "1");
  // The sensor header repeats rangeSensorRowHeader's columns and adds the relative error and the
  // unresolved flag; its index column counts from 0.
  sensorHeader.emplace_back("C_back_relative_error[1]");
  sensorHeader.emplace_back("unresolved[1]");
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < result.sensors.size(); ++i) {
    const RangeSensor& s = result.sensors[i];
    std::vector<std::string> line = {numtext::formatI(static_cast<long long>(i)), number(s.r),
                                     number(s.r / result.control.c), numtext::formatI(s.photons)};
    addEstimate(line, s.lTarget);
    addEstimate(line, s.lBack);
    addEstimate(line, s.contrast);
    addEstimate(line, s.cBack);
    line.push_back(number(relativeError(s)));
    line.push_back(s.unresolved ? "1.0" : "0.0");
    rows.push_back(std::move(line));
  }
  return {{"contrast_precision.tsv", tableText(header, {row})}, {"contrast_sensors.tsv", tableText(sensorHeader, rows)}};
}

}  // namespace orvel
