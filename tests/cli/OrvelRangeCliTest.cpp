// `orvel range` as a user runs it: the range with its error and what ended the search on
// standard output, a result folder that repeats byte for byte on any number of threads
// and from its run.json (a grid of --vary too), a limit that stops the search and says
// so, and a refusal of a precision that cannot be asked for.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readWholeFile;
using testsupport::runProgram;
using testsupport::TempDir;

// C_back = 0.1 lies near 4 od at the initial settings: a short search.
const std::vector<std::string> kNear = {"range", "--seed", "5", "--precision", "0.05", "--set", "contrastThreshold=0.1"};

// Copies args, appends more and returns the copy, so kNear itself is never changed.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(OrvelRangeCli, FolderRepeatsOnAnyThreadsAndFromItsRecord) {
  TempDir dir;
  // Each run writes its own folder under dir, so the three folders can be compared afterwards.
  const auto one = runProgram(ORVEL_PROGRAM, with(kNear, {"--threads", "1", "--out", (dir.path() / "one").string()}));
  ASSERT_EQ(one.status, 0) << one.err;
  // rfind at position 0 checks that the output starts with this text.
  EXPECT_EQ(one.out.rfind("visibility range (C_back = 0.1): ", 0), 0u) << one.out;
  EXPECT_NE(one.out.find(" od = "), std::string::npos) << one.out;
  EXPECT_NE(one.out.find(", reached"), std::string::npos) << one.out;
  // Progress goes to standard error, which keeps standard output free to be compared between runs.
  EXPECT_NE(one.err.find("round "), std::string::npos) << "progress states the error against the target";
  std::smatch chi;  // chi^2 to three significant digits
  // Captures the number after chi^2, with its optional exponent in a group of its own.
  ASSERT_TRUE(std::regex_search(one.out, chi, std::regex("chi\\^2 = ([0-9.]+)(e[-+][0-9]+)? on"))) << one.out;
  // Stripping the leading zeros and points, then any remaining point, leaves the significant
  // digits. For example, 0.0123 becomes 123 and 12.3 becomes 123, three digits each.
  EXPECT_LE(std::regex_replace(chi[1].str(), std::regex("^[0.]+|\\."), "").size(), 3u) << chi[1];
  for (const char* name : {"range.tsv", "range_sensors.tsv", "results.nc", "run.json"})
    EXPECT_TRUE(fs::exists(dir.path() / "one" / name)) << name;
  EXPECT_NE(readWholeFile(dir.path() / "one" / "run.json").find("\"command\": \"range\""), std::string::npos);

  const auto two = runProgram(ORVEL_PROGRAM, with(kNear, {"--threads", "2", "--out", (dir.path() / "two").string()}));
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.out, one.out);
  // The replay is given only the record and a new folder, so every other setting, the seed among
  // them, must come from run.json.
  const auto again = runProgram(ORVEL_PROGRAM, {"range", "--from-run", (dir.path() / "one" / "run.json").string(),
                                                "--out", (dir.path() / "again").string()});
  ASSERT_EQ(again.status, 0) << again.err;
  // The two tables are compared byte for byte across all three folders.
  for (const char* name : {"range.tsv", "range_sensors.tsv"}) {
    const std::string first = readWholeFile(dir.path() / "one" / name);
    EXPECT_EQ(readWholeFile(dir.path() / "two" / name), first) << name;
    EXPECT_EQ(readWholeFile(dir.path() / "again" / name), first) << name;
  }
}

