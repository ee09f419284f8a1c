// Both programs as a hostile user tries them: what stands where a result file is to go,
// names that are empty, records edited by hand or rewritten by other tools, text that is
// not UTF-8, weighting tables longer than an attribute, and camera runs too large to
// trace or to wait for. Each gives a clear refusal before anything is traced, or the
// right result, with nothing lost and the exit status saying which.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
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
using testsupport::shellQuote;
using testsupport::TempDir;

bool isOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

std::set<std::string> filesIn(const fs::path& folder) {
  std::set<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Runs a shell command line in `dir`; its exit status.
int shell(const std::string& command, const fs::path& dir) {
  const int raw = std::system(("cd " + shellQuote(dir.string()) + " && " + command).c_str());
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

const std::vector<std::string> kSmallOrvel = {"--set",   "Nphoton=300", "--set", "NSensor=2",
                                              "--quiet", "--seed",      "3"};
const std::vector<std::string> kSmallPallix = {"--set", "Nphoton=1000", "--quiet", "--seed", "3"};
const std::string kWeighting = SUITE_SOURCE_DIR "/tests/golden/pallix_calibrate_weighting.txt";

struct Command {
  const char* program;
  std::vector<std::string> args;  // with "--out", "r" at the end
};

// Every command with a result folder: every file it writes there is checked before the
// run. Whatever stands in the place of one of them (a folder, a named pipe, a link to a
// device) is found before anything is traced: status 1, the file named, nothing printed
// and nothing written.
TEST(HostileInput, EveryFileOfAResultFolderIsCheckedBeforeTheRun) {
  const Command commands[] = {
      {ORVEL_PROGRAM, with({"run"}, kSmallOrvel)},
      {ORVEL_PROGRAM, with({"sweep", "--vary", "w0=0.6,0.7"}, kSmallOrvel)},
      {ORVEL_PROGRAM,
       {"image", "--set", "imagePixels=3", "--set", "imagePhotons=20", "--set", "imageDistances=1,2",
        "--quiet", "--seed", "3"}},
      {PALLIX_PROGRAM, with({"k"}, kSmallPallix)},
      {PALLIX_PROGRAM, with({"calibrate", "--set", "endDiffuser=4", "--weighting", "w.txt"}, kSmallPallix)},
      {PALLIX_PROGRAM,
       with({"run", "--channels", "a,beta", "--k", "0.05", "--weighting", kWeighting}, kSmallPallix)},
      {PALLIX_PROGRAM, with({"sweep", "--channels", "a", "--k", "0.05", "--set", "startw0=0.5", "--set",
                             "endw0=0.6", "--set", "intervalw0=0.1"},
                            kSmallPallix)},
  };
  for (const Command& command : commands) {
    const std::string name = std::string(fs::path(command.program).filename()) + " " + command.args[0];
    const std::vector<std::string> args = with(command.args, {"--out", "r"});
    // The files a completed run writes there.
    std::set<std::string> written;
    {
      TempDir dir;
      const ProgramResult first = runProgram(command.program, args, dir.path());
      ASSERT_EQ(first.status, 0) << name << ": " << first.err;
      written = filesIn(dir / "r");
      ASSERT_FALSE(written.empty()) << name;
    }
    int kind = 0;
    for (const std::string& file : written) {
      SCOPED_TRACE(name + ": " + file);
      TempDir dir;
      fs::create_directory(dir / "r");
      const fs::path obstacle = dir / "r" / file;
      const char* what = nullptr;
      switch (kind++ % 3) {
        case 0:
          fs::create_directory(obstacle);
          what = "it is a folder";
          break;
        case 1:
          ASSERT_EQ(::mkfifo(obstacle.c_str(), 0600), 0);
          what = "it is a named pipe";
          break;
        default:
          fs::create_symlink("/dev/null", obstacle);
          what = "it is a device";
      }
      const ProgramResult r = runProgram(command.program, args, dir.path());
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(isOneLine(r.err)) << r.err;
      EXPECT_NE(r.err.find("--out r: cannot write r/" + file + ": " + what), std::string::npos) << r.err;
      EXPECT_EQ(filesIn(dir / "r"), std::set<std::string>{file});
      EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"r"});
    }
  }
}

