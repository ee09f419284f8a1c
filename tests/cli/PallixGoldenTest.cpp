// `pallix` against the outputs of the program as it was before its engine returned its
// results as values: the same console text and files, byte for byte, for fixed seeds, on
// one thread and on two. The outputs were made with the analog detector, which each
// command asks for (the local estimate is the initial estimator).
//
// The commands run with --verbose, which prints the console lines as the window program
// writes them (the counts as doubles, the beta channel's detail): the golden text is the
// beginning of the output, which the summary lines follow.
//
// The five commands run in order in one empty folder, so that the two beta runs read the
// weighting file the calibration wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

using testsupport::readWholeFile;

const std::filesystem::path kGolden = std::filesystem::path(SUITE_SOURCE_DIR) / "tests" / "golden";

struct GoldenCommand {
  std::vector<std::string> args;
  const char* out;                                         // golden standard output
  std::vector<std::pair<const char*, const char*>> files;  // written file, its golden copy
};

const std::vector<GoldenCommand>& commands() {
  static const std::vector<GoldenCommand> list = {
      {{"k", "--seed", "3", "--estimator", "analog", "--set", "Nphoton=100000"}, "pallix_k.out", {}},
      {{"calibrate", "--seed", "5", "--estimator", "analog", "--set", "Nphoton=20000"},
       "pallix_calibrate.out",
       {{"weighting.txt", "pallix_calibrate_weighting.txt"}}},
      {{"run", "--channels", "a,beta", "--k", "0.02", "--seed", "9", "--estimator", "analog", "--set",
        "Nphoton=200000"},
       "pallix_run.out",
       {}},
      {{"run", "--channels", "beta", "--seed", "9", "--estimator", "analog", "--set", "Nphoton=100000",
        "--set", "betaRepetition=3"},
       "pallix_run_beta.out",
       {}},
      {{"sweep", "--channels", "a,beta", "--k", "0.02", "--seed", "13", "--estimator", "analog", "--set",
        "Nphoton=20000", "--set", "startw0=0.5", "--set", "endw0=0.9", "--set", "intervalw0=0.2"},
       "pallix_sweep.out",
       {{"batchResult.txt", "pallix_sweep_batchResult.txt"}}},
  };
  return list;
}

class PallixGolden : public ::testing::TestWithParam<int> {};

TEST_P(PallixGolden, OutputsAndFilesAreByteIdentical) {
  const std::string threads = std::to_string(GetParam());
  testsupport::TempDir dir;
  for (const GoldenCommand& c : commands()) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--threads", threads, "--verbose"});
    const auto r = testsupport::runProgram(PALLIX_PROGRAM, args, dir.path());
    ASSERT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
    const std::string goldenOut = readWholeFile(kGolden / c.out);
    EXPECT_EQ(r.out.substr(0, goldenOut.size()), goldenOut) << c.out;
    for (const auto& [written, golden] : c.files) {
      ASSERT_TRUE(std::filesystem::exists(dir / written)) << written;
      EXPECT_EQ(readWholeFile(dir / written), readWholeFile(kGolden / golden)) << written;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PallixThreads, PallixGolden, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::to_string(param.param) + (param.param == 1 ? "Thread" : "Threads");
                         });

}  // namespace
