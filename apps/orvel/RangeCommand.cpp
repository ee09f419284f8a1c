// `orvel range`: the visibility range measured where it lies, to a stated precision.
//
//   orvel range --precision 0.01 --seed 1 --out range
//
// The settings start as `orvel run`'s do (--settings, --set, --pf-file, --sphere,
// --from-run); the search (orvel/engine/RangeSearch.h) places sensor pairs along the
// line of sight and traces them in rounds until the range's relative standard error is
// at or below --precision, or --time-limit or --max-photons stops it first (the report
// says so). Standard output holds the range with its error, what ended the search and
// the table of the sensors placed; standard error the progress, a line per round with
// the error against the target, and the seed when none was given. --out DIR writes
// range.tsv, range_sensors.tsv, results.nc and run.json once the search has ended.
// Ctrl-C stops it (status 130), writing nothing.
//
// With --vary (as `orvel sweep` takes it, SweepGrid.h) it searches the range at every
// point of the grid, each point with its own seed derived from the command's, and
// prints one table: a row per point with its index, seed and varied settings, then
// range.tsv's columns. --out DIR writes that table as range.tsv, the sensors of every
// point as range_sensors.tsv (numbered over the folder, with their point), results.nc
// (the range over the varied settings as dimensions) and run.json.

#include <chrono>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/CommandLine.h"
#include "common/ResultFolder.h"
#include "common/ResultsNetcdf.h"
#include "common/RunProgress.h"
#include "common/RunRecord.h"
#include "orvel/CommandRunContext.h"
#include "orvel/Commands.h"
#include "orvel/PrecisionOptions.h"
#include "orvel/SettingsOptions.h"
#include "orvel/SweepGrid.h"
#include "orvel/engine/RangeReport.h"
#include "orvel/engine/RangeSearch.h"
#include "orvel/engine/ResultTables.h"
#include "orvel/engine/VisibilityRun.h"
#include "orvel/engine/BatchFile.h"
#include "shared/NumberText.h"

