/*
 * Finds the known name nearest a typed one by edit distance with letter case folded, and words it
 * as the tail of an error message. closestName measures each candidate, skipping those whose
 * length difference alone cannot beat the best so far, and keeps the first with the smallest
 * distance; didYouMean only wraps that result.
 */
#include "shared/ClosestName.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace {

char folded(char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); }

// Levenshtein distance with letter case ignored.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // One row of the dynamic-programming table is enough: diagonal holds the previous row's value at
  // j - 1 before row[j] is overwritten.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t substitution = diagonal + (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::string> closestName(std::string_view typed, const std::vector<std::string_view>& known) {
  if (typed.empty()) return std::nullopt;
  // Typed length 7 allows (7 + 2) / 3 = 3 edits; length 1 still allows 1. Starting bestDistance at
  // allowed + 1 rejects anything farther.
  const std::size_t allowed = std::max<std::size_t>(1, (typed.size() + 2) / 3);
  std::optional<std::string> best;
  std::size_t bestDistance = allowed + 1;
  for (const std::string_view name : known) {
    // The distance is at least the difference in length: a long stray text costs nothing.
    const std::size_t lengthDifference =
        typed.size() > name.size() ? typed.size() - name.size() : name.size() - typed.size();
    if (lengthDifference >= bestDistance) continue;
    const std::size_t distance = editDistance(typed, name);
    // Strictly smaller, so on a tie the name listed first in known wins.
    if (distance < bestDistance) {
      best = std::string(name);
      bestDistance = distance;
    }
  }
  return best;
}

std::string didYouMean(std::string_view typed, const std::vector<std::string_view>& known) {
  const auto name = closestName(typed, known);
  return name ? " (did you mean \"" + *name + "\"?)" : std::string();
}
