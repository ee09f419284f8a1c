#pragma once
// The camera's distances from the target (the setting imageDistances): optical depths
// along the line of sight, written as a list separated by commas ("1,2,4", blanks
// allowed around the numbers), each above 0, none twice (each distance's image is a file
// named after it), at most kMaxImageDistances of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/SettingRange.h"

namespace orvel {

inline constexpr int kMaxImageDistances = 32;

// The range of each distance [optical depth].
inline constexpr SettingRange kImageDistanceRange{"imageDistances", 0.0, SettingRange::kNone, true, false, false};

// The refusal of a list that is not one, names no distance, more than
// kMaxImageDistances, a distance outside its range or one distance twice ("1,1.0");
// nothing for a good list:
//   setting imageDistances: "1,x" must be optical depths each greater than 0.0, separated by commas
std::optional<std::string> imageDistancesRefusal(std::string_view text);

// The distances of a list imageDistancesRefusal accepts, in the order written. Raises
// std::invalid_argument with the refusal otherwise.
std::vector<double> parseImageDistances(std::string_view text);

}  // namespace orvel
