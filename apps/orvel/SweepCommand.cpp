// `orvel sweep`: one visibility run per point of a grid of settings, and one tidy table
// of all of them.
//
//   orvel sweep --vary w0=0.5,0.7,0.9 --vary targetDepth=2:6:2 --seed 1 --out study
//
// The settings start as `orvel run`'s do (--settings, --set, --pf-file, --sphere,
// --from-run); each point then sets its --vary values and runs with its own seed, derived
// from the sweep's seed and the point's index (SweepGrid.h) and recorded in its rows: a
// point is the `orvel run` of its settings with that seed. Every point's settings are checked before the
// first photon is traced.
//
// Standard output holds the table: one header line, then one row per point and sensor:
// the point's index and seed, the varied settings (named with their unit), then the
// columns of contrast.tsv and radiance.tsv (ResultTables.h), every estimate beside its
// standard error. --out DIR writes it as sweep.tsv with results.nc and run.json. Standard error holds
// the progress bar over the whole sweep (on a terminal), the seed when none was given,
// and the warnings of each point; after the table, the main results of every point for a
// person to read (with --quiet too: they are the sweep's results), and, unless --quiet,
// the time taken and where the results were saved or how to save them:
//
//   Main results (estimate ± standard error):
//   point  w0[1]  last r[od]  C_back(last r)   visibility range[od]
//   0      0.5    4.5         0.3929 ± 0.0082  beyond 4.5
//
// Ctrl-C stops the sweep (status 130), writing nothing.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "common/CommandLine.h"
#include "common/InterruptWatch.h"
#include "common/ProcessGroup.h"
#include "common/ResultFolder.h"
#include "common/ResultsNetcdf.h"
#include "common/RunProgress.h"
#include "common/RunRecord.h"
#include "orvel/Commands.h"
#include "orvel/SettingsOptions.h"
#include "orvel/SweepGrid.h"
#include "orvel/engine/BatchFile.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/engine/ResultSummary.h"
#include "orvel/engine/ResultTables.h"
#include "orvel/engine/SettingCatalogue.h"
#include "orvel/engine/SettingRanges.h"
#include "orvel/engine/VisibilityRange.h"
#include "orvel/engine/VisibilityRun.h"
#include "shared/NumberText.h"
#include "shared/PhaseFunctionFile.h"

