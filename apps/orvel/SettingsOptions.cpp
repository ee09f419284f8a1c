/*
 * Registers the options that choose a run's settings and turns them into a starting Control.
 * settingsFrom applies the sources in a fixed order, each able to override the last: the recorded
 * settings of --from-run, the settings file, each --set in turn, then --pf-file and --sphere.
 * Every SettingError is rethrown as cli::CommandFailure prefixed with the option that caused it.
 * recordedSettings gives the list that run.json stores and that --from-run asks for again by name.
 */
#include "orvel/SettingsOptions.h"

#include "common/CommandLine.h"
#include "orvel/engine/BatchFile.h"

namespace orvelcli {

using namespace orvel;

void addSettingsOptions(CLI::App& command, SettingsOptions& options) {
  // The command's name is kept so settingsFrom can ask readRunRecord for a record of the same
  // command and decide whether the camera settings are expected.
  options.command = command.get_name();
  command
      .add_option("--settings,--batch", options.settingsFile,
                  "settings file: pairs of lines \"key:\" and value, as --write-settings and the batch-save "
                  "command write (lines starting with # are comments); `orvel settings` lists the keys")
      ->check(cli::fileName());
  command.add_option("--set", options.assignments, "change one setting, KEY=VALUE (repeatable)")
      ->allow_extra_args(false);
  command
      .add_option("--pf-file", options.pfFile,
                  "phase-function file of type 6 (a bare name is looked up in the phaseFunction folder)")
      ->check(cli::fileName());
  command.add_flag("--sphere", options.sphere, "a sphere target in place of the disk");
  command
      .add_option("--from-run", options.fromRun,
                  "start from the settings and seed recorded in a result folder's run.json (to repeat a run)")
      ->check(cli::fileName());
}

StartingSettings settingsFrom(const SettingsOptions& options) {
  StartingSettings start;
  Control& control = start.control;
  if (!options.fromRun.empty()) {
    std::vector<std::string> names;
    // The camera's settings matter to `orvel image` alone: records of other commands made
    // before they existed are whole without them.
    for (const cli::RecordedValue& value : recordedSettings(Control{})) {
      // rfind at position 0 tests whether the name starts with "image"; such names are left out of
      // the expected list unless the command is image.
      if (options.command != "image" && value.name.rfind("image", 0) == 0) continue;
      names.push_back(value.name);
    }
    const cli::RecordedRun recorded = cli::readRunRecord(options.fromRun, "orvel", options.command, names);
    for (const auto& [name, value] : recorded.settings) {
      try {
        // isDisk is recorded apart from the batch-file settings (see recordedSettings), so it is
        // parsed here, and only the exact texts true and false are accepted.
        if (name == "isDisk") {
          if (value != "true" && value != "false") throw SettingError("setting isDisk: \"" + value + "\" is neither true nor false");
          control.isDisk = value == "true";
        } else {
          applySetting(control, name, value);
        }
      } catch (const SettingError& error) {
        throw cli::CommandFailure("--from-run " + options.fromRun + ": " + error.what());
      }
    }
    start.recordedSeed = recorded.seed;
    start.recorded = recorded.document;
  }
  try {
    // The settings file is read with the control built so far as its starting point, after the
    // --from-run values.
    if (!options.settingsFile.empty()) control = readBatchFile(options.settingsFile, control);
  } catch (const SettingError& error) {
    throw cli::CommandFailure(std::string("--settings: ") + error.what());
  }
  for (const std::string& assignment : options.assignments) {
    // The key is everything before the first '='. The value may contain '=' or be empty:
    // "Nphoton=" gives key Nphoton and an empty value, while "=5" and "Nphoton" are refused.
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
    // --pf-file also sets pfType, overriding a phase-function type from the record, the file or
    // --set.
    control.pfType = 6;  // "Import  from  PF  file"
    try {
      applySetting(control, "userPFfile", options.pfFile);  // one line, as a batch file holds it
    } catch (const SettingError& error) {
      throw cli::CommandFailure(std::string("--pf-file: ") + error.what());
    }
  }
  // --sphere comes last, so it overrides isDisk from any earlier source; without the flag isDisk
  // stays as those left it.
  if (options.sphere) control.isDisk = false;
  return start;
}

std::vector<cli::RecordedValue> recordedSettings(const Control& control) {
  std::vector<cli::RecordedValue> values;
  for (const std::string_view name : batchSettingNames())
    values.push_back({std::string(name), std::string(settingType(name)), *settingText(control, name)});
  // isDisk follows the batch-file settings as a boolean, in the true/false form settingsFrom reads
  // back.
  values.push_back({"isDisk", "boolean", control.isDisk ? "true" : "false"});
  return values;
}

}  // namespace orvelcli
