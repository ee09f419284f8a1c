/*
 * Maps settings names to members of Control through one static table, and parses, prints and types
 * each value by the member's C++ type. applySetting finds the entry by name and dispatches on the
 * member pointer with std::visit. It rejects malformed text, multi-line file names and
 * out-of-range numbers with cli::CommandFailure. applySettingsText reads a text of "name:" lines,
 * each followed by a value line, and refuses repeats; applySettingsFile and applySetOptions feed
 * it or applySetting from a file or from KEY=VALUE options. The lookups, settingsText and
 * settingNames all walk the same table in its order, so settingsText writes the form
 * applySettingsText reads back.
 */
#include "pallix/SettingsInput.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "common/CommandLine.h"
#include "pallix/engine/SettingRanges.h"
#include "shared/ClosestName.h"
#include "shared/NumberText.h"
#include "shared/TextFile.h"

namespace pallixcli {
namespace {

using pallix::Control;

using Field = std::variant<bool Control::*, std::int64_t Control::*, int Control::*, double Control::*,
                           std::string Control::*>;

// A settings field by name; its range, if it is a number, is the one of
// pallix/engine/SettingRanges.h.
struct Setting {
  // Matched exactly and case-sensitively against the names given in files and in --set.
  const char* name;
  // The member pointer; its type alone decides how a value is parsed, printed and typed.
  Field field;
};

// #name turns the argument into text: PALLIX_SETTING(g) gives {"g", &Control::g}.
#define PALLIX_SETTING(name) Setting{#name, &Control::name}
// PALLIX_SLIDER(AfovLED) gives {"AfovLEDSliderValue", &Control::AfovLEDSliderValue}.
#define PALLIX_SLIDER(name) Setting{#name "SliderValue", &Control::name##SliderValue}

// Built once, on the first call, as a function-local static; its order is the order of
// settingNames and of settingsText.
const std::vector<Setting>& settings() {
  static const std::vector<Setting> table = {
      PALLIX_SETTING(isRunForK),
      PALLIX_SETTING(isRunForBetaCalibration),
      PALLIX_SETTING(isBatchRun),
      PALLIX_SETTING(Nphoton),
      PALLIX_SETTING(minWeight),
      PALLIX_SETTING(nMaxScat),
      PALLIX_SETTING(isCutoffRoulette),
      PALLIX_SETTING(c),
      PALLIX_SETTING(w0),
      PALLIX_SETTING(nWater),
      PALLIX_SETTING(pfType),
      PALLIX_SETTING(userFile),
      PALLIX_SETTING(bbRatio),
      PALLIX_SETTING(g),
      PALLIX_SETTING(g1),
      PALLIX_SETTING(g2),
      PALLIX_SETTING(g12Weight),
      PALLIX_SETTING(JungeCoeff),
      PALLIX_SETTING(forwardAngle),
      PALLIX_SETTING(realIndex),
      PALLIX_SETTING(pallixRadius),
      PALLIX_SETTING(aHeight),
      PALLIX_SETTING(diffuserAlbedo),
      PALLIX_SETTING(bottomPlateAlbedo),
      PALLIX_SETTING(sourceType),
      PALLIX_SETTING(detectorType),
      PALLIX_SETTING(estimatorType),
      PALLIX_SETTING(startDiffuser),
      PALLIX_SETTING(endDiffuser),
      PALLIX_SETTING(intervalDiffuser),
      PALLIX_SETTING(betaRepetition),
      PALLIX_SETTING(startw0),
      PALLIX_SETTING(endw0),
      PALLIX_SETTING(intervalw0),
      PALLIX_SLIDER(AthetaLED),
      PALLIX_SLIDER(AthetaSensor),
      PALLIX_SLIDER(BthetaLED),
      PALLIX_SLIDER(BthetaSensor),
      PALLIX_SLIDER(AcenterLED),
      PALLIX_SLIDER(AcenterSensor),
      PALLIX_SLIDER(BcenterLED),
      PALLIX_SLIDER(BcenterSensor),
      PALLIX_SLIDER(AdiameterLED),
      PALLIX_SLIDER(AdiameterSensor),
      PALLIX_SLIDER(BdiameterLED),
      PALLIX_SLIDER(BdiameterSensor),
      PALLIX_SLIDER(AfovLED),
      PALLIX_SLIDER(AfovSensor),
      PALLIX_SLIDER(BfovLED),
      PALLIX_SLIDER(BfovSensor),
  };
  return table;
}

#undef PALLIX_SETTING
#undef PALLIX_SLIDER

// Strips spaces, tabs and carriage returns at both ends but not newlines: "  5\r" becomes "5", and
// an all-blank text becomes empty.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A count in digits or in exponent form ("1e6") when its value is whole.
template <class T>
std::optional<T> parseCount(std::string_view text) {
  // Besides needing a whole value, the number must fit T: "3e9" is refused for an int field
  // because it exceeds 2147483647.
  const numtext::WholeNumber number = numtext::parseWholeNumber(text);
  if (number.status != numtext::WholeNumber::kWhole || number.value < std::numeric_limits<T>::min() ||
      number.value > std::numeric_limits<T>::max())
    return std::nullopt;
  return static_cast<T>(number.value);
}

// std::from_chars takes no leading '+', so one is removed first. The whole text must be consumed
// ("1.5x" is refused), a lone "+" leaves an empty text and is refused, and for floating types the
// infinities and NaN that from_chars accepts are refused too.
template <class T>
std::optional<T> parseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// Always throws, so a caller can carry on after it as if the value had parsed.
[[noreturn]] void badValue(const std::string& name, std::string_view value, const char* expected) {
  throw cli::CommandFailure("setting " + name + ": \"" + std::string(value) + "\" is not " + expected);
}

// The number, refused when it lies outside the setting's range.
template <class T>
T inRange(const std::string& name, T value) {
  // The range check takes a double, so every integer setting is checked through its conversion to
  // double.
  if (auto refusal = pallix::checkSettingRange(name, static_cast<double>(value))) throw cli::CommandFailure(*refusal);
  return value;
}

}  // namespace

// The value is trimmed before parsing, but the line check below inspects the raw text, so a
// carriage return anywhere in a --set value refuses a text setting. An unknown name throws with a
// suggested close name.
void applySetting(Control& control, const std::string& name, const std::string& rawValue) {
  const std::string_view value = trim(rawValue);
  for (const Setting& s : settings()) {
    if (name != s.name) continue;
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(control.*member)>;
          if constexpr (std::is_same_v<T, bool>) {
            // Only the exact lowercase words are accepted; "True" or "1" is refused.
            if (value == "true") control.*member = true;
            else if (value == "false") control.*member = false;
            else badValue(name, value, "true or false");
          } else if constexpr (std::is_same_v<T, std::string>) {
            // One line of a settings file, as a file name is.
            if (rawValue.find_first_of("\r\n") != std::string::npos || value.size() > kMaxTextLineLength)
              throw cli::CommandFailure("setting " + name + ": a file name must be one line of at most " +
                                        std::to_string(kMaxTextLineLength) + " characters");
            // The trimmed text is stored, so surrounding blanks never reach the file name.
            control.*member = std::string(value);
          } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>) {
            // Both integer widths go through parseCount, so a count such as Nphoton may be written
            // "1e6".
            const auto v = parseCount<T>(value);
            if (!v) badValue(name, value, "an integer");
            control.*member = inRange(name, *v);
          } else {
            // Every remaining member type is double.
            const auto v = parseNumber<double>(value);
            if (!v) badValue(name, value, "a number");
            control.*member = inRange(name, *v);
          }
        },
        s.field);
    // Stops at the first entry whose name matches.
    return;
  }
  throw cli::CommandFailure(unknownSettingMessage(name));
}

