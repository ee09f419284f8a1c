/*
 * Reads and writes the batch-run settings through one table that pairs each setting name with a
 * pointer to its Control member, held in a variant over int, double, bool and string. Writing
 * walks the table in file order and prints each member by visiting that variant. Reading splits
 * the text into lines, takes each key line with the line after it as its value, and hands the pair
 * to applySetting. applySetting picks the parser from the member's type and assigns only once
 * parsing and range checks pass. Name lookups are linear and case-sensitive. Every refusal is a
 * SettingError, which parseBatchText prefixes with the source name and line number.
 */
#include "orvel/engine/BatchFile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <system_error>
#include <type_traits>
#include <variant>

#include "orvel/engine/ImageDistances.h"
#include "orvel/engine/SettingRanges.h"
#include "shared/ClosestName.h"
#include "shared/NumberText.h"
#include "shared/TextFile.h"

namespace orvel {
namespace {

using Member = std::variant<int Control::*, double Control::*, bool Control::*, std::string Control::*>;

// One setting of the batch file: its name and where it lives in Control. Its range, if
// it is a number, is the one of SettingRanges.h.
struct Entry {
  std::string_view name;
  // The alternative held here decides which parse function applySetting uses and how formatValue
  // prints the value.
  Member member;
  // Written only when it differs from its initial value: the estimator switches and the
  // visibility threshold, so that a file of initial settings keeps its 51 entries.
  bool onlyWhenChanged = false;
};

// The batch file's settings in file order.
const std::vector<Entry>& entries() {
  // Built once, on the first call. The first 51 entries run from Nphoton to realIndex and include
  // userPFfile, which batchFileText writes under its own rule. The last 11 carry onlyWhenChanged.
  static const std::vector<Entry> table = {
      {"Nphoton", &Control::Nphoton},
      {"minWeight", &Control::minWeight},
      {"maxScatEvents", &Control::maxScatEvents},
      {"isTargetPresent", &Control::isTargetPresent},
      {"isTargetViewingRadianceSensor", &Control::isTargetViewingRadianceSensor},
      {"isOppositeTargetViewingRadianceSensor", &Control::isOppositeTargetViewingRadianceSensor},
      {"isBackGroundRadianceSensor", &Control::isBackGroundRadianceSensor},
      {"isTargetViewingIrradianceSensor", &Control::isTargetViewingIrradianceSensor},
      {"isOppositeTargetViewingIrradianceSensor", &Control::isOppositeTargetViewingIrradianceSensor},
      {"isReferenceTargetPresent", &Control::isReferenceTargetPresent},
      {"targetRadius", &Control::targetRadius},
      {"targetDepth", &Control::targetDepth},
      {"targetAlbedo", &Control::targetAlbedo},
      {"referenceAlbedo", &Control::referenceAlbedo},
      {"sensorAzimuthAngle", &Control::sensorAzimuthAngle},
      {"sensorZenithAngle", &Control::sensorZenithAngle},
      {"sensorFOV", &Control::sensorFOV},
      {"radSensorRadius", &Control::radSensorRadius},
      {"irradianceDiameter", &Control::irradianceDiameter},
      {"radSensorSpacing", &Control::radSensorSpacing},
      {"sensorArrayDistance", &Control::sensorArrayDistance},
      {"NSensor", &Control::NSensor},
      {"LT0distance", &Control::LT0distance},
      {"isBottomInfinite", &Control::isBottomInfinite},
      {"bottomDepth", &Control::bottomDepth},
      {"bottomAlbedo", &Control::bottomAlbedo},
      {"inRadType", &Control::inRadType},
      {"isDiffuseMode", &Control::isDiffuseMode},
      {"isCollimatedMode", &Control::isCollimatedMode},
      {"solarZenithAngle", &Control::solarZenithAngle},
      {"collimationTolerance", &Control::collimationTolerance},
      {"cloudCover", &Control::cloudCover},
      {"wavelength", &Control::wavelength},
      {"cardioidalCoeff", &Control::cardioidalCoeff},
      {"cardioidalTotalEd", &Control::cardioidalTotalEd},
      {"cardioidalSkyEdToTotalEd", &Control::cardioidalSkyEdToTotalEd},
      {"c", &Control::c},
      {"w0", &Control::w0},
      {"isWaterIncluded", &Control::isWaterIncluded},
      {"bWater", &Control::bWater},
      {"aWater", &Control::aWater},
      {"pfType", &Control::pfType},
      {"userPFfile", &Control::userPFfile},
      {"isPFtruncated", &Control::isPFtruncated},
      {"initialForwardScat", &Control::initialForwardScat},
      {"g", &Control::g},
      {"g1", &Control::g1},
      {"g2", &Control::g2},
      {"g12Weight", &Control::g12Weight},
      {"JungeCoeff", &Control::JungeCoeff},
      {"realIndex", &Control::realIndex},
      {"isCorrelatedSampling", &Control::isCorrelatedSampling, true},
      {"isSunConeAveraged", &Control::isSunConeAveraged, true},
      {"targetSplitCount", &Control::targetSplitCount, true},
      {"sunwardSamplingShare", &Control::sunwardSamplingShare, true},
      {"targetSunwardShare", &Control::targetSunwardShare, true},
      {"isCutoffRoulette", &Control::isCutoffRoulette, true},
      {"contrastThreshold", &Control::contrastThreshold, true},
      {"imageDistances", &Control::imageDistances, true},
      {"imagePixels", &Control::imagePixels, true},
      {"imageFieldOfView", &Control::imageFieldOfView, true},
      {"imagePhotons", &Control::imagePhotons, true},
  };
  return table;
}

// Matches the exact, case-sensitive name and returns the first match. The pointer refers into the
// static table, so it stays valid for the whole program.
const Entry* findEntry(std::string_view name) {
  for (const Entry& entry : entries()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Compared by name in batchFileText to apply the userPFfile writing rule.
constexpr std::string_view kUserPFfile = "userPFfile";
// The pfType value for which userPFfile is always written.
constexpr int kImportedPfType = 6;  // "Import  from  PF  file"

// Strips only space, tab, CR and LF from both ends, so " 20000\r" becomes "20000". Other
// whitespace stays and makes a number fail to parse.
std::string_view trimmed(std::string_view text) {
  const auto isBlank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// `text` in quotes, its line breaks shown as \n and \r so that a message stays one line.
std::string inQuotes(std::string_view text) {
  // Quote characters inside `text` are not escaped. For example, a, a line break and b give "a\nb"
  // with a literal backslash.
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '\n') quoted += "\\n";
    else if (ch == '\r') quoted += "\\r";
    else quoted += ch;
  }
  return quoted + "\"";
}

// Marked noreturn, so parseBool needs no return after its call. A message reads: setting Nphoton:
// "abc" is not an integer.
[[noreturn]] void refuse(std::string_view name, std::string_view value, std::string_view why) {
  throw SettingError("setting " + std::string(name) + ": " + inQuotes(value) + " " + std::string(why));
}

void checkRange(const Entry& entry, std::string_view value, double number) {
  // The trimmed text goes along so that the range message can quote the value as typed.
  if (auto refusal = checkSettingRange(entry.name, number, trimmed(value))) throw SettingError(*refusal);
}

int parseInt(const Entry& entry, std::string_view value) {
  // Digits, or a whole number in exponent form ("1e6"), as a count is often typed.
  const numtext::WholeNumber number = numtext::parseWholeNumber(trimmed(value));
  // Checks run in order: not whole, then outside int, then the setting's own range. A value
  // refused earlier never reaches checkSettingRange.
  if (number.status == numtext::WholeNumber::kNotWhole) refuse(entry.name, value, "is not an integer");
  // Both overflow directions share one message. "3e9" exceeds 2147483647 and is refused as "too
  // large an integer", and so is a value below the int minimum.
  if (number.status == numtext::WholeNumber::kTooLarge || number.value < std::numeric_limits<int>::min() ||
      number.value > std::numeric_limits<int>::max()) {
    refuse(entry.name, value, "is too large an integer");
  }
  checkRange(entry, value, static_cast<double>(number.value));
  return static_cast<int>(number.value);
}

double parseDouble(const Entry& entry, std::string_view value) {
  const std::string_view text = trimmed(value);
  double number = 0.0;
  // from_chars with general accepts fixed and exponent forms but no leading '+', so "+1" is
  // refused as not a number.
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::general);
  // Trailing characters also land here: "1.5x" stops parsing at the x, so `end` falls short of the
  // text's end.
  if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size()) {
    refuse(entry.name, value, "is not a number");
  }
  // "1e999" gives result_out_of_range. "inf" and "nan" parse without error but are refused here
  // because they are not finite.
  if (error == std::errc::result_out_of_range || !std::isfinite(number)) {
    refuse(entry.name, value, "is not a finite number");
  }
  checkRange(entry, value, number);
  return number;
}

bool parseBool(const Entry& entry, std::string_view value) {
  const std::string_view text = trimmed(value);
  // Only lowercase, after trimming: "True", "1" and "yes" are all refused.
  if (text == "true") return true;
  if (text == "false") return false;
  refuse(entry.name, value, "is neither true nor false");
}

std::string parseText(const Entry& entry, std::string_view value) {
  // The value is one line of the batch file: a name with a line break in it would
  // split the file's key/value pairs.
  if (value.find_first_of("\r\n") != std::string_view::npos) refuse(entry.name, value, "must be one line");
  if (value.size() > kMaxTextLineLength) {
    // Only the first 40 characters are quoted, so the message stays short for a very long value.
    refuse(entry.name, value.substr(0, 40), "... is longer than " + std::to_string(kMaxTextLineLength) + " characters");
  }
  if (entry.name == "imageDistances") {
    // Only imageDistances has a syntax of its own. Every other text value passes with just the
    // line and length checks.
    if (auto refusal = imageDistancesRefusal(value)) throw SettingError(*refusal);
  }
  return std::string(value);
}

std::string formatValue(const Control& control, const Member& member) {
  // Used both to write the file and to compare a member with its initial value. The string
  // alternative is returned unchanged.
  return std::visit(
      [&control](auto pointer) -> std::string {
        const auto& value = control.*pointer;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, int>) {
          return numtext::formatI(value);
        } else if constexpr (std::is_same_v<Value, double>) {
          return numtext::formatD(value);
        } else if constexpr (std::is_same_v<Value, bool>) {
          return numtext::formatB(value);
        } else {
          return value;
        }
      },
      member);
}

}  // namespace

