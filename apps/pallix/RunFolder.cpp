/*
 * Builds the files of a run's result folder and fills the run record that becomes run.json.
 * runFolderFiles takes the mode from the settings' control flags and records the photon count and
 * every setting as text. For single and sweep runs it also records the channels, k and kComputed,
 * and it records any weighting the run used. It then gathers the result tables, a sweep's batch
 * result or a calibration's weighting table, and hands them with the record to
 * cli::addResultRecord. runFolderFileNames gives the names expected per mode, and commandName maps
 * a mode to its command word.
 */
#include "pallix/RunFolder.h"

#include <cmath>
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
  // Reached only for a value outside the four enumerators, which then maps to "run".
  return "run";
}

namespace {

// Yields the weighting of a single run's beta channel or of a sweep, or null for other results and
// for runs without one; the pointer refers into `result` and lives only as long as it.
const WeightingChoice* weightingChoiceOf(const RunResult& result) {
  if (const auto* single = std::get_if<SingleRunResult>(&result); single && single->beta) return &single->beta->weighting;
  if (const auto* sweep = std::get_if<SweepResult>(&result); sweep && sweep->weighting) return &*sweep->weighting;
  return nullptr;
}

// run.json's "cutoff" of a medium run: the cut-off it was traced with, whether the
// roulette replaced it, and the largest share of a channel's estimate it left out, with
// that share in the estimate's standard errors (null where they are not numbers).
std::function<void(cli::JsonWriter&)> cutoffRecord(const RunResult& result) {
  int nMaxScat = 0;
  bool roulette = false;
  double share = 0.0, inErrors = 0.0;
  const auto consider = [&](const Estimate& e, const CutoffLoss& loss) {
    // The negated comparison also lets a NaN share in: NaN fails every comparison, so with share
    // 0.0 a NaN candidate replaces it, and once share is NaN any later candidate replaces it
    // again.
    if (!(std::fabs(loss.share(e.value)) <= share)) {
      share = std::fabs(loss.share(e.value));
      // An error of zero makes this infinite or NaN; the writer below turns such values into null.
      inErrors = loss.missing / e.error;
    }
  };
  if (const auto* single = std::get_if<SingleRunResult>(&result)) {
    nMaxScat = single->nMaxScat;
    roulette = single->isCutoffRoulette;
    if (single->a) consider(single->a->E, single->a->cutoff);
    if (single->beta) consider(single->beta->beta, single->beta->cutoff);
  } else if (const auto* sweep = std::get_if<SweepResult>(&result)) {
    nMaxScat = sweep->nMaxScat;
    roulette = sweep->isCutoffRoulette;
    for (const SweepPoint& p : sweep->points) {
      if (sweep->hasA) consider(p.E, p.aCutoff);
      if (sweep->hasBeta) consider(p.beta, p.betaCutoff);
    }
  } else {
    // Any other result kind gets an empty function, so record.more carries no cutoff object for
    // it.
    return {};
  }
  // Captures the gathered values by copy, so the writer does not refer to `result` after this
  // function returns.
  return [=](cli::JsonWriter& json) {
    const auto value = [&json](const char* key, double v) {
      json.key(key);
      if (std::isfinite(v)) json.number(v);
      else json.null();
    };
    json.key("cutoff").beginObject();
    json.key("nMaxScat").integer(nMaxScat);
    json.key("isCutoffRoulette").boolean(roulette);
    value("largest_share", share);
    value("largest_share_in_errors", inErrors);
    json.endObject();
  };
}

std::string channelsText(const RunSettings& settings) {
  // When neither channel is set this yields "beta".
  return settings.channelA && settings.channelBeta ? "a,beta" : settings.channelA ? "a" : "beta";
}

}  // namespace

// For Sweep the list is sweep.tsv, the batch result file, then the results.nc name and run.json:
// four names.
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
  // The results.nc name and run.json end the list for every mode.
  names.insert(names.end(), {std::string(cli::kResultsNetcdfName), "run.json"});
  return names;
}

cli::OutputFiles runFolderFiles(const std::filesystem::path& folder, const RunResult& result,
                                const RunSettings& settings, const RunFolderNotes& notes, cli::RunRecord record) {
  // The mode comes from the control flags, not from which alternative `result` holds; only single
  // and sweep runs count as medium runs.
  const RunMode mode = chooseRunMode(settings.control);
  const bool medium = mode == RunMode::Single || mode == RunMode::Sweep;
  record.photons = {{"Nphoton", settings.control.Nphoton}};
  for (const std::string& name : settingNames())
    record.settings.push_back({name, std::string(settingType(name)), *settingText(settings.control, name)});
  if (medium) {
    record.options.push_back({"channels", "text", channelsText(settings)});
    // k is recorded only when channel a runs and a k value is present.
    if (settings.channelA && settings.k) record.options.push_back({"k", "number", numtext::formatD(*settings.k)});
    record.options.push_back({"kComputed", "boolean", notes.kComputed ? "true" : "false"});
  }
  // The weighting file and its table are recorded only when a table was read, that is, when its
  // text is not empty.
  if (!notes.weightingTableText.empty()) {
    record.options.push_back({"weighting", "text", notes.weightingFile});
    record.options.push_back({"weightingTable", "text", notes.weightingTableText});
  }
  if (const WeightingChoice* choice = weightingChoiceOf(result); choice && !choice->fromFile) {
    // The weighting of an earlier run stood in for the file: what repeats the run is
    // that weighting itself, not a table.
    const WeightingFunction& w = choice->weighting;
    // The order matches the names in kRecordedWeightingIntegrals: reference, relative, then the
    // attenuated integral.
    const double integrals[3] = {w.weightingReferenceIntegral(), w.relativePhiRho(), w.weightingIntegral()};
    for (int i = 0; i < 3; ++i)
      record.options.push_back({kRecordedWeightingIntegrals[i], "number", numtext::formatD(integrals[i])});
    record.options.push_back({kRecordedWeightingNote, "text", choice->note});
  }
  record.more = cutoffRecord(result);
  cli::OutputFiles files;
  // Each table's name goes into record.files in the same order as its file, and its text is moved,
  // not copied.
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
  // Called last, once record.files lists every file, so that run.json names them all.
  cli::addResultRecord(files, folder, record);
  return files;
}

}  // namespace pallixcli
