/*
 * Builds the run.json record of a completed run, writes it as JSON and reads it back for
 * --from-run. completedRunRecord fills in the fields every command shares. The command then adds
 * photons, settings, options, warnings and files, and runRecordJson writes them in a fixed key
 * order, with the command's own members from `more` last. readRunRecord reads the file and hands
 * its text to parseRunRecord, which checks the program, the command, the seed and that every
 * expected setting is present, and only warns when the version differs. Each refusal is a
 * CommandFailure whose message starts with --from-run.
 */
#include "common/RunRecord.h"

#include <omp.h>

#include <ctime>
#include <iostream>

#include "common/CommandLine.h"
#include "common/Version.h"
#include "shared/TextFile.h"

namespace cli {
namespace {

// Writes one setting or option under its name, with the JSON kind its type names. Any type other
// than "boolean" or "text" (integer, number) goes to json.number as its text rather than as a
// converted double.
void writeValue(JsonWriter& json, const RecordedValue& value) {
  json.key(value.name);
  // Only the exact text "true" writes true; "True" or "1" would write false.
  if (value.type == "boolean") json.boolean(value.text == "true");
  else if (value.type == "text") json.string(value.text);
  else json.number(value.text);
}

}  // namespace

// Whole seconds only, since time_t carries no fractions. gmtime_r fills a local tm rather than a
// shared one. The 32-byte buffer holds the 20 characters of "2024-05-01T10:00:00Z" and its
// terminator.
std::string utcTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

RunRecord completedRunRecord(std::string program, std::string command, std::chrono::system_clock::time_point started,
                             std::chrono::steady_clock::time_point startedSteady, std::uint64_t seed,
                             int threadsRequested, int threadsUsed) {
  RunRecord record;
  record.program = std::move(program);
  record.command = std::move(command);
  record.arguments = commandArguments();
  record.started = started;
  // Uses the steady clock, so a wall-clock change during the run does not distort the result. It
  // is measured at this call, so the record must be made once the run has completed: a start 12.5
  // s earlier gives 12.5.
  record.elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedSteady).count();
  record.seed = seed;
  record.threadsRequested = threadsRequested;
  record.threadsUsed = threadsUsed;
  return record;
}

std::string runRecordJson(const RunRecord& record) {
  JsonWriter json;
  json.beginObject();
  json.key("program").string(record.program);
  json.key("command").string(record.command);
  // The version and revision are those of this build, not fields of the record.
  json.key("version").string(version());
  json.key("revision").string(revision());
  json.key("arguments").beginArray();
  for (const std::string& argument : record.arguments) json.string(argument);
  json.endArray();
  json.key("started").string(utcTimeText(record.started));
  json.key("elapsedSeconds").number(record.elapsedSeconds);
  // Passed as decimal text rather than a double, which cannot hold every 64-bit seed exactly (a
  // double has 53 bits of mantissa).
  json.key("seed").number(std::to_string(record.seed));
  json.key("threads").beginObject();
  json.key("requested").integer(record.threadsRequested);
  json.key("used").integer(record.threadsUsed);
  json.endObject();
  json.key("photons").beginObject();
  for (const auto& [name, count] : record.photons) json.key(name).integer(count);
  json.endObject();
  json.key("settings").beginObject();
  for (const RecordedValue& value : record.settings) writeValue(json, value);
  json.endObject();
  json.key("options").beginObject();
  for (const RecordedValue& value : record.options) writeValue(json, value);
  json.endObject();
  json.key("warnings").beginArray();
  for (const std::string& warning : record.warnings) json.string(warning);
  json.endArray();
  json.key("files").beginArray();
  for (const std::string& file : record.files) json.string(file);
  json.endArray();
  // The command's extra members go in before the object closes, so they follow "files". An empty
  // function adds nothing.
  if (record.more) record.more(json);
  json.endObject();
  return json.text();
}

