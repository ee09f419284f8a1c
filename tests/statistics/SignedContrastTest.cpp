// The signed contrast against C_back over seeds: for a dark target far enough away that
// L_t - L_b is within its noise, the mean of the runs' C_back = |.| / (L_t + L_b) reads
// high, while the mean of their signed contrasts agrees with the contrast of the pooled
// radiances.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRun.h"

namespace orvel {
namespace {

// Mean and standard error of the mean.
struct Mean {
  double value = 0.0;
  double error = 0.0;
};
Mean meanOf(const std::vector<double>& x) {
  const double n = static_cast<double>(x.size());
  double mean = 0.0;
  for (double v : x) mean += v / n;
  double squares = 0.0;
  for (double v : x) squares += (v - mean) * (v - mean);
  return {mean, std::sqrt(squares / (n - 1.0) / n)};
}

TEST(SignedContrast, AveragesOverRunsWithoutTheUpwardBiasOfCBack) {
  // A target of albedo 0.1, a little darker than the water beside it, seen from one
  // sensor pair at 4.5 od, with few photons: L_t - L_b is within its noise, and the
  // target looks brighter in some 30 % of the runs. Many cheap runs make the means'
  // errors small against C_back's excess.
  Control k;
  k.targetAlbedo = 0.1;
  k.NSensor = 1;
  k.LT0distance = 4500.0;  // [mm]: 4.5 od at c = 1/m
  k.Nphoton = 200;
  ASSERT_EQ(reportDistance(k, 0), 4.5);

  constexpr int kSeeds = 300;
  std::vector<double> cBack, cSigned;
  double difference = 0.0, sum = 0.0;
  int brighter = 0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    const ReportRow row = reportRows(VisibilityRun(k, static_cast<std::uint64_t>(seed)).run()).at(0);
    cBack.push_back(row.cBack.value);
    cSigned.push_back(row.cBackSigned.value);
    difference += row.lTarget.value - row.lBack.value;
    sum += row.lTarget.value + row.lBack.value;
    brighter += int{row.lTarget.value > row.lBack.value};
  }
  const double pooled = difference / sum;  // the signed contrast of the pooled radiances
  const Mean absolute = meanOf(cBack);
  const Mean signedMean = meanOf(cSigned);
  RecordProperty("pooled signed contrast", std::to_string(pooled));
  RecordProperty("mean C_back", std::to_string(absolute.value) + " +- " + std::to_string(absolute.error));
  RecordProperty("mean C_back_signed", std::to_string(signedMean.value) + " +- " + std::to_string(signedMean.error));
  RecordProperty("runs with the target brighter", std::to_string(brighter));

  // The scene is what it should be: the target darker on the whole, yet brighter in a
  // good share of the runs.
  EXPECT_LT(pooled, 0.0);
  EXPECT_GE(brighter, kSeeds / 10);
  // The signed contrast's mean is the pooled one (its own bias is of second order).
  EXPECT_LT(std::fabs(signedMean.value - pooled), 3.0 * signedMean.error)
      << signedMean.value << " +- " << signedMean.error << " against " << pooled;
  // C_back's is above the pooled |contrast| by several errors of the excess: per run,
  // C_back less the signed contrast turned to the sign of the whole is 0 where the run
  // got the sign right and twice its contrast where not; the mean of that difference is
  // the excess (up to the signed mean's agreement above), its spread gives the error.
  const double sign = pooled < 0.0 ? -1.0 : 1.0;
  std::vector<double> excess;
  for (std::size_t i = 0; i < cBack.size(); ++i) excess.push_back(cBack[i] - sign * cSigned[i]);
  const Mean bias = meanOf(excess);
  RecordProperty("mean excess of C_back", std::to_string(bias.value) + " +- " + std::to_string(bias.error));
  EXPECT_GT(absolute.value - std::fabs(pooled), 3.0 * bias.error + std::fabs(signedMean.value - pooled))
      << absolute.value << " +- " << absolute.error << " against |" << pooled << "|";
}

}  // namespace
}  // namespace orvel
