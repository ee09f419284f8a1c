// `orvel settings`: every key a batch file (and --set) accepts, with its type, default,
// unit, range and meaning; `--json` for programs.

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
  for (const std::string_view name : orvel::batchSettingNames())
    rows.push_back(cli::listingRow(std::string(name), std::string(orvel::settingType(name)), *orvel::settingText(initial, name),
                                  orvel::describeSetting(name), orvel::settingRange(name)));
  return rows;
}

}  // namespace

void addSettingsCommand(CLI::App& app) { cli::addSettingsCommand(app, "orvel", listing); }
