// `pallix k`, `pallix calibrate`, `pallix run` and `pallix sweep`: the run commands of
// the instrument simulator's window, without the window.
//
// When the run completes, standard output holds its console lines (with --verbose exactly
// as the window program writes them; otherwise with the counts as integers and without the
// beta channel's detail, RunReport.h), then its result fields, as "k", "a" and "beta" lines of the form
// key<TAB>text, all made from the run's result values (pallix/engine/RunReport.h, ResultTables.h), then a
// short table of the main results with their standard errors (with --quiet too). Standard error
// holds the progress bar (on a terminal), the seed when none was given, the library's
// warnings, the run's notes and a warning for each result whose estimate caught nothing
// or whose relative standard error is above 20 % (RunResults.h).
//
// Files. The weighting file (--weighting, "weighting.txt" in the working directory when
// not given) is read by beta runs and written by a calibration; a sweep writes
// "batchResult.txt" into the result folder of --out, or the working directory without
// one; --out DIR also receives the tidy tables, results.nc and run.json (ResultFolder.h). Every file
// is checked for writability before the run starts and written, all together, once it
// has completed. Ctrl-C stops the run: it then prints and writes nothing and ends with
// status 130.
//
// The a channel needs k: when --k is not given, the command first runs `pallix k` with
// the same settings and seed and says which k it goes on with.

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/CommandLine.h"
#include "common/ProcessGroup.h"
#include "common/InterruptWatch.h"
#include "common/ResultFolder.h"
#include "common/RunProgress.h"
#include "common/RunRecord.h"
#include "pallix/Commands.h"
#include "pallix/ResultTables.h"
#include "pallix/RunFolder.h"
#include "pallix/engine/RunReport.h"
#include "pallix/SettingsInput.h"
#include "pallix/engine/BatchResult.h"
#include "pallix/engine/DetectorEstimator.h"
#include "pallix/engine/Runs.h"
#include "pallix/engine/RunValidation.h"
#include "shared/NumberText.h"
#include "shared/TextFile.h"

namespace {

using namespace pallix;
namespace fs = std::filesystem;

enum class RunCommand { K, Calibrate, Run, Sweep };

const char* commandName(RunCommand command) {
  switch (command) {
    case RunCommand::K: return "k";
    case RunCommand::Calibrate: return "calibrate";
    case RunCommand::Run: return "run";
    case RunCommand::Sweep: return "sweep";
  }
  return "run";
}

struct RunOptions {
  std::string settingsFile;
  std::vector<std::string> assignments;
  std::string fromRun;
  std::string writeSettingsFile;
  bool noRun = false;
  std::string outFolder;
  std::string weightingFile = kWeightingFileName;
  std::optional<std::string> channels;
  std::optional<std::string> k;
  std::optional<std::string> seed;
  std::optional<std::string> estimator;
  int threads = 0;
  bool quiet = false;
  bool verbose = false;
};

// "a", "beta", "a,beta" or "beta,a": the channel check boxes.
std::pair<bool, bool> parseChannels(const std::string& text) {
  bool a = false, beta = false;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (item == "a") a = true;
    else if (item == "beta") beta = true;
    else throw cli::CommandFailure("--channels: unknown channel \"" + item + "\" (use a, beta or a,beta)");
  }
  if (!a && !beta) throw cli::CommandFailure("--channels: give a, beta or a,beta");
  return {a, beta};
}

// What the command starts from: the recorded run of --from-run, if any.
struct Start {
  Control control;
  std::optional<cli::RecordedRun> recorded;
};

// The settings record of the command: a recorded run, the file and --set options, then
// the flags the window's command sets.
Start startFor(RunCommand command, const RunOptions& options) {
  Start start;
  Control& control = start.control;
  if (!options.fromRun.empty()) {
    start.recorded = cli::readRunRecord(options.fromRun, "pallix", commandName(command), pallixcli::settingNames());
    try {
      for (const auto& [name, value] : start.recorded->settings) pallixcli::applySetting(control, name, value);
    } catch (const cli::CommandFailure& e) {
      throw cli::CommandFailure("--from-run " + options.fromRun + ": " + e.what());
    }
  }
  if (!options.settingsFile.empty()) pallixcli::applySettingsFile(control, options.settingsFile);
  pallixcli::applySetOptions(control, options.assignments);
  if (options.estimator) {
    if (*options.estimator == kEstimatorNames[kAnalogDetector])
      control.estimatorType = kAnalogDetector;
    else if (*options.estimator == kEstimatorNames[kLocalEstimate])
      control.estimatorType = kLocalEstimate;
    else
      throw cli::CommandFailure("--estimator: unknown estimator \"" + *options.estimator +
                                "\" (use analog or local)");
  }
  control.isRunForK = command == RunCommand::K;
  control.isRunForBetaCalibration = command == RunCommand::Calibrate;
  control.isBatchRun = command == RunCommand::Sweep;  // as the batch settings dialog's OK arms it
  return start;
}

