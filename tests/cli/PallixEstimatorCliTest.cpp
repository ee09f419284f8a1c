// `pallix` with either detector estimator: the option and the setting choose the same
// estimator, the local estimate is the initial one, and results whose relative standard
// error is above 20 % are flagged on standard error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

using testsupport::runProgram;

class PallixEstimator : public ::testing::Test {
 protected:
  testsupport::ProgramResult pallix(std::vector<std::string> args) {
    args.insert(args.end(), {"--quiet", "--seed", "8"});
    return runProgram(PALLIX_PROGRAM, args, dir_.path());
  }
  testsupport::TempDir dir_;
};

TEST_F(PallixEstimator, OptionAndSettingChooseTheSameEstimator) {
  struct Case {
    std::vector<std::string> command;
  };
  const Case cases[] = {
      {{"k", "--set", "Nphoton=20000"}},
      {{"calibrate", "--set", "Nphoton=2000", "--set", "startDiffuser=5", "--set", "endDiffuser=6"}},
      {{"run", "--k", "0.001", "--set", "Nphoton=20000"}},
  };
  for (const Case& c : cases) {
    const auto run = [&](std::vector<std::string> extra) {
      std::vector<std::string> args = c.command;
      args.insert(args.end(), extra.begin(), extra.end());
      const auto r = pallix(args);
      EXPECT_EQ(r.status, 0) << c.command[0] << ": " << r.err;
      return r.out;
    };
    const std::string initial = run({});
    const std::string local = run({"--estimator", "local"});
    const std::string analog = run({"--estimator", "analog"});
    EXPECT_EQ(initial, local) << c.command[0];
    EXPECT_EQ(run({"--set", "estimatorType=1"}), local) << c.command[0];
    EXPECT_EQ(run({"--set", "estimatorType=0"}), analog) << c.command[0];
    // The option wins over the setting, as the last word of the command.
    EXPECT_EQ(run({"--set", "estimatorType=0", "--estimator", "local"}), local) << c.command[0];
    EXPECT_NE(local, analog) << c.command[0];
  }
}

TEST_F(PallixEstimator, UnknownEstimatorsAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"k", "--estimator", "forced"}, "--estimator: unknown estimator \"forced\" (use analog or local)"},
      {{"run", "--k", "0.01", "--set", "estimatorType=2"}, "estimatorType"},
  };
  for (const Case& c : cases) {
    const auto r = pallix(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(PallixEstimator, ResultsAboveTwentyPercentRelativeErrorAreFlagged) {
  ASSERT_EQ(pallix({"calibrate", "--set", "Nphoton=20000"}).status, 0);
  // 20000 photons: the analog detector catches almost nothing, the local estimate gives
  // beta to a few percent.
  const std::vector<std::string> beta = {"run", "--channels", "beta", "--set", "Nphoton=20000"};
  auto analog = beta, local = beta;
  analog.insert(analog.end(), {"--estimator", "analog"});
  local.insert(local.end(), {"--estimator", "local"});
  const auto flagged = pallix(analog);
  ASSERT_EQ(flagged.status, 0) << flagged.err;
  EXPECT_NE(flagged.err.find("pallix: warning: beta = "), std::string::npos) << flagged.err;
  const auto clean = pallix(local);
  ASSERT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err.find("warning"), std::string::npos) << clean.err;
}

}  // namespace