std::string unknownSettingMessage(std::string_view key) {
  // didYouMean appends the suggestion drawn from every batch-file name, or nothing when none is
  // close.
  return "unknown setting " + inQuotes(key) + didYouMean(key, batchSettingNames());
}

std::optional<std::string> settingText(const Control& control, std::string_view key) {
  const Entry* entry = findEntry(key);
  if (entry == nullptr) return std::nullopt;
  return formatValue(control, entry->member);
}

std::string_view settingType(std::string_view key) {
  const Entry* entry = findEntry(key);
  if (entry == nullptr) return {};
  // `Control{}` appears only inside decltype, so no Control is built. The trailing "text" return
  // is reached only for the string alternative.
  return std::visit(
      [](auto pointer) -> std::string_view {
        using Value = std::decay_t<decltype(Control{}.*pointer)>;
        if constexpr (std::is_same_v<Value, int>) return "integer";
        if constexpr (std::is_same_v<Value, double>) return "number";
        if constexpr (std::is_same_v<Value, bool>) return "boolean";
        return "text";
      },
      entry->member);
}

const std::vector<std::string_view>& batchSettingNames() {
  // The views point at the string literals in the static table, so they remain valid after this
  // returns.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const Entry& entry : entries()) list.push_back(entry.name);
    return list;
  }();
  return names;
}

