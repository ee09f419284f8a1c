#pragma once
// What the command line adds beside a run's console lines: the short table of its main
// results with their standard errors, and the tidy tables of a result folder.

#include <string>
#include <utility>
#include <vector>

#include "pallix/engine/RunResults.h"
#include "pallix/engine/RunSettings.h"

namespace pallixcli {

// The short table of the main results with their standard errors that follows the
// fields (with --quiet too): an empty line, "Main results (estimate ± standard error):", then
// "k = ...", "E = ...", "K = ...", "beta = ..." lines, or for a calibration and a sweep a
// header line and one line per distance or w0.
std::vector<std::string> summaryLines(const pallix::RunResult& result);

// The tidy tables of a result folder (--out), as (file name, text): tab-separated, one
// header line, units in brackets, every estimate followed by its standard error
// ("<name>_se"), numbers in the shortest exact decimal form, NaN for a channel that did
// not run.
//   k            k.tsv            k, its error, the weight, photons and captured
//   calibrate    calibration.tsv  one row per diffuser distance (cm and m)
//   run, sweep   run.tsv / sweep.tsv  one row per w0: c, w0, E, K, beta, vsf (a run
//                                 only), photons and captured of each channel
std::vector<std::pair<std::string, std::string>> resultTables(const pallix::RunResult& result,
                                                              const pallix::RunSettings& settings);

}  // namespace pallixcli
