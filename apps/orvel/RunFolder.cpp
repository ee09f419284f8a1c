#include "orvel/RunFolder.h"

#include <string>
#include <utility>

#include "orvel/SettingsOptions.h"
#include "orvel/engine/ResultTables.h"

namespace orvelcli {

cli::OutputFiles runFolderFiles(const std::filesystem::path& folder, const orvel::VisibilityResults& results,
                                cli::RunRecord record) {
  const orvel::Control& control = results.control;
  cli::OutputFiles files;
  record.photons = {{"Nphoton", control.Nphoton}, {"traced", results.tracedPhotons}};
  record.settings = recordedSettings(control);
  for (auto& [name, text] : orvel::resultTables(results)) {
    record.files.push_back(name);
    files.emplace_back(folder / name, std::move(text));
  }
  cli::addResultRecord(files, folder, record);
  return files;
}

}  // namespace orvelcli
