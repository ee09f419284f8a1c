// Both programs as scripts and notebooks use them: the settings they list are the
// settings their files hold, a result folder (--out) repeats its run from its run.json
// alone, and a run that is interrupted or meets a full disk leaves no part of a file.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramResult;
using testsupport::readWholeFile;
using testsupport::runProgram;
using testsupport::TempDir;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

bool isOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// The keys of a settings file: every line ending in a colon that stands where a key does.
std::vector<std::string> keysOf(const std::string& settingsFile) {
  std::vector<std::string> keys;
  const std::vector<std::string> lines = linesOf(settingsFile);
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) keys.push_back(lines[i].substr(0, lines[i].size() - 1));
  return keys;
}

// The first column of a listing after its header line.
std::vector<std::string> listedKeys(const std::string& table) {
  std::vector<std::string> keys;
  const std::vector<std::string> lines = linesOf(table);
  for (std::size_t i = 1; i < lines.size(); ++i) keys.push_back(lines[i].substr(0, lines[i].find('\t')));
  return keys;
}

// The values of "key" members of a JSON listing, in order (the listing writes one per line).
std::vector<std::string> jsonKeys(const std::string& json) {
  std::vector<std::string> keys;
  for (const std::string& line : linesOf(json)) {
    const std::size_t at = line.find("\"key\": \"");
    if (at != std::string::npos) keys.push_back(line.substr(at + 8, line.rfind('"') - at - 8));
  }
  return keys;
}

std::set<std::string> filesIn(const fs::path& folder) {
  std::set<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

struct Program {
  const char* path;
  const char* name;
  std::vector<std::string> writeSettings;  // writes every setting to "s.txt", those at their initial values too
};

// A settings file kept with a paper pins every value: --write-settings writes every key,
// at its initial value or not (orvel's phase-function file whenever one is named).
const Program kPrograms[] = {
    {ORVEL_PROGRAM, "orvel", {"run", "--no-run", "--write-settings", "s.txt", "--set", "userPFfile=my.txt"}},
    {PALLIX_PROGRAM, "pallix", {"k", "--no-run", "--write-settings", "s.txt"}},
};

TEST(ResultFolders, TheSettingsListedAreTheKeysOfTheSettingsFiles) {
  for (const Program& program : kPrograms) {
    TempDir dir;
    const ProgramResult table = runProgram(program.path, {"settings"});
    const ProgramResult json = runProgram(program.path, {"settings", "--json"});
    ASSERT_EQ(table.status, 0) << table.err;
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(linesOf(table.out).at(0), "key\ttype\tdefault\tunit\trange\tmeaning");
    ASSERT_EQ(runProgram(program.path, program.writeSettings, dir.path()).status, 0) << program.name;
    const std::string written = readWholeFile(dir / "s.txt");
    EXPECT_EQ(listedKeys(table.out), keysOf(written)) << program.name;
    EXPECT_EQ(jsonKeys(json.out), keysOf(written)) << program.name;
    for (const std::string& line : linesOf(table.out)) {
      EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 5) << line;
      EXPECT_NE(line.back(), '\t') << program.name << ": a key without a meaning: " << line;
    }
    // The file reads back, with comments, to the same settings.
    std::ofstream(dir / "commented.txt") << "# written by " << program.name << "\n" << written;
    const std::vector<std::string> reread = {program.name == std::string("orvel") ? "run" : "k", "--no-run",
                                             "--settings", "commented.txt", "--write-settings", "again.txt"};
    const ProgramResult again = runProgram(program.path, reread, dir.path());
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readWholeFile(dir / "again.txt"), written) << program.name;
  }
}

// The commented settings files of examples/ are read by the program their name begins with.
TEST(ResultFolders, TheExampleSettingsFilesAreRead) {
  int read = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(SUITE_SOURCE_DIR) / "examples")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".txt") continue;
    const bool orvel = name.rfind("orvel-", 0) == 0;
    TempDir dir;
    const ProgramResult r = runProgram(orvel ? ORVEL_PROGRAM : PALLIX_PROGRAM,
                                       {orvel ? "run" : "k", "--no-run", "--settings", entry.path().string(),
                                        "--write-settings", "s.txt"},
                                       dir.path());
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    ++read;
  }
  EXPECT_GE(read, 3);
}

