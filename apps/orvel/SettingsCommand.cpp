// `orvel settings`: every key a batch file (and --set) accepts, with its type, default,
// unit, range and meaning; `--json` for programs.

#include <iostream>
#include <memory>

#include "common/SettingsListing.h"
#include "orvel/Commands.h"
#include "orvel/engine/BatchFile.h"
#include "orvel/engine/Control.h"
#include "orvel/engine/SettingCatalogue.h"
#include "orvel/engine/SettingRanges.h"

namespace {

std::vector<cli::SettingListing> listing() {
  const orvel::Control initial;
  std::vector<cli::SettingListing> rows;
  for (const std::string_view name : orvel::batchSettingNames()) {
    const SettingDescription* description = orvel::describeSetting(name);
    rows.push_back({std::string(name), std::string(orvel::settingType(name)), *orvel::settingText(initial, name),
                    description ? std::string(description->unit) : std::string(), orvel::settingRange(name),
                    description ? std::string(description->meaning) : std::string()});
  }
  return rows;
}

}  // namespace

void addSettingsCommand(CLI::App& app) {
  auto json = std::make_shared<bool>(false);
  CLI::App* sub = app.add_subcommand(
      "settings", "list every setting a settings file and --set accept: type, default, unit, range, meaning");
  sub->add_flag("--json", *json, "as JSON");
  sub->callback([json] {
    std::cout << (*json ? cli::settingsJson("orvel", listing()) : cli::settingsTable(listing()));
  });
}
