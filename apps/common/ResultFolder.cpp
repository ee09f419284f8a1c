#include "common/ResultFolder.h"

#include <system_error>

#include "common/CommandLine.h"
#include "common/ProcessGroup.h"
#include "shared/TextFile.h"

namespace fs = std::filesystem;

namespace cli {

void checkResultFolder(const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  try {
    if (fs::exists(folder, ec)) {
      if (!fs::is_directory(folder, ec)) throw CommandFailure("--out " + folder.string() + ": it is not a folder");
      checkWritable(folder / "run.json");
    } else {
      // A new folder: its parent must take it.
      checkWritable(folder);
    }
  } catch (const FileWriteError& e) {
    throw CommandFailure("--out " + folder.string() + ": " + e.what());
  }
}

void writeOutputFiles(const fs::path& folder, const OutputFiles& files) {
  if (files.empty() || !isOutputProcess()) return;
  bool made = false;
  if (!folder.empty()) {
    std::error_code ec;
    made = fs::create_directory(folder, ec);
    if (ec) throw CommandFailure("--out " + folder.string() + ": cannot make the folder: " + ec.message());
  }
  try {
    writeTextFilesAtomically(files);
  } catch (const FileWriteError& e) {
    // A folder made for files that were not written goes again.
    std::error_code ec;
    if (made) fs::remove(folder, ec);
    throw CommandFailure(e.what());
  }
}

}  // namespace cli
