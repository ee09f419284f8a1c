/*
 * Turns the text of a phase-function file into rising angles in radians and their values, raising
 * PhaseFunctionFileError with a line-numbered reason at the first problem it meets.
 * readPhaseFunctionFile maps read failures to the two messages and hands the text to
 * parsePhaseFunctionText, which walks it with nextLine, splits each data line with tokens and
 * checks every number before appending it. The spline check runs only after all rows are in, since
 * it needs the whole table. readPFfile turns the throwing reader into a true/false result with a
 * warning.
 */
#include "shared/PhaseFunctionFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

#include "shared/LineSink.h"
#include "shared/NumberText.h"
#include "shared/PhaseTableSpline.h"
#include "shared/TextFile.h"

namespace {

// Line ends are absent here because nextLine has already cut them off.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// The white-space-separated tokens of a line.
std::vector<std::string_view> tokens(std::string_view line) {
  std::vector<std::string_view> result;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    // Trailing blanks leave start == i, so no empty token is added; "  0.5\t12  x" gives "0.5",
    // "12" and "x".
    if (i > start) result.push_back(line.substr(start, i - start));
  }
  return result;
}

// std::from_chars takes no leading '+', so it is stripped first; the whole token must be consumed,
// so "55 points" and "12.5" fail, and a value outside long long gives an error code and nothing.
std::optional<long long> parseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A decimal number that is the whole token and finite.
std::optional<double> parseFiniteNumber(std::string_view text) {
  // Here "inf" and "nan" parse but fail std::isfinite, and "1e400" fails as out of range.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Degrees to radians as every phase-function table converts them (deg / 180 * pi, so
// that 90 and 180 deg give exactly pi/2 and pi).
constexpr double degreesToRadians(double degrees) { return degrees / 180.0 * std::numbers::pi; }

// The next line of `text` without its line end ("\n" or "\r\n"); false at the end.
bool nextLine(std::string_view& text, std::string_view& line) {
  // A last line without '\n' is returned whole and empties `text`; a text ending in '\n' yields no
  // extra empty line.
  if (text.empty()) return false;
  const std::size_t end = text.find('\n');
  line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

std::string quoted(std::string_view token) {
  // Tokens over 40 characters are cut and marked with "...", so a long token cannot swamp the
  // message.
  constexpr std::size_t kShown = 40;
  return "\"" + std::string(token.substr(0, kShown)) + (token.size() > kShown ? "...\"" : "\"");
}

}  // namespace

PhaseFunctionFileTable parsePhaseFunctionText(std::string_view text, const std::string& name, CountLine countLine) {
  const std::string contentError = "I/O error whenn loading file " + name;
  std::size_t lineNumber = 0;
  // `fail` reads lineNumber by reference, so each message names the line being read when it is
  // thrown.
  const auto fail = [&](const std::string& why) {
    return PhaseFunctionFileError(contentError, "line " + std::to_string(lineNumber) + ": " + why);
  };
  if (const auto overlong = firstOverlongLine(text)) {
    lineNumber = *overlong;
    throw fail("the line is longer than " + std::to_string(kMaxTextLineLength) + " characters");
  }
  std::string_view line;
  const auto readLine = [&](const char* what) {
    ++lineNumber;
    if (!nextLine(text, line)) throw fail(std::string("missing: ") + what);
  };

  readLine("the title");
  readLine("the number of data lines");
  std::optional<long long> count;
  if (countLine == CountLine::WholeLine) {
    count = parseInteger(line);
  } else if (const auto parts = tokens(line); !parts.empty()) {
    count = parseInteger(parts.front());
  }
  if (!count) throw fail("the number of data lines " + quoted(line) + " is not an integer");
  // The spline check and the integrals need at least two rows.
  if (*count < 2) throw fail("a table needs 2 or more data lines, not " + std::to_string(*count));
  readLine("the column headings");

  // The arrays grow line by line, so a huge count in a short file fails at the missing
  // lines instead of allocating for it.
  PhaseFunctionFileTable table;
  for (long long k = 0; k < *count; ++k) {
    readLine("a data line (the count announces more)");
    const auto parts = tokens(line);
    // Tokens after the first two are ignored.
    if (parts.size() < 2) throw fail("expected an angle and a value");
    const auto degrees = parseFiniteNumber(parts[0]);
    if (!degrees) throw fail("the angle " + quoted(parts[0]) + " is not a finite number");
    const auto value = parseFiniteNumber(parts[1]);
    if (!value) throw fail("the value " + quoted(parts[1]) + " is not a finite number");
    if (!(*degrees >= 0.0 && *degrees <= 180.0)) {
      throw fail("the angle " + quoted(parts[0]) + " is outside 0 to 180 degrees");
    }
    // Zero and negative values get this message before the range test, which then catches, say,
    // 1e-120.
    if (!(*value > 0.0)) throw fail("the value " + quoted(parts[1]) + " is not above 0");
    if (!(*value >= kSmallestPhaseValue && *value <= kLargestPhaseValue)) {
      throw fail("the value " + quoted(parts[1]) + " is outside " + numtext::formatD(kSmallestPhaseValue) + " to " +
                 numtext::formatD(kLargestPhaseValue));
    }
    const double theta = degreesToRadians(*degrees);
    // Compared in radians after conversion; an equal angle is refused, and the first row has
    // nothing to compare with.
    if (!table.fileTheta.empty() && !(theta > table.fileTheta.back())) {
      throw fail("the angle " + quoted(parts[0]) + " does not rise above the angle before it");
    }
    table.fileTheta.push_back(theta);
    table.fileSPF.push_back(*value);
  }
  if (const auto dip = negativeSplineDip(table.fileTheta, table.fileSPF)) {
    // The piece between data rows k and k + 1 lies between lines 4 + k and 5 + k.
    constexpr std::size_t kFirstDataLine = 4;
    const auto degrees = [](double radians) { return numtext::formatS(radians * 180.0 / std::numbers::pi); };
    // Below the first row or above the last, the piece is extended to 0 or 180 degrees.
    const double from = std::min(dip->theta, table.fileTheta[dip->piece]);
    const double to = std::max(dip->theta, table.fileTheta[dip->piece + 1]);
    throw PhaseFunctionFileError(
        contentError, "lines " + std::to_string(kFirstDataLine + dip->piece) + " and " +
                          std::to_string(kFirstDataLine + dip->piece + 1) +
                          ": the spline through the table goes below 0 between " + degrees(from) + " and " +
                          degrees(to) + " degrees (" + numtext::formatS(dip->value) + " at " + degrees(dip->theta) +
                          " degrees): a phase function cannot be negative");
  }
  return table;
}

PhaseFunctionFileTable readPhaseFunctionFile(const std::filesystem::path& fileName, CountLine countLine) {
  const std::string name = fileName.string();
  std::string text;
  try {
    text = readTextFile(fileName);
  } catch (const FileReadError& e) {
    // A missing file gets no reason; other read failures carry the reader's message as the reason.
    if (e.kind() == FileReadError::Kind::NotFound) throw PhaseFunctionFileError("File not found when loading file " + name);
    throw PhaseFunctionFileError("I/O error whenn loading file " + name, e.what());
  }
  return parsePhaseFunctionText(text, name, countLine);
}

std::optional<std::string> phaseTableCoverageWarning(const PhaseFunctionFileTable& table, const std::string& name,
                                                     bool forwardEndModelled) {
  if (table.fileTheta.empty()) return std::nullopt;
  const double first = table.fileTheta.front() * 180.0 / std::numbers::pi;
  const double last = table.fileTheta.back() * 180.0 / std::numbers::pi;
  // A modelled forward end never warns; the backward end always does when short of pi.
  const bool missesForward = !forwardEndModelled && table.fileTheta.front() > 0.0;
  const bool missesBackward = table.fileTheta.back() < std::numbers::pi;
  if (!missesForward && !missesBackward) return std::nullopt;
  std::string where;
  // A table from 1 to 170 degrees gives "below 1 degrees and above 170 degrees", and the heading
  // "0 and 180".
  if (missesForward) where = "below " + numtext::formatS(first) + " degrees";
  if (missesForward && missesBackward) where += " and ";
  if (missesBackward) where += "above " + numtext::formatS(last) + " degrees";
  return "Warning: the phase-function table of " + name + " does not reach " +
         std::string(missesForward && missesBackward ? "0 and 180" : missesForward ? "0" : "180") +
         " degrees: its values " + where + " are extrapolated.";
}

// The arrays are replaced only after a complete parse, and a null sink drops the message.
bool readPFfile(const std::filesystem::path& fileName, std::vector<double>& fileTheta, std::vector<double>& fileSPF,
                const LineSink& warning) {
  try {
    auto table = readPhaseFunctionFile(fileName, CountLine::FirstToken);
    fileTheta = std::move(table.fileTheta);
    fileSPF = std::move(table.fileSPF);
    return true;
  } catch (const PhaseFunctionFileError& e) {
    if (warning) warning(e.describe());
    return false;
  }
}
