#pragma once
// The result folder of `--out DIR`: the tidy tables, results.nc and run.json of a run,
// written whole or not at all, together with the command's other files.
//
// The folder is checked before the run (it, or the folder that is to hold it, must take
// new files) and made, if missing, only when the run has completed; every file of the
// command then goes to a temporary file beside its target first and is renamed onto it
// once all of them are written (shared/TextFile.h), so that a run that fails, is stopped
// or meets a full disk leaves no half-written file.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/RunRecord.h"

namespace cli {

using OutputFiles = std::vector<std::pair<std::filesystem::path, std::string>>;

// Raises CommandFailure "--out DIR: ..." when DIR cannot receive the result files.
void checkResultFolder(const std::filesystem::path& folder);

// The check of every file a command is to write into its result folder, made before the
// run: the folder as checkResultFolder checks it, then each of `names` in it. What
// stands at a name (followed through links) must be nothing or a regular file: a
// folder, a named pipe, a device or a socket there is refused, as is a link into a
// folder that does not exist or does not take new files. Raises CommandFailure
// "--out DIR: cannot write DIR/NAME: <reason>". Nothing to check without a folder.
void checkResultFiles(const std::filesystem::path& folder, const std::vector<std::string>& names);

// Adds to `files` the folder's results.nc, made from the tables among them (the .tsv
// files of `folder`, common/ResultsNetcdf.h), then its run.json, after listing both in
// the record's files. Raises CommandFailure when the tables cannot be put in NetCDF.
void addResultRecord(OutputFiles& files, const std::filesystem::path& folder, RunRecord& record);

// Makes the folder when missing and writes every file as described above; raises
// CommandFailure naming the file that could not be written.
void writeOutputFiles(const std::filesystem::path& folder, const OutputFiles& files);

}  // namespace cli