TEST(ResultFolders, UnknownKeysSuggestTheClosestAndCountsTakeExponents) {
  for (const Program& program : kPrograms) {
    const std::string command = program.name == std::string("orvel") ? "run" : "k";
    const ProgramResult r = runProgram(program.path, {command, "--set", "nphoton=100", "--quiet"});
    EXPECT_EQ(r.status, 1) << program.name;
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("(did you mean \"Nphoton\"?)"), std::string::npos) << r.err;
    TempDir dir;
    ASSERT_EQ(runProgram(program.path, {command, "--no-run", "--write-settings", "s.txt", "--set", "Nphoton=2e5"},
                         dir.path())
                  .status,
              0);
    EXPECT_NE(readWholeFile(dir / "s.txt").find("Nphoton:\n200000\n"), std::string::npos) << program.name;
  }
}

// Each command run twice: once as given, once from the first run's run.json alone in
// another folder (without the weighting file a beta run read); the tables agree byte for
// byte, on another number of threads.
TEST(ResultFolders, ARunRepeatedFromItsRunRecordGivesIdenticalTables) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {ORVEL_PROGRAM, {"run", "--set", "Nphoton=1000", "--set", "NSensor=3", "--sphere", "--set", "w0=0.8"}},
      {PALLIX_PROGRAM, {"run", "--channels", "a,beta", "--set", "Nphoton=4000", "--estimator", "analog"}},
      {PALLIX_PROGRAM, {"sweep", "--set", "Nphoton=2000", "--set", "startw0=0.5", "--set", "intervalw0=0.2"}},
      {ORVEL_PROGRAM, {"sweep", "--vary", "w0=0.6,0.8", "--vary", "c=0.5:1:0.5", "--set", "Nphoton=500",
                       "--set", "NSensor=2"}},
  };
  TempDir first;
  ASSERT_EQ(runProgram(PALLIX_PROGRAM, {"calibrate", "--quiet", "--set", "Nphoton=1000", "--seed", "2"}, first.path())
                .status,
            0);
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--quiet", "--seed", "11", "--threads", "2", "--out", "result"});
    const ProgramResult original = runProgram(c.program, args, first.path());
    ASSERT_EQ(original.status, 0) << c.args[0] << ": " << original.err;
    TempDir second;
    const ProgramResult repeated =
        runProgram(c.program, {c.args[0], "--quiet", "--threads", "1", "--from-run",
                               (first / "result" / "run.json").string(), "--out", "again"},
                   second.path());
    ASSERT_EQ(repeated.status, 0) << c.args[0] << ": " << repeated.err;
    EXPECT_EQ(repeated.out, original.out) << c.args[0];
    const std::set<std::string> files = filesIn(first / "result");
    EXPECT_EQ(filesIn(second / "again"), files);
    for (const std::string& file : files) {
      if (file == "run.json" || file == "results.nc") continue;  // both record the command line
      EXPECT_EQ(readWholeFile(second / "again" / file), readWholeFile(first / "result" / file)) << file;
    }
    fs::remove_all(first / "result");
  }
}

// A sweep's table names the w0 of its grid (0.3, not the sum 0.1 + 2 x 0.1).
TEST(ResultFolders, ASweepTableWritesTheGridsOwnW0) {
  TempDir dir;
  ASSERT_EQ(runProgram(PALLIX_PROGRAM,
                       {"sweep", "--quiet", "--k", "0.02", "--set", "Nphoton=1000", "--set", "startw0=0.1", "--set",
                        "endw0=0.3", "--set", "intervalw0=0.1", "--seed", "3", "--out", "s"},
                       dir.path())
                .status,
            0);
  std::istringstream table(readWholeFile(dir / "s" / "sweep.tsv"));
  std::string line;
  std::getline(table, line);  // the header
  std::vector<std::string> w0s;
  while (std::getline(table, line)) {
    const std::size_t first = line.find('\t');
    w0s.push_back(line.substr(first + 1, line.find('\t', first + 1) - first - 1));
  }
  EXPECT_EQ(w0s, (std::vector<std::string>{"0.1", "0.2", "0.3"}));
}

