#include "pallix/RunFolder.h"

#include <utility>
#include <variant>

#include "common/ResultsNetcdf.h"
#include "pallix/ResultTables.h"
#include "pallix/SettingsInput.h"
#include "pallix/engine/BatchResult.h"
#include "pallix/engine/WeightingFunction.h"
#include "shared/NumberText.h"

namespace pallixcli {

using namespace pallix;

const char* commandName(RunMode mode) {
  switch (mode) {
    case RunMode::K: return "k";
    case RunMode::BetaCalibration: return "calibrate";
    case RunMode::Sweep: return "sweep";
    case RunMode::Single: return "run";
  }
  return "run";
}

namespace {

const WeightingChoice* weightingChoiceOf(const RunResult& result) {
  if (const auto* single = std::get_if<SingleRunResult>(&result); single && single->beta) return &single->beta->weighting;
  if (const auto* sweep = std::get_if<SweepResult>(&result); sweep && sweep->weighting) return &*sweep->weighting;
  return nullptr;
}

std::string channelsText(const RunSettings& settings) {
  return settings.channelA && settings.channelBeta ? "a,beta" : settings.channelA ? "a" : "beta";
}

}  // namespace

std::vector<std::string> runFolderFileNames(RunMode mode) {
  std::vector<std::string> names;
  switch (mode) {
    case RunMode::K:
      names = {"k.tsv"};
      break;
    case RunMode::BetaCalibration:
      names = {"calibration.tsv", kWeightingFileName};
      break;
    case RunMode::Sweep:
      names = {"sweep.tsv", kBatchResultFileName};
      break;
    case RunMode::Single:
      names = {"run.tsv"};
      break;
  }
  names.insert(names.end(), {std::string(cli::kResultsNetcdfName), "run.json"});
  return names;
}

cli::OutputFiles runFolderFiles(const std::filesystem::path& folder, const RunResult& result,
                                const RunSettings& settings, const RunFolderNotes& notes, cli::RunRecord record) {
  const RunMode mode = chooseRunMode(settings.control);
  const bool medium = mode == RunMode::Single || mode == RunMode::Sweep;
  record.photons = {{"Nphoton", settings.control.Nphoton}};
  for (const std::string& name : settingNames())
    record.settings.push_back({name, std::string(settingType(name)), *settingText(settings.control, name)});
  if (medium) {
    record.options.push_back({"channels", "text", channelsText(settings)});
    if (settings.channelA && settings.k) record.options.push_back({"k", "number", numtext::formatD(*settings.k)});
    record.options.push_back({"kComputed", "boolean", notes.kComputed ? "true" : "false"});
  }
  if (!notes.weightingTableText.empty()) {
    record.options.push_back({"weighting", "text", notes.weightingFile});
    record.options.push_back({"weightingTable", "text", notes.weightingTableText});
  }
  if (const WeightingChoice* choice = weightingChoiceOf(result); choice && !choice->fromFile) {
    // The weighting of an earlier run stood in for the file: what repeats the run is
    // that weighting itself, not a table.
    const WeightingFunction& w = choice->weighting;
    const double integrals[3] = {w.weightingReferenceIntegral(), w.relativePhiRho(), w.weightingIntegral()};
    for (int i = 0; i < 3; ++i)
      record.options.push_back({kRecordedWeightingIntegrals[i], "number", numtext::formatD(integrals[i])});
    record.options.push_back({kRecordedWeightingNote, "text", choice->note});
  }
  cli::OutputFiles files;
  for (auto& [name, text] : resultTables(result, settings)) {
    record.files.push_back(name);
    files.emplace_back(folder / name, std::move(text));
  }
  if (const auto* sweep = std::get_if<SweepResult>(&result)) {
    record.files.emplace_back(kBatchResultFileName);
    files.emplace_back(folder / kBatchResultFileName, formatBatchResult(*sweep));
  }
  if (const auto* calibration = std::get_if<CalibrationResult>(&result)) {
    // The weighting table the calibration made, as the weighting file holds it, so that
    // the folder keeps what later beta runs read.
    record.files.emplace_back(kWeightingFileName);
    files.emplace_back(folder / kWeightingFileName, formatWeightingTable(calibration->weightingTable()));
  }
  cli::addResultRecord(files, folder, record);
  return files;
}

}  // namespace pallixcli
