/*
 * Gathers the files of a completed run's result folder: every result table and run.json's record.
 * runFolderFileNames gives the names that are checked for writability before tracing.
 * runFolderFiles fills the record with the photon counts and settings, and with a `more` callback
 * that writes the contrast columns, the scattering cut-off, the reliability count and the
 * visibility range. It then hands the record to addResultRecord alongside the tables.
 */
#include "orvel/RunFolder.h"

#include <cmath>
#include <cstddef>
#include <vector>
#include <string>
#include <utility>

#include "common/ResultsNetcdf.h"
#include "orvel/SettingsOptions.h"
#include "orvel/engine/ResultReport.h"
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
  // The photons asked for in the settings are recorded beside those actually traced.
  record.photons = {{"Nphoton", control.Nphoton}, {"traced", results.tracedPhotons}};
  record.settings = recordedSettings(control);
  // The range is computed once and copied into the callback. `results` is captured by reference,
  // so it must still exist when the callback runs.
  const orvel::VisibilityRange range = orvel::visibilityRange(results);
  record.more = [range, &results](cli::JsonWriter& json) {
    const auto value = [&json](const char* key, double v) {
      json.key(key);
      if (std::isfinite(v)) json.number(v);
      else json.null();
    };
    const std::vector<orvel::ReportRow> rows = orvel::reportRows(results);
    // Writes one array entry per report row, and null where the value is not finite.
    const auto column = [&](const char* key, const auto& of) {
      json.key(key).beginArray();
      for (const orvel::ReportRow& row : rows) {
        const double v = of(row);
        if (std::isfinite(v)) json.number(v);
        else json.null();
      }
      json.endArray();
    };
    // The contrast against the background beside its signed form, per sensor distance
    // (null where the arrays did not run).
    const bool both = !results.sensors[static_cast<std::size_t>(orvel::SensorArrayId::kRadTarget)].empty() &&
                      !results.sensors[static_cast<std::size_t>(orvel::SensorArrayId::kRadBackGround)].empty();
    // When either radiance array is empty, every row gets NaN and so null in its column. Each
    // column then keeps one entry per distance.
    const double nan = std::nan("");
    json.key("contrast").beginObject();
    column("r_od", [](const orvel::ReportRow& row) { return row.distance; });
    column("C_back", [&](const orvel::ReportRow& row) { return both ? row.cBack.value : nan; });
    column("C_back_se", [&](const orvel::ReportRow& row) { return both ? row.cBack.error : nan; });
    column("C_back_vov", [&](const orvel::ReportRow& row) { return both ? row.cBack.varianceOfVariance : nan; });
    column("C_back_signed", [&](const orvel::ReportRow& row) { return both ? row.cBackSigned.value : nan; });
    column("C_back_signed_se", [&](const orvel::ReportRow& row) { return both ? row.cBackSigned.error : nan; });
    json.endObject();
    // The scattering cut-off: the largest share of a sensor's total it leaves out, and
    // that in standard errors of the total.
    double share = 0.0, inErrors = 0.0;
    int untrusted = 0;
    for (const auto& sensors : results.sensors) {
      for (const orvel::SensorResult& sensor : sensors) {
        // A sensor replaces the running largest only when its share is larger, or when either
        // value is NaN; ties keep the earlier sensor. For example, shares 0.02, 0.05 and 0.01
        // leave 0.05.
        if (!(std::fabs(sensor.cutoffShare()) <= share)) {
          share = std::fabs(sensor.cutoffShare());
          // A zero error gives an infinite or NaN ratio, which `value` writes as null.
          inErrors = sensor.cutoffMissing / sensor.total.error;
        }
        // Counts, over all arrays, the sensors whose total has an error that isErrorUntrusted
        // flags.
        untrusted += int{isErrorUntrusted(sensor.total)};
      }
    }
    json.key("cutoff").beginObject();
    json.key("maxScatEvents").integer(results.control.maxScatEvents);
    json.key("isCutoffRoulette").boolean(results.control.isCutoffRoulette);
    value("largest_share", share);
    value("largest_share_in_errors", inErrors);
    json.endObject();
    json.key("reliability").beginObject();
    json.key("untrusted_errors").integer(untrusted);
    json.endObject();
    json.key("visibility_range").beginObject();
    json.key("contrastThreshold").number(range.threshold);
    json.key("determined").boolean(range.determined);
    // "beyond" is written in both cases, but the depth and metres are written only when the range
    // is determined; otherwise the reason is.
    json.key("beyond").boolean(range.beyond);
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
  // Each table's name goes into record.files before addResultRecord, so the record lists every
  // table it accompanies.
  for (auto& [name, text] : orvel::resultTables(results)) {
    record.files.push_back(name);
    files.emplace_back(folder / name, std::move(text));
  }
  cli::addResultRecord(files, folder, record);
  return files;
}

}  // namespace orvelcli
