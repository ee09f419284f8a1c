#pragma once
// The result folder of one visibility run, as `orvel run --out DIR` and OrvelWin's
// "Save result folder" write it: the tables of the run (orvel/engine/ResultTables.h),
// results.nc and run.json (common/ResultFolder.h) with the run's photon counts, every
// setting and the list of files. One writer for both programs, so that a folder saved by either is
// repeated byte for byte by `orvel run --from-run DIR/run.json`.

#include <filesystem>
#include <string>
#include <vector>

#include "common/ResultFolder.h"
#include "common/RunRecord.h"
#include "orvel/engine/VisibilityResults.h"

namespace orvelcli {

// The names of the files runFolderFiles writes, for the checks before a run
// (cli::checkResultFiles).
std::vector<std::string> runFolderFileNames();

// The files of the result folder `folder` for `results`: every table, results.nc, then
// run.json from `record` (the program, command, seed, threads, times and warnings already in it;
// the photons, settings, files and the visibility range are filled here).
cli::OutputFiles runFolderFiles(const std::filesystem::path& folder, const orvel::VisibilityResults& results,
                                cli::RunRecord record);

}  // namespace orvelcli
