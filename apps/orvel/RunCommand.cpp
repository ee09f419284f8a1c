// `orvel run`: one visibility simulation without the window.
//
// Standard output holds exactly what the window program's console shows, made from the
// run's results: the table of every traced array, then the result report; then a short
// table of the main results with their standard errors and the visibility range (with
// --quiet too: they are the run's results). Standard error holds the progress bar (on a
// terminal), the seed when none was given, messages, a warning for each array with
// sensors whose estimate caught nothing or has a relative standard error above 20 %, and,
// unless --quiet, the time taken and where the results were saved or how to save them.
//
// Files. Every file the command writes (--save, --write-settings, the result folder of
// --out) is checked for writability before anything is traced, and all of them are
// written together once the run has completed (with --no-run, at once), each to a
// temporary file first: a command that fails or is interrupted (Ctrl-C: status 130)
// replaces nothing and leaves no part of a file.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/CommandLine.h"
#include "common/ProcessGroup.h"
#include "common/ResultFolder.h"
#include "common/RunProgress.h"
#include "common/RunRecord.h"
#include "orvel/CommandRunContext.h"
#include "orvel/Commands.h"
#include "orvel/RunFolder.h"
#include "orvel/PrecisionOptions.h"
#include "orvel/SavedReport.h"
#include "orvel/SettingsOptions.h"
#include "orvel/engine/BatchFile.h"
#include "orvel/engine/Control.h"
#include "orvel/engine/RangeReport.h"
#include "orvel/engine/RangeSearch.h"
#include "orvel/engine/SceneGeometryCheck.h"
#include "common/ResultsNetcdf.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/engine/ResultSummary.h"
#include "orvel/engine/VisibilityRun.h"
#include "shared/NumberText.h"
#include "shared/RunContext.h"
#include "shared/TextFile.h"