// A recorded option of --from-run as text, if the record has it.
std::optional<std::string> recordedOption(const Start& start, std::string_view name) {
  if (!start.recorded) return std::nullopt;
  const cli::JsonValue* options = start.recorded->document.find("options");
  const cli::JsonValue* value = options ? options->find(name) : nullptr;
  if (value == nullptr || value->kind == cli::JsonValue::Kind::Null) return std::nullopt;
  return value->text;
}

// A refusal as the command line says it: a beta run without a weighting names the
// command to run, not the window's action.
std::string commandLineWording(const RunRefusal& refusal) {
  if (refusal.kind != RefusalKind::NoWeighting) return refusal.message;
  return refusal.messageWithAdvice(
      "The beta channel needs a weighting function: run `pallix calibrate` first, or give --weighting FILE.");
}

// Runs `request` with the bar; Ctrl-C stops it. Returns the result of a completed run;
// raises cli::Interrupted or cli::CommandFailure otherwise.
RunResult runWithProgress(const RunRequest& request, int threads, cli::RunProgress& bar,
                          const LineSink& warning, std::vector<std::string>& notes) {
  std::stop_source stop;
  RunContext context;
  context.progress = [&bar](std::int64_t done, std::int64_t) { bar.update(static_cast<int>(done), 100); };
  context.stop = stop.get_token();
  context.warning = warning;
  context.message = [&notes](std::string_view line) { notes.emplace_back(line); };
  context.threads = threads;
  context.distribution = cli::runDistribution();
  cli::InterruptWatch watch([&stop] { stop.request_stop(); });
  try {
    return performRun(request, context);
  } catch (const RunStopped&) {
    bar.finish();
    throw cli::Interrupted(watch.signal() != 0 ? watch.signal() : SIGINT);
  } catch (const RunRefused& e) {
    bar.finish();
    throw cli::CommandFailure(commandLineWording(e.refusal()));
  } catch (const std::exception& e) {
    bar.finish();
    throw cli::CommandFailure(e.what());
  }
}

// The files the command writes, checked before the run starts.
void checkOutputs(RunMode mode, const RunOptions& options, const fs::path& batchResultFile) {
  const auto check = [](const fs::path& file, const std::string& prefix) {
    try {
      checkWritable(file);
    } catch (const FileWriteError& e) {
      throw cli::CommandFailure(prefix + e.what());
    }
  };
  if (!options.writeSettingsFile.empty()) check(options.writeSettingsFile, "--write-settings: ");
  cli::checkResultFiles(options.outFolder, pallixcli::runFolderFileNames(mode));
  if (mode == RunMode::BetaCalibration) check(options.weightingFile, "The weighting function was not saved: ");
  if (mode == RunMode::Sweep && options.outFolder.empty())
    check(batchResultFile, "The batch result was not saved: ");
}