std::string batchFileText(const Control& control, BatchFileForm form) {
  const bool complete = form == BatchFileForm::kComplete;
  std::string text;
  for (const Entry& entry : entries()) {
    // userPFfile is written when pfType is the imported type, even if the name is empty, or in the
    // complete form when the name is non-empty. With pfType 1 and "x.txt", the batch form skips it
    // and the complete form writes it.
    if (entry.name == kUserPFfile && control.pfType != kImportedPfType && !(complete && !control.userPFfile.empty()))
      continue;
    // Values are compared as printed text against a default-built Control. A double differing from
    // the default only beyond what formatD prints counts as unchanged.
    if (entry.onlyWhenChanged && !complete &&
        formatValue(control, entry.member) == formatValue(Control{}, entry.member))
      continue;
    text += entry.name;
    text += ":\n";
    text += formatValue(control, entry.member);
    text += '\n';
  }
  return text;
}

void saveBatchRun(const std::filesystem::path& fileName, const Control& control) {
  // Always the kBatch form, through the default argument. The complete form is only reachable
  // through batchFileText.
  writeTextFileAtomically(fileName, batchFileText(control));
}

void applySetting(Control& control, std::string_view key, std::string_view value) {
  const Entry* entry = findEntry(key);
  if (entry == nullptr) throw SettingError(unknownSettingMessage(key));
  // Parse fully before assigning, so a refused value leaves the record untouched.
  std::visit(
      [&](auto pointer) {
        using Value = std::decay_t<decltype(control.*pointer)>;
        if constexpr (std::is_same_v<Value, int>) control.*pointer = parseInt(*entry, value);
        if constexpr (std::is_same_v<Value, double>) control.*pointer = parseDouble(*entry, value);
        if constexpr (std::is_same_v<Value, bool>) control.*pointer = parseBool(*entry, value);
        if constexpr (std::is_same_v<Value, std::string>) control.*pointer = parseText(*entry, value);
      },
      entry->member);
}

