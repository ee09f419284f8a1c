// `pallix k`, `pallix calibrate`, `pallix run` and `pallix sweep`: the run commands of
// the instrument simulator's window, without the window.
//
// When the run completes, standard output holds its console lines as the window program
// writes them, then its result fields, as "k", "a" and "beta" lines of the form
// key<TAB>text, all made from the run's result values (pallix/engine/RunReport.h). The files
// ("weighting.txt", "batchResult.txt") are written to the working directory after the
// run completed (each is checked for writability before the run starts); a beta run
// reads "weighting.txt" from there before it starts. Standard
// error holds the progress bar (on a terminal), the seed when none was given, the
// library's warnings, the run's notes and a warning for each result whose relative
// standard error is above 20 % (RunResults.h). Ctrl-C stops the run: it then prints and
// writes nothing.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/CommandLine.h"
#include "common/ProcessGroup.h"
#include "common/RunProgress.h"
#include "pallix/Commands.h"
#include "pallix/engine/RunReport.h"
#include "pallix/SettingsInput.h"
#include "pallix/engine/BatchResult.h"
#include "pallix/engine/DetectorEstimator.h"
#include "pallix/engine/RunController.h"
#include "pallix/engine/RunValidation.h"
#include "shared/TextFile.h"

namespace {

using namespace pallix;

enum class RunCommand { K, Calibrate, Run, Sweep };

struct RunOptions {
  std::string settingsFile;
  std::vector<std::string> assignments;
  std::string channels = "a";
  std::optional<std::string> k;
  std::optional<std::string> seed;
  std::optional<std::string> estimator;
  int threads = 0;
  bool quiet = false;
};

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int) { interrupted = 1; }