// The weighting of a beta run: what --from-run's run.json recorded (unless --weighting is
// given): the table the run read, or the integrals of the earlier run's weighting that
// stood in for a file that did not load; else the weighting file. A file that does not
// load is refused here, naming it.
WeightingInput weightingFor(const RunOptions& options, const Start& start, bool weightingGiven,
                            std::string& tableText) {
  if (!weightingGiven && recordedOption(start, pallixcli::kRecordedWeightingIntegrals[2])) {
    double integrals[3] = {};
    for (int i = 0; i < 3; ++i) {
      const std::string text = recordedOption(start, pallixcli::kRecordedWeightingIntegrals[i]).value_or("");
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), integrals[i]);
      if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(integrals[i]))
        throw cli::CommandFailure("--from-run " + options.fromRun + ": the recorded " +
                                  pallixcli::kRecordedWeightingIntegrals[i] + " is not a number");
      // The two integrals the report shows are held to the range of the one beta divides by,
      // 0 allowed.
      if (i < 2 && !(integrals[i] == 0.0 || kWeightingIntegralRange.contains(integrals[i])))
        throw cli::CommandFailure(
            "--from-run " + options.fromRun + ": the recorded " + pallixcli::kRecordedWeightingIntegrals[i] +
            " " + numtext::formatD(integrals[i]) + " is not 0 or a number " + kWeightingIntegralRange.text());
    }
    WeightingInput input;
    input.load = WeightingLoad::NotRead;
    input.earlier = WeightingFunction::fromIntegrals(integrals[0], integrals[1], integrals[2]);
    if (!input.earlier.isUsable())
      throw cli::CommandFailure("--from-run " + options.fromRun + ": the recorded weighting integral " +
                                numtext::formatD(integrals[2]) + " is not a number " +
                                kWeightingIntegralRange.text());
    const std::string why = recordedOption(start, pallixcli::kRecordedWeightingNote).value_or("");
    std::cerr << "pallix: the beta channel uses the weighting recorded in " << options.fromRun
              << ", which stood in for the weighting file in that run" << (why.empty() ? "" : " (" + why + ")")
              << std::endl;
    return input;
  }
  if (!weightingGiven) {
    if (auto recorded = recordedOption(start, "weightingTable")) {
      std::string reason;
      if (auto table = parseWeightingTable(*recorded, &reason)) {
        WeightingInput input;
        input.load = WeightingLoad::Loaded;
        input.table = *table;
        tableText = *recorded;
        return input;
      }
      throw cli::CommandFailure("--from-run " + options.fromRun +
                                ": the recorded weighting table cannot be read (" + reason + ")");
    }
  }
  WeightingInput input = readWeightingInput(options.weightingFile);
  if (input.load != WeightingLoad::Loaded)
    throw cli::CommandFailure(
        weightingLoadMessage(input.load) + ": " + options.weightingFile +
        (input.reason.empty() ? "" : " (" + input.reason + ")") +
        ". The beta channel needs a weighting function: run `pallix calibrate` first, or "
        "give --weighting FILE.");
  tableText = formatWeightingTable(input.table);
  return input;
}

// The run the command asks for: the settings of startFor with the channels, k and seed
// of the options (or of --from-run's record), and the weighting a beta run reads.
struct PreparedRun {
  RunRequest request;
  RunMode mode = RunMode::Single;
  bool seedGiven = false;
  std::string weightingTableText;  // the weighting table a beta run reads, as recorded
  bool kComputed = false;          // the a channel runs without --k: a k run goes first
  int threads = 0;                 // threads to trace on
};

PreparedRun prepareRun(RunCommand command, const RunOptions& options, bool weightingGiven) {
  const Start start = startFor(command, options);
  PreparedRun run;
  RunSettings& settings = run.request.settings;
  settings.control = start.control;
  run.threads = cli::threadCount(options.threads, "pallix");
  const std::optional<std::string> recordedChannels = recordedOption(start, "channels");
  std::tie(settings.channelA, settings.channelBeta) =
      parseChannels(options.channels.value_or(recordedChannels.value_or("a")));
  const std::optional<std::string> kText = options.k ? options.k : recordedOption(start, "k");
  if (kText) {
    settings.k = parseK(*kText);
    if (!settings.k) throw cli::CommandFailure(badKMessage("\"" + *kText + "\""));
  }
  run.seedGiven = options.seed || start.recorded;
  settings.seed = cli::runSeed(options.seed     ? std::optional<std::uint64_t>(cli::parseSeed(*options.seed))
                               : start.recorded ? std::optional<std::uint64_t>(start.recorded->seed)
                                                : std::nullopt);
  run.mode = chooseRunMode(settings.control);
  const bool medium = run.mode == RunMode::Single || run.mode == RunMode::Sweep;
  if (settings.channelBeta && medium)
    run.request.weighting = weightingFor(options, start, weightingGiven, run.weightingTableText);
  run.kComputed = medium && settings.channelA && !settings.k;
  return run;
}

// The k run that goes before an a channel without --k: the same settings and seed.
RunRequest kRunFor(const RunRequest& request) {
  RunRequest kRequest;
  kRequest.settings = request.settings;
  kRequest.settings.control.isRunForK = true;
  return kRequest;
}

// The checks of the run (and of its k run) before anything runs or is written.
void checkRuns(PreparedRun& run, RunRequest& kRequest, const LineSink& warning) {
  RunContext checkContext;
  checkContext.warning = warning;
  if (run.kComputed) {
    if (auto refusal = checkRun(kRequest, checkContext))
      throw cli::CommandFailure("pallix k: " + refusal->message);
    run.request.settings.k = 1.0;  // a stand-in for the check below; the k run's value replaces it
  }
  if (auto refusal = checkRun(run.request, checkContext)) throw cli::CommandFailure(commandLineWording(*refusal));
}

