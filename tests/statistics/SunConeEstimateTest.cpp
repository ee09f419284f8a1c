// The sun's local estimate averaged over the sun's disk: with the average particle's
// forward peak untruncated it agrees with the truncated run (the run that leaves the
// forward peak to the unscattered beam), and its errors are honest over seeds, where the
// point sun's estimate is heavy-tailed (it reads low with errors that look too small).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRun.h"
#include "statistics/SpreadOverSeeds.h"

namespace orvel {
namespace {

// The average particle (Petzold) at w0 = 0.8 in the default geometry, both passes, with
// the target-viewing radiance and both irradiance arrays, 10^5 photons per sensor.
Control averageParticle(bool truncated) {
  Control k;
  k.pfType = 5;
  k.w0 = 0.8;
  k.isPFtruncated = truncated;
  k.Nphoton = 100000;
  k.NSensor = 2;
  k.isBackGroundRadianceSensor = false;
  k.isTargetViewingIrradianceSensor = true;
  k.isOppositeTargetViewingIrradianceSensor = true;
  return k;
}

struct OverSeeds {
  std::vector<std::vector<Estimate>> values;  // [quantity][seed]
};

constexpr const char* kNames[] = {"L_target 0", "L_target 1", "E 0", "E 1", "E_op 0", "E_op 1"};

OverSeeds overSeeds(const Control& k, int firstSeed, int seeds) {
  OverSeeds o;
  o.values.resize(std::size(kNames));
  for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
    const std::vector<ReportRow> rows = reportRows(VisibilityRun(k, static_cast<std::uint64_t>(seed)).run());
    const Estimate row[] = {rows[0].lTarget, rows[1].lTarget, rows[0].e, rows[1].e, rows[0].eOp, rows[1].eOp};
    for (std::size_t q = 0; q < std::size(kNames); ++q) o.values[q].push_back(row[q]);
  }
  return o;
}

using Summary = SpreadOverSeeds;

Summary summary(const std::vector<Estimate>& values) { return SpreadOverSeeds(values); }

TEST(SunConeEstimate, UntruncatedAverageParticleAgreesWithTheTruncatedRunWithHonestErrors) {
  constexpr int kSeeds = 30;
  const OverSeeds untruncated = overSeeds(averageParticle(false), 1, kSeeds);
  const OverSeeds truncated = overSeeds(averageParticle(true), 1001, 8);
  for (std::size_t q = 0; q < std::size(kNames); ++q) {
    const Summary u = summary(untruncated.values[q]);
    const Summary t = summary(truncated.values[q]);
    const double ratio = u.spread / u.meanError;
    RecordProperty(std::string(kNames[q]) + " spread/error", std::to_string(ratio));
    RecordProperty(std::string(kNames[q]) + " untruncated/truncated", std::to_string(u.mean / t.mean));
    EXPECT_GT(ratio, 0.8) << kNames[q];
    EXPECT_LT(ratio, 1.25) << kNames[q];
    EXPECT_LT(std::fabs(u.mean - t.mean), 0.01 * t.mean + 2.0 * std::hypot(u.errorOfMean(), t.errorOfMean()))
        << kNames[q] << ": untruncated " << u.mean << " +- " << u.errorOfMean() << ", truncated " << t.mean
        << " +- " << t.errorOfMean();
  }
}

TEST(SunConeEstimate, AgreesWithThePointSunWhereTheConeChangesNothingMeasurable) {
  // Henyey-Greenstein water: the average over the sun's disk changes the phase function
  // by less than 0.5 % only within a few degrees of the sun; the runs agree within their errors.
  Control k;
  k.Nphoton = 5000;
  k.NSensor = 3;
  k.radSensorSpacing = 2.0;
  k.isTargetViewingIrradianceSensor = true;
  Control point = k;
  point.isSunConeAveraged = false;
  const OverSeeds cone = overSeeds(k, 1, 4), plain = overSeeds(point, 101, 4);
  for (std::size_t q = 0; q < 4; ++q) {
    const Summary a = summary(cone.values[q]), b = summary(plain.values[q]);
    EXPECT_LT(std::fabs(a.mean - b.mean), 3.0 * std::hypot(a.errorOfMean(), b.errorOfMean())) << kNames[q];
  }
}

}  // namespace
}  // namespace orvel