namespace {

using namespace orvel;

struct RangeOptions {
  orvelcli::SettingsOptions settings;
  std::optional<std::string> seed;
  int threads = 0;
  std::string outFolder;
  std::optional<double> precision;
  std::optional<double> timeLimit;
  std::optional<std::string> maxPhotons;
  std::vector<std::string> vary;
  bool quiet = false;
};

// The range of a search in run.json: "visibility_range": {contrastThreshold, determined,
// od, od_se, m, m_se, precision_reached, stopped_by} or {..., determined: false, reason}.
void writeRangeRecord(cli::JsonWriter& json, const RangeResult& result) {
  const auto value = [&json](const char* key, double v) {
    json.key(key);
    if (std::isfinite(v)) json.number(v);
    else json.null();
  };
  json.key("visibility_range").beginObject();
  json.key("contrastThreshold").number(result.threshold);
  json.key("determined").boolean(result.determined);
  if (result.determined) {
    value("od", result.opticalDepth.value);
    value("od_se", result.opticalDepth.error);
    value("m", result.metres.value);
    value("m_se", result.metres.error);
    value("precision_reached", result.precisionReached);
    json.key("stopped_by").string(result.stoppedBy);
  } else {
    json.key("reason").string(result.reason);
  }
  json.endObject();
}

cli::RunRecord rangeRecord(const RangeOptions& options, int threads, const Control& control, const RangeLimits& limits,
                           std::chrono::system_clock::time_point started,
                           std::chrono::steady_clock::time_point startedSteady, std::uint64_t seed,
                           std::int64_t photons, std::vector<std::string> warnings) {
  cli::RunRecord record = cli::completedRunRecord("orvel", "range", started, startedSteady, seed, options.threads,
                                                  cli::threadsUsed(threads));
  record.photons = {{"traced", photons}};
  record.settings = orvelcli::recordedSettings(control);
  record.options = {{"precision", "number", numtext::formatD(limits.precision)},
                    {"timeLimit", "number", numtext::formatD(limits.timeLimit)},
                    {"maxPhotons", "integer", numtext::formatI(limits.maxPhotons)}};
  record.warnings = std::move(warnings);
  return record;
}

// The range at every point of a --vary grid.
void performVaried(const RangeOptions& options, const orvelcli::StartingSettings& start, const RangeLimits& limits,
                   const std::vector<std::string>& vary, int threads, std::optional<std::uint64_t> givenSeed) {
  struct Point {
    std::vector<std::pair<std::string, std::string>> values;
    std::uint64_t seed = 0;
    std::string where;  // "point 1 w0=0.9", for its messages
    std::unique_ptr<RangeSearch> search;
  };
  std::vector<orvelcli::SweepAxis> axes;
  for (const std::string& text : vary) axes.push_back(orvelcli::parseSweepAxis(text));
  const auto grid = orvelcli::sweepPoints(axes);
  std::vector<Control> controls;  // every point's settings, checked before anything is traced
  for (const auto& values : grid) controls.push_back(orvelcli::sweepPointControl(start.control, values));
  cli::checkResultFiles(options.outFolder, {"range.tsv", "range_sensors.tsv", std::string(cli::kResultsNetcdfName), "run.json"});
  const std::uint64_t seed = cli::runSeed(givenSeed);

  orvelcli::CommandInterrupt interrupt;
  const auto started = std::chrono::system_clock::now();
  const auto startedSteady = std::chrono::steady_clock::now();
  cli::RunProgress bar(!options.quiet);
  std::vector<std::string> warnings;
  const RunContext base = orvelcli::commandRunContext(threads, interrupt.token(), bar, warnings);
  std::vector<Point> points;
  for (std::size_t p = 0; p < grid.size(); ++p) {
    Point point{grid[p], orvelcli::sweepPointSeed(seed, p), "point " + std::to_string(p), {}};
    for (const auto& [key, value] : grid[p]) point.where += " " + key + "=" + value;
    RunContext context = base;
    context.warning = [&base, where = point.where](std::string_view line) {
      base.warning(where + ": " + std::string(line));
    };
    context.message = nullptr;
    if (!options.quiet)
      context.message = [&base, where = point.where](std::string_view line) {
        base.message(where + ": " + std::string(line));
      };
    point.search = std::make_unique<RangeSearch>(controls[p], point.seed, limits, context);
    points.push_back(std::move(point));
  }
  interrupt.initializeAndTrace(
      [&points] {
        for (Point& point : points) {
          try {
            point.search->initialize();
          } catch (const VisibilityRunError& error) {
            throw cli::CommandFailure(point.where + ": " + error.what());
          }
        }
      },
      [&points] {
        for (Point& point : points) point.search->run();
      },
      givenSeed.has_value(), seed, bar);
  bar.finish();

  std::vector<std::string> header = {"point", "seed"};
  for (const orvelcli::SweepAxis& axis : axes) header.push_back(orvelcli::sweepColumnName(axis.key));
  const std::vector<std::string> rangeHeader = rangeRowHeader();
  header.insert(header.end(), rangeHeader.begin(), rangeHeader.end());
  std::string table = tabJoined(header) + '\n';
  std::vector<std::string> sensorHeader = rangeSensorRowHeader();
  sensorHeader.insert(sensorHeader.begin() + 1, "point");
  std::string sensors = tabJoined(sensorHeader) + '\n';
  std::int64_t photons = 0;
  std::size_t first = 0;  // the number of the point's first sensor
  for (std::size_t p = 0; p < points.size(); ++p) {
    const RangeResult& result = points[p].search->result();
    photons += result.photons;
    std::vector<std::string> row = {numtext::formatI(static_cast<long long>(p)), std::to_string(points[p].seed)};
    for (const auto& [key, value] : points[p].values) row.push_back(*settingText(result.control, key));
    const std::vector<std::string> range = rangeRow(result);
    row.insert(row.end(), range.begin(), range.end());
    table += tabJoined(row) + '\n';
    for (std::vector<std::string> line : rangeSensorRows(result, first)) {
      line.insert(line.begin() + 1, numtext::formatI(static_cast<long long>(p)));
      sensors += tabJoined(line) + '\n';
    }
    first += result.sensors.size();
  }
  std::cout << table << std::flush;

  if (options.outFolder.empty()) return;
  const std::filesystem::path folder = options.outFolder;
  cli::RunRecord record =
      rangeRecord(options, threads, start.control, limits, started, startedSteady, seed, photons, warnings);
  record.more = [&vary, &points](cli::JsonWriter& json) {
    json.key("vary").beginArray();
    for (const std::string& text : vary) json.string(text);
    json.endArray();
    json.key("points").beginArray();
    for (std::size_t p = 0; p < points.size(); ++p) {
      const RangeResult& result = points[p].search->result();
      json.beginObject();
      json.key("point").integer(static_cast<long long>(p));
      json.key("seed").number(std::to_string(points[p].seed));
      for (const auto& [key, value] : points[p].values) json.key(key).string(*settingText(result.control, key));
      writeRangeRecord(json, result);
      json.endObject();
    }
    json.endArray();
  };
  record.files = {"range.tsv", "range_sensors.tsv"};
  cli::OutputFiles files = {{folder / "range.tsv", table}, {folder / "range_sensors.tsv", sensors}};
  cli::addResultRecord(files, folder, record);
  cli::writeOutputFiles(folder, files);
}

void perform(const RangeOptions& options) {
  const int threads = cli::threadCount(options.threads, "orvel");
  const orvelcli::StartingSettings start = orvelcli::settingsFrom(options.settings);
  const Control& control = start.control;
  const RangeLimits limits = orvelcli::precisionLimits(options.precision, options.timeLimit, options.maxPhotons, start, 0.01);
  const std::optional<std::uint64_t> givenSeed =
      options.seed ? std::optional<std::uint64_t>(cli::parseSeed(*options.seed)) : start.recordedSeed;
  const std::vector<std::string> vary = orvelcli::sweepVaryTexts(options.vary, options.settings.fromRun, start.recorded);
  if (!vary.empty()) return performVaried(options, start, limits, vary, threads, givenSeed);
  cli::checkResultFiles(options.outFolder, {"range.tsv", "range_sensors.tsv", std::string(cli::kResultsNetcdfName), "run.json"});
  const std::uint64_t seed = cli::runSeed(givenSeed);

  orvelcli::CommandInterrupt interrupt;
  const auto started = std::chrono::system_clock::now();
  const auto startedSteady = std::chrono::steady_clock::now();
  cli::RunProgress bar(!options.quiet);
  std::vector<std::string> warnings;
  RunContext context = orvelcli::commandRunContext(threads, interrupt.token(), bar, warnings);
  if (options.quiet) context.message = nullptr;
  RangeSearch search(control, seed, limits, context);
  interrupt.initializeAndTrace([&search] { search.initialize(); }, [&search] { search.run(); },
                               givenSeed.has_value(), seed, bar);
  const RangeResult& result = search.result();
  bar.finish();
  std::ostream& out = std::cout;
  const std::vector<std::string> lines = rangeReportLines(result);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (options.quiet && i > 0) break;  // --quiet keeps the range line
    out << lines[i] << '\n';
  }
  out.flush();

