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
// and the warnings of each point. Ctrl-C stops the sweep (status 130), writing nothing.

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
#include "orvel/engine/ResultSummary.h"
#include "orvel/engine/ResultTables.h"
#include "orvel/engine/SettingCatalogue.h"
#include "orvel/engine/SettingRanges.h"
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

// The --vary texts: given, or recorded in --from-run's run.json.
std::vector<std::string> varyTexts(const SweepOptions& options, const orvelcli::StartingSettings& start) {
  if (!options.vary.empty() || options.settings.fromRun.empty()) return options.vary;
  std::vector<std::string> texts;
  if (const cli::JsonValue* vary = start.recorded.find("vary"))
    for (const cli::JsonValue& item : vary->items) texts.push_back(item.text);
  return texts;
}

std::string columnName(const std::string& key) {
  const SettingDescription* description = describeSetting(key);
  const std::string unit = description && !description->unit.empty() ? std::string(description->unit) : "1";
  return key + "[" + unit + "]";
}

void perform(const SweepOptions& options) {
  const int threads = cli::threadCount(options.threads, "orvel");
  const orvelcli::StartingSettings start = orvelcli::settingsFrom(options.settings);
  const std::vector<std::string> vary = varyTexts(options, start);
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
    Point point{start.control, values, orvelcli::sweepPointSeed(seed, points.size())};
    for (const auto& [key, value] : values) {
      try {
        applySetting(point.control, key, value);
      } catch (const SettingError& error) {
        throw cli::CommandFailure("--vary: " + std::string(error.what()));
      }
    }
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
  for (const orvelcli::SweepAxis& axis : axes) header.push_back(columnName(axis.key));
  const std::vector<std::string> sensorHeader = sensorRowHeader();
  header.insert(header.end(), sensorHeader.begin(), sensorHeader.end());
  std::string table = tabJoined(header) + '\n';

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
  }
  watch.reset();
  bar.finish();
  std::cout << table << std::flush;

  if (options.outFolder.empty()) return;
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
  sub->add_flag("--quiet", options->quiet, "no progress bar");
  sub->callback([options] { perform(*options); });
}
