// `orvel run` prints, for fixed seeds, exactly the console text and saved report kept in
// tests/golden, on one thread and on two, then the summary of the main results. The outputs were kept before the arrays shared
// their random numbers and the sun's estimate was averaged over its disk: with every
// array on streams of its own, the sun as a point and every other device off they are
// the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

using testsupport::readWholeFile;
using testsupport::TempDir;

const std::filesystem::path kGolden = std::filesystem::path(SUITE_SOURCE_DIR) / "tests" / "golden";

// The report with its elapsed whole seconds, which depend on the machine's load, blanked.
std::string withoutElapsedTime(std::string report) {
  const std::string key = "elapsed time\t";
  const std::size_t at = report.find(key);
  if (at != std::string::npos) report.erase(at + key.size(), report.find('\n', at) - at - key.size());
  return report;
}

struct GoldenCase {
  const char* output;  // file in tests/golden holding standard output
  std::vector<std::string> args;
};

TEST(OrvelGolden, FixedSeedsGiveTheKeptOutputsOnAnyNumberOfThreads) {
  const std::vector<GoldenCase> cases = {
      {"orvel_default.out", {"--seed", "7", "--set", "Nphoton=2000", "--save", "report.txt"}},
      {"orvel_all_arrays.out",
       {"--seed", "11", "--set", "Nphoton=1000", "--set", "NSensor=4", "--set",
        "isOppositeTargetViewingRadianceSensor=true", "--set", "isTargetViewingIrradianceSensor=true", "--set",
        "isOppositeTargetViewingIrradianceSensor=true", "--set", "isReferenceTargetPresent=true", "--set",
        "referenceAlbedo=0.3", "--set", "isBottomInfinite=false", "--set", "bottomDepth=8", "--set",
        "bottomAlbedo=0.2", "--set", "pfType=5", "--set", "isPFtruncated=true", "--set", "inRadType=1"}},
      {"orvel_sphere.out", {"--seed", "5", "--sphere", "--set", "Nphoton=1000", "--set", "NSensor=3"}},
  };
  for (const GoldenCase& c : cases) {
    for (const char* threads : {"1", "2"}) {
      TempDir dir;
      std::vector<std::string> args = {"run", "--quiet", "--threads", threads, "--set", "isCorrelatedSampling=false",
                                      "--set", "isSunConeAveraged=false", "--set", "sunwardSamplingShare=0",
                                      "--set", "targetSplitCount=1", "--set", "targetSunwardShare=0"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const testsupport::ProgramResult r = testsupport::runProgram(ORVEL_PROGRAM, args, dir.path());
      ASSERT_EQ(r.status, 0) << c.output << "\n" << r.err;
      const std::size_t summary = r.out.find("\nMain results (estimate \u00b1 standard error):\n");
      ASSERT_NE(summary, std::string::npos) << c.output << ": the summary stays with --quiet";
      EXPECT_EQ(r.out.substr(0, summary), readWholeFile(kGolden / c.output)) << c.output << " on " << threads << " threads";
      if (std::filesystem::exists(dir / "report.txt")) {
        // The kept report, line for line, then the run's record (its seed first).
        const std::string saved = readWholeFile(dir / "report.txt");
        const std::size_t record = saved.find("\n\n# seed = ");
        ASSERT_NE(record, std::string::npos) << saved;
        EXPECT_EQ(withoutElapsedTime(saved.substr(0, record + 1)),
                  withoutElapsedTime(readWholeFile(kGolden / "orvel_default_report.txt")))
            << threads << " threads";
        EXPECT_EQ(saved.compare(record + 1, 12, "\n# seed = 7\n"), 0) << saved.substr(record);
      }
    }
  }
}

}  // namespace
