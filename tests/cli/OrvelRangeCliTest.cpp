// `orvel range` as a user runs it: the range with its error and what ended the search on
// standard output, a result folder that repeats byte for byte on any number of threads
// and from its run.json, a limit that stops the search and says so, and a refusal of a
// precision that cannot be asked for.

#include <gtest/gtest.h>

#include <filesystem>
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

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(OrvelRangeCli, FolderRepeatsOnAnyThreadsAndFromItsRecord) {
  TempDir dir;
  const auto one = runProgram(ORVEL_PROGRAM, with(kNear, {"--threads", "1", "--out", (dir.path() / "one").string()}));
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.rfind("visibility range (C_back = 0.1): ", 0), 0u) << one.out;
  EXPECT_NE(one.out.find(" od = "), std::string::npos) << one.out;
  EXPECT_NE(one.out.find(", reached"), std::string::npos) << one.out;
  EXPECT_NE(one.err.find("round "), std::string::npos) << "progress states the error against the target";
  for (const char* name : {"range.tsv", "range_sensors.tsv", "results.nc", "run.json"})
    EXPECT_TRUE(fs::exists(dir.path() / "one" / name)) << name;
  EXPECT_NE(readWholeFile(dir.path() / "one" / "run.json").find("\"command\": \"range\""), std::string::npos);

  const auto two = runProgram(ORVEL_PROGRAM, with(kNear, {"--threads", "2", "--out", (dir.path() / "two").string()}));
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.out, one.out);
  const auto again = runProgram(ORVEL_PROGRAM, {"range", "--from-run", (dir.path() / "one" / "run.json").string(),
                                                "--out", (dir.path() / "again").string()});
  ASSERT_EQ(again.status, 0) << again.err;
  for (const char* name : {"range.tsv", "range_sensors.tsv"}) {
    const std::string first = readWholeFile(dir.path() / "one" / name);
    EXPECT_EQ(readWholeFile(dir.path() / "two" / name), first) << name;
    EXPECT_EQ(readWholeFile(dir.path() / "again" / name), first) << name;
  }
}

TEST(OrvelRangeCli, ALimitThatStopsTheSearchFirstIsSaid) {
  const auto stopped = runProgram(ORVEL_PROGRAM, {"range", "--seed", "5", "--set", "contrastThreshold=0.1",
                                                  "--precision", "0.002", "--max-photons", "400000"});
  ASSERT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_NE(stopped.out.find("not reached; the photon limit stopped the search first"), std::string::npos)
      << stopped.out;
}

TEST(OrvelRangeCli, RefusesAPrecisionOutsideZeroToOne) {
  for (const char* precision : {"0", "1.5", "-0.01"}) {
    const auto refused = runProgram(ORVEL_PROGRAM, {"range", "--seed", "1", "--precision", precision});
    EXPECT_NE(refused.status, 0) << precision;
    EXPECT_NE(refused.err.find("--precision"), std::string::npos) << precision << ": " << refused.err;
  }
}

}  // namespace
