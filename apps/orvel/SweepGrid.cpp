/*
 * Turns --vary texts into the points of a sweep, and gives each point its settings, column name
 * and seed. parseSweepAxis makes one axis of value texts from a comma list or a START:STOP:STEP
 * range. sweepPoints forms the product of the axes, with the last axis varying fastest.
 * sweepPointControl applies one point's values to a copy of the starting control. sweepPointSeed
 * derives each point's seed from the sweep's seed and the point's index. Values stay text until
 * applySetting parses them.
 */
#include "orvel/SweepGrid.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <cstdio>
#include <set>
#include <sstream>
#include <system_error>

#include "common/CommandLine.h"
#include "orvel/engine/BatchFile.h"
#include "orvel/engine/SettingCatalogue.h"
#include "shared/Random.h"

namespace orvelcli {
namespace {

// Only a whole, finite number is accepted: from_chars must consume every character, so "", "2x",
// "inf" and "nan" all give nullopt.
std::optional<double> number(const std::string& text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// %.12g hides the rounding noise of start + i*step: 0.1 + 2*0.1 prints as 0.3, not
// 0.30000000000000004.
std::string twelveDigits(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", value);
  return text;
}

}  // namespace

SweepAxis parseSweepAxis(const std::string& text) {
  const auto refuse = [&text](const std::string& why) {
    return cli::CommandFailure("--vary \"" + text + "\": " + why);
  };
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    throw refuse("expected KEY=LIST or KEY=START:STOP:STEP, such as w0=0.5,0.7,0.9 or targetDepth=2:10:2");
  SweepAxis axis{text.substr(0, equals), {}};
  const std::string values = text.substr(equals + 1);
  // Any colon makes the text a range. Otherwise it is a comma list taken as written, with values
  // not checked as numbers here.
  if (values.find(':') != std::string::npos) {
    std::vector<std::string> parts;
    std::stringstream in(values);
    for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
    if (parts.size() != 3) throw refuse("a range is START:STOP:STEP");
    const auto start = number(parts[0]), stop = number(parts[1]), step = number(parts[2]);
    if (!start || !stop || !step) throw refuse("START, STOP and STEP must be numbers");
    if (!(*step > 0.0)) throw refuse("STEP must be above 0");
    if (*stop < *start) throw refuse("STOP must not be below START");
    // The small relative and absolute slack keeps a STOP that lies on the grid from being lost to
    // rounding. For 2:10:2, (10-2)/2 = 4, plus 1 gives 5 values (2, 4, 6, 8, 10). A STOP off the
    // grid is not reached: 2:9:2 gives 2, 4, 6, 8.
    const double count = std::floor((*stop - *start) / *step * (1.0 + 1e-12) + 1e-9) + 1.0;
    if (count > static_cast<double>(kMaxSweepPoints)) throw refuse("more than " + std::to_string(kMaxSweepPoints) + " values");
    for (long long i = 0; i < static_cast<long long>(count); ++i)
      axis.values.push_back(twelveDigits(*start + static_cast<double>(i) * *step));
  } else {
    std::stringstream in(values);
    for (std::string value; std::getline(in, value, ',');) axis.values.push_back(value);
    // getline drops a trailing empty field, so a final comma adds it back as an empty value.
    // "a,,b" keeps its inner empty value. An empty list yields no values and is refused below.
    if (!values.empty() && values.back() == ',') axis.values.emplace_back();
  }
  if (axis.values.empty()) throw refuse("no value");
  return axis;
}

std::vector<std::vector<std::pair<std::string, std::string>>> sweepPoints(const std::vector<SweepAxis>& axes) {
  std::set<std::string> keys;
  double total = 1.0;
  for (const SweepAxis& axis : axes) {
    // A key varied twice is refused. The product is counted in double so a large grid cannot
    // overflow before the limit check.
    if (!keys.insert(axis.key).second) throw cli::CommandFailure("--vary: " + axis.key + " is varied twice");
    total *= static_cast<double>(axis.values.size());
  }
  if (total > static_cast<double>(kMaxSweepPoints))
    throw cli::CommandFailure("--vary: " + std::to_string(static_cast<long long>(total)) + " points, more than " +
                              std::to_string(kMaxSweepPoints));
  // The list starts with one empty point, so each axis multiplies it. w0=0.5,0.7 with
  // targetDepth=2:4:2 gives (0.5,2), (0.5,4), (0.7,2), (0.7,4).
  std::vector<std::vector<std::pair<std::string, std::string>>> points = {{}};
  for (const SweepAxis& axis : axes) {
    std::vector<std::vector<std::pair<std::string, std::string>>> next;
    for (const auto& point : points) {
      for (const std::string& value : axis.values) {
        next.push_back(point);
        next.back().emplace_back(axis.key, value);
      }
    }
    points = std::move(next);
  }
  return points;
}

std::vector<std::string> sweepVaryTexts(const std::vector<std::string>& given, const std::string& fromRun,
                                        const cli::JsonValue& recorded) {
  // Given --vary texts take precedence. Only without them does --from-run reuse the texts under
  // "vary" in the record, and a record without that key yields none.
  if (!given.empty() || fromRun.empty()) return given;
  std::vector<std::string> texts;
  if (const cli::JsonValue* vary = recorded.find("vary"))
    for (const cli::JsonValue& item : vary->items) texts.push_back(item.text);
  return texts;
}

std::string sweepColumnName(const std::string& key) {
  const auto* description = orvel::describeSetting(key);
  // A setting with no description, or with an empty unit, gets the unit "1", as in key[1].
  const std::string unit = description && !description->unit.empty() ? std::string(description->unit) : "1";
  return key + "[" + unit + "]";
}

orvel::Control sweepPointControl(orvel::Control control, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [key, value] : values) {
    try {
      // The first value that fails to apply stops the whole sweep with the --vary prefix.
      // SweepCommand builds every point's control before tracing, so this happens before any
      // photon is traced.
      orvel::applySetting(control, key, value);
    } catch (const orvel::SettingError& error) {
      throw cli::CommandFailure("--vary: " + std::string(error.what()));
    }
  }
  return control;
}

std::uint64_t sweepPointSeed(std::uint64_t seed, std::size_t index) {
  constexpr std::uint64_t kSweepStream = 0x5357454550ULL;  // "SWEEP"
  // The point's seed is drawn from a random stream keyed by the sweep seed and the point's index
  // in sweepPoints' order, so reordering the axes changes which seed each setting combination
  // gets.
  return Random::stream(seed, {kSweepStream, index}).nextBits();
}

}  // namespace orvelcli
