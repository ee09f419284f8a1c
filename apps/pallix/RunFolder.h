#pragma once
// The result folder of one instrument run, as the run commands' `--out DIR` and
// PallixWin32's "Save result folder" write it: the run's tables (ResultTables.h), a
// sweep's batchResult.txt, a calibration's weighting table (weighting.txt), results.nc, then run.json (common/ResultFolder.h) with the photons, every
// setting, the channels, k and the weighting table a beta run read (or, when an earlier
// run's weighting stood in for a file that did not load, its three integrals:
// kRecordedWeightingIntegrals), and the list of files. One writer for both programs, so
// that a folder saved by either is repeated byte for byte by
// `pallix <command> --from-run DIR/run.json`.

#include <filesystem>
#include <string>
#include <vector>

#include "common/ResultFolder.h"
#include "common/RunRecord.h"
#include "pallix/engine/RunResults.h"
#include "pallix/engine/RunSettings.h"

namespace pallixcli {

// The command of `pallix` that runs `mode`: "k", "calibrate", "sweep" or "run".
const char* commandName(pallix::RunMode mode);

// The options of run.json holding the integrals of a weighting that an earlier run gave
// (WeightingFunction: reference, relative, attenuated), and the note of why the file
// was not used.
inline constexpr const char* kRecordedWeightingIntegrals[3] = {"weightingReferenceIntegral", "weightingRelativePhiRho",
                                                               "weightingIntegral"};
inline constexpr const char* kRecordedWeightingNote = "weightingNote";

// What a run record keeps of the run besides its result and settings.
struct RunFolderNotes {
  bool kComputed = false;          // k came from a k run the command made first
  std::string weightingFile;       // the weighting file a beta run read ("" for none)
  std::string weightingTableText;  // its table as read ("" for none)
};

// The names of the files runFolderFiles writes for a run of `mode`, for the checks
// before the run (cli::checkResultFiles).
std::vector<std::string> runFolderFileNames(pallix::RunMode mode);

// The files of the result folder `folder` for `result` of the run `settings`: every
// table, a sweep's batchResult.txt, a calibration's weighting.txt, results.nc, then run.json from `record` (program, command, seed,
// threads, times and warnings already in it; the rest is filled here).
cli::OutputFiles runFolderFiles(const std::filesystem::path& folder, const pallix::RunResult& result,
                                const pallix::RunSettings& settings, const RunFolderNotes& notes,
                                cli::RunRecord record);

}  // namespace pallixcli
