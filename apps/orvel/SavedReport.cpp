/*
 * Builds the saved report by taking the engine's report text and adding a trailer: an empty line,
 * the seed, version and revision lines, the standard-errors marker, then a tab-joined table of one
 * header line and one line per row of sensorRows.
 */
#include "orvel/SavedReport.h"

#include "common/Version.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/engine/ResultTables.h"

namespace orvelcli {

std::vector<std::string> savedReportTrailer(const orvel::VisibilityResults& results) {
  std::vector<std::string> lines = {"",
                                    "# seed = " + std::to_string(results.seed),
                                    "# version = " + cli::version(),
                                    "# revision = " + cli::revision(),
                                    kStandardErrorsLine,
                                    orvel::tabJoined(orvel::sensorRowHeader())};
  for (const std::vector<std::string>& row : orvel::sensorRows(results)) lines.push_back(orvel::tabJoined(row));
  return lines;
}

std::string savedReportFileText(const orvel::VisibilityResults& results) {
  std::string text = orvel::savedReportText(results);
  // Each trailer line, the leading empty one included, gets its own '\n' here; savedReportTrailer
  // itself returns lines without endings.
  for (const std::string& line : savedReportTrailer(results)) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace orvelcli
