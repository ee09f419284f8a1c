#include "orvel/RunFolder.h"

#include <cmath>
#include <string>
#include <utility>

#include "common/ResultsNetcdf.h"
#include "orvel/SettingsOptions.h"
#include "orvel/engine/ResultTables.h"
#include "orvel/engine/VisibilityRange.h"

namespace orvelcli {

std::vector<std::string> runFolderFileNames() {
  std::vector<std::string> names = orvel::resultTableNames();
  names.insert(names.end(), {std::string(cli::kResultsNetcdfName), "run.json"});
  return names;
}

cli::OutputFiles runFolderFiles(const std::filesystem::path& folder, const orvel::VisibilityResults& results,
                                cli::RunRecord record) {
  const orvel::Control& control = results.control;
  cli::OutputFiles files;
  record.photons = {{"Nphoton", control.Nphoton}, {"traced", results.tracedPhotons}};
  record.settings = recordedSettings(control);
  const orvel::VisibilityRange range = orvel::visibilityRange(results);
  record.more = [range](cli::JsonWriter& json) {
    const auto value = [&json](const char* key, double v) {
      json.key(key);
      if (std::isfinite(v)) json.number(v);
      else json.null();
    };
    json.key("visibility_range").beginObject();
    json.key("contrastThreshold").number(range.threshold);
    json.key("determined").boolean(range.determined);
    json.key("extrapolated").boolean(range.extrapolated);
    if (range.determined) {
      value("od", range.opticalDepth.value);
      value("od_se", range.opticalDepth.error);
      value("m", range.metres.value);
      value("m_se", range.metres.error);
    } else {
      json.key("reason").string(range.reason);
    }
    json.endObject();
  };
  for (auto& [name, text] : orvel::resultTables(results)) {
    record.files.push_back(name);
    files.emplace_back(folder / name, std::move(text));
  }
  cli::addResultRecord(files, folder, record);
  return files;
}

}  // namespace orvelcli