// --from-run takes a whole record of the same command; one of another version is taken
// with a warning.
TEST(ResultFolders, ARunIsRepeatedOnlyFromAWholeRecordOfItsOwnCommand) {
  TempDir dir;
  ASSERT_EQ(runProgram(PALLIX_PROGRAM, {"k", "--quiet", "--set", "Nphoton=1000", "--seed", "2", "--out", "k"}, dir.path())
                .status,
            0);
  ASSERT_EQ(runProgram(ORVEL_PROGRAM,
                       {"run", "--quiet", "--set", "Nphoton=200", "--set", "NSensor=1", "--seed", "2", "--out", "o"},
                       dir.path())
                .status,
            0);
  const std::string k = readWholeFile(dir / "k" / "run.json");
  const auto edited = [&dir](const std::string& name, std::string text, const std::string& from,
                             const std::string& to) {
    const std::size_t at = text.rfind(from);  // the settings come last
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    std::ofstream(dir / name) << text;
    return name;
  };
  const std::string halfSettings = edited("half.json", k, "\"Nphoton\":", "\"NphotonGone\":");
  const std::string otherVersion = edited("version.json", k, "\"version\": \"", "\"version\": \"0.0.0-other");
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {PALLIX_PROGRAM, {"calibrate", "--from-run", "k/run.json"}, 1,
       "--from-run k/run.json: a record of `pallix k`, not of `pallix calibrate`"},
      {ORVEL_PROGRAM, {"sweep", "--vary", "w0=0.5", "--from-run", "o/run.json"}, 1,
       "a record of `orvel run`, not of `orvel sweep`"},
      {PALLIX_PROGRAM, {"k", "--from-run", halfSettings}, 1, "the settings lack Nphoton"},
      {PALLIX_PROGRAM, {"k", "--from-run", otherVersion}, 0, "recorded by version 0.0.0-other"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.emplace_back("--quiet");
    const ProgramResult r = runProgram(c.program, args, dir.path());
    EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (c.status != 0) {
      EXPECT_TRUE(isOneLine(r.err)) << r.err;
    }
  }
}

// A sweep's point is the run of its settings with the seed the table records for it.
TEST(ResultFolders, EachSweepPointIsTheRunOfItsSettingsAndRecordedSeed) {
  TempDir dir;
  const std::vector<std::string> base = {"--set", "Nphoton=1000", "--set", "NSensor=3", "--quiet", "--threads", "2"};
  std::vector<std::string> sweep = {"sweep", "--vary", "targetDepth=3,6", "--vary", "w0=0.5,0.9", "--seed", "21"};
  sweep.insert(sweep.end(), base.begin(), base.end());
  const ProgramResult table = runProgram(ORVEL_PROGRAM, sweep, dir.path());
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> lines = linesOf(table.out);
  ASSERT_EQ(lines.size(), 1u + 4 * 3) << "a header, then a row per point and sensor";
  EXPECT_EQ(lines[0].rfind("point\tseed\ttargetDepth[m]\tw0[1]\tsensor\tr[od]\tr[m]\tC_back[1]\tC_back_se[1]", 0), 0u)
      << lines[0];
  std::set<std::string> seeds;
  for (int point = 0; point < 4; ++point) {
    std::vector<std::string> fields;
    std::istringstream row(lines[1 + 3 * point]);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    seeds.insert(fields[1]);
    std::vector<std::string> single = {"run", "--seed", fields[1], "--set", "targetDepth=" + fields[2],
                                       "--set", "w0=" + fields[3], "--out", "point"};
    single.insert(single.end(), base.begin(), base.end());
    ASSERT_EQ(runProgram(ORVEL_PROGRAM, single, dir.path()).status, 0);
    // The contrast columns of the run's table are those of the sweep's rows after the point's settings.
    const std::vector<std::string> contrast = linesOf(readWholeFile(dir / "point" / "contrast.tsv"));
    for (int sensor = 0; sensor < 3; ++sensor) {
      const std::string& sweepRow = lines[1 + 3 * point + sensor];
      std::string tail = sweepRow;
      for (int skip = 0; skip < 4; ++skip) tail = tail.substr(tail.find('\t') + 1);
      EXPECT_EQ(tail.rfind(contrast[1 + sensor], 0), 0u) << "point " << point << " sensor " << sensor;
    }
    fs::remove_all(dir / "point");
  }
  EXPECT_EQ(seeds.size(), 4u) << "every point its own seed";
}

