// Both programs as scripts and notebooks use them: the settings they list are the
// settings their files hold, a result folder (--out) repeats its run from its run.json
// alone, and a run that is interrupted or meets a full disk leaves no part of a file.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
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
  std::vector<std::string> writeSettings;  // a command that writes every setting to "s.txt"
};

const Program kPrograms[] = {
    {ORVEL_PROGRAM, "orvel", {"run", "--no-run", "--write-settings", "s.txt", "--set", "pfType=6", "--set", "userPFfile=my.txt"}},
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
      if (file == "run.json") continue;
      EXPECT_EQ(readWholeFile(second / "again" / file), readWholeFile(first / "result" / file)) << file;
    }
    fs::remove_all(first / "result");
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

TEST(ResultFolders, AnInterruptedRunEndsWith130AndLeavesNoFile) {
  const std::vector<std::string> commands[] = {
      {ORVEL_PROGRAM, "run", "--set", "Nphoton=1e8", "--seed", "1", "--quiet", "--out", "result", "--save", "r.txt"},
      {PALLIX_PROGRAM, "calibrate", "--set", "Nphoton=1e8", "--seed", "1", "--quiet", "--out", "result"},
  };
  for (const auto& command : commands) {
    TempDir dir;
    const pid_t pid = start(command, dir.path());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << command[1] << ": ended by a signal, not by itself";
    EXPECT_EQ(WEXITSTATUS(status), 130) << command[1];
    const std::string errors = readWholeFile(dir / "errors");
    EXPECT_TRUE(isOneLine(errors)) << errors;
    EXPECT_NE(errors.find("interrupted"), std::string::npos) << errors;
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"errors", "output"})) << command[1];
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
