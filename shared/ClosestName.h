#pragma once
// The "did you mean" of a mistyped name: the known name closest to what was typed.
//
// A name that differs only in the case of its letters ("nphoton" for "Nphoton") is the
// closest of all; otherwise the known name with the fewest single-letter edits
// (insertions, deletions, substitutions; letter case ignored), provided that it is
// within about a third of the typed name's length, so that a wholly different word
// gets no suggestion.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The closest of `known` to `typed`, or nothing when none is near.
std::optional<std::string> closestName(std::string_view typed, const std::vector<std::string_view>& known);

// " (did you mean \"<name>\"?)" for the closest known name, or "" when none is near: the
// tail of an "unknown ..." message.
std::string didYouMean(std::string_view typed, const std::vector<std::string_view>& known);
