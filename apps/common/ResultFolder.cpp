/*
 * Checks an --out folder before a run and writes its files after it. checkResultFolder and
 * checkResultFiles turn a FileWriteError into a CommandFailure prefixed with --out and the folder;
 * addResultRecord appends results.nc and run.json, made from the folder's .tsv tables and the
 * record, to the file list; writeOutputFiles makes the folder if needed and writes the whole list
 * through writeTextFilesAtomically. With an empty folder path the checks do nothing and
 * writeOutputFiles makes no folder.
 */
#include "common/ResultFolder.h"

#include <optional>
#include <system_error>

#include "common/CommandLine.h"
#include "common/ProcessGroup.h"
#include "common/ResultsNetcdf.h"
#include "shared/TextFile.h"

namespace fs = std::filesystem;

namespace cli {

void checkResultFolder(const fs::path& folder) {
  if (folder.empty()) return;
  // The error_code forms keep these queries from throwing; a query that fails answers false.
  std::error_code ec;
  try {
    if (fs::exists(folder, ec)) {
      if (!fs::is_directory(folder, ec)) throw CommandFailure("--out " + folder.string() + ": it is not a folder");
      // An existing folder is probed through a file in it, run.json.
      checkWritable(folder / "run.json");
    } else if (fs::is_symlink(fs::symlink_status(folder, ec))) {
      // A link to nothing: the folder cannot be made where the link stands.
      throw CommandFailure("--out " + folder.string() + ": it is a link to " + fs::read_symlink(folder, ec).string() +
                           ", which does not exist");
    } else {
      // A new folder: its parent must take it.
      checkWritable(folder);
    }
  } catch (const FileWriteError& e) {
    throw CommandFailure("--out " + folder.string() + ": " + e.what());
  }
}

namespace {

// What stands at `target` (not a link) when it is neither absent nor a regular file.
std::optional<std::string> notAResultFile(const fs::path& target) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(target, ec);
  switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular:
    // none is the status a failed query gives; it is let through like an absent target.
    case fs::file_type::none:
      return std::nullopt;
    case fs::file_type::directory:
      return "it is a folder";
    case fs::file_type::fifo:
      return "it is a named pipe";
    case fs::file_type::block:
    case fs::file_type::character:
      return "it is a device";
    case fs::file_type::socket:
      return "it is a socket";
    default:
      return "it is not a regular file";
  }
}

}  // namespace

void checkResultFiles(const fs::path& folder, const std::vector<std::string>& names) {
  if (folder.empty()) return;
  checkResultFolder(folder);
  std::error_code ec;
  // A missing folder is made only after the run, so the per-file checks are skipped.
  if (!fs::is_directory(folder, ec)) return;  // made by the run: every file in it is new
  for (const std::string& name : names) {
    const fs::path path = folder / name;
    try {
      // The kind of thing at the write target is checked first, so a folder, pipe or device there
      // gets its own reason before the writability check.
      if (const auto why = notAResultFile(writeTarget(path)))
        throw FileWriteError("cannot write " + path.string() + ": " + *why);
      checkWritable(path);
    } catch (const FileWriteError& e) {
      throw CommandFailure("--out " + folder.string() + ": " + e.what());
    }
  }
}

void addResultRecord(OutputFiles& files, const fs::path& folder, RunRecord& record) {
  std::vector<std::pair<std::string, std::string>> tables;
  for (const auto& [path, text] : files)
    if (path.parent_path() == folder && path.extension() == ".tsv") tables.emplace_back(path.filename().string(), text);
  const std::string netcdfName(kResultsNetcdfName);
  try {
    // Both names join record.files before run.json is made from the record, so run.json lists
    // both; results.nc goes into files before run.json.
    record.files.push_back(netcdfName);
    record.files.emplace_back("run.json");
    files.emplace_back(folder / netcdfName, netcdfFileBytes(resultsDataset(tables, record)));
  } catch (const NetcdfError& e) {
    throw CommandFailure("--out " + folder.string() + ": " + netcdfName + ": " + e.what());
  }
  files.emplace_back(folder / "run.json", runRecordJson(record));
}

void writeOutputFiles(const fs::path& folder, const OutputFiles& files) {
  // Only the output process writes; other ranks return with nothing done.
  if (files.empty() || !isOutputProcess()) return;
  bool made = false;
  if (!folder.empty()) {
    std::error_code ec;
    // create_directory answers false without an error when the folder already exists, so made is
    // true only for a folder this call made.
    made = fs::create_directory(folder, ec);
    if (ec) throw CommandFailure("--out " + folder.string() + ": cannot make the folder: " + ec.message());
  }
  try {
    writeTextFilesAtomically(files);
  } catch (const FileWriteError& e) {
    // A folder made for files that were not written goes again.
    std::error_code ec;
    // fs::remove takes only an empty folder, and its error is ignored so that the write error is
    // the one raised.
    if (made) fs::remove(folder, ec);
    throw CommandFailure(e.what());
  }
}

}  // namespace cli