// Ctrl-C sets a flag while it lives; the previous handler comes back afterwards.
class InterruptGuard {
 public:
  InterruptGuard() {
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
  }
  ~InterruptGuard() { sigaction(SIGINT, &previous_, nullptr); }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct sigaction previous_ {};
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

// The files a completed run leaves in the working directory: a calibration's weighting
// file, a sweep's batch result.
void writeFiles(const RunResult& result) {
  if (!cli::isOutputProcess()) return;
  if (const auto* calibration = std::get_if<CalibrationResult>(&result)) {
    try {
      saveWeighting(kWeightingFileName, calibration->weightingTable());
    } catch (const FileWriteError& e) {
      throw cli::CommandFailure(std::string("The weighting function was not saved: ") + e.what());
    }
  } else if (const auto* sweep = std::get_if<SweepResult>(&result)) {
    try {
      saveBatchResult(kBatchResultFileName, *sweep);
    } catch (const FileWriteError& e) {
      throw cli::CommandFailure(std::string("The batch result was not saved: ") + e.what());
    }
  }
}

// The settings record of the command: the file and --set options, then the flags the
// window's command sets.
Control controlFor(RunCommand command, const RunOptions& options) {
  Control control;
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
  switch (command) {
    case RunCommand::K:
      control.isRunForK = true;
      control.isRunForBetaCalibration = false;
      break;
    case RunCommand::Calibrate:
      control.isRunForK = false;
      control.isRunForBetaCalibration = true;
      break;
    case RunCommand::Run:
      control.isRunForK = false;
      control.isRunForBetaCalibration = false;
      break;
    case RunCommand::Sweep:
      control.isRunForK = false;
      control.isRunForBetaCalibration = false;
      control.isBatchRun = true;  // as the batch settings dialog's OK arms it
      break;
  }
  return control;
}

// Runs `request` on the run thread with the bar; Ctrl-C stops it. Returns the result of
// a completed run; raises cli::CommandFailure otherwise.
RunResult runWithProgress(const RunRequest& request, int threads, cli::RunProgress& bar,
                          const console::LineSink& warning, std::vector<std::string>& notes) {
  std::optional<RunResult> result;
  RunCallbacks callbacks;
  callbacks.progress = [&bar](int value) { bar.update(value, 100); };
  callbacks.finished = [&result](const RunResult& r) { result = r; };
  callbacks.message = [&notes](std::string_view line) { notes.emplace_back(line); };
  callbacks.warning = warning;
  RunController controller(request, callbacks, threads, cli::runDistribution());
  {
    InterruptGuard guard;
    controller.start();
    while (!controller.waitFor(std::chrono::milliseconds(50)))
      if (interrupted) controller.cancel();
    controller.wait();
  }
  bar.finish();
  switch (controller.outcome()) {
    case RunOutcome::Completed:
      return *result;
    case RunOutcome::Stopped:
      throw cli::CommandFailure("run cancelled");
    default:
      throw cli::CommandFailure(controller.failure());
  }
}

// The file a completed run of `mode` writes, if any; it must be writable before the run
// starts.
void checkOutputFile(RunMode mode) {
  const char* file = mode == RunMode::BetaCalibration ? kWeightingFileName
                     : mode == RunMode::Sweep         ? kBatchResultFileName
                                                      : nullptr;
  if (file == nullptr) return;
  try {
    checkWritable(file);
  } catch (const FileWriteError& e) {
    throw cli::CommandFailure(std::string(mode == RunMode::Sweep ? "The batch result was not saved: "
                                                                 : "The weighting function was not saved: ") +
                              e.what());
  }
}

void perform(RunCommand command, const RunOptions& options) {
  RunRequest request;
  RunSettings& settings = request.settings;
  settings.control = controlFor(command, options);
  const int threads = cli::threadCount(options.threads, "pallix");
  std::tie(settings.channelA, settings.channelBeta) = parseChannels(options.channels);
  const std::string kText = options.k.value_or("");
  settings.k = parseK(kText);
  settings.seed = cli::agreedSeed(options.seed ? cli::parseSeed(*options.seed)
                                               : (std::uint64_t{std::random_device{}()} << 32) ^
                                                     std::random_device{}());
  const RunMode mode = chooseRunMode(settings.control);
  if (settings.channelBeta && (mode == RunMode::Single || mode == RunMode::Sweep))
    request.weighting = readWeightingInput(kWeightingFileName);

  cli::RunProgress bar(!options.quiet);
  // The library's warnings take the bar off the terminal line first.
  const console::LineSink warning = [&bar](std::string_view line) { bar.messageStream() << line << '\n'; };
  RunContext checkContext;
  checkContext.warning = warning;
  if (auto refusal = checkRun(request, checkContext)) {
    // A k that was given but could not be read is what the run is missing.
    if (*refusal == kKMissingMessage && kText.find_first_not_of(" \t\r\n") != std::string::npos)
      refusal = badKMessage("\"" + kText + "\"");
    throw cli::CommandFailure(*refusal);
  }
  checkOutputFile(mode);
  if (!options.seed && !options.quiet) std::cerr << "seed: " << settings.seed << std::endl;

  std::vector<std::string> notes;
  const RunResult result = runWithProgress(request, threads, bar, warning, notes);
  const pallix::RunReport report = pallix::reportOf(result, settings);
  for (const std::string& line : report.lines) std::cout << line << '\n';
  std::cout.flush();
  writeFiles(result);
  for (const auto& [key, text] : report.fields) std::cout << key << '\t' << text << '\n';
  std::cout.flush();
  for (const auto& note : notes) std::cerr << "pallix: " << note << '\n';
  for (const auto& line : unreliableResults(result)) std::cerr << "pallix: warning: " << line << '\n';
}

CLI::App* addRunSubcommand(CLI::App& app, RunCommand command, const char* name, const char* description,
                           bool withChannels) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* sub = app.add_subcommand(name, description);
  sub->add_option("--settings", options->settingsFile, "settings file: lines \"key:\" then the value")
      ->check(CLI::ExistingFile);
  sub->add_option("--set", options->assignments, "change one setting, KEY=VALUE (repeatable)")
      ->allow_extra_args(false);
  if (withChannels) {
    sub->add_option("--channels", options->channels, "channels to run: a, beta or a,beta (default a)");
    sub->add_option("--k", options->k, "diffuser reflection to the a-sensor (the k field's text)");
  }
  sub->add_option("--estimator", options->estimator,
                  "detector tally: local (local estimate toward the detector at every scattering and "
                  "diffuser reflection) or analog (photons that cross the detector disk); default: the "
                  "estimatorType setting");
  sub->add_option("--seed", options->seed, "random seed (printed on standard error when not given)");
  sub->add_option("--threads", options->threads, "threads for tracing (0 = every core; at most 256)");
  sub->add_flag("--quiet", options->quiet, "no progress bar, no seed line");
  sub->callback([command, options] { perform(command, *options); });
  return sub;
}

}  // namespace

void addRunCommands(CLI::App& app) {
  addRunSubcommand(app, RunCommand::K, "k", "estimate k, the diffuser reflection to the a-sensor (no medium)",
                   false);
  addRunSubcommand(app, RunCommand::Calibrate, "calibrate",
                   "beta calibration against a large diffuser: writes weighting.txt", false);
  addRunSubcommand(app, RunCommand::Run, "run", "a single Monte Carlo run of the selected channels", true);
  addRunSubcommand(app, RunCommand::Sweep, "sweep", "a w0 sweep of the selected channels: writes batchResult.txt",
                   true);
}
