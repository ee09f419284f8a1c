#pragma once
// The saved report of a visibility run, as `orvel run --save FILE` and OrvelWin's "Save"
// write it (one writer for both programs).
//
// The file holds the conditions report and the result report (orvel/engine/ResultReport.h)
// line for line, then what repeats and qualifies them:
//
//   ""                       an empty line
//   "# seed = 7"             the run's random seed
//   "# version = 0.1.0"      the program's version
//   "# revision = 1a2b3c4"   the source revision it was built from
//   "# standard errors"      then a tab-separated table: a header line of named columns
//                            with units, one row per sensor distance
//
// The table has the columns of contrast.tsv and radiance.tsv of a result folder
// (orvel/engine/ResultTables.h): the sensor, r[od], r[m], every reported estimate
// (C_back, C_ref, L_target, L_op_tar, E, E_op, L_back, L_ref and the visibility range)
// followed by its standard error ("<name>_se"), as exact decimals, NaN where an array
// did not run. The first "# " line after the results marks the start of the trailer.

#include <string>
#include <vector>

#include "orvel/engine/VisibilityResults.h"

namespace orvelcli {

// The line that precedes the table of standard errors.
inline constexpr const char* kStandardErrorsLine = "# standard errors";

// The lines after the result report, starting with the empty line (no line ends).
std::vector<std::string> savedReportTrailer(const orvel::VisibilityResults& results);

// The whole saved report: the conditions and result reports, then the trailer; every
// line ended by '\n'.
std::string savedReportFileText(const orvel::VisibilityResults& results);

}  // namespace orvelcli
