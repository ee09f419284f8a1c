#pragma once
// What a person reads first after a visibility run: a short table of the main results
// with their standard errors, printed after the result report, and the results whose
// estimates are too uncertain to trust.
//
// Summary lines:
//   ""                                              (an empty line after the report)
//   "Main results (estimate ± standard error):"
//   "r[od]\tC_back(r)\tC_ref(r)\tL_target(r)\tL_back(r)"   (C_ref only with a reference disk)
//   one line per sensor distance, each estimate as numtext::formatEstimate writes it, "-"
//   for an array that was not traced;
//   the visibility range (visibilityRangeText), when both radiance arrays were traced.

#include <string>
#include <vector>

#include "orvel/engine/VisibilityResults.h"

namespace orvel {

std::vector<std::string> resultSummaryLines(const VisibilityResults& results);

// One line per traced array with flagged sensors, such as
// "background radiance: 3 of 10 sensors have a relative standard error above 20 % (up to
// 45 % at r = 4.5 od)" or "reference target radiance: 2 of 10 sensors caught nothing",
// and one per value that is not a finite number (shared/FiniteOutput.h): "target
// radiance: 10 of 10 sensors gave a value that is not a finite number", "C_back = NaN is
// not a finite number at r = 0.5 od (10 of 10 distances)".
// Also, per traced array, the sensors whose standard error cannot be trusted
// (isErrorUntrusted: "target radiance: 2 of 10 sensors have a standard error that cannot
// be trusted (relative variance of its variance 0.85 at r = 0.001 od, above 0.5): trace
// more photons") and those the scattering cut-off could move by more than a fifth of
// their error (isCutoffSignificant: "background radiance: the scattering cut-off
// (maxScatEvents = 30) leaves out about 17 % of the value at r = 4.5 od (5.1 standard
// errors; ...): set isCutoffRoulette=true, or raise maxScatEvents"), and the contrasts
// whose error cannot be trusted.
std::vector<std::string> unreliableResults(const VisibilityResults& results);

// Only the lines of the errors' checks and of the scattering cut-off, for a window that
// shows them on its own.
std::vector<std::string> checkWarnings(const VisibilityResults& results);

}  // namespace orvel
