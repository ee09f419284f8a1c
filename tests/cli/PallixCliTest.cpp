// `pallix` as a user runs it: the run subcommands, their files and output, settings
// input, errors, and the phase-function draw action.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TextForm.h"

namespace {

using testsupport::runProgram;
using testsupport::TempDir;

// Splits text at each newline with getline, so a final newline adds no empty line and empty text
// gives no lines; a '\r' would stay on its line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The text after "key\t" on the line that starts with it.
std::string field(const std::string& out, const std::string& key) {
  // Tests for a prefix by asking rfind for a match at position 0 only; the first matching line
  // wins. A missing key and an empty value both give "", which later checks use to assert that a
  // channel printed nothing.
  for (const auto& l : linesOf(out))
    if (l.rfind(key + "\t", 0) == 0) return l.substr(key.size() + 1);
  return "";
}

class PallixCli : public ::testing::Test {
 protected:
  // Runs the built program with the fixture's temporary folder as its working directory, so files
  // it reads or writes by relative name, such as weighting.txt, live there.
  testsupport::ProgramResult pallix(const std::vector<std::string>& args) {
    return runProgram(PALLIX_PROGRAM, args, dir_.path());
  }
  // GoogleTest builds a new fixture for each test, so each test starts in its own folder.
  TempDir dir_;
};

TEST_F(PallixCli, KThenRunPrintsKAndTheAChannel) {
  const auto k = pallix({"k", "--set", "Nphoton=20000", "--seed", "5"});
  ASSERT_EQ(k.status, 0) << k.err;
  const auto lines = linesOf(k.out);
  ASSERT_GE(lines.size(), 3u) << k.out;
  EXPECT_EQ(lines[2].rfind("k\t", 0), 0u) << "the fields come before the summary";
  EXPECT_TRUE(testsupport::matchesForm(lines[0], "weight/total photon = {n}/20000")) << lines[0];
  EXPECT_TRUE(testsupport::matchesForm(
      lines[1], "starting photons = 20000 captured number = {i} (local-estimate contributions, not photons)"))
      << lines[1];
  // --quiet leaves the photon counts out, of every command.
  for (const std::vector<std::string>& quiet :
       {std::vector<std::string>{"k", "--quiet", "--set", "Nphoton=2000", "--seed", "5"},
        std::vector<std::string>{"k", "--quiet", "--set", "Nphoton=2000", "--estimator", "analog"},
        std::vector<std::string>{"calibrate", "--quiet", "--set", "Nphoton=500", "--set", "endDiffuser=4"}}) {
    // Each quiet command is checked on its own; calibrate's endDiffuser=4 keeps that run short.
    const auto q = pallix(quiet);
    ASSERT_EQ(q.status, 0) << q.err;
    EXPECT_EQ(q.out.find("weight/total photon"), std::string::npos) << q.out;
    EXPECT_EQ(q.out.find("captured number"), std::string::npos) << q.out;
  }
  // The printed k is passed back as run's --k, so the format k prints must be one that run
  // accepts.
  const std::string kText = field(k.out, "k");
  ASSERT_FALSE(kText.empty());
  // Asserts that nothing on standard error mentions a seed when --seed is given.
  EXPECT_EQ(k.err.find("seed"), std::string::npos);  // the seed was given

  const auto run = pallix({"run", "--k", kText, "--set", "Nphoton=20000", "--seed", "6"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(testsupport::matchesForm(field(run.out, "a"), "{n}   K = {n}")) << run.out;
  // Run's default channels print an a field but no beta field, so field returns "".
  EXPECT_EQ(field(run.out, "beta"), "");
}

TEST_F(PallixCli, CalibrateThenBetaRunThenSweep) {
  const auto cal = pallix({"calibrate", "--set", "Nphoton=1000", "--quiet"});
  ASSERT_EQ(cal.status, 0) << cal.err;
  const auto calLines = linesOf(cal.out);
  ASSERT_GE(calLines.size(), 28u) << cal.out;
  EXPECT_EQ(calLines[0], "diffuser distance[cm] \t W");
  EXPECT_EQ(calLines[1].rfind("2.0 \t ", 0), 0u) << calLines[1];
  EXPECT_EQ(calLines[25].rfind("14.0 \t ", 0), 0u) << calLines[25];
  EXPECT_EQ(calLines[27], "Main results (estimate \u00b1 standard error):") << "the summary stays with --quiet";
  const auto weighting = linesOf(testsupport::readWholeFile(dir_ / "weighting.txt"));
  ASSERT_EQ(weighting.size(), 28u);
  EXPECT_EQ(weighting[1], "25");
  EXPECT_EQ(weighting[3].rfind("2.0\t", 0), 0u);
  EXPECT_EQ(weighting[27].rfind("14.0\t", 0), 0u);

  // The beta channel's detail, and the counts as the window writes them, with --verbose.
  const auto beta = pallix({"run", "--channels", "beta", "--set", "Nphoton=2000", "--seed", "3", "--verbose"});
  ASSERT_EQ(beta.status, 0) << beta.err;
  const std::string out = beta.out;
  for (const char* head : {"b_relative_scattering = ", "beta Eq7 = ", "beta(140) vsf = ", "beta(124) = ",
                           "beta(144) = "})
    EXPECT_NE(out.find(std::string("\n") + head), std::string::npos) << head;
  // Same seed without --verbose, so any difference from the run above comes only from how it
  // prints.
  const auto plain = pallix({"run", "--channels", "beta", "--set", "Nphoton=2000", "--seed", "3"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  for (const char* head : {"beta Eq7 = ", "beta(140) vsf = ", "beta(124) = "})
    EXPECT_EQ(plain.out.find(head), std::string::npos) << head;
  EXPECT_NE(plain.out.find("\nb_relative_scattering = "), std::string::npos);
  // Returns the first count line, or "" when no line starts with that text.
  const auto countLine = [](const std::string& text) {
    for (const std::string& line : linesOf(text))
      if (line.rfind("starting photons = ", 0) == 0) return line;
    return std::string();
  };
  // With --verbose the captured number prints as a double, with a trailing ".0".
  EXPECT_TRUE(std::regex_search(countLine(out), std::regex(R"(^starting photons = 2000 captured number = \d+\.0 )")))
      << countLine(out);
  // Removing ".0" from the verbose line must give the plain line; for example "number = 812.0"
  // becomes "number = 812".
  EXPECT_EQ(countLine(plain.out), std::regex_replace(countLine(out), std::regex(R"(number = (\d+)\.0)"), "number = $1"));
  // --verbose changes only the printing, so the beta field itself is identical.
  EXPECT_EQ(field(plain.out, "beta"), field(out, "beta"));
  EXPECT_TRUE(testsupport::matchesForm(field(out, "beta"), "beta={n} vsf={n}")) << out;
  // A run with only the beta channel prints no a field.
  EXPECT_EQ(field(out, "a"), "");

  const auto sweep = pallix({"sweep", "--channels", "a,beta", "--k", "0.05", "--set", "Nphoton=300", "--seed", "4"});
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  const auto batch = linesOf(testsupport::readWholeFile(dir_ / "batchResult.txt"));
  ASSERT_EQ(batch.size(), 20u);
  EXPECT_EQ(batch[0], "c\tw0\tK");
  EXPECT_EQ(batch[10], "c\tw0\tbeta");
  // The first row starts at c 1.0 and w0 0.1.
  EXPECT_EQ(batch[1].rfind("1.0\t0.1\t", 0), 0u);
}

TEST_F(PallixCli, SameSeedSameOutputOnOneAndTwoThreads) {
  // The list ends with "--threads" so that each copy can append its own count.
  const std::vector<std::string> base = {"run", "--k", "0.05", "--set", "Nphoton=3000", "--seed", "99", "--threads"};
  auto one = base, two = base;
  one.push_back("1");
  two.push_back("2");
  const auto r1 = pallix(one);
  const auto r2 = pallix(two);
  ASSERT_EQ(r1.status, 0) << r1.err;
  // The whole standard output must match, so the thread count may not change any result for a
  // given seed.
  EXPECT_EQ(r1.out, r2.out);
}

TEST_F(PallixCli, SettingsFileAndSetOptions) {
  // The settings file holds a name line ending in ':', then the value on the next line, with blank
  // lines between entries.
  std::ofstream(dir_ / "settings.txt") << "Nphoton:\n3000\n\naHeight:\n12.5\n";
  const auto r = pallix({"k", "--settings", "settings.txt", "--set", "Nphoton=2500", "--seed", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The --set value is given after the settings file and wins, so the first line ends in "/2500",
  // not "/3000".
  EXPECT_NE(r.out.find("/2500\n"), std::string::npos) << r.out;

  // A value that is not a number makes the settings file unreadable.
  std::ofstream(dir_ / "bad.txt") << "Nphoton:\nmany\n";
  const auto bad = pallix({"k", "--settings", "bad.txt"});
  EXPECT_EQ(bad.status, 1);
  // The message names the file and the line where the entry begins.
  EXPECT_NE(bad.err.find("bad.txt line 1"), std::string::npos) << bad.err;
}

TEST_F(PallixCli, RefusalsExitWithOneAndAMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"run", "--k", "abc"}, "\"abc\""},
      {{"run", "--channels", "beta"}, "File not found when loading file (weighting.txt)"},
      {{"run", "--channels", "gamma", "--k", "0.1"}, "gamma"},
      {{"k", "--set", "Nphotons=5"}, "unknown setting \"Nphotons\""},
      {{"k", "--set", "BfovLEDSliderValue=101"}, "0..100"},
      {{"calibrate", "--set", "intervalDiffuser=0"}, "setting intervalDiffuser: 0.0 must be in (0.0, 10000.0]"},
      {{"sweep", "--k", "0.1", "--set", "endw0=-1"}, "setting endw0: -1.0 must be in [0.0, 1.0]"},
  };
  for (const Case& c : cases) {
    const auto r = pallix(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Each refusal happens before any output, so standard output stays empty.
    EXPECT_EQ(r.out, "") << c.args[0];
  }
  // Refused commands write no file, not even the calibration whose interval was refused.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "weighting.txt"));
}

TEST_F(PallixCli, AResultFileThatCannotBeWrittenFailsTheCommandBeforeItRuns) {
  // A folder that is not empty stands where each file would go; the command finds out
  // before it traces anything, so it prints no console line.
  std::filesystem::create_directories(dir_ / "weighting.txt" / "occupied");
  std::filesystem::create_directories(dir_ / "batchResult.txt" / "occupied");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"calibrate", "--set", "Nphoton=100", "--seed", "1"}, "The weighting function was not saved: "},
      {{"sweep", "--k", "0.1", "--set", "Nphoton=100", "--seed", "1"}, "The batch result was not saved: "},
  };
  for (const Case& c : cases) {
    const auto r = pallix(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.args[0];
  }
  // The failed command leaves the folder where it found it.
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "weighting.txt"));
}

TEST_F(PallixCli, PhaseDrawsBbRatioAndThePlot) {
  const auto hg = pallix({"phase"});
  ASSERT_EQ(hg.status, 0) << hg.err;
  // With no options, only the bb/b line prints, with every digit compared exactly.
  EXPECT_EQ(hg.out, "bb/b\t0.016748976535290592\n");

  // --display 19 adds a second line with 19 tab-separated values after the word "display".
  const auto iso = pallix({"phase", "--type", "3", "--display", "19"});
  ASSERT_EQ(iso.status, 0) << iso.err;
  const auto lines = linesOf(iso.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "bb/b\t0.5");
  std::string expected = "display";
  for (int i = 0; i < 19; ++i) expected += "\t0.07957747154594767";
  EXPECT_EQ(lines[1], expected);

  // A table off by more than 1 % is normalised with the dialog's note as a warning; the
  // old --normalise changes nothing.
  for (const bool withFlag : {false, true}) {
    std::vector<std::string> args = {"phase", "--type", "2"};
    if (withFlag) args.push_back("--normalise");
    const auto ff = pallix(args);
    ASSERT_EQ(ff.status, 0) << ff.err;
    EXPECT_NE(ff.err.find("Warning: Normalization error, total integral = 22.2"), std::string::npos) << ff.err;
    // The ratio is compared within 0.001, so normalisation must leave it near 0.0562.
    EXPECT_NEAR(std::stod(field(ff.out, "bb/b")), 0.0562, 0.001);
  }

  // A forward angle of 0.0009 is refused with exit status 1.
  const auto angle = pallix({"phase", "--forward-angle", "0.0009"});
  EXPECT_EQ(angle.status, 1);
  EXPECT_NE(angle.err.find("It will result in difficulty in drawing phase function graph."), std::string::npos);

  // Type 6 reads its table from --file; a missing file must fail and name the path it tried.
  const auto missing = pallix({"phase", "--type", "6", "--file", "nothing.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("I/O error in reading phase function!"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("nothing.txt"), std::string::npos) << "names the file it tried: " << missing.err;
}

// The shipped Petzold table is 2 % off normalisation: the draw (`pallix phase`) and a run
// use it alike, normalised, each with the same note on standard error. Likewise the
// Fournier-Forand expression, which is never normalised by itself.
TEST_F(PallixCli, PhaseAndRunNormaliseATableAlike) {
  // Types 5 and 2 are both expected to produce the normalisation warning on each path.
  for (const char* type : {"5", "2"}) {
    const auto phase = pallix({"phase", "--type", type});
    const auto run = pallix({"run", "--k", "0.1", "--set", std::string("pfType=") + type, "--set", "Nphoton=200",
                             "--quiet", "--seed", "1"});
    ASSERT_EQ(phase.status, 0) << type << ": " << phase.err;
    ASSERT_EQ(run.status, 0) << type << ": " << run.err;
    EXPECT_GT(std::stod(field(phase.out, "bb/b")), 0.0);
    const auto note = [](const std::string& err) {
      for (const auto& line : linesOf(err))
        if (line.rfind("Warning: Normalization error, total integral = ", 0) == 0) return line;
      return std::string();
    };
    EXPECT_NE(note(phase.err), "") << phase.err;
    // The run must print the same warning line as the draw, integral value included, so both
    // normalise the table the same way.
    EXPECT_EQ(note(run.err), note(phase.err)) << run.err;
    // The warning line also states that the function will be normalised.
    EXPECT_NE(note(phase.err).find("  Phase function will be normalized."), std::string::npos);
  }
}

}  // namespace
