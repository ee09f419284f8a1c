#pragma once
// The `settings` command of both programs: every key their settings files accept, with
// its type, default, unit, allowed range and meaning, as a plain table or as JSON.
//
// Plain table: one header line "key<TAB>type<TAB>default<TAB>unit<TAB>range<TAB>meaning",
// then one line per key. JSON: {"program": ..., "settings": [{"key": ..., "type": ...,
// "default": ..., "unit": ..., "range": ..., "min": ..., "max": ..., "meaning": ...}]},
// with the default as a JSON number, boolean or string after its type, and min / max the
// range's bounds (null where there is none).

#include <functional>
#include <string>
#include <vector>

#include "shared/SettingDescription.h"
#include "shared/SettingRange.h"

namespace CLI {
class App;
}

namespace cli {

struct SettingListing {
  std::string key;
  std::string type;          // "integer", "number", "boolean" or "text"
  std::string defaultText;   // as a settings file holds it
  std::string unit;          // "" when it has none
  const SettingRange* range; // null for a switch or a text; for a text, the range of each of its list
  std::string meaning;
};

// A row from what an engine says of the setting `key` (no description: no unit, no
// meaning).
SettingListing listingRow(std::string key, std::string type, std::string defaultText,
                          const SettingDescription* description, const SettingRange* range);

// Adds the `settings` command to `app`: the rows `listing` gives, as the plain table or,
// with --json, as JSON for `program`.
void addSettingsCommand(CLI::App& app, const std::string& program, std::function<std::vector<SettingListing>()> listing);

std::string settingsTable(const std::vector<SettingListing>& settings);
std::string settingsJson(const std::string& program, const std::vector<SettingListing>& settings);

// The range in words for the listing: "in [0.0, 1.0]", "0 or 1", "true or false", ...
std::string rangeText(const SettingListing& setting);

}  // namespace cli