namespace {

using namespace orvel;

struct RunOptions {
  orvelcli::SettingsOptions settings;
  std::optional<std::string> seed;
  int threads = 0;
  std::string saveFile;
  std::string writeSettingsFile;
  std::string outFolder;
  bool noRun = false;
  bool quiet = false;
  std::optional<double> precision;
  std::optional<double> timeLimit;
  std::optional<std::string> maxPhotons;
};

// `orvel run --precision P`: C_back at the run's sensors, each to a relative standard
// error of P or until a limit, in rounds (RangeSearch::contrastsToPrecision); the
// target-viewing and background radiance pair alone is traced.
void performToPrecision(const RunOptions& options, const orvelcli::StartingSettings& start, int threads,
                        std::optional<std::uint64_t> givenSeed) {
  const Control& control = start.control;
  const RangeLimits limits = orvelcli::precisionLimits(options.precision, options.timeLimit, options.maxPhotons, start, 0.01);
  const std::vector<std::string> names = {"contrast_precision.tsv", "contrast_sensors.tsv",
                                          std::string(cli::kResultsNetcdfName), "run.json"};
  cli::checkResultFiles(options.outFolder, names);
  const std::uint64_t seed = cli::runSeed(givenSeed);
  orvelcli::CommandInterrupt interrupt;
  const auto started = std::chrono::system_clock::now();
  const auto startedSteady = std::chrono::steady_clock::now();
  cli::RunProgress bar(!options.quiet);
  std::vector<std::string> warnings;
  RunContext context = orvelcli::commandRunContext(threads, interrupt.token(), bar, warnings);
  if (options.quiet) context.message = nullptr;
  RangeSearch search(control, seed, limits, context);
  std::vector<double> distances;
  for (int i = 0; i < control.NSensor; ++i) distances.push_back(reportDistance(control, i));
  interrupt.initializeAndTrace(
      [&] {
        if (const auto refusal = checkSceneGeometry(control)) throw VisibilityRunError(*refusal);
        search.initialize();
      },
      [&] { search.contrastsToPrecision(distances); }, givenSeed.has_value(), seed, bar);
  const RangeResult& result = search.result();
  bar.finish();
  for (const std::string& line : contrastPrecisionLines(result)) std::cout << line << '\n';
  std::cout.flush();
  if (options.outFolder.empty()) return;
  const std::filesystem::path folder = options.outFolder;
  cli::RunRecord record = cli::completedRunRecord("orvel", "run", started, startedSteady, seed, options.threads,
                                                  cli::threadsUsed(threads));
  record.photons = {{"traced", result.photons}};
  record.settings = orvelcli::recordedSettings(control);
  record.options = {{"precision", "number", numtext::formatD(limits.precision)},
                    {"timeLimit", "number", numtext::formatD(limits.timeLimit)},
                    {"maxPhotons", "integer", numtext::formatI(limits.maxPhotons)}};
  record.warnings = warnings;
  cli::OutputFiles files;
  for (auto& [name, text] : contrastPrecisionTables(result)) {
    record.files.push_back(name);
    files.emplace_back(folder / name, std::move(text));
  }
  cli::addResultRecord(files, folder, record);
  cli::writeOutputFiles(folder, files);
}

// Every file the command is to write must be writable before anything is traced.
void checkOutputs(const RunOptions& options) {
  const std::pair<const char*, const std::string*> outputs[] = {{"--save", &options.saveFile},
                                                                {"--write-settings", &options.writeSettingsFile}};
  for (const auto& [option, file] : outputs) {
    if (file->empty()) continue;
    try {
      checkWritable(*file);
    } catch (const FileWriteError& error) {
      throw cli::CommandFailure(std::string(option) + ": " + error.what());
    }
  }
  cli::checkResultFiles(options.outFolder, orvelcli::runFolderFileNames());
}

// Where a completed run's results went, or how to keep them: the last line of a run.
std::string savedNote(const RunOptions& options) {
  if (options.outFolder.empty() && options.saveFile.empty())
    return "Nothing was saved: --out DIR keeps the tables, results.nc and run.json (with which "
           "--from-run repeats the run), --save FILE this report.";
  std::string note;
  if (!options.outFolder.empty()) {
    const std::string record = (std::filesystem::path(options.outFolder) / "run.json").string();
    note = "Results saved in " + options.outFolder + ": the tables (*.tsv), results.nc and run.json (`orvel run " +
           "--from-run " + record + "` repeats the run).";
  }
  if (!options.saveFile.empty()) note += std::string(note.empty() ? "" : " ") + "Report saved in " + options.saveFile + ".";
  return note;
}

void perform(const RunOptions& options) {
  const int threads = cli::threadCount(options.threads, "orvel");
  const orvelcli::StartingSettings start = orvelcli::settingsFrom(options.settings);
  const Control& control = start.control;
  const std::optional<std::uint64_t> givenSeed =
      options.seed ? std::optional<std::uint64_t>(cli::parseSeed(*options.seed)) : start.recordedSeed;
  // --precision, or a record of a run with it (whose options hold its precision).
  const cli::JsonValue* recordedCommand = start.recorded.find("command");
  const bool toPrecision = options.precision || (recordedCommand != nullptr && recordedCommand->text == "run" &&
                                                 orvelcli::recordedNumberOption(start, "precision"));
  if (toPrecision && !options.noRun) return performToPrecision(options, start, threads, givenSeed);
  checkOutputs(options);

  cli::OutputFiles files;
  if (!options.writeSettingsFile.empty()) files.emplace_back(options.writeSettingsFile, batchFileText(control, BatchFileForm::kComplete));
  if (options.noRun) {
    cli::writeOutputFiles({}, files);
    return;
  }

  const std::uint64_t seed = cli::runSeed(givenSeed);

  orvelcli::CommandInterrupt interrupt;
  const auto started = std::chrono::system_clock::now();
  const auto startedSteady = std::chrono::steady_clock::now();

  cli::RunProgress bar(!options.quiet);
  // Lines of the run take the bar off the terminal line first.
  std::ostream& out = bar.isActive() ? bar.outputStream() : std::cout;
  std::vector<std::string> warnings;
  RunContext context = orvelcli::commandRunContext(threads, interrupt.token(), bar, warnings);
  context.trace = [&out](std::string_view line) { out << line << '\n'; };
  VisibilityRun run(control, seed, context);
  // A run that cannot be built fails before anything is printed.
  interrupt.initializeAndTrace([&run] { run.initializeBackMC(); }, [&run] { run.runVisibility(); },
                               givenSeed.has_value(), seed, bar);
  const VisibilityResults& results = *run.results();
  for (const std::string& line : runConsoleLines(results)) out << line << '\n';
  for (const std::string& line : resultSummaryLines(results)) out << line << '\n';
  out.flush();
  bar.finish("Computing done in " + std::to_string(results.elapsedSeconds) + " sec.");
  if (const std::string note = heavyTailNote(results.control); !note.empty()) std::cerr << note << std::endl;
  for (const std::string& line : unreliableResults(results)) {
    warnings.push_back(line);
    std::cerr << "orvel: warning: " << line << '\n';
  }

  if (!options.saveFile.empty()) files.emplace_back(options.saveFile, orvelcli::savedReportFileText(results));
  if (!options.outFolder.empty()) {
    cli::RunRecord record = cli::completedRunRecord("orvel", "run", started, startedSteady, seed, options.threads,
                                                    cli::threadsUsed(threads));
    record.warnings = warnings;
    for (auto& file : orvelcli::runFolderFiles(options.outFolder, results, std::move(record)))
      files.push_back(std::move(file));
  }
  cli::writeOutputFiles(options.outFolder, files);
  if (!options.quiet) std::cerr << savedNote(options) << std::endl;
}

}  // namespace

