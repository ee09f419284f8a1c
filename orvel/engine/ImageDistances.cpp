/*
 * Parses the imageDistances list: distancesOf walks the comma-separated items once and either
 * returns the distances or fills in a refusal text; imageDistancesRefusal keeps only that text,
 * and parseImageDistances throws it.
 */
#include "orvel/engine/ImageDistances.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "shared/NumberText.h"

namespace orvel {

namespace {

// Strips spaces and tabs at both ends, and a carriage return at the end.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The distances, or the reason the list is refused.
std::vector<double> distancesOf(std::string_view text, std::string& refusal) {
  // A refusal returns an empty vector, so callers test the refusal text rather than the vector.
  const auto refuse = [&](const std::string& why) {
    refusal = "setting imageDistances: \"" + std::string(text) + "\" " + why;
    return std::vector<double>{};
  };
  const std::string rangeWords =
      "must be optical depths each " + kImageDistanceRange.text() + ", separated by commas";
  std::vector<double> distances;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    // For the last item comma is npos, so substr takes the rest of the text.
    const std::string_view item = trimmed(rest.substr(0, comma));
    double value = 0.0;
    // The whole item must parse: "1x" stops early, while an empty text, "1,,2" or a trailing comma
    // each give an empty item, and all of these are refused.
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (item.empty() || error != std::errc() || end != item.data() + item.size() ||
        !kImageDistanceRange.contains(value))
      return refuse(rangeWords);
    // Each distance's image is a file named after it: one written twice would be lost.
    if (std::find(distances.begin(), distances.end(), value) != distances.end())
      return refuse("names the distance " + numtext::formatD(value) + " twice");
    distances.push_back(value);
    // The distance is pushed before the count is checked, so the list is refused as soon as its
    // 33rd distance is read.
    if (static_cast<int>(distances.size()) > kMaxImageDistances)
      return refuse("names more than " + std::to_string(kMaxImageDistances) + " distances");
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return distances;
}

}  // namespace

std::optional<std::string> imageDistancesRefusal(std::string_view text) {
  std::string refusal;
  distancesOf(text, refusal);
  if (refusal.empty()) return std::nullopt;
  return refusal;
}

std::vector<double> parseImageDistances(std::string_view text) {
  std::string refusal;
  std::vector<double> distances = distancesOf(text, refusal);
  if (!refusal.empty()) throw std::invalid_argument(refusal);
  return distances;
}

}  // namespace orvel