// Only a FileReadError is turned into a CommandFailure here; a parse or content problem is
// reported by parseRunRecord with the path in its message.
RecordedRun readRunRecord(const std::string& path, const std::string& program, const std::string& command,
                          const std::vector<std::string>& settingNames) {
  std::string text;
  try {
    text = readTextFile(path);
  } catch (const FileReadError& e) {
    throw CommandFailure(std::string("--from-run: ") + e.what());
  }
  return parseRunRecord(text, path, program, command, settingNames);
}

RecordedRun parseRunRecord(std::string_view text, const std::string& path, const std::string& program,
                           const std::string& command, const std::vector<std::string>& settingNames) {
  // Builds the exception without throwing it, so every check below reads "throw refuse(...)" and
  // the message is always "--from-run PATH: why".
  const auto refuse = [&path](const std::string& why) { return CommandFailure("--from-run " + path + ": " + why); };
  RecordedRun run;
  try {
    run.document = parseJson(text);
  } catch (const JsonError& e) {
    throw refuse(std::string("not a run record (JSON ") + e.what() + ")");
  }
  const JsonValue* recordedProgram = run.document.find("program");
  // The program must match exactly; a record of the other program is refused before anything else
  // is looked at.
  if (recordedProgram == nullptr || recordedProgram->text != program)
    throw refuse("not a run record of " + program);
  run.program = program;
  const JsonValue* recordedCommand = run.document.find("command");
  if (recordedCommand == nullptr || recordedCommand->kind != JsonValue::Kind::String)
    throw refuse("the record names no command");
  // For example, a record of `orvel run` given to `orvel image` is refused with a message naming
  // both commands.
  if (recordedCommand->text != command)
    throw refuse("a record of `" + program + " " + recordedCommand->text + "`, not of `" + program + " " + command +
                 "`");
  const JsonValue* recordedVersion = run.document.find("version");
  const std::string versionText = recordedVersion != nullptr && recordedVersion->kind == JsonValue::Kind::String
                                      ? "version " + recordedVersion->text
                                      : "no known version";
  // A differing or absent version does not refuse the record; it only warns, because the settings
  // may still be read.
  if (recordedVersion == nullptr || recordedVersion->text != version())
    std::cerr << program << ": warning: --from-run " << path << ": recorded by " << versionText << ", this is version "
              << version() << "; the run may not give the same numbers" << std::endl;
  const JsonValue* seed = run.document.find("seed");
  // The seed must be a JSON number. Its text goes to parseSeed, so the digits are read as written
  // rather than through a double.
  if (seed == nullptr || seed->kind != JsonValue::Kind::Number) throw refuse("no seed");
  run.seed = parseSeed(seed->text);
  const JsonValue* settings = run.document.find("settings");
  if (settings == nullptr || settings->kind != JsonValue::Kind::Object) throw refuse("no settings");
  for (const auto& [name, value] : settings->members) {
    // Only single values are taken; each is kept as its text, the form a settings file holds.
    // Record settings not in settingNames are kept without a check.
    if (value.kind == JsonValue::Kind::Object || value.kind == JsonValue::Kind::Array ||
        value.kind == JsonValue::Kind::Null)
      throw refuse("setting " + name + " is not a single value");
    run.settings.emplace_back(name, value.text);
  }
  // A record holds every setting: one without some would run with initial values in
  // their place, which is not the run recorded.
  std::string missing;
  // Names at most the first five missing settings and counts the rest. With 7 missing the message
  // reads "the settings lack a, b, c, d, e and 2 more".
  std::size_t missingCount = 0;
  for (const std::string& name : settingNames) {
    if (settings->find(name) != nullptr) continue;
    if (++missingCount <= 5) missing += (missing.empty() ? "" : ", ") + name;
  }
  if (missingCount > 0)
    throw refuse("the settings lack " + missing +
                 (missingCount > 5 ? " and " + std::to_string(missingCount - 5) + " more" : "") +
                 " (a run record holds every setting)");
  return run;
}

// Any request of 0 or below means every thread OpenMP would use by default; a positive request is
// used as given.
int threadsUsed(int requested) { return requested > 0 ? requested : omp_get_max_threads(); }

}  // namespace cli
