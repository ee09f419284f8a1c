// `orvel run` as a user runs it: the report, reproducibility, batch files, saved
// reports and the errors that must not pass for success.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

using testsupport::ProgramResult;
using testsupport::readWholeFile;
using testsupport::TempDir;

// Small runs: a few sensors, few photons.
const std::vector<std::string> kSmall = {"--set", "Nphoton=1000", "--set", "NSensor=3", "--quiet"};

// Prepends the run command to args and runs the program in workDir. args is taken by value, so the
// caller's vector stays unchanged.
ProgramResult orvelRun(std::vector<std::string> args, const std::filesystem::path& workDir = {}) {
  args.insert(args.begin(), "run");
  return testsupport::runProgram(ORVEL_PROGRAM, args, workDir);
}

// Appends kSmall after the caller's arguments.
std::vector<std::string> small(std::vector<std::string> args) {
  args.insert(args.end(), kSmall.begin(), kSmall.end());
  return args;
}

// Splits text at newlines; getline drops each newline, and a final newline gives no empty last
// line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The result report of standard output, from its first line on, up to the summary
// table that follows it without --quiet.
std::string reportPart(const std::string& out) {
  // Returns an empty string when the report heading is absent, so a missing report shows up as a
  // size mismatch in the tests.
  const std::size_t at = out.find("r[od]\tC_back(r)\tC_ref(r)");
  if (at == std::string::npos) return std::string();
  // The summary is searched for from the heading on; without a summary, the rest of the output is
  // taken.
  const std::size_t summary = out.find("\nMain results (estimate", at);
  return out.substr(at, summary == std::string::npos ? std::string::npos : summary - at);
}

// Splits a line at tabs. Two tabs in a row give an empty field, and a trailing tab adds none.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

// True only for non-empty text whose single newline is its last character, as in "error\n"; text
// without any newline is rejected too.
bool isOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

TEST(OrvelRun, DefaultRunPrintsTheArrayTablesAndTheReport) {
  // No --seed and no --quiet: the default settings as they stand.
  const ProgramResult r = orvelRun({});
  ASSERT_EQ(r.status, 0) << r.err;
  // Without --seed, the run picks a seed and names it on standard error.
  EXPECT_NE(r.err.find("seed: "), std::string::npos) << "the seed of a run without --seed";
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "diffuse target-viewing radiance");
  EXPECT_EQ(lines[1], "DirectScattered\tDirectUnscattered\tDiffuse\tTotal");

  const std::vector<std::string> report = linesOf(reportPart(r.out));
  // Two tables of a heading line and ten rows each: the first heading at index 0, its rows at 1 to
  // 10, the second heading at 11, and its rows at 12 to 21.
  ASSERT_EQ(report.size(), 22u) << "two headings and ten rows each";
  // The first distance is 0.001 rather than 0; then come steps of 0.5 up to 4.5.
  const char* distances[] = {"0.001", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(report[1 + i].substr(0, report[1 + i].find('\t')), distances[i]);
    EXPECT_EQ(report[12 + i].substr(0, report[12 + i].find('\t')), distances[i]);
  }
  EXPECT_EQ(report[11], "r[od]\tL_target(r)\tL_op_tar(r)\tE(r)\tE_op(r)\tL_back(r)\tL_ref(r)");
  // The four tables of the two passes and two arrays come first.
  const std::string tables = r.out.substr(0, r.out.find("r[od]\tC_back(r)\tC_ref(r)"));
  for (const char* comment : {"diffuse background radiance", "collimated target-viewing radiance",
                              "collimated background radiance"}) {
    EXPECT_NE(tables.find(std::string(comment) + "\n"), std::string::npos) << comment;
  }
}

TEST(OrvelRun, SameSeedPrintsTheSameOnOneAndOnTwoThreads) {
  const ProgramResult one = orvelRun(small({"--seed", "7", "--threads", "1"}));
  const ProgramResult two = orvelRun(small({"--seed", "7", "--threads", "2"}));
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(one.out, two.out);
  // When the seed is given, the run prints no seed line.
  EXPECT_EQ(one.err.find("seed"), std::string::npos) << "no seed line when the seed is given: " << one.err;
  const ProgramResult other = orvelRun(small({"--seed", "8", "--threads", "2"}));
  // A different seed must change the output, so the equal outputs above are not merely constant.
  EXPECT_NE(other.out, one.out);
}

