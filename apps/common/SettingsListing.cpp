/*
 * Turns the setting rows an engine supplies into the `settings` subcommand's output, either a
 * tab-separated table or a JSON document. addSettingsCommand registers the subcommand and calls
 * `listing` only when the subcommand runs. Both formats describe each range through rangeText, and
 * the JSON form also gives the range's numeric bounds.
 */
#include "common/SettingsListing.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <utility>

#include "common/JsonWriter.h"
#include "shared/NumberText.h"

namespace cli {

// A null description leaves the unit and meaning empty. The range pointer is stored as given, so
// what it points to must live as long as the row is used.
SettingListing listingRow(std::string key, std::string type, std::string defaultText,
                          const SettingDescription* description, const SettingRange* range) {
  return {std::move(key),
          std::move(type),
          std::move(defaultText),
          description ? std::string(description->unit) : std::string(),
          range,
          description ? std::string(description->meaning) : std::string()};
}

void addSettingsCommand(CLI::App& app, const std::string& program, std::function<std::vector<SettingListing>()> listing) {
  // The flag's bool lives in a shared_ptr because CLI11 writes to it after this function has
  // returned. The callback holds a copy of the pointer, which keeps the bool alive.
  auto json = std::make_shared<bool>(false);
  CLI::App* sub = app.add_subcommand(
      "settings", "list every setting a settings file and --set accept: type, default, unit, range, meaning");
  sub->add_flag("--json", *json, "as JSON");
  sub->callback([json, program, listing = std::move(listing)] {
    // The rows are built only when the `settings` command actually runs, not when it is added.
    std::cout << (*json ? settingsJson(program, listing()) : settingsTable(listing()));
  });
}

std::string rangeText(const SettingListing& setting) {
  // Type is checked before range, so a boolean or a text never reaches the numeric forms below.
  if (setting.type == "boolean") return "true or false";
  if (setting.type == "text")
    return setting.range == nullptr ? "one line" : "each " + setting.range->text() + ", separated by commas";
  if (setting.range == nullptr) return "a finite number";
  const SettingRange& r = *setting.range;
  // An integer range with two values is named by both, so low 0 and high 1 give "0 or 1" instead
  // of the interval text.
  if (r.integer && r.high == r.low + 1) return numtext::formatI(static_cast<long long>(r.low)) + " or " +
                                               numtext::formatI(static_cast<long long>(r.high));
  return r.text();
}

std::string settingsTable(const std::vector<SettingListing>& settings) {
  std::string text = "key\ttype\tdefault\tunit\trange\tmeaning\n";
  for (const SettingListing& s : settings) {
    // An empty unit is shown as "-", so that no column of the tab-separated row is blank.
    text += s.key + '\t' + s.type + '\t' + s.defaultText + '\t' + (s.unit.empty() ? "-" : s.unit) + '\t' +
            rangeText(s) + '\t' + s.meaning + '\n';
  }
  return text;
}

std::string settingsJson(const std::string& program, const std::vector<SettingListing>& settings) {
  JsonWriter json;
  json.beginObject();
  json.key("program").string(program);
  json.key("settings").beginArray();
  for (const SettingListing& s : settings) {
    json.beginObject();
    json.key("key").string(s.key);
    json.key("type").string(s.type);
    json.key("default");
    if (s.type == "boolean") json.boolean(s.defaultText == "true");
    else if (s.type == "text") json.string(s.defaultText);
    else json.number(s.defaultText);
    json.key("unit").string(s.unit);
    json.key("range").string(rangeText(s));
    json.key("min");
    // An unbounded side is marked with kNone (negated for the low end), and it becomes null
    // instead of a number.
    if (s.range != nullptr && s.range->low != -SettingRange::kNone) json.number(s.range->low);
    else json.null();
    json.key("max");
    if (s.range != nullptr && s.range->high != SettingRange::kNone) json.number(s.range->high);
    else json.null();
    json.key("meaning").string(s.meaning);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  return json.text();
}

}  // namespace cli
