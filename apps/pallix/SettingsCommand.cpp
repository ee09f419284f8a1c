// `pallix settings`: every key a settings file (and --set) accepts, with its type,
// default, unit, range and meaning; `--json` for programs.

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
  for (const std::string& name : pallixcli::settingNames())
    rows.push_back(cli::listingRow(name, std::string(pallixcli::settingType(name)), *pallixcli::settingText(initial, name),
                                  pallix::describeSetting(name), pallix::settingRange(name)));
  return rows;
}

}  // namespace

void addSettingsCommand(CLI::App& app) { cli::addSettingsCommand(app, "pallix", listing); }