  if (options.outFolder.empty()) return;
  const std::filesystem::path folder = options.outFolder;
  cli::RunRecord record =
      rangeRecord(options, threads, control, limits, started, startedSteady, seed, result.photons, warnings);
  record.more = [&result](cli::JsonWriter& json) { writeRangeRecord(json, result); };
  cli::OutputFiles files;
  for (auto& [name, text] : rangeTables(result)) {
    record.files.push_back(name);
    files.emplace_back(folder / name, std::move(text));
  }
  cli::addResultRecord(files, folder, record);
  cli::writeOutputFiles(folder, files);
}

}  // namespace

void addRangeCommand(CLI::App& app) {
  auto options = std::make_shared<RangeOptions>();
  CLI::App* sub = app.add_subcommand(
      "range", "measure the visibility range where it lies: sensors placed about the crossing, to a stated precision");
  orvelcli::addSettingsOptions(*sub, options->settings);
  sub->add_option("--precision", options->precision,
                  "relative standard error of the range wanted, 0.001 to 0.5 (default 0.01)");
  sub->add_option("--time-limit", options->timeLimit,
                  "stop before a round that would pass SECONDS of tracing (default: none)");
  sub->add_option("--max-photons", options->maxPhotons,
                  "stop before a round that would trace more than N photons in all (default: none)");
  sub->add_option("--seed", options->seed,
                  "random seed (printed on standard error when not given; --from-run: the recorded one)");
  sub->add_option("--threads", options->threads, "threads for tracing (default: every core; at most 256)");
  sub->add_option("--out", options->outFolder,
                  "write the result folder DIR: range.tsv, range_sensors.tsv (the sensors placed), results.nc and "
                  "run.json");
  sub->add_option("--vary", options->vary,
                  "the range at every point of a grid, as orvel sweep takes it: KEY=V1,V2,... or KEY=START:STOP:STEP "
                  "(repeatable: the points are the product); a table of a row per point")
      ->allow_extra_args(false);
  sub->add_flag("--quiet", options->quiet, "no progress and only the range line (with --vary, the table)");
  sub->callback([options] { perform(*options); });
}
