// Fuzz target: run.json as --from-run reads it (a record of `pallix run`), with the
// recorded settings then applied to the instrument's settings record.
//
// Checks beyond "no crash, no sanitizer report": a record that is taken holds every
// setting, and the settings it gives are within their ranges; every text the record
// holds, written again by the run record's JSON writer, is JSON that reads back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/CommandLine.h"
#include "common/JsonReader.h"
#include "common/JsonWriter.h"
#include "common/RunRecord.h"
#include "common/Version.h"
#include "pallix/SettingsInput.h"
#include "pallix/engine/SettingRanges.h"

// The fuzz build has no source revision: the version is the project's, the revision
// a name of its own.
namespace cli {
std::string version() { return SUITE_VERSION; }
std::string revision() { return "fuzz"; }
std::string versionLine(const std::string& program) { return program + " " + version() + " (revision fuzz)"; }
}  // namespace cli

namespace {

// Every string and member name of `value`, written as JSON and read again.
void rewriteStrings(const cli::JsonValue& value) {
  const auto rewrite = [](const std::string& text) {
    cli::JsonWriter json;
    json.string(text);
    if (cli::parseJson(json.text()).kind != cli::JsonValue::Kind::String) __builtin_trap();
  };
  if (value.kind == cli::JsonValue::Kind::String) rewrite(value.text);
  for (const auto& [name, member] : value.members) {
    rewrite(name);
    rewriteStrings(member);
  }
  for (const cli::JsonValue& item : value.items) rewriteStrings(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> names = pallixcli::settingNames();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cli::RecordedRun run;
  try {
    run = cli::parseRunRecord(text, "fuzz.json", "pallix", "run", names);
  } catch (const cli::CommandFailure&) {
    return 0;
  }
  rewriteStrings(run.document);
  if (run.settings.size() < names.size()) __builtin_trap();
  pallix::Control control;
  try {
    for (const auto& [name, value] : run.settings) pallixcli::applySetting(control, name, value);
  } catch (const cli::CommandFailure&) {
    return 0;
  }
  if (pallix::checkSettingRanges(control)) __builtin_trap();
  return 0;
}