namespace {

using namespace orvel;

struct SweepOptions {
  orvelcli::SettingsOptions settings;
  std::vector<std::string> vary;
  std::optional<std::string> seed;
  int threads = 0;
  std::string outFolder;
  bool quiet = false;
};

struct Point {
  Control control;
  std::vector<std::pair<std::string, std::string>> values;
  std::uint64_t seed = 0;
};

// A point's row of the main results: the contrast at its last sensor and its visibility
// range ("beyond 4.5" when C_back is still above the threshold at the last sensor).
std::string summaryRow(const VisibilityResults& results) {
  const std::vector<ReportRow> rows = reportRows(results);
  const bool traced = !results.sensors[static_cast<std::size_t>(SensorArrayId::kRadTarget)].empty() &&
                      !results.sensors[static_cast<std::size_t>(SensorArrayId::kRadBackGround)].empty();
  if (rows.empty() || !traced) return "-\t-\t-";
  const ReportRow& last = rows.back();
  std::string row = numtext::formatS(last.distance) + '\t' +
                    numtext::formatEstimate(last.cBack.value, last.cBack.error) +
                    (isErrorUntrusted(last.cBack) ? "*" : "") + '\t';
  const VisibilityRange range = visibilityRange(results);
  if (range.determined) return row + numtext::formatEstimate(range.opticalDepth.value, range.opticalDepth.error);
  if (range.beyond) return row + "beyond " + numtext::formatS(range.lastDistance);
  return row + "not determined: " + range.reason;
}

// Where the sweep's results went, or how to keep them: its last line.
std::string savedNote(const std::string& outFolder) {
  if (outFolder.empty())
    return "Nothing was saved: --out DIR keeps the table as sweep.tsv, with results.nc and run.json (with which "
           "--from-run repeats the sweep).";
  const std::string record = (std::filesystem::path(outFolder) / "run.json").string();
  return "Results saved in " + outFolder + ": sweep.tsv, results.nc and run.json (`orvel sweep --from-run " + record +
         "` repeats the sweep).";
}

void perform(const SweepOptions& options) {
  const int threads = cli::threadCount(options.threads, "orvel");
  const orvelcli::StartingSettings start = orvelcli::settingsFrom(options.settings);
  const std::vector<std::string> vary = orvelcli::sweepVaryTexts(options.vary, options.settings.fromRun, start.recorded);
  if (vary.empty()) throw cli::CommandFailure("sweep: give at least one --vary KEY=LIST or KEY=START:STOP:STEP");
  std::vector<orvelcli::SweepAxis> axes;
  for (const std::string& text : vary) axes.push_back(orvelcli::parseSweepAxis(text));
  const std::optional<std::uint64_t> givenSeed =
      options.seed ? std::optional<std::uint64_t>(cli::parseSeed(*options.seed)) : start.recordedSeed;
  const std::uint64_t seed = cli::runSeed(givenSeed);

  // Every point's settings, checked before anything is traced.
  std::vector<Point> points;
  long long totalSensors = 0;
  for (const auto& values : orvelcli::sweepPoints(axes)) {
    Point point{orvelcli::sweepPointControl(start.control, values), values, orvelcli::sweepPointSeed(seed, points.size())};
    totalSensors += VisibilityRun::totalSensors(point.control);
    points.push_back(std::move(point));
  }
  cli::checkResultFiles(options.outFolder, {"sweep.tsv", std::string(cli::kResultsNetcdfName), "run.json"});
  if (!givenSeed) std::cerr << "seed: " << seed << std::endl;

  std::stop_source stopSource;
  std::optional<cli::InterruptWatch> watch;  // while the points are traced
  watch.emplace([&stopSource] { stopSource.request_stop(); });
  const auto started = std::chrono::system_clock::now();
  const auto startedSteady = std::chrono::steady_clock::now();
  cli::RunProgress bar(!options.quiet);
  std::ostream& messages = bar.isActive() ? bar.messageStream() : std::cerr;
  std::vector<std::string> warnings;

  std::vector<std::string> header = {"point", "seed"};
  for (const orvelcli::SweepAxis& axis : axes) header.push_back(orvelcli::sweepColumnName(axis.key));
  const std::vector<std::string> sensorHeader = sensorRowHeader();
  header.insert(header.end(), sensorHeader.begin(), sensorHeader.end());
  std::string table = tabJoined(header) + '\n';
  std::vector<std::string> summaryHeader = {"point"};
  for (const orvelcli::SweepAxis& axis : axes) summaryHeader.push_back(orvelcli::sweepColumnName(axis.key));
  summaryHeader.insert(summaryHeader.end(), {"last r[od]", "C_back(last r)", "visibility range[od]"});
  std::vector<std::string> summary = {"Main results (estimate \u00b1 standard error):", tabJoined(summaryHeader)};
  bool beyond = false;
  bool untrusted = false;

  long long done = 0;
  std::int64_t photons = 0;
  for (std::size_t p = 0; p < points.size(); ++p) {
    const Point& point = points[p];
    std::string where = "point " + std::to_string(p);
    for (const auto& [key, value] : point.values) where += " " + key + "=" + value;
    RunContext context;
    context.threads = threads;
    context.distribution = cli::runDistribution();
    context.stop = stopSource.get_token();
    context.progress = [&bar, done, totalSensors](std::int64_t current, std::int64_t) {
      bar.update(done + current, totalSensors);
    };
    context.warning = [&messages, &warnings, &where](std::string_view line) {
      warnings.push_back(where + ": " + std::string(line));
      messages << where << ": " << line << std::endl;
    };
    context.message = context.warning;
    VisibilityRun run(point.control, point.seed, context);
    try {
      run.initializeBackMC();
      run.runVisibility();
    } catch (const PhaseFunctionFileError& error) {
      throw cli::CommandFailure(where + ": " + error.describe());
    } catch (const RunStopped&) {
      bar.finish();
      throw cli::Interrupted(watch->signal() != 0 ? watch->signal() : SIGINT);
    }
    done += VisibilityRun::totalSensors(point.control);
    photons += run.getPhotonCount();
    const VisibilityResults& results = *run.results();
    for (const std::string& line : unreliableResults(results)) {
      warnings.push_back(where + ": " + line);
      messages << "orvel: warning: " << where << ": " << line << std::endl;
    }
    std::vector<std::string> front = {numtext::formatI(static_cast<long long>(p)), std::to_string(point.seed)};
    for (const auto& [key, value] : point.values) front.push_back(*settingText(point.control, key));
    for (const std::vector<std::string>& row : sensorRows(results)) {
      std::vector<std::string> line = front;
      line.insert(line.end(), row.begin(), row.end());
      table += tabJoined(line) + '\n';
    }
    std::vector<std::string> summaryFront = {front[0]};
    summaryFront.insert(summaryFront.end(), front.begin() + 2, front.end());
    summary.push_back(tabJoined(summaryFront) + '\t' + summaryRow(results));
    beyond = beyond || visibilityRange(results).beyond;
    const std::vector<ReportRow> rows = reportRows(results);
    untrusted = untrusted || (!rows.empty() && isErrorUntrusted(rows.back().cBack));
  }
  watch.reset();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedSteady).count();
  bar.finish("Computing done in " + std::to_string(elapsed) + " sec.");
  std::cout << table << std::flush;
  if (beyond)
    summary.push_back("beyond: C_back is still above contrastThreshold at the last sensor; measure the range with "
                      "`orvel range` and the point's settings, or place sensors farther out (NSensor, "
                      "radSensorSpacing)");
  if (untrusted)
    summary.push_back("* a standard error that cannot be trusted: the relative variance of its variance over the "
                      "chunks is above the threshold (a few large contributions carry it); trace more photons");
  for (const std::string& line : summary) std::cerr << line << '\n';
  std::cerr << std::flush;
  const auto finished = [&options] {
    if (!options.quiet) std::cerr << savedNote(options.outFolder) << std::endl;
  };