// An empty name names no file: refused as a command-line error (status 2) before
// anything is read, traced or written, where it once ended with status 0 having written
// nothing (--out, --save, --write-settings) or was found only after the run
// (--weighting of a calibration).
TEST(HostileInput, EmptyNamesAreRefusedBeforeAnything) {
  const Command commands[] = {
      {ORVEL_PROGRAM, with({"run", "--out", ""}, kSmallOrvel)},
      {ORVEL_PROGRAM, with({"run", "--save", ""}, kSmallOrvel)},
      {ORVEL_PROGRAM, {"run", "--write-settings", "", "--no-run"}},
      {ORVEL_PROGRAM, with({"run", "--settings", ""}, kSmallOrvel)},
      {ORVEL_PROGRAM, with({"run", "--from-run", ""}, kSmallOrvel)},
      {ORVEL_PROGRAM, with({"sweep", "--vary", "w0=0.6", "--out", ""}, kSmallOrvel)},
      {ORVEL_PROGRAM, {"image", "--set", "imagePixels=3", "--out", ""}},
      {ORVEL_PROGRAM, {"phase", "--spf", ""}},
      {PALLIX_PROGRAM, with({"calibrate", "--weighting", ""}, kSmallPallix)},
      {PALLIX_PROGRAM, with({"run", "--k", "0.05", "--out", ""}, kSmallPallix)},
      {PALLIX_PROGRAM, {"k", "--write-settings", "", "--no-run"}},
      {PALLIX_PROGRAM, {"phase", "--type", "6", "--file", ""}},
  };
  for (const Command& command : commands) {
    std::string shown;
    for (const std::string& a : command.args) shown += " '" + a + "'";
    SCOPED_TRACE(shown);
    TempDir dir;
    const ProgramResult r = runProgram(command.program, command.args, dir.path());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("an empty name names no file or folder"), std::string::npos) << r.err;
    EXPECT_TRUE(filesIn(dir.path()).empty());
  }
}