// --quiet leaves out only the closing note (where the results went, or how to keep them):
// the table and the main results a person reads stay, with the same numbers. A sweep's
// main results (on standard error, its standard output being the table) give each
// point's visibility range as the table does.
TEST(ResultFolders, QuietKeepsTheMainResultsOfSweepsAndImages) {
  struct Case {
    std::vector<std::string> args;
    const char* mainResults;  // a line of the main results, in the stream named
    bool onStandardError;
    const char* saved;
  };
  const Case cases[] = {
      {{"sweep", "--vary", "w0=0.5,0.9", "--set", "NSensor=8", "--set", "radSensorSpacing=2", "--set",
        "Nphoton=1000"},
       "Main results (estimate \u00b1 standard error):\npoint\tw0[1]\tlast r[od]\tC_back(last r)\tvisibility range[od]\n",
       true, "Results saved in r: sweep.tsv, results.nc and run.json"},
      {{"image", "--set", "imagePixels=3", "--set", "imagePhotons=20", "--set", "imageDistances=1,2"},
       "\nr = 2.0 od: contrast of the centre against the edge ", false, "Results saved in r: the images"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TempDir dir;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--seed", "4", "--threads", "2"});
    const ProgramResult plain = runProgram(ORVEL_PROGRAM, args, dir.path());
    args.insert(args.end(), {"--out", "r"});
    const ProgramResult saving = runProgram(ORVEL_PROGRAM, args, dir.path());
    fs::remove_all(dir / "r");
    args.push_back("--quiet");
    const ProgramResult quiet = runProgram(ORVEL_PROGRAM, args, dir.path());
    for (const ProgramResult* r : {&plain, &saving, &quiet}) {
      ASSERT_EQ(r->status, 0) << r->err;
      EXPECT_NE((c.onStandardError ? r->err : r->out).find(c.mainResults), std::string::npos) << r->out << r->err;
      EXPECT_EQ(r->out, plain.out) << "the same table and results, quiet or not";
    }
    EXPECT_NE(plain.err.find("Nothing was saved: --out DIR keeps "), std::string::npos) << plain.err;
    EXPECT_NE(saving.err.find(c.saved), std::string::npos) << saving.err;
    EXPECT_EQ(quiet.err.find("saved"), std::string::npos) << quiet.err;
    EXPECT_TRUE(fs::exists(dir / "r" / "run.json"));

    if (c.args[0] != "sweep") continue;
    // Point 0 (w0 = 0.5) crosses the threshold within its sensors: the summary's range is
    // the table's, to the digits its error supports.
    const std::vector<std::string> table = linesOf(quiet.out);
    const std::vector<std::string> header = fieldsOf(table[0]);
    const auto column = std::find(header.begin(), header.end(), "visibility_range[od]") - header.begin();
    ASSERT_LT(static_cast<std::size_t>(column), header.size());
    const double tabled = std::stod(fieldsOf(table[1])[static_cast<std::size_t>(column)]);
    const std::string summary = quiet.err.substr(quiet.err.find(c.mainResults) + std::string(c.mainResults).size());
    const std::vector<std::string> row = fieldsOf(linesOf(summary)[0]);
    ASSERT_EQ(row.size(), 5u) << summary;
    EXPECT_EQ(row[0], "0");
    EXPECT_EQ(row[2], "14.0");
    const std::size_t pm = row[4].find(" \u00b1 ");
    ASSERT_NE(pm, std::string::npos) << row[4];
    const double shown = std::stod(row[4].substr(0, pm));
    const double error = std::stod(row[4].substr(pm + std::string(" \u00b1 ").size()));
    EXPECT_GT(error, 0.0);
    EXPECT_LE(std::abs(shown - tabled), error / 10) << row[4] << " against " << tabled;
  }
}

TEST(ResultFolders, SweepGridsThatMakeNoSenseAreRefusedBeforeAnyRun) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--vary", "w0"}, "expected KEY=LIST or KEY=START:STOP:STEP"},
      {{"--vary", "w0=0.1:0.5:0"}, "STEP must be above 0"},
      {{"--vary", "w0=0.5:0.1:0.1"}, "STOP must not be below START"},
      {{"--vary", "w0=0.5,1.5"}, "setting w0: \"1.5\" must be in [0.0, 1.0]"},
      {{"--vary", "wo=0.5"}, "(did you mean \"w0\"?)"},
      {{"--vary", "w0=0.5", "--vary", "w0=0.7"}, "w0 is varied twice"},
      {{}, "give at least one --vary"},
  };
  for (const auto& [vary, message] : cases) {
    std::vector<std::string> args = {"sweep", "--quiet", "--seed", "1"};
    args.insert(args.end(), vary.begin(), vary.end());
    const ProgramResult r = runProgram(ORVEL_PROGRAM, args);
    EXPECT_EQ(r.status, 1) << message;
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Starts `program args` in `dir` with its output in `dir/output`; returns its process id.
pid_t start(const std::vector<std::string>& command, const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    if (!std::freopen("output", "w", stdout) || !std::freopen("errors", "w", stderr)) ::_exit(127);
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for `pid` to end, at most `limit`; kills it after that. The status, or nothing
// when it had to be killed.
std::optional<int> waitAtMost(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return std::nullopt;
}

TEST(ResultFolders, CtrlCStopsEveryRunAtOnceWhateverItsSizeAndLeavesNoFile) {
  // Runs of 10^12 photons (orvel's most: 2^31 - 1 per sensor), and runs whose photons
  // never end on their own account, are stopped within the few seconds the test allows
  // (a stop is looked for every few thousand photon steps, not between chunks).
  const std::vector<std::string> commands[] = {
      {ORVEL_PROGRAM, "run", "--set", "Nphoton=2147483647", "--out", "result", "--save", "r.txt"},
      {ORVEL_PROGRAM, "run", "--set", "w0=1", "--set", "minWeight=0", "--set", "maxScatEvents=2147483647",
       "--set", "NSensor=1", "--out", "result"},
      {ORVEL_PROGRAM, "sweep", "--vary", "w0=0.5,0.9", "--set", "Nphoton=2147483647", "--out", "result"},
      {PALLIX_PROGRAM, "k", "--set", "Nphoton=1e12", "--out", "result"},
      {PALLIX_PROGRAM, "calibrate", "--set", "Nphoton=1e12", "--out", "result"},
      {PALLIX_PROGRAM, "run", "--channels", "a,beta", "--k", "0.1", "--weighting",
       SUITE_SOURCE_DIR "/tests/golden/pallix_calibrate_weighting.txt", "--set",
       "Nphoton=1e12", "--out", "result"},
      {PALLIX_PROGRAM, "sweep", "--channels", "a", "--k", "0.1", "--set", "Nphoton=1e12", "--out", "result"},
      {PALLIX_PROGRAM, "run", "--channels", "a", "--k", "0.1", "--set", "w0=1", "--set", "minWeight=0", "--set",
       "nMaxScat=2147483647", "--set", "Nphoton=1e12"},
  };
  for (const auto& given : commands) {
    std::vector<std::string> command = given;
    for (const char* option : {"--seed", "1", "--quiet"}) command.emplace_back(option);
    const std::string name = command[0] + " " + command[1] + " " + command[3];
    TempDir dir;
    const pid_t pid = start(command, dir.path());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(pid, SIGINT);
    const std::optional<int> status = waitAtMost(pid, std::chrono::seconds(10));
    ASSERT_TRUE(status) << name << ": still running 10 s after Ctrl-C";
    ASSERT_TRUE(WIFEXITED(*status)) << name << ": ended by a signal, not by itself";
    EXPECT_EQ(WEXITSTATUS(*status), 130) << name;
    const std::string errors = readWholeFile(dir / "errors");
    EXPECT_TRUE(isOneLine(errors)) << errors;
    EXPECT_NE(errors.find("interrupted"), std::string::npos) << errors;
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"errors", "output"})) << name;
  }
}

