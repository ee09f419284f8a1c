#pragma once
// The options of `orvel run` and `orvel sweep` that say which settings a run uses, and
// the settings as a run record keeps them.
//
// Settings start from their initial values, or from a run record (--from-run run.json,
// with its seed); then a settings file (--settings, as --write-settings and the
// batch-save command write it), then every --set in order, then --pf-file and --sphere.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "common/RunRecord.h"
#include "orvel/engine/Control.h"

namespace orvelcli {

struct SettingsOptions {
  std::string settingsFile;
  std::vector<std::string> assignments;
  std::string pfFile;
  bool sphere = false;
  std::string fromRun;
  std::string command;  // the command the options belong to ("run", "sweep")
};

void addSettingsOptions(CLI::App& command, SettingsOptions& options);

struct StartingSettings {
  orvel::Control control;
  std::optional<std::uint64_t> recordedSeed;  // the seed of --from-run
  cli::JsonValue recorded;                     // the whole record of --from-run (null without)
};

// Raises cli::CommandFailure naming the option and the problem.
StartingSettings settingsFrom(const SettingsOptions& options);

// Every batch-file setting of `control` (the phase-function file name always), then
// isDisk, for run.json.
std::vector<cli::RecordedValue> recordedSettings(const orvel::Control& control);

}  // namespace orvelcli