TEST(OrvelRun, BatchFileWrittenAndReadBackGivesTheSameRun) {
  TempDir dir;
  const std::filesystem::path batch = dir / "b.txt";
  // --no-run writes the batch file and traces nothing.
  const ProgramResult written = orvelRun({"--write-batch", batch.string(), "--no-run"});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_TRUE(written.out.empty()) << "--no-run traces nothing";
  const std::string text = readWholeFile(batch);
  const std::vector<std::string> lines = linesOf(text);
  // The 122 lines hold 61 settings, each a key line ending in ':' followed by its value line.
  ASSERT_EQ(lines.size(), 122u) << "every setting but userPFfile, which names no file";
  EXPECT_EQ(lines[0], "Nphoton:");
  EXPECT_EQ(lines[1], "20000");
  EXPECT_EQ(lines[2], "minWeight:");
  EXPECT_EQ(lines[3], "1.0E-10");

  // A shrunk run through a batch file equals the same settings given directly.
  const std::filesystem::path smallBatch = dir / "small.txt";
  // The batch file of the shrunk settings is kept as text, to check later that runs leave it
  // unchanged.
  ASSERT_EQ(orvelRun(small({"--write-batch", smallBatch.string(), "--no-run"})).status, 0);
  const std::string before = readWholeFile(smallBatch);
  // The batch run gets --quiet itself, since kSmall is not added here.
  const ProgramResult viaBatch = orvelRun({"--batch", smallBatch.string(), "--seed", "7", "--quiet"});
  const ProgramResult direct = orvelRun(small({"--seed", "7"}));
  ASSERT_EQ(viaBatch.status, 0) << viaBatch.err;
  EXPECT_EQ(viaBatch.out, direct.out);
  EXPECT_EQ(readWholeFile(smallBatch), before) << "the batch file is only read";

  // --write-batch without --no-run writes the file and runs.
  const std::filesystem::path andRun = dir / "and-run.txt";
  const ProgramResult both = orvelRun(small({"--write-batch", andRun.string(), "--seed", "7"}));
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, direct.out);
  // The file written here with --seed 7 equals the one written without it, so the seed is not
  // among the batch settings.
  EXPECT_EQ(readWholeFile(andRun), before);
}

TEST(OrvelRun, BadSettingsFailWithOneLineNamingTheProblem) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* batchText;  // nullptr: no batch file
    std::vector<std::string> args;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {"unknown key", "Nphoton:\n100\nbogus:\n1\n", {}, "line 3"},
      {"missing value", "Nphoton:\n100\nc:\n", {}, "line 3"},
      {"unparsable value", "Nphoton:\n100\nw0:\nlots\n", {}, "line 4"},
      {"missing batch file", nullptr, {"--batch", "no-such-batch.txt"}, "no-such-batch.txt"},
      {"--set without =", nullptr, {"--set", "Nphoton"}, "KEY=VALUE"},
      {"--set unknown key", nullptr, {"--set", "bogus=1"}, "bogus"},
      {"--set bad value", nullptr, {"--set", "c=-1"}, "c"},
      {"wavelength out of range", nullptr, {"--set", "wavelength=900"}, "900"},
      {"unreadable phase-function file", nullptr, {"--pf-file", "no-such-pf.txt"}, "no-such-pf.txt"},
      {"bad thread count", nullptr, {"--threads", "-1"}, "--threads"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // With batch text, the case runs on the batch file alone; its args list is empty anyway.
    if (c.batchText != nullptr) {
      const std::filesystem::path batch = dir / "bad.txt";
      std::ofstream(batch) << c.batchText;
      args = {"--batch", batch.string()};
    }
    // Each case also asks for a saved report, so a failure can be shown to leave none behind.
    args.push_back("--save");
    args.push_back((dir / "report.txt").string());
    // Runs in dir, so relative names such as no-such-batch.txt and no-such-pf.txt are taken from
    // there.
    const ProgramResult r = orvelRun(small(args), dir.path());
    EXPECT_NE(r.status, 0) << c.name;
    // The error must be one line and name the line number, key, value or option that the case
    // lists.
    EXPECT_TRUE(isOneLine(r.err)) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.name << ": " << r.err;
    // A failed run prints nothing on standard output.
    EXPECT_TRUE(r.out.empty()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir / "report.txt")) << c.name << ": no report of a failed run";
  }
}