TEST(ResultFolders, AFullDiskLeavesNoPartOfAnyFile) {
  TempDir dir;
  fs::create_directory(dir / "result");
  fs::create_symlink("/dev/full", dir / "result" / "run.json");
  const std::vector<std::string> cases[] = {
      {ORVEL_PROGRAM, "run", "--set", "Nphoton=500", "--set", "NSensor=2", "--quiet", "--seed", "1", "--out", "result",
       "--save", "r.txt"},
      {PALLIX_PROGRAM, "k", "--set", "Nphoton=1000", "--quiet", "--seed", "1", "--out", "result"},
      {ORVEL_PROGRAM, "run", "--set", "Nphoton=500", "--set", "NSensor=2", "--quiet", "--seed", "1", "--save",
       "/dev/full", "--out", "other"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = runProgram(c[0], std::vector<std::string>(c.begin() + 1, c.end()), dir.path());
    EXPECT_NE(r.status, 0) << c[1];
    // The reason is the last line, after the run's warnings, and names the file.
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().find("/dev/full") != std::string::npos || lines.back().find("run.json") != std::string::npos)
        << r.err;
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"result"})) << c[1];
    EXPECT_EQ(filesIn(dir / "result"), (std::set<std::string>{"run.json"})) << c[1];
  }
}

TEST(ResultFolders, BareProgramNamesPrintTheirUsageAndVersionsNameTheRevision) {
  for (const Program& program : kPrograms) {
    const ProgramResult bare = runProgram(program.path, {});
    EXPECT_EQ(bare.status, 2) << program.name;
    EXPECT_NE(bare.err.find("Usage: " + std::string(program.name)), std::string::npos) << bare.err;
    EXPECT_EQ(bare.out, "");
    const ProgramResult version = runProgram(program.path, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind(std::string(program.name) + " ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("(revision "), std::string::npos) << version.out;
  }
}

}  // namespace
