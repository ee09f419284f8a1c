// Both programs used by a careful user and by a careless one: files written where they
// should not be, numbers without physical meaning, counts and inputs without bound,
// phase-function tables that do not make a table, and settings files one program would
// refuse and the other not. Every refusal is one line on standard error with a non-zero
// status, and nothing that was there before is replaced.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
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

const std::vector<std::string> kSmallOrvel = {"--set", "Nphoton=500", "--set", "NSensor=2", "--quiet", "--seed", "1"};
const std::vector<std::string> kSmallPallix = {"--set", "Nphoton=1000", "--quiet", "--seed", "1"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

bool isOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

bool isFifo(const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }

std::size_t lineCount(const std::string& text) {
  std::size_t n = 0;
  for (char ch : text) n += ch == '\n';
  return n;
}

// Every file a command writes is checked before it runs, written only when it has
// completed, never put in the place of a device or a pipe, and written through a link
// into the file the link names.
TEST(CarelessInput, FilesAreCheckedFirstWrittenLastAndNeverReplaceWhatIsNotAFile) {
  TempDir dir;
  std::ofstream(dir / "old-batch.txt") << "old\n";
  std::ofstream(dir / "report-target.txt") << "old\n";
  fs::create_symlink("report-target.txt", dir / "report-link.txt");
  std::ofstream(dir / "weighting-target.txt") << "old\n";
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* message;  // part of standard error ("" when the command succeeds)
  };
  const std::string old = (dir / "old-batch.txt").string();
  const Case cases[] = {
      {"--save where no file can be made: refused before the run", ORVEL_PROGRAM,
       with({"run", "--save", "/proc/self/report.txt"}, kSmallOrvel), 1, "--save: cannot write /proc/self/report.txt"},
      {"--write-batch with a setting the command refuses", ORVEL_PROGRAM,
       with({"run", "--write-batch", old, "--set", "c=-1"}, kSmallOrvel), 1, "setting c"},
      {"--write-batch with a run that cannot be built", ORVEL_PROGRAM,
       with({"run", "--write-batch", old, "--pf-file", "no-such-pf.txt"}, kSmallOrvel), 1, "no-such-pf.txt"},
      {"--write-batch into a pipe nobody reads", ORVEL_PROGRAM,
       {"run", "--no-run", "--write-batch", (dir / "pipe").string()}, 1, "nothing reads from it"},
      {"--save through a link", ORVEL_PROGRAM, with({"run", "--save", (dir / "report-link.txt").string()}, kSmallOrvel),
       0, ""},
      {"the weighting file through a link", PALLIX_PROGRAM, with({"calibrate"}, kSmallPallix), 0, ""},
  };
  fs::create_symlink("weighting-target.txt", dir / "weighting.txt");
  for (const Case& c : cases) {
    const ProgramResult r = runProgram(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    if (c.status != 0) {
      EXPECT_TRUE(isOneLine(r.err)) << c.what << ": " << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.what << ": nothing traced";
    }
  }
  EXPECT_EQ(readWholeFile(dir / "old-batch.txt"), "old\n") << "replaced by a command that failed";
  ASSERT_TRUE(isFifo(dir / "pipe")) << "the pipe was replaced";
  EXPECT_TRUE(fs::is_symlink(dir / "report-link.txt"));
  EXPECT_EQ(readWholeFile(dir / "report-target.txt").rfind("Target(Disk) Visibility Simulation:", 0), 0u);
  EXPECT_TRUE(fs::is_symlink(dir / "weighting.txt"));
  EXPECT_EQ(lineCount(readWholeFile(dir / "weighting-target.txt")), 28u);

  // A device is written in place, and a write that fails there is reported; both are
  // reached through links in the test's folder (the pipe above came first: a program
  // that replaced it has stopped the test before it reaches a device).
  for (const char* device : {"/dev/null", "/dev/full"}) {
    if (!fs::is_character_file(device)) continue;
    const fs::path link = dir / fs::path(device).filename();
    fs::create_symlink(device, link);
    const ProgramResult r = runProgram(ORVEL_PROGRAM, {"run", "--no-run", "--write-batch", link.string()});
    if (std::string(device) == "/dev/full") {
      EXPECT_EQ(r.status, 1) << device;
      EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
    }
    EXPECT_TRUE(fs::is_character_file(device)) << device << " was replaced";
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// A number outside its setting's range is refused wherever it comes from, with the
// setting's name, the value and the range; the initial settings are all valid.
TEST(CarelessInput, NumbersWithoutPhysicalMeaningAreRefusedByEveryEntryPoint) {
  TempDir dir;
  std::ofstream(dir / "pallix-settings.txt") << "Nphoton:\n1000\nw0:\n2\n";
  std::ofstream(dir / "orvel-batch.txt") << "Nphoton:\n500\ntargetDepth:\n-5\n";
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {PALLIX_PROGRAM, {"run", "--k", "0.1", "--set", "w0=-0.5"}, "setting w0: -0.5 must be in [0.0, 1.0]"},
      {PALLIX_PROGRAM, {"run", "--k", "0.1", "--set", "aHeight=-15"}, "setting aHeight: -15.0 must be greater than 0.0"},
      {PALLIX_PROGRAM, {"run", "--k", "0.1", "--set", "c=-1", "--set", "w0=2"}, "setting c: -1.0"},
      {PALLIX_PROGRAM, {"run", "--k", "0.1", "--set", "nMaxScat=-1"}, "setting nMaxScat: -1 must be at least 1"},
      {PALLIX_PROGRAM, {"sweep", "--k", "0.1", "--set", "endw0=3"}, "setting endw0: 3.0 must be in [0.0, 1.0]"},
      {PALLIX_PROGRAM, {"k", "--settings", "pallix-settings.txt"}, "pallix-settings.txt line 3: setting w0: 2.0"},
      {PALLIX_PROGRAM, {"phase", "--g", "5"}, "setting g: 5.0 must be in (-1.0, 1.0)"},
      {PALLIX_PROGRAM, {"phase", "--g", "nan"}, "setting g: NaN must be in (-1.0, 1.0)"},
      {ORVEL_PROGRAM, {"run", "--batch", "orvel-batch.txt"}, "line 4: setting targetDepth: \"-5\" must be greater than 0.0"},
      {ORVEL_PROGRAM, {"run", "--set", "inRadType=1", "--set", "wavelength=1"}, "setting wavelength: \"1\" must be in [350, 800]"},
      {ORVEL_PROGRAM, {"phase", "--wavelength", "1"}, "--wavelength: setting wavelength: \"1\" must be in [350, 800]"},
      {ORVEL_PROGRAM, {"phase", "--w0", "nan"}, "--w0: setting w0: \"NaN\""},
      {ORVEL_PROGRAM, {"sky", "--zenith", "nan"}, "--zenith: setting solarZenithAngle: \"NaN\" must be in [0.0, 90.0]"},
      {ORVEL_PROGRAM, {"sky", "--cloud", "nan"}, "--cloud: setting cloudCover: \"NaN\""},
      {ORVEL_PROGRAM, {"sky", "--model", "simple", "--total", "nan"}, "--total: setting cardioidalTotalEd: \"NaN\""},
      {ORVEL_PROGRAM, {"sky", "--sky-theta", "nan"}, "--sky-theta: \"NaN\" must be in [0.0, 90.0]"},
      // The Fournier-Forand parameters are refused by every command, as the draw refuses them.
      {ORVEL_PROGRAM,
       {"run", "--set", "pfType=2", "--set", "realIndex=-3"},
       "setting realIndex: \"-3\" must be greater than 1.0"},
      {ORVEL_PROGRAM,
       {"run", "--set", "pfType=2", "--set", "realIndex=0.5"},
       "setting realIndex: \"0.5\" must be greater than 1.0"},
      {ORVEL_PROGRAM,
       {"run", "--set", "pfType=2", "--set", "JungeCoeff=6"},
       "setting JungeCoeff: \"6\" must be in [3.5, 5.0]"},
      {ORVEL_PROGRAM,
       {"phase", "--type", "2", "--real-index", "0.5"},
       "real index relative to water must greater than 1."},
      {PALLIX_PROGRAM,
       {"run", "--k", "0.1", "--set", "pfType=2", "--set", "realIndex=0.5"},
       "setting realIndex: 0.5 must be greater than 1.0"},
      {PALLIX_PROGRAM,
       {"phase", "--type", "2", "--real-index", "0.5"},
       "Real index relative to water must greater than 1."},
      // A window's check holds on the command line too.
      {ORVEL_PROGRAM, {"run", "--set", "sensorFOV=20"}, "setting sensorFOV: \"20\" must be in (0.0, 10.0)"},
      {ORVEL_PROGRAM,
       {"run", "--set", "sensorArrayDistance=1"},
       "setting sensorArrayDistance: \"1\" must be at least 2.0"},
      // ... with the values that fail and the limit.
      {ORVEL_PROGRAM,
       {"run", "--set", "targetRadius=6"},
       "Disk center should be deeper. Target must be fully submerged. (A disk of targetRadius 6.0 m seen at "
       "sensorZenithAngle 90.0 rises 6.0 m above its centre, at targetDepth 5.0 m: give a targetDepth of at least "
       "6.0 m, or a targetRadius of at most 5.0 m.)"},
      {ORVEL_PROGRAM,
       {"run", "--sphere", "--set", "targetDepth=0.5"},
       "Sphere center should be deeper. Target must be fully submerged. (targetRadius 1.0 m is larger than "
       "targetDepth 0.5 m: give a targetDepth of at least 1.0 m, or a targetRadius of at most 0.5 m.)"},
      {ORVEL_PROGRAM,
       {"run", "--set", "LT0distance=500"},
       "L T0 sensor is too far away. must be closer than sensor spacing in [o.d]. (LT0distance 500.0 mm is 0.5 od "
       "at c = 1.0 1/m, not less than radSensorSpacing 0.5 od: give an LT0distance below 500.0 mm.)"},
      // An attenuation no water has.
      {ORVEL_PROGRAM, {"run", "--set", "c=5e-324"}, "setting c: \"5e-324\" must be in [0.001, 1000.0]"},
      {PALLIX_PROGRAM,
       {"run", "--k", "0.1", "--set", "c=1e308"},
       "setting c: 1.0E308 must be in [0.001, 1000.0]"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = runProgram(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args.back() << ": " << r.out;
    EXPECT_EQ(r.out, "") << c.args.back();
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The instrument's run of the Fournier-Forand type starts from valid parameters, as its
  // draw action does.
  const ProgramResult ff =
      runProgram(PALLIX_PROGRAM, with({"run", "--k", "0.1", "--set", "pfType=2"}, kSmallPallix), dir.path());
  EXPECT_EQ(ff.status, 0) << ff.err;
}

// A setting both programs have has one range: both list it alike.
TEST(CarelessInput, BothProgramsGiveASharedSettingOneRange) {
  const auto ranges = [](const char* program) {
    std::map<std::string, std::string> range;
    std::istringstream listing(runProgram(program, {"settings"}).out);
    std::string line;
    std::getline(listing, line);  // the heading
    while (std::getline(listing, line)) {
      std::vector<std::string> columns;
      std::istringstream fields(line);
      for (std::string column; std::getline(fields, column, '\t');) columns.push_back(column);
      if (columns.size() >= 5) range[columns[0]] = columns[4];
    }
    return range;
  };
  const auto orvel = ranges(ORVEL_PROGRAM);
  const auto pallix = ranges(PALLIX_PROGRAM);
  int shared = 0;
  for (const auto& [key, range] : orvel) {
    const auto other = pallix.find(key);
    if (other == pallix.end()) continue;
    ++shared;
    EXPECT_EQ(range, other->second) << key;
  }
  // Nphoton, minWeight, c, w0, pfType, g, g1, g2, g12Weight, JungeCoeff, realIndex.
  EXPECT_GE(shared, 11);
}

// Counts and inputs a careless user can make endless: threads, seeds, devices read as
// files.
TEST(CarelessInput, ThreadsSeedsAndEndlessInputsAreBounded) {
  TempDir dir;
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* message;  // part of standard error
  };
  const Case cases[] = {
      {ORVEL_PROGRAM, with({"run", "--threads", "100000"}, kSmallOrvel), 0, "tracing on 256 threads"},
      {PALLIX_PROGRAM, with({"k", "--threads", "100000"}, kSmallPallix), 0, "tracing on 256 threads"},
      {ORVEL_PROGRAM, {"run", "--no-run", "--write-batch", "b.txt", "--seed", "18446744073709551615"}, 0, ""},
      {ORVEL_PROGRAM, {"run", "--no-run", "--write-batch", "b.txt", "--seed", "18446744073709551616"}, 1,
       "is above the largest seed"},
      {ORVEL_PROGRAM, {"run", "--no-run", "--write-batch", "b.txt", "--seed", "-1"}, 1, "--seed"},
      {PALLIX_PROGRAM, {"k", "--seed", "99999999999999999999"}, 1, "is above the largest seed"},
      {ORVEL_PROGRAM, {"run", "--batch", "/dev/zero"}, 1, "larger than"},
      {PALLIX_PROGRAM, {"k", "--settings", "/dev/zero"}, 1, "larger than"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = runProgram(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[2] << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (c.status != 0) {
      EXPECT_TRUE(isOneLine(r.err)) << r.err;
    }
  }
  // The same seed on a capped team gives the same numbers as on one thread.
  EXPECT_EQ(runProgram(ORVEL_PROGRAM, with({"run", "--threads", "100000"}, kSmallOrvel)).out,
            runProgram(ORVEL_PROGRAM, with({"run", "--threads", "1"}, kSmallOrvel)).out);
}

// A long run holds its memory whatever the photon or point count: the chunks in flight
// are bounded, a sweep's points are made as they are traced, and the counts do not
// overflow. The program is stopped after a few seconds.
TEST(CarelessInput, MemoryOfALongRunDoesNotGrowWithThePhotonCount) {
  // Each: a command, then what makes it long.
  const std::vector<std::string> counts[] = {
      {ORVEL_PROGRAM, "run", "--set", "Nphoton=1000000000"},
      {ORVEL_PROGRAM, "run", "--set", "Nphoton=2147483647", "--set", "NSensor=10000"},
      // A sweep of 10^9 w0 values keeps only the points it has traced.
      {PALLIX_PROGRAM, "sweep", "--k", "0.1", "--set", "Nphoton=1000", "--set", "intervalw0=1e-9"},
  };
  for (const auto& count : counts) {
    TempDir dir;
    std::vector<std::string> args = with(count, {"--threads", "2", "--seed", "1", "--quiet"});
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string out = (dir / "out").string();
      if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(out.c_str(), "w", stderr)) ::_exit(127);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    int status = 0;
    const bool stillRunning = ::waitpid(pid, &status, WNOHANG) == 0;
    long highWaterKb = -1;
    {
      std::ifstream in("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) highWaterKb = std::stol(line.substr(6));
      }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(stillRunning) << count.back() << ": ended early: " << readWholeFile(dir / "out");
    EXPECT_GT(highWaterKb, 0) << count.back();
    EXPECT_LT(highWaterKb, 50 * 1024) << count.back() << ": peak resident memory in kB";
  }
}

// Both programs check a phase-function table alike: what one refuses, the other refuses,
// and an end the table does not reach is announced by both.
TEST(CarelessInput, BothProgramsCheckAPhaseFunctionTableAlike) {
  TempDir dir;
  struct Case {
    const char* file;
    const char* contents;
    bool read;
    const char* message;  // part of standard error
  };
  const Case cases[] = {
      {"negative.txt", "t\n4\nh\n0 1\n90 -1\n120 1\n180 1\n", false, "line 5: the value \"-1\" is not above 0"},
      {"angles.txt", "t\n3\nh\n-10 1\n90 1\n200 1\n", false, "line 4: the angle \"-10\" is outside 0 to 180 degrees"},
      {"beyond.txt", "t\n3\nh\n0 1\n90 1\n200 1\n", false, "line 6: the angle \"200\" is outside 0 to 180 degrees"},
      // Rows above 0 whose spline bends below 0 between them.
      {"dips.txt", "t\n5\nh\n0 1000\n5 1\n10 0.01\n90 0.001\n180 0.002\n", false,
       "lines 7 and 8: the spline through the table goes below 0 between 90.0 and 180.0 degrees"},
      {"narrow.txt", "t\n3\nh\n10 1\n20 1\n30 1\n", true,
       "does not reach 0 and 180 degrees: its values below 10.0 degrees and above 30.0 degrees are extrapolated."},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / c.file) << c.contents;
    for (const char* program : {ORVEL_PROGRAM, PALLIX_PROGRAM}) {
      std::vector<std::string> args = {"phase", "--type", "6", "--file", c.file};
      // The instrument's draw refuses a table it must normalise unless told to accept it.
      if (program == std::string(PALLIX_PROGRAM)) args.push_back("--normalise");
      const ProgramResult r = runProgram(program, args, dir.path());
      EXPECT_EQ(r.status == 0, c.read) << program << " " << c.file << ": " << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << program << " " << c.file << ": " << r.err;
    }
  }
  // The runs refuse the same table, with the same reason.
  const std::string dips = cases[3].message;
  const ProgramResult orvelRun =
      runProgram(ORVEL_PROGRAM, with({"run", "--set", "pfType=6", "--pf-file", "dips.txt"}, kSmallOrvel), dir.path());
  const ProgramResult pallixRun = runProgram(
      PALLIX_PROGRAM, with({"run", "--k", "0.1", "--set", "pfType=6", "--set", "userFile=dips.txt"}, kSmallPallix),
      dir.path());
  for (const ProgramResult& r : {orvelRun, pallixRun}) {
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(dips), std::string::npos) << r.err;
  }
}

// A calibration replaces the weighting file only with a table a beta run can read, and
// a beta run reads only a physical table, naming the line that is not.
TEST(CarelessInput, WeightingTablesAreUsableOrRefused) {
  TempDir dir;
  const std::string good =
      "NO medium weighting function\n2\ndistance[cm]\tweighting\tdP/Po/cos\n"
      "2.0\t0.01\t0.02\n3.0\t0.02\t0.03\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;  // part of standard error
  };
  const Case calibrations[] = {
      {"start distance = end distance: one row",
       {"--set", "startDiffuser=3", "--set", "endDiffuser=3"},
       "A calibration needs two or more diffuser distances"},
      {"a diffuser albedo that makes the weighting infinite",
       {"--set", "diffuserAlbedo=5e-324"},
       "The calibration gives no usable weighting table (line 4: the weighting NaN is not a finite number)"},
      {"distances of 1e308 cm",
       {"--set", "endDiffuser=1e308"},
       "setting endDiffuser: 1.0E308 must be in [0.001, 10000.0]"},
  };
  for (const Case& c : calibrations) {
    std::ofstream(dir / "weighting.txt") << good;
    const ProgramResult r =
        runProgram(PALLIX_PROGRAM, with(with({"calibrate"}, c.args), kSmallPallix), dir.path());
    EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
    EXPECT_TRUE(isOneLine(r.err)) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(readWholeFile(dir / "weighting.txt"), good) << c.what;
  }

  const auto table = [](const std::string& rows) {
    return "NO medium weighting function\n2\ndistance[cm]\tweighting\tdP/Po/cos\n" + rows;
  };
  const Case tables[] = {
      {"distances of 1e-300 cm",
       {table("1e-300\t0.01\t0.02\n2e-300\t0.02\t0.03\n")},
       "line 4: the distance 1.0E-300 cm is outside 0.001 to 10000.0 cm"},
      {"a negative distance", {table("-3.0\t0.01\t0.02\n3.0\t0.02\t0.03\n")}, "line 4: the distance -3.0 cm"},
      {"a negative weighting",
       {table("2.0\t0.01\t0.02\n3.0\t-0.02\t0.03\n")},
       "line 5: the weighting -0.02 is negative"},
  };
  for (const Case& c : tables) {
    std::ofstream(dir / "weighting.txt") << c.args[0];
    const ProgramResult r =
        runProgram(PALLIX_PROGRAM, with({"run", "--channels", "beta"}, kSmallPallix), dir.path());
    EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_TRUE(isOneLine(r.err)) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
  }
}

// A k so small that E would not be a number the report can show (it once gave
// K = -Infinity, flagged only as a warning after the run) is refused before the run,
// with its range.
TEST(CarelessInput, AKTooSmallForAFiniteResultIsRefusedFirst) {
  TempDir dir;
  for (const char* k : {"5e-324", "1e-300"}) {
    const ProgramResult r = runProgram(PALLIX_PROGRAM, with({"run", "--k", k}, kSmallPallix), dir.path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("must be a number in [1.0E-12, 1.0]"), std::string::npos) << r.err;
  }
}

// Settings files, names and series that one program or one direction of a round trip
// would take differently.
TEST(CarelessInput, SettingsFilesAndSeriesAreReadAlikeAndReadBack) {
  TempDir dir;
  std::ofstream(dir / "empty.txt") << "";
  std::ofstream(dir / "repeated.txt") << "Nphoton:\n1000\nNphoton:\n2000\n";
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {PALLIX_PROGRAM, {"k", "--settings", "empty.txt"}, "empty.txt: no settings found"},
      {ORVEL_PROGRAM, {"run", "--batch", "empty.txt"}, "empty.txt: no settings found"},
      {PALLIX_PROGRAM, {"k", "--settings", "repeated.txt"}, "line 3: setting Nphoton is given again (first on line 1)"},
      {ORVEL_PROGRAM, {"run", "--batch", "repeated.txt"}, "line 3: setting Nphoton is given again (first on line 1)"},
      {ORVEL_PROGRAM, {"run", "--no-run", "--write-batch", "b.txt", "--pf-file", "two\nlines.txt"}, "must be one line"},
      {PALLIX_PROGRAM, {"k", "--set", "userFile=two\nlines.txt"}, "userFile"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = runProgram(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, 1) << c.args.back();
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir / "b.txt"));

  // A sweep reaches its end value whatever the rounding of the division.
  const ProgramResult sweep = runProgram(
      PALLIX_PROGRAM,
      with({"sweep", "--k", "0.1", "--set", "startw0=0.1", "--set", "endw0=0.3", "--set", "intervalw0=0.1"},
           kSmallPallix),
      dir.path());
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  std::istringstream batch(readWholeFile(dir / "batchResult.txt"));
  std::vector<std::string> w0;
  for (std::string line; std::getline(batch, line);) w0.push_back(line.substr(0, line.find('\t', 4)));
  EXPECT_EQ(w0, (std::vector<std::string>{"c\tw0", "1.0\t0.1", "1.0\t0.2", "1.0\t0.3"}));
}

// Result files go where the user put them, whole, under any name a folder takes, and
// the run record stays JSON whatever bytes the command line holds.
TEST(CarelessInput, ResultFilesGoWhereTheUserPutThem) {
  TempDir dir;
  // --save /dev/stdout with standard output sent to a file: the report joins the
  // console lines in that file (the shell's file is not replaced by the report alone).
  const std::vector<std::string> run = with({"run"}, kSmallOrvel);
  const ProgramResult plain = runProgram(ORVEL_PROGRAM, run, dir.path());
  ASSERT_EQ(plain.status, 0) << plain.err;
  const ProgramResult toStdout = runProgram(ORVEL_PROGRAM, with(run, {"--save", "/dev/stdout"}), dir.path());
  ASSERT_EQ(toStdout.status, 0) << toStdout.err;
  EXPECT_EQ(toStdout.out.rfind(plain.out, 0), 0u) << "the console lines come first";
  EXPECT_GT(toStdout.out.size(), plain.out.size()) << "then the report";

  // A file name of 250 bytes (a folder takes 255) is written, and nothing beside it.
  const std::string longName(250, 'r');
  const ProgramResult longSave = runProgram(ORVEL_PROGRAM, with(run, {"--save", longName}), dir.path());
  EXPECT_EQ(longSave.status, 0) << longSave.err;
  EXPECT_TRUE(fs::is_regular_file(dir / longName));

  // --out through a link to nothing is refused before anything is traced.
  fs::create_symlink("nowhere/result", dir / "dangling");
  const ProgramResult dangling = runProgram(PALLIX_PROGRAM, with({"k", "--out", "dangling"}, kSmallPallix), dir.path());
  EXPECT_EQ(dangling.status, 1);
  EXPECT_TRUE(isOneLine(dangling.err)) << dangling.err;
  EXPECT_NE(dangling.err.find("--out dangling: it is a link to nowhere/result, which does not exist"), std::string::npos)
      << dangling.err;
  EXPECT_EQ(dangling.out, "");

  // A folder name that is not UTF-8: run.json replaces the stray byte.
  const std::string latin1 = "r\xE9sultat";
  const ProgramResult named = runProgram(PALLIX_PROGRAM, with({"k", "--out", latin1}, kSmallPallix), dir.path());
  ASSERT_EQ(named.status, 0) << named.err;
  const std::string json = readWholeFile(dir / latin1 / "run.json");
  EXPECT_EQ(json.find('\xE9'), std::string::npos);
  EXPECT_NE(json.find("r\\ufffdsultat"), std::string::npos) << json;
}

// The readers of settings, tables and pictures neither wait on a named pipe nobody
// writes to nor stumble on the byte-order mark an editor may put first.
TEST(CarelessInput, ReadersDoNotWaitOnPipesAndSkipAByteOrderMark) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    const char* program;
    std::vector<std::string> args;
  };
  const Case pipes[] = {
      {ORVEL_PROGRAM, {"run", "--settings", "pipe"}},
      {PALLIX_PROGRAM, {"k", "--settings", "pipe"}},
      {PALLIX_PROGRAM, {"run", "--channels", "beta", "--weighting", "pipe"}},
      {ORVEL_PROGRAM, {"run", "--pf-file", (dir / "pipe").string()}},
      {PALLIX_PROGRAM, {"phase", "--type", "6", "--file", "pipe"}},
  };
  for (const Case& c : pipes) {
    const ProgramResult r = runProgram(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1] << ": " << r.err;
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("pipe"), std::string::npos) << r.err;
  }

  std::ofstream(dir / "marked.txt") << "\xEF\xBB\xBF" << "Nphoton:\n1234\n";
  const Case marked[] = {
      {ORVEL_PROGRAM, {"run", "--settings", "marked.txt", "--no-run", "--write-settings", "orvel.txt"}},
      {PALLIX_PROGRAM, {"k", "--settings", "marked.txt", "--no-run", "--write-settings", "pallix.txt"}},
  };
  for (const Case& c : marked) {
    const ProgramResult r = runProgram(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readWholeFile(dir / c.args.back()).find("Nphoton:\n1234\n"), std::string::npos) << c.args.back();
  }
}

}  // namespace
