#pragma once
// The phase-function text file, read by both programs.
//
// Phase-function file, one record per line:
//   line 1          a title, not read
//   line 2          N, the number of data lines
//   line 3          column headings, not read
//   lines 4..N+3    angle [deg], white space, value (any unit); further tokens ignored
//   after N+3       not read
// Both programs check a table alike: angles rising strictly within 0 to 180 degrees,
// values finite and above 0, within kSmallestPhaseValue to kLargestPhaseValue (in any
// unit, but not so far from 1 that the models' splines and integrals overflow), and a
// spline through them that stays at or above 0 from 0 to 180 degrees (PhaseTableSpline.h).
// The reader converts the angles to radians. A file is read up to kMaxTextFileBytes, a line
// up to kMaxTextLineLength characters.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/LineSink.h"

inline constexpr double kSmallestPhaseValue = 1e-100;
inline constexpr double kLargestPhaseValue = 1e100;

// A failed read; what() is the message to show: "File not found when loading file <name>"
// or "I/O error whenn loading file <name>". reason() says what is wrong with the file's
// content ("line 5: the value -1 is not above 0"); it is empty for a file not found.
class PhaseFunctionFileError : public std::runtime_error {
 public:
  explicit PhaseFunctionFileError(const std::string& what, std::string reason = {})
      : std::runtime_error(what), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }
  // what(), then ": " and the reason when there is one.
  std::string describe() const { return reason_.empty() ? std::string(what()) : std::string(what()) + ": " + reason_; }

 private:
  std::string reason_;
};

struct PhaseFunctionFileTable {
  std::vector<double> fileTheta;  // angles [rad]
  std::vector<double> fileSPF;    // values as read
};

// How line 2 is read: the visibility simulator takes its first white-space-separated
// token (so "55 points" is read as 55); the instrument simulator requires the whole line
// to be the integer.
enum class CountLine { FirstToken, WholeLine };

// Parses the text of a phase-function file named `fileName`. Raises
// PhaseFunctionFileError "I/O error ..." (with its reason) when the content is not a
// table: a missing line, a line longer than kMaxTextLineLength, a count that is not an
// integer or is below 2, a data line without two numbers, fewer data lines than the
// count, an angle outside 0 to 180 degrees, angles that do not increase strictly, a
// value that is not a finite number above 0 within kSmallestPhaseValue to
// kLargestPhaseValue, or a table whose spline goes below 0 (naming the two lines
// around the dip).
PhaseFunctionFileTable parsePhaseFunctionText(std::string_view text, const std::string& fileName,
                                              CountLine countLine = CountLine::FirstToken);

// Reads a phase-function file. Raises PhaseFunctionFileError when the file cannot be
// opened ("File not found ..."), is larger than kMaxTextFileBytes or cannot be read
// ("I/O error ..."), or its content is not a table (parsePhaseFunctionText).
PhaseFunctionFileTable readPhaseFunctionFile(const std::filesystem::path& fileName,
                                             CountLine countLine = CountLine::FirstToken);

// Where the models take values from no file point, the warning to show: a table that
// does not reach 180 degrees, or one that does not start at 0 degrees unless the model
// gives that end a form of its own (`forwardEndModelled`: the Petzold model's line
// through its first two points). Nothing when the table covers both ends.
std::optional<std::string> phaseTableCoverageWarning(const PhaseFunctionFileTable& table,
                                                     const std::string& fileName, bool forwardEndModelled);

// The visibility simulator's reader: on success replaces `fileTheta` (radians) and
// `fileSPF` and returns true; on failure writes the message (with its reason) to
// `warning`, leaves both arrays as they were, and returns false.
bool readPFfile(const std::filesystem::path& fileName, std::vector<double>& fileTheta, std::vector<double>& fileSPF,
                const LineSink& warning);
