/*
 * Builds the limits that `orvel range` and `orvel run --precision` trace under, and checks them.
 * Each value is taken from the command line first, then from the number recorded under "options"
 * in --from-run's record, then from a default. recordedNumberOption hands back the recorded text,
 * and precisionLimits parses it and raises cli::CommandFailure for a value out of range.
 */
#include "orvel/PrecisionOptions.h"

#include <cmath>

#include "common/CommandLine.h"
#include "shared/NumberText.h"

namespace orvelcli {

std::optional<std::string> recordedNumberOption(const StartingSettings& start, const char* name) {
  const cli::JsonValue* options = start.recorded.find("options");
  const cli::JsonValue* value = options != nullptr ? options->find(name) : nullptr;
  // Yields nothing when the record has no "options", has no such key, or holds a non-number under
  // it. The text is returned unparsed so maxPhotons can go through the whole-number parser.
  if (value == nullptr || value->kind != cli::JsonValue::Kind::Number) return std::nullopt;
  return value->text;
}

orvel::RangeLimits precisionLimits(std::optional<double> precision, std::optional<double> timeLimit,
                                   std::optional<std::string> maxPhotons, const StartingSettings& start,
                                   double fallbackPrecision) {
  const auto number = [&start](const std::optional<double>& given, const char* name, double fallback) {
    if (given) return *given;
    if (const auto text = recordedNumberOption(start, name)) return std::stod(*text);
    return fallback;
  };
  orvel::RangeLimits limits;
  limits.precision = number(precision, "precision", fallbackPrecision);
  limits.timeLimit = number(timeLimit, "timeLimit", 0.0);
  // The test is written negated so that NaN fails both comparisons and is refused; 0.0005 or 0.6
  // is refused too.
  if (!(limits.precision >= kFinestPrecision && limits.precision <= kCoarsestPrecision))
    throw cli::CommandFailure("--precision: the relative standard error wanted must lie between " +
                              numtext::formatD(kFinestPrecision) + " and " + numtext::formatD(kCoarsestPrecision) +
                              ", such as 0.01");
  // NaN fails `>= 0.0`, and isfinite refuses infinity.
  if (!(limits.timeLimit >= 0.0) || !std::isfinite(limits.timeLimit))
    throw cli::CommandFailure("--time-limit: seconds, 0 or more (0: none)");
  // A --max-photons given on the command line wins over the recorded one.
  if (!maxPhotons) maxPhotons = recordedNumberOption(start, "maxPhotons");
  if (maxPhotons) {
    const numtext::WholeNumber whole = numtext::parseWholeNumber(*maxPhotons);
    if (whole.status != numtext::WholeNumber::kWhole || whole.value < 0)
      throw cli::CommandFailure("--max-photons \"" + *maxPhotons + "\": a whole number of photons, 0 or more (0: none)");
    // When no photon limit is given or recorded, limits.maxPhotons keeps its RangeLimits default.
    limits.maxPhotons = whole.value;
  }
  return limits;
}

}  // namespace orvelcli