void addRunCommand(CLI::App& app) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* sub = app.add_subcommand(
      "run", "run one visibility simulation: the array tables, then the result report, on standard output");
  orvelcli::addSettingsOptions(*sub, options->settings);
  sub->add_option("--seed", options->seed,
                  "random seed (printed on standard error when not given; --from-run: the recorded one)");
  sub->add_option("--threads", options->threads, "threads for tracing (default: every core; at most 256)");
  sub->add_option(
         "--out", options->outFolder,
         "write the result folder DIR: tab-separated tables with units and standard errors, the same in "
         "results.nc (NetCDF), and run.json")
      ->check(cli::fileName());
  sub->add_option(
         "--save", options->saveFile,
         "save the report (conditions, then results, then the seed, version and standard errors) to FILE")
      ->check(cli::fileName());
  CLI::Option* writeSettings =
      sub->add_option(
             "--write-settings,--write-batch", options->writeSettingsFile,
             "write every setting in force to FILE as a settings (batch) file, those at their initial values too "
             "(with the report, once the run completed)")
          ->check(cli::fileName());
  sub->add_flag("--no-run", options->noRun, "with --write-settings: only write the settings file")->needs(writeSettings);
  CLI::Option* precision =
      sub->add_option("--precision", options->precision,
                      "trace the target-viewing and background sensors in rounds until C_back at every sensor has a "
                      "relative standard error of at most P, 0.001 to 0.5, such as 0.01 (photons go to the sensors whose error is "
                      "furthest from P); prints their table and the precision reached")
          ->excludes(sub->get_option("--save"))
          ->excludes(writeSettings);
  sub->add_option("--time-limit", options->timeLimit,
                  "with --precision: stop before a round that would pass SECONDS of tracing (default: none)")
      ->needs(precision);
  sub->add_option("--max-photons", options->maxPhotons,
                  "with --precision: stop before a round that would trace more than N photons in all (default: none)")
      ->needs(precision);
  sub->add_flag("--quiet", options->quiet,
                "no progress bar, nor the time taken and where the results were saved (the summary table and the "
                "visibility range stay)");
  sub->callback([options] { perform(*options); });
}