TEST(OrvelRangeCli, AGridOfVariedSettingsGivesARangePerPointAndRepeats) {
  TempDir dir;
  // The diffuse sky alone: half the photons.
  const std::vector<std::string> grid = {"range", "--seed", "5", "--precision", "0.1", "--set", "contrastThreshold=0.1",
                                         "--set", "isCollimatedMode=false", "--vary", "w0=0.8,0.9"};
  // The grid has two points, one for each w0 value.
  const auto one = runProgram(ORVEL_PROGRAM, with(grid, {"--threads", "1", "--out", (dir.path() / "one").string()}));
  ASSERT_EQ(one.status, 0) << one.err;
  std::istringstream table(one.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(table, line);) lines.push_back(line);
  // There is a header line and one row per grid point.
  ASSERT_EQ(lines.size(), 3u) << one.out;
  EXPECT_EQ(lines[0].rfind("point\tseed\tw0[1]\tcontrastThreshold[1]\tvisibility_range[od]", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("\tprecision_reached[1]\tstopped_by\t"), std::string::npos) << lines[0];
  // Points are numbered from 0.
  EXPECT_EQ(lines[1].rfind("0\t", 0), 0u);
  EXPECT_NE(lines[1].find("\t0.8\t0.1\t"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\t0.9\t0.1\t"), std::string::npos) << lines[2];
  // Both rows name precision as what ended their search.
  for (const std::string& row : {lines[1], lines[2]}) EXPECT_NE(row.find("\tprecision\t"), std::string::npos) << row;
  // Progress lines name the point's index and its varied setting.
  EXPECT_NE(one.err.find("point 1 w0=0.9: round "), std::string::npos) << one.err;
  const std::string sensors = readWholeFile(dir.path() / "one" / "range_sensors.tsv");
  EXPECT_EQ(sensors.rfind("sensor\tpoint\tr[od]", 0), 0u) << sensors.substr(0, 80);
  // Sensor 0 of point 0 must start a row.
  EXPECT_NE(sensors.find("\n0\t0\t"), std::string::npos);
  EXPECT_NE(sensors.find("\t1\t"), std::string::npos) << "the second point's sensors";
  EXPECT_NE(readWholeFile(dir.path() / "one" / "run.json").find("\"vary\": ["), std::string::npos);

  const auto two = runProgram(ORVEL_PROGRAM, with(grid, {"--threads", "2", "--out", (dir.path() / "two").string()}));
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.out, one.out);
  // Replayed with --quiet, standard output must still equal the first run's.
  const auto again = runProgram(ORVEL_PROGRAM, {"range", "--from-run", (dir.path() / "one" / "run.json").string(),
                                                "--quiet", "--out", (dir.path() / "again").string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, one.out);
  for (const char* name : {"range.tsv", "range_sensors.tsv"})
    EXPECT_EQ(readWholeFile(dir.path() / "again" / name), readWholeFile(dir.path() / "one" / name)) << name;

  // A w0 of 2 in the grid is refused, with an error naming --vary.
  const auto refused = runProgram(ORVEL_PROGRAM, with(kNear, {"--vary", "w0=0.8,2"}));
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("--vary"), std::string::npos) << refused.err;
}

// A precision of 0.002 under a limit of 400000 photons: the limit ends the search, yet the exit
// status stays 0.
TEST(OrvelRangeCli, ALimitThatStopsTheSearchFirstIsSaid) {
  const auto stopped = runProgram(ORVEL_PROGRAM, {"range", "--seed", "5", "--set", "contrastThreshold=0.1",
                                                  "--precision", "0.002", "--max-photons", "400000"});
  ASSERT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_NE(stopped.out.find("not reached; the photon limit stopped the search first"), std::string::npos)
      << stopped.out;
}

TEST(OrvelRangeCli, RefusesAPrecisionOutsideItsRange) {
  // 1e-9 would trace for ever: 0.1 % is the finest asked.
  for (const char* precision : {"0", "1.5", "-0.01", "0.6", "1e-9", "nan"}) {
    // Each value must be refused with an error naming --precision. nan is among them because every
    // ordered comparison with NaN is false.
    const auto refused = runProgram(ORVEL_PROGRAM, {"range", "--seed", "1", "--precision", precision});
    EXPECT_NE(refused.status, 0) << precision;
    EXPECT_NE(refused.err.find("--precision"), std::string::npos) << precision << ": " << refused.err;
  }
}

}  // namespace
