// The standard errors a visibility run reports are honest: over many seeds, the spread
// of the estimates matches the mean reported standard error.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRun.h"

namespace orvel {
namespace {

// Spread of `values` over the seeds divided by the mean reported error.
double spreadOverReportedError(const std::vector<Estimate>& estimates) {
  const double n = static_cast<double>(estimates.size());
  double mean = 0.0, meanError = 0.0;
  for (const Estimate& e : estimates) {
    mean += e.value;
    meanError += e.error;
  }
  mean /= n;
  meanError /= n;
  double spread = 0.0;
  for (const Estimate& e : estimates) spread += (e.value - mean) * (e.value - mean);
  spread = std::sqrt(spread / (n - 1.0));
  return spread / meanError;
}

TEST(VisibilityErrors, SpreadOverSeedsMatchesTheReportedStandardError) {
  // A small run in truncated water (the recommended set-up for forward-peaked phase
  // functions): 20 chunks per sensor and pass.
  Control k;
  k.Nphoton = 10000;
  k.NSensor = 2;
  k.radSensorSpacing = 1.5;
  k.isPFtruncated = true;
  k.isTargetViewingIrradianceSensor = true;
  constexpr int kSeeds = 60;

  std::vector<Estimate> radiance, irradiance, backRadiance, contrastBack;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    RunContext context;
    VisibilityRun run(k, static_cast<std::uint64_t>(seed), context);
    const VisibilityResults& r = run.run();
    const std::vector<ReportRow> rows = reportRows(r);
    radiance.push_back(rows[1].lTarget);
    backRadiance.push_back(rows[1].lBack);
    irradiance.push_back(rows[1].e);
    contrastBack.push_back(rows[1].cBack);
    ASSERT_GT(rows[1].lTarget.error, 0.0);
    EXPECT_EQ(rows[1].lTarget.value, r.radTarget[1]) << "the estimate is the reported value";
  }
  struct Case {
    const char* name;
    const std::vector<Estimate>& estimates;
  };
  for (const Case& c : {Case{"target radiance", radiance}, Case{"background radiance", backRadiance},
                        Case{"irradiance", irradiance}, Case{"contrast against the background", contrastBack}}) {
    const double ratio = spreadOverReportedError(c.estimates);
    RecordProperty(c.name, std::to_string(ratio));
    EXPECT_GT(ratio, 0.8) << c.name;
    EXPECT_LT(ratio, 1.25) << c.name;
  }
}

}  // namespace
}  // namespace orvel