  if (options.outFolder.empty()) {
    finished();
    return;
  }
  const std::filesystem::path folder = options.outFolder;
  cli::RunRecord record = cli::completedRunRecord("orvel", "sweep", started, startedSteady, seed, options.threads,
                                                  cli::threadsUsed(threads));
  record.photons = {{"Nphoton", start.control.Nphoton}, {"traced", photons}};
  record.settings = orvelcli::recordedSettings(start.control);
  record.warnings = warnings;
  record.files = {"sweep.tsv"};
  record.more = [&vary, &points](cli::JsonWriter& json) {
    json.key("vary").beginArray();
    for (const std::string& text : vary) json.string(text);
    json.endArray();
    json.key("points").beginArray();
    for (std::size_t p = 0; p < points.size(); ++p) {
      json.beginObject();
      json.key("point").integer(static_cast<long long>(p));
      json.key("seed").number(std::to_string(points[p].seed));
      for (const auto& [key, value] : points[p].values) json.key(key).string(*settingText(points[p].control, key));
      json.endObject();
    }
    json.endArray();
  };
  cli::OutputFiles files = {{folder / "sweep.tsv", table}};
  cli::addResultRecord(files, folder, record);
  cli::writeOutputFiles(folder, files);
  finished();
}

}  // namespace

void addSweepCommand(CLI::App& app) {
  auto options = std::make_shared<SweepOptions>();
  CLI::App* sub = app.add_subcommand(
      "sweep", "one visibility run per point of a grid of settings: a table of every point and sensor with errors");
  sub->add_option("--vary", options->vary,
                  "vary a setting: KEY=V1,V2,... or KEY=START:STOP:STEP (repeatable: the points are the product)")
      ->allow_extra_args(false);
  orvelcli::addSettingsOptions(*sub, options->settings);
  sub->add_option("--seed", options->seed,
                  "random seed of the sweep; each point derives its own (printed on standard error when not given)");
  sub->add_option("--threads", options->threads, "threads for tracing (default: every core; at most 256)");
  sub->add_option("--out", options->outFolder,
                  "also write the table as DIR/sweep.tsv, with DIR/results.nc and DIR/run.json")
      ->check(cli::fileName());
  sub->add_flag("--quiet", options->quiet,
                "no progress bar, nor the time taken and where the results were saved (the table and the main "
                "results of every point stay)");
  sub->callback([options] { perform(*options); });
}