// The suggestion is drawn from every name in the table.
std::string unknownSettingMessage(std::string_view name) {
  std::vector<std::string_view> names;
  for (const Setting& s : settings()) names.emplace_back(s.name);
  return "unknown setting \"" + std::string(name) + "\"" + didYouMean(name, names);
}

// Returns nullopt for a name not in the table; a double is printed with formatD, an integer with
// formatI.
std::optional<std::string> settingText(const Control& control, std::string_view name) {
  for (const Setting& s : settings()) {
    if (name != s.name) continue;
    return std::visit(
        [&](auto member) -> std::string {
          using T = std::remove_cvref_t<decltype(control.*member)>;
          if constexpr (std::is_same_v<T, bool>) return numtext::formatB(control.*member);
          else if constexpr (std::is_same_v<T, std::string>) return control.*member;
          else if constexpr (std::is_same_v<T, double>) return numtext::formatD(control.*member);
          else return numtext::formatI(control.*member);
        },
        s.field);
  }
  return std::nullopt;
}

std::string_view settingType(std::string_view name) {
  for (const Setting& s : settings()) {
    if (name != s.name) continue;
    return std::visit(
        [&](auto member) -> std::string_view {
          using T = std::remove_cvref_t<decltype(Control{}.*member)>;
          if constexpr (std::is_same_v<T, bool>) return "boolean";
          else if constexpr (std::is_same_v<T, std::string>) return "text";
          else if constexpr (std::is_same_v<T, double>) return "number";
          else return "integer";
        },
        s.field);
  }
  // An unknown name yields an empty view.
  return {};
}

