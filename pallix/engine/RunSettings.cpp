/*
 * Chooses the run mode from the control flags, and reads and checks a k typed as text. Flags are
 * tested in a fixed order, so the first one set wins. The k text is trimmed, then read as a number
 * that must fill the whole text and fall within kKRange.
 */
#include "pallix/engine/RunSettings.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace pallix {

RunMode chooseRunMode(const Control& control) {
  if (control.isRunForK) return RunMode::K;
  if (control.isRunForBetaCalibration) return RunMode::BetaCalibration;
  if (control.isBatchRun) return RunMode::Sweep;
  return RunMode::Single;
}

std::optional<double> parseK(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  // `std::from_chars` does not accept a leading '+', so one is dropped here and "+0.5" reads as
  // 0.5.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be read, so "0.5x" is refused.
  if (ec != std::errc{} || end != text.data() + text.size() || !kKRange.contains(value)) return std::nullopt;
  return value;
}

std::string badKMessage(std::string_view shown) {
  return "Diffuser reflection to sensor (k) must be a number " + kKRange.text() + ", not " +
         std::string(shown) + ".";
}

}  // namespace pallix