Control parseBatchText(std::string_view text, const Control& base, std::string_view sourceName) {
  // Works on a copy, so `base` is untouched, and a failure part-way returns nothing partly
  // applied.
  Control control = base;
  const auto fail = [&sourceName](std::size_t lineNumber, const std::string& why) -> SettingError {
    return SettingError(std::string(sourceName) + " line " + std::to_string(lineNumber) + ": " + why);
  };

  // Checked on the whole text before splitting, so the first overlong line is named even if an
  // earlier line would also fail.
  if (const auto overlong = firstOverlongLine(text)) {
    throw fail(*overlong, "the line is longer than " + std::to_string(kMaxTextLineLength) + " characters");
  }
  // Split into lines, dropping the '\r' of a CR LF line end.
  std::vector<std::string_view> lines;
  // "a:\n1\n" yields the lines "a:" and "1": once the final '\n' is consumed the text is empty and
  // the loop stops, so no empty last line is added. A text without a final newline keeps its last
  // line through the break.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }

  // The keys are views into `text` and live only during this call. The stored number is the line
  // shown in the "given again" message.
  std::map<std::string_view, std::size_t> seenOnLine;
  bool anySetting = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view keyLine = trimmed(lines[i]);
    const std::size_t keyNumber = i + 1;
    // Blank and '#' lines are skipped only where a key is expected. The line after a key is always
    // its value, even if it is empty or starts with '#'.
    if (keyLine.empty() || keyLine.front() == '#') continue;  // a blank or a comment line
    // "Nphoton: 20000" on one line fails here, because the line does not end with a colon.
    if (keyLine.back() != ':') {
      throw fail(keyNumber, "expected a setting name followed by a colon, such as \"Nphoton:\", found " +
                                inQuotes(keyLine));
    }
    // Spaces before the colon are dropped, so "Nphoton :" names Nphoton.
    const std::string_view key = trimmed(keyLine.substr(0, keyLine.size() - 1));
    if (findEntry(key) == nullptr) throw fail(keyNumber, unknownSettingMessage(key));
    if (const auto seen = seenOnLine.find(key); seen != seenOnLine.end()) {
      throw fail(keyNumber, "setting " + std::string(key) + " is given again (first on line " +
                                std::to_string(seen->second) + ")");
    }
    seenOnLine.emplace(key, keyNumber);
    // A key on the last line has no value line.
    if (i + 1 >= lines.size()) throw fail(keyNumber, "setting " + std::string(key) + " has no value line");
    ++i;
    anySetting = true;
    try {
      applySetting(control, key, lines[i]);
    } catch (const SettingError& error) {
      throw fail(i + 1, error.what());
    }
  }
  // Reached for an empty text or one holding only blank and comment lines.
  if (!anySetting) throw SettingError(std::string(sourceName) + ": no settings found");
  return control;
}

Control readBatchFile(const std::filesystem::path& path, const Control& base) {
  std::string contents;
  try {
    contents = readTextFile(path);
  } catch (const FileReadError& error) {
    // Only the TooLarge kind adds a reason. Any other read failure gives just "cannot read batch
    // file" and the quoted path.
    throw SettingError("cannot read batch file " + inQuotes(path.string()) +
                       (error.kind() == FileReadError::Kind::TooLarge ? ": it is larger than " +
                                                                            std::to_string(kMaxTextFileBytes) + " bytes"
                                                                      : std::string()));
  }
  return parseBatchText(contents, base, path.string());
}

}  // namespace orvel