// Writes each setting as two lines, "name:" and then its value, in table order, which is the
// format applySettingsText reads.
std::string settingsText(const Control& control) {
  std::string text;
  for (const Setting& s : settings()) {
    text += s.name;
    text += ":\n";
    text += *settingText(control, s.name);
    text += '\n';
  }
  return text;
}

void applySettingsText(Control& control, std::string_view text, const std::string& sourceName) {
  // The length limit is checked over the whole text before any line is parsed.
  if (const auto overlong = firstOverlongLine(text))
    throw cli::CommandFailure(sourceName + " line " + std::to_string(*overlong) + ": the line is longer than " +
                              std::to_string(kMaxTextLineLength) + " characters");
  std::vector<std::string_view> lines;
  // Splits on '\n': "a:\n1\n" gives the lines "a:" and "1"; a final line without a newline is
  // kept, and a trailing newline adds no empty line.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }

  std::map<std::string, std::size_t> seenOnLine;
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string_view key = trim(lines[i]);
    // Only name lines may be blank or comments; the line after a name is always taken as its
    // value, even when it is blank or starts with '#'.
    if (key.empty() || key.front() == '#') {  // a blank or a comment line
      ++i;
      continue;
    }
    const std::string where = sourceName + " line " + std::to_string(i + 1);
    if (key.back() != ':') throw cli::CommandFailure(where + ": expected a setting name followed by ':'");
    // A name on the last line has no value line to read.
    if (i + 1 >= lines.size()) throw cli::CommandFailure(where + ": no value after " + std::string(key));
    const std::string name(trim(key.substr(0, key.size() - 1)));
    // A repeated name is refused, with the 1-based line of its first use.
    if (const auto seen = seenOnLine.find(name); seen != seenOnLine.end())
      throw cli::CommandFailure(where + ": setting " + name + " is given again (first on line " +
                                std::to_string(seen->second) + ")");
    try {
      std::string_view value = lines[i + 1];
      // Drops the carriage return of a CRLF line so that applySetting's one-line check accepts a
      // text value.
      if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
      applySetting(control, name, std::string(value));
    } catch (const cli::CommandFailure& e) {
      // Adds the file and line to the message of the setting's own failure.
      throw cli::CommandFailure(where + ": " + e.what());
    }
    seenOnLine.emplace(name, i + 1);
    // Moves past the name line and its value line.
    i += 2;
  }
  // A text holding only blanks and comments is refused.
  if (seenOnLine.empty()) throw cli::CommandFailure(sourceName + ": no settings found");
}

void applySettingsFile(Control& control, const std::filesystem::path& file) {
  std::string text;
  try {
    text = readTextFile(file);
  } catch (const FileReadError& e) {
    // Only a file over the size limit gets a reason in the message; other read failures report
    // just the path.
    throw cli::CommandFailure("cannot read settings file " + file.string() +
                              (e.kind() == FileReadError::Kind::TooLarge
                                   ? ": it is larger than " + std::to_string(kMaxTextFileBytes) + " bytes"
                                   : std::string()));
  }
  applySettingsText(control, text, file.string());
}

void applySetOptions(Control& control, const std::vector<std::string>& assignments) {
  for (const std::string& a : assignments) {
    // Splits at the first '=', so the value may itself hold '='. "g = 0.9" gives the key "g" and
    // the value " 0.9", which applySetting trims.
    const auto eq = a.find('=');
    if (eq == std::string::npos) throw cli::CommandFailure("--set " + a + ": expected KEY=VALUE");
    applySetting(control, std::string(trim(std::string_view(a).substr(0, eq))), a.substr(eq + 1));
  }
}

// Names come in table order, the order in which run records and the settings listing show them.
std::vector<std::string> settingNames() {
  std::vector<std::string> names;
  for (const Setting& s : settings()) names.emplace_back(s.name);
  return names;
}

}  // namespace pallixcli
