#pragma once
// The range of values a numeric setting may take.
//
// Each program keeps one table of these, one entry per numeric setting (its engine's
// SettingRanges.h), and every entry point (settings files, command options, dialogs)
// checks a value against it. A value is allowed when it is a finite number within the
// bounds (an open bound excludes itself) and, for an integer setting, whole.

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "shared/NumberText.h"

struct SettingRange {
  static constexpr double kNone = std::numeric_limits<double>::infinity();

  std::string_view name;  // the setting's name, as the settings record spells it
  double low = -kNone;    // lower bound; -kNone for none
  double high = kNone;    // upper bound; kNone for none
  bool lowOpen = false;   // the lower bound itself is excluded
  bool highOpen = false;  // the upper bound itself is excluded
  bool integer = false;   // a count or a choice: whole numbers, printed without a point

  bool contains(double value) const {
    if (!std::isfinite(value)) return false;
    if (integer && value != std::floor(value)) return false;
    const bool aboveLow = lowOpen ? value > low : value >= low;
    const bool belowHigh = highOpen ? value < high : value <= high;
    return aboveLow && belowHigh;
  }

  // The range in words: "in [0, 1]", "in (-1, 1)", "greater than 0", "at least 1".
  std::string text() const {
    const auto bound = [this](double v) {
      return integer ? numtext::formatI(static_cast<long long>(v)) : numtext::formatD(v);
    };
    const bool hasLow = low != -kNone;
    const bool hasHigh = high != kNone;
    if (hasLow && hasHigh) {
      return std::string("in ") + (lowOpen ? "(" : "[") + bound(low) + ", " + bound(high) + (highOpen ? ")" : "]");
    }
    if (hasLow) return (lowOpen ? "greater than " : "at least ") + bound(low);
    if (hasHigh) return (highOpen ? "less than " : "at most ") + bound(high);
    return "a finite number";
  }
};
