#pragma once
// The one check of a result's numbers before they are shown or written: a value that is
// not finite (a radiance, a contrast, E, K, beta) is never a silent number. Every result
// the programs flag (their lists of unreliable results, printed on standard error and
// kept in run.json) says so through this check:
//
//   nonFiniteResult("K", -inf)   "K = -Infinity is not a finite number"
//
// (NaN also stands in the result tables where an array, a pass or a channel was off; that
// is no result and is not flagged.)

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "shared/NumberText.h"

inline std::optional<std::string> nonFiniteResult(std::string_view name, double value) {
  if (std::isfinite(value)) return std::nullopt;
  return std::string(name) + " = " + numtext::formatD(value) + " is not a finite number";
}