// The columns of a tab-separated table with a header line, by name.
std::map<std::string, std::vector<std::string>> columnsOf(const std::vector<std::string>& lines) {
  // Builds a map from each header name to its column of rows. A short row gets empty strings for
  // its missing cells, and cells beyond the header are dropped.
  std::map<std::string, std::vector<std::string>> columns;
  if (lines.empty()) return columns;
  const std::vector<std::string> names = fieldsOf(lines[0]);
  for (std::size_t row = 1; row < lines.size(); ++row) {
    const std::vector<std::string> fields = fieldsOf(lines[row]);
    for (std::size_t i = 0; i < names.size(); ++i) columns[names[i]].push_back(i < fields.size() ? fields[i] : "");
  }
  return columns;
}

TEST(OrvelRun, SavedReportHoldsTheConditionsTheResultsThenTheSeedVersionAndErrors) {
  TempDir dir;
  const std::filesystem::path report = dir / "report.txt";
  // A reference disk, so that every contrast is an estimate; the opposite irradiance off.
  const ProgramResult r = orvelRun(small({"--seed", "3", "--set", "isReferenceTargetPresent=true", "--save",
                                          report.string(), "--out", (dir / "folder").string()}));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string saved = readWholeFile(report);
  // The saved report opens with its title, a blank line and the conditions, with Nphoton first.
  EXPECT_EQ(saved.rfind("Target(Disk) Visibility Simulation:\n\nNphoton\t1000\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("elapsed time\t"), std::string::npos);
  // The result report as the console shows it, then an empty line and the run's record.
  const std::size_t results = saved.find("r[od]\tC_back(r)\tC_ref(r)");
  const std::size_t record = saved.find("\n\n# seed = ");
  ASSERT_NE(record, std::string::npos) << saved;
  // record + 1 keeps the newline that ends the last result row and drops the blank line.
  EXPECT_EQ(saved.substr(results, record + 1 - results), reportPart(r.out)) << "the results as the console shows them";

  // The record lines, starting after the two newlines.
  const std::vector<std::string> trailer = linesOf(saved.substr(record + 2));
  // Eight lines at least: four record lines (seed, version, revision and the table's title), the
  // table's header, and three sensor rows.
  ASSERT_GE(trailer.size(), 5u + 3u) << saved.substr(record);
  EXPECT_EQ(trailer[0], "# seed = 3");
  const ProgramResult version = testsupport::runProgram(ORVEL_PROGRAM, {"--version"});
  ASSERT_EQ(version.status, 0);
  // The version and revision after their prefixes must rebuild the --version line exactly.
  const std::string v = trailer[1].substr(std::string("# version = ").size());
  const std::string revision = trailer[2].substr(std::string("# revision = ").size());
  EXPECT_EQ(trailer[1].rfind("# version = ", 0), 0u);
  EXPECT_EQ(trailer[2].rfind("# revision = ", 0), 0u);
  EXPECT_EQ(version.out, "orvel " + v + " (revision " + revision + ")\n") << "the version of the program that ran";
  EXPECT_EQ(trailer[3], "# standard errors");

  // One row per sensor with every reported estimate and its standard error: the same
  // exact values as the result folder's tables, NaN for the array that did not run.
  const std::vector<std::string> table(trailer.begin() + 4, trailer.end());
  // NSensor=3 from kSmall gives three rows after the header.
  ASSERT_EQ(table.size(), 1u + 3u) << "a header and a row per sensor";
  const auto saidErrors = columnsOf(table);
  // Each quantity must have exactly one error column, found by its name followed by _se[ and a
  // unit in brackets.
  for (const char* name : {"C_back", "C_ref", "L_target", "L_op_tar", "E", "E_op", "L_back", "L_ref"}) {
    EXPECT_EQ(std::count_if(saidErrors.begin(), saidErrors.end(),
                            [&](const auto& column) { return column.first.rfind(std::string(name) + "_se[", 0) == 0; }),
              1)
        << name << " has its standard error";
  }
  // Every column of the folder's two tables, found by name, must appear in the saved table with
  // the same text in every row.
  for (const char* file : {"contrast.tsv", "radiance.tsv"}) {
    for (const auto& [name, values] : columnsOf(linesOf(readWholeFile(dir / "folder" / file)))) {
      ASSERT_EQ(saidErrors.count(name), 1u) << name;
      EXPECT_EQ(saidErrors.at(name), values) << name << " of " << file;
    }
  }
  // Row 1 is the second sensor. With the reference disk present, C_ref has an error, while the
  // opposite irradiance array did not run and reads NaN.
  EXPECT_NE(saidErrors.at("C_ref_se[1]")[1], "NaN");
  EXPECT_EQ(saidErrors.at("E_op_se[W/m^2/nm]")[1], "NaN");
}

// The target lies inside a folder that does not exist.
TEST(OrvelRun, FailedWritesAreReportedAndLeaveNoFile) {
  TempDir dir;
  const std::filesystem::path missingFolder = dir / "no-such-folder" / "x.txt";
  // Both writing options must fail with one line and create nothing.
  for (const char* option : {"--save", "--write-batch"}) {
    const ProgramResult r = orvelRun(small({option, missingFolder.string(), "--seed", "1"}));
    EXPECT_NE(r.status, 0) << option;
    EXPECT_TRUE(isOneLine(r.err)) << option << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(missingFolder)) << option;
  }
  // A folder where the file should go.
  std::filesystem::create_directory(dir / "taken");
  // An existing folder in place of the file name must also fail with one line.
  const ProgramResult r = orvelRun(small({"--save", (dir / "taken").string(), "--seed", "1"}));
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(isOneLine(r.err)) << r.err;
}

TEST(OrvelRun, SphereTargetAndTheUsersPhaseFunctionFileRun) {
  TempDir dir;
  std::filesystem::create_directory(dir / "phaseFunction");
  // The same table is copied into phaseFunction under a bare name and into dir under another name,
  // to cover both ways of naming a file.
  const std::filesystem::path petzold = std::filesystem::path(SUITE_DATA_DIR) / "phaseFunction" / "petzold.txt";
  std::filesystem::copy_file(petzold, dir / "phaseFunction" / "my.txt");
  std::filesystem::copy_file(petzold, dir / "elsewhere.txt");

  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* conditionsLine;
  };
  const std::vector<Case> cases = {
      {"sphere", {"--sphere"}, "Phase function is One term Henyey - Greenstein"},
      {"bare name in phaseFunction", {"--pf-file", "my.txt"}, "User supplied scattering in file my.txt is used."},
      {"path as given",
       {"--pf-file", (dir / "elsewhere.txt").string()},
       "Phase function is Import  from  PF  file"},
      {"batch key", {"--set", "pfType=6", "--set", "userPFfile=my.txt"}, "User supplied scattering in file my.txt"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The seed and a relative report name are added before kSmall, so the report lands in dir.
    args.insert(args.end(), {"--seed", "5", "--save", "report.txt"});
    const ProgramResult r = orvelRun(small(args), dir.path());
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const std::vector<std::string> report = linesOf(reportPart(r.out));
    // Three sensors give eight lines: two headings and three rows under each.
    ASSERT_EQ(report.size(), 8u) << c.name;
    // The first data row must hold more than one field.
    EXPECT_NE(report[1].find("\t"), std::string::npos);
    // The saved report's conditions must name how the phase function was chosen.
    EXPECT_NE(readWholeFile(dir / "report.txt").find(c.conditionsLine), std::string::npos) << c.name;
  }
}

// orvel run --precision: C_back at every sensor to the relative standard error asked,
// the same bytes on 1 and 2 threads and from the folder's run.json; a limit that stops it
// first is said, and a sensor whose contrast cannot be told from 0 gets no more photons
// instead of holding the run forever.
TEST(OrvelRunCli, PrecisionRunsInRoundsUntilEverySensorHasItOrALimitStopsIt) {
  TempDir dir;
  const std::vector<std::string> args = {"run", "--precision", "0.05", "--set", "NSensor=4", "--seed", "2"};
  // Appends more to the shared arguments and leaves args unchanged.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = args;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const auto one = testsupport::runProgram(ORVEL_PROGRAM, with({"--threads", "1", "--out", (dir.path() / "one").string()}));
  ASSERT_EQ(one.status, 0) << one.err;
  // A precision of 0.05 is written as 5.0 %.
  EXPECT_EQ(one.out.rfind("C_back to a relative standard error of 5.0 %: reached at every sensor (largest ", 0), 0u)
      << one.out;
  // The results table gains a photons column and each sensor's relative error.
  EXPECT_NE(one.out.find("r[od]\tphotons\tL_target(r)\tL_back(r)\tC_back(r)\trelative_error\n"), std::string::npos);
  EXPECT_NE(one.err.find("round 1: largest relative error of C_back "), std::string::npos) << one.err;
  EXPECT_NE(one.err.find("(target 5.0 %)"), std::string::npos) << one.err;
  std::istringstream table(readWholeFile(dir.path() / "one" / "contrast_sensors.tsv"));
  std::string line;
  // Skips the header line.
  std::getline(table, line);
  int sensors = 0;
  for (; std::getline(table, line); ++sensors) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    // Each sensor row has 14 cells. The 13th cell is C_back's relative error, which must not
    // exceed the 0.05 asked.
    ASSERT_EQ(cells.size(), 14u) << line;
    EXPECT_LE(std::stod(cells[12]), 0.05) << "relative error of C_back: " << line;
  }
  // One row for each sensor of NSensor=4.
  EXPECT_EQ(sensors, 4);

  // Without --out, standard output is still the same on two threads.
  const auto two = testsupport::runProgram(ORVEL_PROGRAM, with({"--threads", "2"}));
  EXPECT_EQ(two.out, one.out);
  // Replayed from the record alone, the run prints the same text.
  const auto again = testsupport::runProgram(ORVEL_PROGRAM, {"run", "--from-run", (dir.path() / "one" / "run.json").string(),
                                                "--out", (dir.path() / "again").string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, one.out);

  // A precision of 0.005 under a 200000-photon limit: the limit ends the run, which still exits
  // with status 0.
  const auto limited = testsupport::runProgram(ORVEL_PROGRAM, {"run", "--precision", "0.005", "--max-photons", "200000", "--set",
                                                  "NSensor=4", "--seed", "2", "--quiet"});
  ASSERT_EQ(limited.status, 0) << limited.err;
  EXPECT_NE(limited.out.find(": not reached (largest "), std::string::npos) << limited.out;
  EXPECT_NE(limited.out.find("the photon limit stopped the run first"), std::string::npos) << limited.out;

  // 16 od lies far beyond the range: C_back there is within its noise of 0.
  const auto far = testsupport::runProgram(ORVEL_PROGRAM, {"run", "--precision", "0.05", "--set", "radSensorSpacing=8", "--set",
                                              "NSensor=3", "--seed", "2", "--quiet"});
  // A spacing of 8 with three sensors puts the last sensor at 16 od, the distance named in the
  // check below.
  ASSERT_EQ(far.status, 0) << far.err;
  // The other sensors reach the precision, and the far sensor is named with its distance instead
  // of holding the run.
  EXPECT_NE(far.out.find("reached at every other sensor"), std::string::npos) << far.out;
  EXPECT_NE(far.out.find("C_back cannot be told from 0 at 1 sensor (16.0 od)"), std::string::npos) << far.out;

  // Three argument lists that must each end with a non-zero status; refused[1] labels each failure
  // by its first option.
  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"run", "--time-limit", "3"}, {"run", "--precision", "0.01", "--save", "report.txt"},
        {"run", "--precision", "1.5"}}) {
    const auto result = testsupport::runProgram(ORVEL_PROGRAM, refused);
    EXPECT_NE(result.status, 0) << refused[1];
  }
}

}  // namespace