// The run's output: its console lines, result fields and the summary on standard output; its notes and the warnings of its flagged results on standard error.
void printResult(const RunResult& result, const RunSettings& settings, const RunOptions& options,
                 const std::vector<std::string>& notes, std::vector<std::string>& warnings) {
  const pallix::RunReport report = pallix::reportOf(result, settings);
  const std::vector<std::string>& lines =
      options.verbose ? report.lines : options.quiet ? report.quietLines : report.plainLines;
  for (const std::string& line : lines) std::cout << line << '\n';
  for (const auto& [key, text] : report.fields) std::cout << key << '\t' << text << '\n';
  for (const std::string& line : pallixcli::summaryLines(result)) std::cout << line << '\n';
  std::cout.flush();
  for (const auto& note : notes) std::cerr << "pallix: " << note << '\n';
  for (const auto& line : unreliableResults(result)) {
    warnings.push_back(line);
    std::cerr << "pallix: warning: " << line << '\n';
  }
}

// The files of a completed run: the weighting file of a calibration, a sweep's batch
// result without --out, and the result folder of --out with its run record.
void addResultFiles(cli::OutputFiles& files, const RunResult& result, const PreparedRun& run,
                    const RunOptions& options, const fs::path& batchResultFile, cli::RunRecord record) {
  try {
    if (const auto* calibration = std::get_if<CalibrationResult>(&result)) {
      // The result folder keeps a copy; a --weighting that names that copy is written once.
      const auto absolute = [](const fs::path& p) { return fs::absolute(p).lexically_normal(); };
      if (options.outFolder.empty() ||
          absolute(options.weightingFile) != absolute(fs::path(options.outFolder) / kWeightingFileName))
        files.emplace_back(options.weightingFile, formatWeightingTable(calibration->weightingTable()));
    }
    else if (const auto* sweep = std::get_if<SweepResult>(&result); sweep && options.outFolder.empty())
      files.emplace_back(batchResultFile, formatBatchResult(*sweep));
    if (options.outFolder.empty()) return;
    pallixcli::RunFolderNotes folderNotes;
    folderNotes.kComputed = run.kComputed;
    if (!run.weightingTableText.empty()) {
      folderNotes.weightingFile = options.weightingFile;
      folderNotes.weightingTableText = run.weightingTableText;
    }
    for (auto& file :
         pallixcli::runFolderFiles(options.outFolder, result, run.request.settings, folderNotes, std::move(record)))
      files.push_back(std::move(file));
  } catch (const cli::CommandFailure&) {
    throw;
  } catch (const std::exception& e) {
    throw cli::CommandFailure(e.what());
  }
}

void perform(RunCommand command, const RunOptions& options, bool weightingGiven) {
  PreparedRun run = prepareRun(command, options, weightingGiven);
  RunSettings& settings = run.request.settings;
  const int threads = run.threads;
  const fs::path batchResultFile =
      options.outFolder.empty() ? fs::path(kBatchResultFileName) : fs::path(options.outFolder) / kBatchResultFileName;

  // One bar per run; the library's warnings take the current one off the terminal line
  // first.
  std::optional<cli::RunProgress> bar;
  std::vector<std::string> warnings;
  const LineSink warning = [&bar, &warnings](std::string_view line) {
    warnings.emplace_back(line);
    (bar ? bar->messageStream() : std::cerr) << line << '\n';
  };
  RunRequest kRequest = kRunFor(run.request);
  checkRuns(run, kRequest, warning);
  checkOutputs(run.mode, options, batchResultFile);

  cli::OutputFiles files;
  if (!options.writeSettingsFile.empty())
    files.emplace_back(options.writeSettingsFile, pallixcli::settingsText(settings.control));
  if (options.noRun) {
    cli::writeOutputFiles({}, files);
    return;
  }
  if (!run.seedGiven) std::cerr << "seed: " << settings.seed << std::endl;

  const auto started = std::chrono::system_clock::now();
  const auto startedSteady = std::chrono::steady_clock::now();
  std::vector<std::string> notes;
  if (run.kComputed) {
    bar.emplace(!options.quiet);
    const KResult k = std::get<KResult>(runWithProgress(kRequest, threads, *bar, warning, notes));
    bar.reset();
    settings.k = k.k.value;
    const std::string line = "no --k given: ran `pallix k` first (same settings and seed); using k = " +
                             numtext::formatS(k.k.value) + " (" + numtext::formatEstimate(k.k.value, k.k.error) + ")";
    warnings.push_back(line);
    std::cerr << "pallix: " << line << std::endl;
    if (!(settings.k > 0.0))
      throw cli::CommandFailure("the k run caught nothing (k = 0): give more photons (--set Nphoton=...) or --k");
  }
  bar.emplace(!options.quiet);
  const RunResult result = runWithProgress(run.request, threads, *bar, warning, notes);
  bar.reset();
  printResult(result, settings, options, notes, warnings);

  cli::RunRecord record;
  if (!options.outFolder.empty()) {
    record = cli::completedRunRecord("pallix", commandName(command), started, startedSteady, settings.seed,
                                     options.threads, cli::threadsUsed(threads));
    record.warnings = warnings;
  }
  addResultFiles(files, result, run, options, batchResultFile, std::move(record));
  cli::writeOutputFiles(options.outFolder, files);
}

