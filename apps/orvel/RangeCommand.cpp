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

#include <chrono>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/CommandLine.h"
#include "common/ResultFolder.h"
#include "common/ResultsNetcdf.h"
#include "common/RunProgress.h"
#include "common/RunRecord.h"
#include "orvel/CommandRunContext.h"
#include "orvel/Commands.h"
#include "orvel/SettingsOptions.h"
#include "orvel/engine/RangeReport.h"
#include "orvel/engine/RangeSearch.h"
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
  bool quiet = false;
};

// A limit given, or recorded among the options of --from-run's run.json, or the default.
std::optional<std::string> recordedOption(const orvelcli::StartingSettings& start, const char* name) {
  const cli::JsonValue* options = start.recorded.find("options");
  const cli::JsonValue* value = options != nullptr ? options->find(name) : nullptr;
  if (value == nullptr || value->kind != cli::JsonValue::Kind::Number) return std::nullopt;
  return value->text;
}

RangeLimits limitsFrom(const RangeOptions& options, const orvelcli::StartingSettings& start) {
  RangeLimits limits;
  const auto number = [&](const std::optional<double>& given, const char* name, double fallback) {
    if (given) return *given;
    if (const auto text = recordedOption(start, name)) return std::stod(*text);
    return fallback;
  };
  limits.precision = number(options.precision, "precision", limits.precision);
  limits.timeLimit = number(options.timeLimit, "timeLimit", 0.0);
  if (!(limits.precision > 0.0 && limits.precision < 1.0))
    throw cli::CommandFailure("--precision: the relative standard error wanted must lie between 0 and 1, such as 0.01");
  if (!(limits.timeLimit >= 0.0) || !std::isfinite(limits.timeLimit))
    throw cli::CommandFailure("--time-limit: seconds, 0 or more (0: none)");
  std::optional<std::string> photons = options.maxPhotons ? options.maxPhotons : recordedOption(start, "maxPhotons");
  if (photons) {
    const numtext::WholeNumber whole = numtext::parseWholeNumber(*photons);
    if (whole.status != numtext::WholeNumber::kWhole || whole.value < 0)
      throw cli::CommandFailure("--max-photons \"" + *photons + "\": a whole number of photons, 0 or more (0: none)");
    limits.maxPhotons = whole.value;
  }
  return limits;
}

void perform(const RangeOptions& options) {
  const int threads = cli::threadCount(options.threads, "orvel");
  const orvelcli::StartingSettings start = orvelcli::settingsFrom(options.settings);
  const Control& control = start.control;
  const RangeLimits limits = limitsFrom(options, start);
  const std::optional<std::uint64_t> givenSeed =
      options.seed ? std::optional<std::uint64_t>(cli::parseSeed(*options.seed)) : start.recordedSeed;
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
  cli::RunRecord record = cli::completedRunRecord("orvel", "range", started, startedSteady, seed, options.threads,
                                                  cli::threadsUsed(threads));
  record.photons = {{"traced", result.photons}};
  record.settings = orvelcli::recordedSettings(control);
  record.options = {{"precision", "number", numtext::formatD(limits.precision)},
                    {"timeLimit", "number", numtext::formatD(limits.timeLimit)},
                    {"maxPhotons", "integer", numtext::formatI(limits.maxPhotons)}};
  record.warnings = warnings;
  record.more = [&result](cli::JsonWriter& json) {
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
  };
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
                  "relative standard error of the range wanted (default 0.01)");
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
  sub->add_flag("--quiet", options->quiet, "no progress and only the range line");
  sub->callback([options] { perform(*options); });
}
