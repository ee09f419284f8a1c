// `orvel run`: one visibility simulation without the window.
//
// Standard output holds exactly what the window program's console shows, made from the
// run's results: the table of every traced array, then the result report. Standard
// error holds the progress bar (on a terminal), the seed when none was given, and
// messages. Settings start from
// their initial values; a batch file (as the batch-save command writes it) and
// KEY=VALUE pairs of the same keys change them.
//
// Files. Every file the command writes (--save, --write-batch) is checked for
// writability before anything is traced, and all of them are written together once the
// run has completed (with --no-run, at once): a command that fails replaces nothing.

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/CommandLine.h"
#include "common/ProcessGroup.h"
#include "common/RunProgress.h"
#include "orvel/Commands.h"
#include "orvel/engine/BatchFile.h"
#include "orvel/engine/Control.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRun.h"
#include "shared/NumberText.h"
#include "shared/PhaseFunctionFile.h"
#include "shared/RunContext.h"
#include "shared/TextFile.h"

namespace {

using namespace orvel;

struct RunOptions {
  std::string batchFile;
  std::vector<std::string> assignments;
  std::optional<std::string> seed;
  int threads = 0;
  std::string saveFile;
  std::string writeBatchFile;
  bool noRun = false;
  std::string pfFile;
  bool sphere = false;
  bool quiet = false;
};

// The settings the options describe: initial values, then the batch file, then every
// --set in order, then --pf-file and --sphere.
Control settingsFrom(const RunOptions& options) {
  Control control;
  try {
    if (!options.batchFile.empty()) control = readBatchFile(options.batchFile, control);
  } catch (const SettingError& error) {
    throw cli::CommandFailure(std::string("--batch: ") + error.what());
  }
  for (const std::string& assignment : options.assignments) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0) {
      throw cli::CommandFailure("--set \"" + assignment + "\": expected KEY=VALUE, such as Nphoton=1000");
    }
    try {
      applySetting(control, assignment.substr(0, equals), assignment.substr(equals + 1));
    } catch (const SettingError& error) {
      throw cli::CommandFailure(std::string("--set: ") + error.what());
    }
  }
  if (!options.pfFile.empty()) {
    control.pfType = 6;  // "Import  from  PF  file"
    try {
      applySetting(control, "userPFfile", options.pfFile);  // one line, as a batch file holds it
    } catch (const SettingError& error) {
      throw cli::CommandFailure(std::string("--pf-file: ") + error.what());
    }
  }
  if (options.sphere) control.isDisk = false;
  return control;
}

// Every file the command is to write must be writable before anything is traced.
void checkOutputs(const RunOptions& options) {
  const std::pair<const char*, const std::string*> outputs[] = {{"--save", &options.saveFile},
                                                                {"--write-batch", &options.writeBatchFile}};
  for (const auto& [option, file] : outputs) {
    if (file->empty()) continue;
    try {
      checkWritable(*file);
    } catch (const FileWriteError& error) {
      throw cli::CommandFailure(std::string(option) + ": " + error.what());
    }
  }
}

void writeOutputs(const std::vector<std::pair<std::filesystem::path, std::string>>& files) {
  if (files.empty() || !cli::isOutputProcess()) return;
  try {
    writeTextFilesAtomically(files);
  } catch (const FileWriteError& error) {
    throw cli::CommandFailure(error.what());
  }
}

void perform(const RunOptions& options) {
  const int threads = cli::threadCount(options.threads, "orvel");
  const Control control = settingsFrom(options);
  const std::optional<std::uint64_t> givenSeed =
      options.seed ? std::optional<std::uint64_t>(cli::parseSeed(*options.seed)) : std::nullopt;
  checkOutputs(options);

  std::vector<std::pair<std::filesystem::path, std::string>> files;
  if (!options.writeBatchFile.empty()) files.emplace_back(options.writeBatchFile, batchFileText(control));
  if (options.noRun) {
    writeOutputs(files);
    return;
  }

  const std::uint64_t seed = cli::agreedSeed(
      givenSeed ? *givenSeed : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());

  cli::RunProgress bar(!options.quiet);
  // Lines of the run take the bar off the terminal line first.
  std::ostream& out = bar.isActive() ? bar.outputStream() : std::cout;
  std::ostream& messages = bar.isActive() ? bar.messageStream() : std::cerr;
  RunContext context;
  context.threads = threads;
  context.distribution = cli::runDistribution();
  context.progress = [&bar](std::int64_t current, std::int64_t total) { bar.update(current, total); };
  context.warning = [&messages](std::string_view line) { messages << line << std::endl; };
  context.message = context.warning;
  context.trace = [&out](std::string_view line) { out << line << '\n'; };
  VisibilityRun run(control, seed, context);
  try {
    run.initializeBackMC();  // a run that cannot be built fails before anything is printed
  } catch (const PhaseFunctionFileError& error) {
    throw cli::CommandFailure(error.describe());
  }
  if (!givenSeed) std::cerr << "seed: " << seed << std::endl;
  run.runVisibility();
  const VisibilityResults& results = *run.results();
  for (const std::string& line : runConsoleLines(results)) out << line << '\n';
  out.flush();
  bar.finish("Computing done in " + std::to_string(results.elapsedSeconds) + " sec.");
  if (const std::string note = heavyTailNote(results.control); !note.empty()) std::cerr << note << std::endl;

  if (!options.saveFile.empty()) files.emplace_back(options.saveFile, savedReportText(results));
  writeOutputs(files);
}

}  // namespace

void addRunCommand(CLI::App& app) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* sub = app.add_subcommand(
      "run", "run one visibility simulation: the array tables, then the result report, on standard output");
  sub->add_option("--batch", options->batchFile,
                  "batch file of settings (pairs of lines \"key:\" and value, as the batch-save command writes)");
  sub->add_option("--set", options->assignments, "change one batch setting, KEY=VALUE (repeatable)")
      ->allow_extra_args(false);
  sub->add_option("--seed", options->seed, "random seed (printed on standard error when not given)");
  sub->add_option("--threads", options->threads, "threads for tracing (default: every core; at most 256)");
  sub->add_option("--save", options->saveFile, "save the report (conditions, then results) to FILE");
  CLI::Option* writeBatch =
      sub->add_option("--write-batch", options->writeBatchFile,
                      "write the batch file of the settings in force to FILE (with the report, once the run completed)");
  sub->add_flag("--no-run", options->noRun, "with --write-batch: only write the batch file")->needs(writeBatch);
  sub->add_option("--pf-file", options->pfFile,
                  "phase-function file of type 6 (a bare name is looked up in the phaseFunction folder)");
  sub->add_flag("--sphere", options->sphere, "a sphere target in place of the disk");
  sub->add_flag("--quiet", options->quiet, "no progress bar");
  sub->callback([options] { perform(*options); });
}