void addRunSubcommand(CLI::App& app, RunCommand command, const char* description, bool withChannels) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* sub = app.add_subcommand(commandName(command), description);
  sub->add_option(
         "--settings,--batch", options->settingsFile,
         "settings file: pairs of lines \"key:\" and value, as --write-settings writes (lines starting "
         "with # are comments); `pallix settings` lists the keys")
      ->check(cli::fileName());
  sub->add_option("--set", options->assignments, "change one setting, KEY=VALUE (repeatable)")
      ->allow_extra_args(false);
  sub->add_option("--from-run", options->fromRun,
                  "start from the settings, seed, channels, k and weighting recorded in a result folder's "
                  "run.json (to repeat a run)")
      ->check(cli::fileName());
  if (withChannels) {
    sub->add_option("--channels", options->channels, "channels to run: a, beta or a,beta (default a)")
        ->type_name("LIST:{a,beta}");
    sub->add_option("--k", options->k,
                    "diffuser reflection to the a-sensor, from `pallix k`; when not given, a k run goes first");
  }
  CLI::Option* weighting = nullptr;
  if (command != RunCommand::K) {
    weighting = sub->add_option("--weighting", options->weightingFile,
                                command == RunCommand::Calibrate
                                    ? "where to write the weighting file (default weighting.txt)"
                                    : "weighting file the beta channel reads (default weighting.txt)")
                    ->check(cli::fileName());
  }
  sub->add_option("--estimator", options->estimator,
                  "detector tally: local (local estimate toward the detector at every scattering and "
                  "diffuser reflection) or analog (photons that cross the detector disk); default: the "
                  "estimatorType setting")
      ->type_name("TEXT:{analog,local}");
  sub->add_option("--seed", options->seed,
                  "random seed (printed on standard error when not given; --from-run: the recorded one)");
  sub->add_option("--threads", options->threads, "threads for tracing (0 = every core; at most 256)");
  sub->add_option(
         "--out", options->outFolder,
         std::string("write the result folder DIR: tab-separated tables with units and standard errors, "
                     "the same in results.nc (NetCDF), and run.json") +
             (command == RunCommand::Sweep ? "; batchResult.txt goes there too" : ""))
      ->check(cli::fileName());
  CLI::Option* writeSettings =
      sub->add_option("--write-settings,--write-batch", options->writeSettingsFile,
                      "write the settings in force to FILE as a settings file (once the run completed)")
          ->check(cli::fileName());
  sub->add_flag("--no-run", options->noRun, "with --write-settings: only write the settings file")->needs(writeSettings);
  sub->add_flag("--quiet", options->quiet,
                "no progress bar and no photon counts (\"weight/total photon\", \"captured number\"); the summary "
                "table of the main results stays");
  sub->add_flag("--verbose", options->verbose,
                "print the console lines of the window program as they are: the photon counts as it writes them "
                "and, for the beta channel, each repetition's beta, \"beta Eq7\" (their mean) and the phase "
                "function's beta from 124 to 144 degrees");
  sub->callback([command, options, weighting] {
    perform(command, *options, weighting != nullptr && weighting->count() > 0);
  });
}

}  // namespace

void addRunCommands(CLI::App& app) {
  addRunSubcommand(app, RunCommand::K, "estimate k, the diffuser reflection to the a-sensor (no medium)", false);
  addRunSubcommand(app, RunCommand::Calibrate,
                   "beta calibration against a large diffuser: writes the weighting file (weighting.txt)", false);
  addRunSubcommand(app, RunCommand::Run, "a single Monte Carlo run of the selected channels", true);
  addRunSubcommand(app, RunCommand::Sweep, "a w0 sweep of the selected channels: writes batchResult.txt", true);
}
