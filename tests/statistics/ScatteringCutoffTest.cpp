// The scattering cut-off accounted for: at a high albedo the default maxScatEvents leaves
// out a share of every radiance that the run estimates and warns about, Russian roulette
// beyond the cut-off removes it (it agrees with a cut-off far out), and at the initial
// settings nothing is left out that matters and nothing is said.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orvel/engine/ResultSummary.h"
#include "orvel/engine/VisibilityRun.h"

namespace orvel {
namespace {

// w0 = 0.95 in the default geometry, four sensors.
Control highAlbedo() {
  Control k;
  k.w0 = 0.95;
  k.NSensor = 4;
  k.Nphoton = 4000;
  return k;
}

const std::vector<SensorResult>& sensorsOf(const VisibilityResults& r, SensorArrayId array) {
  return r.sensors[static_cast<std::size_t>(array)];
}

bool mentionsCutoff(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.find("scattering cut-off") != std::string::npos) return true;
  return false;
}

TEST(ScatteringCutoff, RouletteAgreesWithAFarCutoffWhereTheDefaultIsLowAndSaysSo) {
  const Control cut = highAlbedo();
  Control roulette = cut;
  roulette.isCutoffRoulette = true;
  Control far = cut;
  far.maxScatEvents = 300;

  const VisibilityResults withCut = VisibilityRun(cut, 11).run();
  const VisibilityResults withRoulette = VisibilityRun(roulette, 12).run();
  const VisibilityResults withFar = VisibilityRun(far, 13).run();

  EXPECT_TRUE(mentionsCutoff(checkWarnings(withCut)));
  EXPECT_FALSE(mentionsCutoff(checkWarnings(withRoulette)));
  EXPECT_FALSE(mentionsCutoff(checkWarnings(withFar)));

  for (const SensorArrayId array : {SensorArrayId::kRadTarget, SensorArrayId::kRadBackGround}) {
    for (std::size_t i = 0; i < 4; ++i) {
      const SensorResult& c = sensorsOf(withCut, array)[i];
      const SensorResult& r = sensorsOf(withRoulette, array)[i];
      const SensorResult& f = sensorsOf(withFar, array)[i];
      const std::string where = std::string(sensorArrayName(array)) + " " + std::to_string(i);
      // The far cut-off abandons a negligible weight (0.95^300); roulette none.
      EXPECT_EQ(r.abandonedWeightDiffuse, 0.0) << where;
      EXPECT_EQ(r.abandonedWeightDirect, 0.0) << where;
      EXPECT_EQ(r.cutoffMissing, 0.0) << where;
      EXPECT_LT(std::fabs(f.cutoffShare()), 1e-4) << where;
      // The default abandons a fifth or so of the weight it launched, and the share it
      // reports is what it misses against the far cut-off (the estimate of the tail
      // taken with its own error, a fifth of the share).
      EXPECT_GT(c.abandonedWeightDiffuse, 0.05) << where;
      EXPECT_GT(c.cutoffShare(), 0.03) << where;
      const double sigma = std::hypot(r.total.error, f.total.error);
      EXPECT_LT(std::fabs(r.total.value - f.total.value), 4.0 * sigma)
          << where << ": roulette " << r.total.value << " far cut-off " << f.total.value;
      const double corrected = c.total.value + c.cutoffMissing;
      EXPECT_LT(std::fabs(corrected - f.total.value),
                4.0 * std::hypot(c.total.error, f.total.error) + 0.2 * c.cutoffMissing)
          << where << ": cut " << c.total.value << " + " << c.cutoffMissing << " against " << f.total.value;
      EXPECT_LT(c.total.value, f.total.value) << where;
    }
  }
}

TEST(ScatteringCutoff, AtTheInitialSettingsNothingThatMattersIsLeftOut) {
  const VisibilityResults r = VisibilityRun(Control{}, 5).run();
  EXPECT_TRUE(checkWarnings(r).empty()) << checkWarnings(r).front();
  for (const auto& sensors : r.sensors) {
    for (const SensorResult& s : sensors) {
      EXPECT_LT(s.abandonedWeightDiffuse, 1e-3);
      EXPECT_LT(s.abandonedWeightDirect, 1e-3);
      EXPECT_LT(s.cutoffMissing, 0.2 * s.total.error);
    }
  }
}

}  // namespace
}  // namespace orvel
