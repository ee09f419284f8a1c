#pragma once
// run.json: what a result folder (--out DIR) records about the run that made it, so that
// it can be understood and repeated: the program, its version and source revision, the
// command line, the start time (UTC) and elapsed seconds, the seed, the threads, the
// photon counts, every setting, the command's own options, the warnings, and the files.
//
//   {
//     "program": "orvel", "command": "run", "version": "0.1.0", "revision": "3f2a9c1",
//     "arguments": ["run", "--seed", "7", "--out", "result"],
//     "started": "2024-05-01T10:00:00Z", "elapsedSeconds": 12.5,
//     "seed": 7, "threads": {"requested": 0, "used": 2},
//     "photons": {"Nphoton": 20000, "traced": 800000},
//     "settings": {"Nphoton": 20000, "minWeight": 1.0E-10, ...},
//     "options": {"sphere": false},
//     "warnings": [...], "files": ["contrast.tsv", ...]
//   }
//
// Settings are written with their type (numbers as the settings files write them, so
// that they read back exactly); `--from-run run.json` gives a command the settings,
// options and seed of the run recorded (readRunRecord).

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/JsonReader.h"
#include "common/JsonWriter.h"

namespace cli {

// A setting or option: its name, its type ("integer", "number", "boolean", "text") and
// its value as text.
struct RecordedValue {
  std::string name;
  std::string type;
  std::string text;
};

struct RunRecord {
  std::string program;
  std::string command;
  std::vector<std::string> arguments;
  std::chrono::system_clock::time_point started;
  double elapsedSeconds = 0.0;
  std::uint64_t seed = 0;
  int threadsRequested = 0;
  int threadsUsed = 0;
  std::vector<std::pair<std::string, long long>> photons;
  std::vector<RecordedValue> settings;
  std::vector<RecordedValue> options;
  std::vector<std::string> warnings;
  std::vector<std::string> files;
  // Members of the command's own after "files" (a sweep's points), when set.
  std::function<void(JsonWriter&)> more;
};

// The record of a completed run of `program command` with what every run records: the
// command line, the start (wall clock and the steady clock for the elapsed seconds), the
// seed and the threads asked for and used.
RunRecord completedRunRecord(std::string program, std::string command, std::chrono::system_clock::time_point started,
                             std::chrono::steady_clock::time_point startedSteady, std::uint64_t seed,
                             int threadsRequested, int threadsUsed);

std::string runRecordJson(const RunRecord& record);

// A time as run.json writes it: "2024-05-01T10:00:00Z" (UTC).
std::string utcTimeText(std::chrono::system_clock::time_point time);

// What --from-run takes from a run.json.
struct RecordedRun {
  std::string program;
  std::uint64_t seed = 0;
  std::vector<std::pair<std::string, std::string>> settings;  // name, value as a settings file holds it
  JsonValue document;                                         // the whole record, for the command's options
};

// Reads `path` as a run.json of `program command` that holds every one of
// `settingNames`; raises CommandFailure naming the file and the problem (unreadable, not
// JSON, another program's or another command's record, no seed, no settings or some
// missing). A record of another version is read with a warning on standard error.
RecordedRun readRunRecord(const std::string& path, const std::string& program, const std::string& command,
                          const std::vector<std::string>& settingNames);

// The same for the text of a run.json read from `path`.
RecordedRun parseRunRecord(std::string_view text, const std::string& path, const std::string& program,
                           const std::string& command, const std::vector<std::string>& settingNames);

// The threads a run with `requested` threads (0: every core) traces on.
int threadsUsed(int requested);

}  // namespace cli
