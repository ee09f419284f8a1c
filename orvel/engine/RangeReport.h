#pragma once
// What `orvel range` and OrvelWin's "Visibility range..." say about a range search
// (RangeSearch.h): the lines for people and the tidy tables of its result folder.
//
//   range.tsv          one row: the threshold, the range in od and m with standard
//                      errors, the relative standard error asked for and reached, what
//                      ended the search ("precision", "time limit", "photon limit",
//                      "rounds"), the photons traced in all and the rounds
//   range_sensors.tsv  one row per sensor pair placed, by distance: its photons (from
//                      each sensor, both passes), L_target, L_back, the signed contrast
//                      C = (L_t - L_b) / (L_t + L_b) and C_back = |C| with standard
//                      errors, and 1 for the sensors the range was fitted to
//
// Numbers in the tables are the shortest exact decimals, "NaN" where there is none.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "orvel/engine/RangeSearch.h"

namespace orvel {

// "visibility range (C_back = 0.01): 10.81 ± 0.05 od = 54.1 ± 0.3 m", or the reason it
// was not determined.
std::string rangeLine(const RangeResult& result);

// The range line, how precise it is and what ended the search, the photons, and a table
// of the sensors placed.
std::vector<std::string> rangeReportLines(const RangeResult& result);

// range.tsv's header and row (a sweep puts its point's settings in front).
std::vector<std::string> rangeRowHeader();
std::vector<std::string> rangeRow(const RangeResult& result);

// range_sensors.tsv's header and rows, the sensors numbered from `first`.
std::vector<std::string> rangeSensorRowHeader();
std::vector<std::vector<std::string>> rangeSensorRows(const RangeResult& result, std::size_t first = 0);

// What `orvel run --precision` says of contrastsToPrecision's result: whether every
// sensor reached the precision (or what stopped it first), the sensors whose C_back
// cannot be told from 0, the photons, and a table of the sensors with their photons and
// relative errors.
std::vector<std::string> contrastPrecisionLines(const RangeResult& result);

// Its folder's tables: contrast_precision.tsv (one row: the relative standard error of
// C_back asked and the largest reached, what ended the rounds, the photons, the rounds)
// and contrast_sensors.tsv (per sensor: photons, L_target, L_back, C_back_signed and
// C_back with standard errors, C_back's relative standard error, 1 when unresolved).
std::vector<std::pair<std::string, std::string>> contrastPrecisionTables(const RangeResult& result);

// The folder's tables: (file name, text), every line ended by '\n'.
std::vector<std::pair<std::string, std::string>> rangeTables(const RangeResult& result);

}  // namespace orvel
