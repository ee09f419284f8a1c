// `pallix settings`: every key a settings file (and --set) accepts, with its type,
// default, unit, range and meaning; `--json` for programs.

#include <iostream>
#include <memory>

#include "common/SettingsListing.h"
#include "pallix/Commands.h"
#include "pallix/SettingsInput.h"
#include "pallix/engine/Control.h"
#include "pallix/engine/SettingCatalogue.h"
#include "pallix/engine/SettingRanges.h"

namespace {

std::vector<cli::SettingListing> listing() {
  const pallix::Control initial;
  std::vector<cli::SettingListing> rows;
  for (const std::string& name : pallixcli::settingNames()) {
    const SettingDescription* description = pallix::describeSetting(name);
    rows.push_back({name, std::string(pallixcli::settingType(name)), *pallixcli::settingText(initial, name),
                    description ? std::string(description->unit) : std::string(), pallix::settingRange(name),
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
    std::cout << (*json ? cli::settingsJson("pallix", listing()) : cli::settingsTable(listing()));
  });
}
