// The check of the standard errors (the relative variance of the variance over the
// photons, isErrorUntrusted): it flags the errors of the untruncated Petzold water at
// the default 20000 photons in runs where one photon carries most of the variance,
// stays quiet at the initial settings, and the estimates it passes have honest errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orvel/engine/ResultReport.h"
#include "orvel/engine/ResultSummary.h"
#include "orvel/engine/VisibilityRun.h"

namespace orvel {
namespace {

// The average particle (Petzold), untruncated, at the default photon count, the sun's
// light reflected by the target drawn about the target's normal alone (without the
// sunward draws, which tame most of this heavy tail): the run whose errors are found up
// to 2.5 times too small.
Control petzoldWithoutSunwardReflections() {
  Control k;
  k.pfType = 5;
  k.targetSunwardShare = 0.0;
  return k;
}

// Its two nearest sensors.
Control petzold() {
  Control k = petzoldWithoutSunwardReflections();
  k.NSensor = 2;
  return k;
}

struct Quantity {
  std::string name;
  std::vector<Estimate> values;  // over the seeds
};

std::vector<Quantity> overSeeds(const Control& k, int seeds) {
  std::vector<Quantity> q;
  for (int seed = 1; seed <= seeds; ++seed) {
    const std::vector<ReportRow> rows = reportRows(VisibilityRun(k, static_cast<std::uint64_t>(seed)).run());
    if (q.empty()) {
      for (std::size_t i = 0; i < rows.size(); ++i)
        for (const char* name : {"L_target ", "L_back ", "C_back "}) q.push_back({name + std::to_string(i), {}});
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      q[3 * i].values.push_back(rows[i].lTarget);
      q[3 * i + 1].values.push_back(rows[i].lBack);
      q[3 * i + 2].values.push_back(rows[i].cBack);
    }
  }
  return q;
}

// Spread over the seeds divided by the median stated error.
double spreadOverMedianError(const std::vector<Estimate>& values) {
  const double n = static_cast<double>(values.size());
  double mean = 0.0;
  for (const Estimate& e : values) mean += e.value / n;
  double spread = 0.0;
  for (const Estimate& e : values) spread += (e.value - mean) * (e.value - mean) / (n - 1.0);
  std::vector<double> errors;
  for (const Estimate& e : values) errors.push_back(e.error);
  std::nth_element(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(errors.size() / 2), errors.end());
  return std::sqrt(spread) / errors[errors.size() / 2];
}

TEST(ErrorChecks, FlagTheUntruncatedPetzoldRunAndPassOnlyHonestErrors) {
  constexpr int kSeeds = 30;
  const std::vector<Quantity> quantities = overSeeds(petzold(), kSeeds);
  int flaggedRuns = 0;
  for (int seed = 0; seed < kSeeds; ++seed) {
    bool flagged = false;
    for (const Quantity& q : quantities) flagged = flagged || isErrorUntrusted(q.values[static_cast<std::size_t>(seed)]);
    flaggedRuns += int{flagged};
  }
  // A good share of the runs has an error it does not trust: one photon carries most of
  // the variance of the target-viewing radiance or of the contrast.
  EXPECT_GE(flaggedRuns, kSeeds / 5);
  RecordProperty("runs flagged", std::to_string(flaggedRuns));

  int passed = 0;
  for (const Quantity& q : quantities) {
    int flagged = 0;
    for (const Estimate& e : q.values) flagged += int{isErrorUntrusted(e)};
    const double ratio = spreadOverMedianError(q.values);
    RecordProperty(q.name + " spread/error", std::to_string(ratio));
    RecordProperty(q.name + " flagged", std::to_string(flagged));
    if (flagged > kSeeds / 10) continue;
    // A quantity the check passes in (nearly) every run: its error is honest.
    ++passed;
    EXPECT_GT(ratio, 0.8) << q.name << " passed in " << kSeeds - flagged << " runs";
    EXPECT_LT(ratio, 1.25) << q.name << " passed in " << kSeeds - flagged << " runs";
  }
  RecordProperty("quantities passed", std::to_string(passed));
}

TEST(ErrorChecks, FlagTheDefaultRunInPetzoldWater) {
  const Control k = petzoldWithoutSunwardReflections();
  const VisibilityResults r = VisibilityRun(k, 1).run();
  bool flagged = false;
  for (const std::string& line : checkWarnings(r)) flagged = flagged || line.find("cannot be trusted") != std::string::npos;
  EXPECT_TRUE(flagged);
}

TEST(ErrorChecks, StayQuietAtTheInitialSettings) {
  const VisibilityResults r = VisibilityRun(Control{}, 3).run();
  for (const ReportRow& row : reportRows(r)) {
    EXPECT_FALSE(isErrorUntrusted(row.lTarget)) << row.distance;
    EXPECT_FALSE(isErrorUntrusted(row.lBack)) << row.distance;
    EXPECT_FALSE(isErrorUntrusted(row.cBack)) << row.distance;
  }
  EXPECT_TRUE(checkWarnings(r).empty());
}

}  // namespace
}  // namespace orvel