// A weighting table of 5201 rows, as `pallix calibrate --set intervalDiffuser=0.0025`
// makes it, is recorded whole by a beta run: too long for one NetCDF attribute (where it
// once failed the run after it had run), it goes into results.nc as a variable, and the
// folder repeats the run.
TEST(HostileInput, ALongWeightingTableIsRecordedWhole) {
  TempDir dir;
  {
    std::ofstream table(dir / "weighting.txt");
    table << "NO medium weighting function:  cos(theta_d)*(1/rd^2)*del_A^2/A,     "
             "(del_Phi/Phi_o)/cos(theta_d)\n"
          << "5201\ndistance[cm]\tweighting\tdP/Po/cos\n";
    for (int i = 0; i <= 5200; ++i) {
      const double d = 2.0 + 0.0025 * i;
      const double w = 1e-3 * std::exp(-(d - 6.0) * (d - 6.0) / 8.0);
      table << d << '\t' << w << '\t' << w / 3.0 << '\n';
    }
  }
  const ProgramResult run = runProgram(
      PALLIX_PROGRAM,
      {"run", "--channels", "beta", "--set", "Nphoton=2000", "--quiet", "--seed", "1", "--out", "r"},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string netcdf = readWholeFile(dir / "r" / "results.nc");
  EXPECT_GT(netcdf.size(), 100000u);
  EXPECT_NE(netcdf.find("option_weightingTable"), std::string::npos);
  fs::remove(dir / "weighting.txt");
  const ProgramResult again = runProgram(
      PALLIX_PROGRAM, {"run", "--from-run", "r/run.json", "--quiet", "--out", "again"}, dir.path());
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(readWholeFile(dir / "again" / "run.tsv"), readWholeFile(dir / "r" / "run.tsv"));
}

// Text in results.nc is UTF-8 whatever the bytes of a setting: a file name in another
// encoding varied by a sweep is written with U+FFFD in the place of its stray byte.
TEST(HostileInput, ResultsNetcdfHoldsOnlyUtf8Text) {
  TempDir dir;
  const std::string latin1 = "caf\xe9.txt";
  std::ofstream(dir / latin1) << "isotropic\n3\nangle value\n0 1\n90 1\n180 1\n";
  const ProgramResult r = runProgram(
      ORVEL_PROGRAM,
      with({"sweep", "--set", "pfType=6", "--vary", "userPFfile=./" + latin1 + ",./" + latin1, "--out", "r"},
           kSmallOrvel),
      dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string netcdf = readWholeFile(dir / "r" / "results.nc");
  EXPECT_EQ(netcdf.find(latin1), std::string::npos);
  EXPECT_NE(netcdf.find("caf\xef\xbf\xbd.txt"), std::string::npos);
}

// Records as other tools write them: Python's json.dump writes a character above U+FFFF
// as a pair of \u escapes, which --from-run joins into the one character, so the run
// repeats byte for byte. A lone surrogate or U+0000 is no text: refused, naming the
// setting. Recorded values reach the physics only within the ranges --set has.
TEST(HostileInput, RecordsRewrittenOrEditedByHandRepeatTheRunOrAreRefused) {
  TempDir dir;
  const std::string name = "\xF0\x9F\x98\x80 caf\xC3\xA9.txt";  // 😀 café.txt
  std::ofstream(dir / name) << "gentle\n3\nangle value\n0 1.2\n90 1\n180 1.1\n";
  const ProgramResult first = runProgram(
      ORVEL_PROGRAM,
      with({"run", "--set", "pfType=6", "--set", "userPFfile=./" + name, "--out", "r"}, kSmallOrvel),
      dir.path());
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(shell("python3 -c 'import json; r = json.load(open(\"r/run.json\")); json.dump(r, "
                  "open(\"py.json\", \"w\"))'",
                  dir.path()),
            0);
  ASSERT_NE(readWholeFile(dir / "py.json").find("\\ud83d\\ude00 caf\\u00e9.txt"), std::string::npos);
  const ProgramResult again =
      runProgram(ORVEL_PROGRAM, {"run", "--from-run", "py.json", "--quiet", "--out", "again"}, dir.path());
  ASSERT_EQ(again.status, 0) << again.err;
  for (const char* table : {"contrast.tsv", "radiance.tsv", "radiance_sensors.tsv", "irradiance_sensors.tsv"})
    EXPECT_EQ(readWholeFile(dir / "again" / table), readWholeFile(dir / "r" / table)) << table;

  // Hand edits of the record's file name.
  struct Edit {
    const char* what;
    const char* replacement;  // for the recorded name, as JSON text
    const char* message;
  };
  const Edit edits[] = {
      {"a lone high surrogate", "./\\ud83d.txt", "in the value of \"userPFfile\": a high surrogate \\ud83d"},
      {"a lone low surrogate", "./\\ude00.txt", "in the value of \"userPFfile\": a low surrogate \\ude00"},
      {"U+0000", "a\\u0000b", "in the value of \"userPFfile\": the character U+0000"},
      {"a byte that is not UTF-8", "caf\xe9.txt", "in the value of \"userPFfile\": a byte that is not UTF-8"},
  };
  const std::string recorded = readWholeFile(dir / "py.json");
  const std::string recordedName = "\"userPFfile\": \"./\\ud83d\\ude00 caf\\u00e9.txt\"";
  ASSERT_NE(recorded.find(recordedName), std::string::npos) << recorded;
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    std::string text = recorded;
    text.replace(text.find(recordedName), recordedName.size(),
                 "\"userPFfile\": \"" + std::string(e.replacement) + "\"");
    std::ofstream(dir / "edited.json", std::ios::binary) << text;
    const ProgramResult r =
        runProgram(ORVEL_PROGRAM, {"run", "--from-run", "edited.json", "--quiet"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(e.message), std::string::npos) << r.err;
  }
}

// A beta run's record edited by hand: the weighting integrals and k it holds are held to
// the ranges a run takes (a weighting integral of 1e-308 once gave beta = Infinity with
// status 0), and refused before the run.
TEST(HostileInput, RecordedWeightingIntegralsAndKAreHeldToTheirRanges) {
  TempDir dir;
  const ProgramResult first =
      runProgram(PALLIX_PROGRAM,
                 with({"run", "--channels", "a,beta", "--k", "0.05", "--weighting", kWeighting, "--out", "r"},
                      kSmallPallix),
                 dir.path());
  ASSERT_EQ(first.status, 0) << first.err;
  struct Edit {
    const char* what;
    const char* python;  // changes the record `r`
    const char* message;
  };
  const Edit edits[] = {
      {"k far below its range", "r['options']['k'] = 1e-300", "must be a number in [1.0E-12, 1.0]"},
      {"a weighting integral of 1e-308",
       "del r['options']['weightingTable']; r['options'].update(weightingReferenceIntegral=1e-3, "
       "weightingRelativePhiRho=1e-3, weightingIntegral=1e-308, weightingNote='edited')",
       "the recorded weighting integral 1.0E-308 is not a number in [1.0E-150, 1.0E150]"},
      {"a reference integral of 1e308",
       "del r['options']['weightingTable']; r['options'].update(weightingReferenceIntegral=1e308, "
       "weightingRelativePhiRho=1e-3, weightingIntegral=5e-4, weightingNote='edited')",
       "the recorded weightingReferenceIntegral 1.0E308 is not 0 or a number in [1.0E-150, 1.0E150]"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    ASSERT_EQ(shell(std::string("python3 -c \"import json; r = json.load(open('r/run.json')); ") + e.python +
                        "; json.dump(r, open('edited.json', 'w'))\"",
                    dir.path()),
              0);
    const ProgramResult r =
        runProgram(PALLIX_PROGRAM, {"run", "--from-run", "edited.json", "--quiet"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(e.message), std::string::npos) << r.err;
  }
}

// The instrument reads a coarse phase-function table as the visibility simulator does:
// the isotropic function given at 0 and 180 degrees only is isotropic (bb/b 0.5), where it
// once gave bb/b 0.75 and E = 1.8e14.
TEST(HostileInput, TheInstrumentReadsACoarseTableAsTheVisibilitySimulatorDoes) {
  TempDir dir;
  std::ofstream(dir / "iso2.txt") << "isotropic\n2\nangle value\n0 1\n180 1\n";
  const ProgramResult phase =
      runProgram(PALLIX_PROGRAM, {"phase", "--type", "6", "--file", "iso2.txt"}, dir.path());
  ASSERT_EQ(phase.status, 0) << phase.err;
  ASSERT_EQ(phase.out.rfind("bb/b\t", 0), 0u) << phase.out;
  EXPECT_NEAR(std::stod(phase.out.substr(5)), 0.5, 1e-6) << phase.out;
  const ProgramResult run =
      runProgram(PALLIX_PROGRAM,
                 with({"run", "--set", "pfType=6", "--set", "userFile=iso2.txt", "--k", "1e-3", "--out", "r"},
                      kSmallPallix),
                 dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const ProgramResult isotropic =
      runProgram(PALLIX_PROGRAM,
                 with({"run", "--set", "pfType=3", "--k", "1e-3", "--out", "i"}, kSmallPallix), dir.path());
  ASSERT_EQ(isotropic.status, 0) << isotropic.err;
  // The same function, sampled from a table: E and K agree with the isotropic type's
  // within their errors (the tables' rows hold the estimates and their errors).
  const auto row = [&](const char* folder) {
    const std::string text = readWholeFile(dir / folder / "run.tsv");
    std::istringstream lines(text);
    std::string header, values;
    std::getline(lines, header);
    std::getline(lines, values);
    std::vector<double> numbers;
    std::istringstream fields(values);
    for (std::string field; std::getline(fields, field, '\t');) numbers.push_back(std::stod(field));
    return numbers;
  };
  const std::vector<double> table = row("r"), closed = row("i");
  ASSERT_GE(table.size(), 6u);
  // c, w0, E, E_se, K, K_se
  EXPECT_LT(std::abs(table[4] - closed[4]), 5 * std::hypot(table[5], closed[5]) + 1e-12)
      << "K " << table[4] << " against " << closed[4];
}

// The camera at its largest: 32 distances of 1024 x 1024 pixels.
std::vector<std::string> largestImage() {
  std::string distances = "1";
  for (int i = 2; i <= 32; ++i) distances += "," + std::to_string(i);
  return {"image",  "--set", "imagePixels=1024", "--set", "imageDistances=" + distances, "--quiet",
          "--seed", "1"};
}

// What the camera cannot do is refused before it traces or allocates: a distance named
// twice (its image would overwrite the other), images larger than the memory the process
// may take (here under an address-space limit), with the figure. A run that completes
// warns, as orvel run does, of what is too uncertain to trust, and run.json keeps it.
TEST(HostileInput, TheCameraRefusesWhatItCannotDoAndWarnsOfWhatItCannotTrust) {
  TempDir dir;
  const ProgramResult repeated = runProgram(
      ORVEL_PROGRAM, {"image", "--set", "imagePixels=3", "--set", "imageDistances=1,2,1.0", "--out", "r"},
      dir.path());
  EXPECT_EQ(repeated.status, 1);
  EXPECT_NE(repeated.err.find("names the distance 1.0 twice"), std::string::npos) << repeated.err;
  EXPECT_TRUE(filesIn(dir.path()).empty());

  std::string command = "ulimit -v 3000000 && " + shellQuote(ORVEL_PROGRAM);
  for (const std::string& a : largestImage()) command += " " + shellQuote(a);
  command += " >out 2>err";
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(shell(command, dir.path()), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  const std::string err = readWholeFile(dir / "err");
  EXPECT_TRUE(isOneLine(err)) << err;
  EXPECT_NE(err.find("the images need about"), std::string::npos) << err;
  EXPECT_NE(err.find("GB of memory (32 distances of 1024 x 1024 pixels), more than the"), std::string::npos)
      << err;
  EXPECT_EQ(readWholeFile(dir / "out"), "");

  // 5 photons per pixel: most pixels of the picture are too uncertain to trust.
  const ProgramResult noisy =
      runProgram(ORVEL_PROGRAM,
                 {"image", "--set", "imagePixels=5", "--set", "imagePhotons=5", "--set", "imageDistances=1",
                  "--seed", "2", "--quiet", "--out", "noisy"},
                 dir.path());
  ASSERT_EQ(noisy.status, 0) << noisy.err;
  EXPECT_NE(noisy.err.find("orvel: warning: pixels: "), std::string::npos) << noisy.err;
  EXPECT_NE(noisy.err.find(" of 25 (1 image of 5 x 5) "), std::string::npos) << noisy.err;
  const std::string record = readWholeFile(dir / "noisy" / "run.json");
  EXPECT_NE(record.find("\"pixels: "), std::string::npos) << record;
}

// Ctrl-C ends the camera's largest run at once, while it builds its cameras as while it
// traces, with status 130 and no file; it once went on for more than 10 s and then failed
// for want of memory. (A behaviour check with a margin for a loaded machine, not a
// timing benchmark.)
TEST(HostileInput, CtrlCEndsTheLargestCameraRunAtOnce) {
  TempDir dir;
  std::vector<std::string> command = with({ORVEL_PROGRAM}, largestImage());
  command.insert(command.end(), {"--out", "r"});
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    if (!std::freopen("output", "w", stdout) || !std::freopen("errors", "w", stderr)) ::_exit(127);
    std::vector<char*> argv;
    for (auto& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ::kill(pid, SIGINT);
  const auto signalled = std::chrono::steady_clock::now();
  int status = 0;
  bool ended = false;
  while (std::chrono::steady_clock::now() - signalled < std::chrono::seconds(20)) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  const std::string errors = readWholeFile(dir / "errors");
  ASSERT_TRUE(ended) << "still running 20 s after Ctrl-C: " << errors;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1 && errors.find("GB of memory") != std::string::npos)
    GTEST_SKIP() << "this machine has too little memory free for the largest camera run: " << errors;
  ASSERT_TRUE(WIFEXITED(status)) << errors;
  EXPECT_EQ(WEXITSTATUS(status), 130) << errors;
  // Within 1 s on an idle machine; the margin is for a loaded one.
  EXPECT_LT(seconds, 3.0) << "ended " << seconds << " s after Ctrl-C";
  EXPECT_NE(errors.find("interrupted"), std::string::npos) << errors;
  EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"errors", "output"}));
}

}  // namespace
