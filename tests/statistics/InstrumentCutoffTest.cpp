// The instrument's scattering cut-off (nMaxScat) accounted for: in water that scatters
// much (isotropic, w0 = 0.95) the beta channel's default cut-off leaves out a share that
// the run estimates and warns about, Russian roulette beyond the cut-off agrees with a
// cut-off far out, and at the initial settings nothing is said.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pallix/engine/Runs.h"

namespace pallix {
namespace {

// The beta channel alone, on a constant weighting table.
RunRequest betaRun(const Control& control, std::uint64_t seed) {
  RunRequest request;
  request.settings.control = control;
  request.settings.seed = seed;
  request.settings.channelA = false;
  request.settings.channelBeta = true;
  request.weighting.load = WeightingLoad::Loaded;
  for (int i = 0; i < 25; ++i) {
    request.weighting.table.distance.push_back(2.0 + 0.5 * i);
    request.weighting.table.weighting.push_back(1.0);
    request.weighting.table.relative.push_back(1.0);
  }
  return request;
}

BetaChannelResult traceBeta(const Control& control, std::uint64_t seed) {
  RunRequest request = betaRun(control, seed);
  EXPECT_FALSE(checkRun(request).has_value());
  return *runSingle(request.settings, request.weighting, {}, request.water).beta;
}

bool mentionsCutoff(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.find("scattering cut-off") != std::string::npos) return true;
  return false;
}

std::vector<std::string> cutoffLinesOf(const BetaChannelResult& beta, const Control& control) {
  SingleRunResult single;
  single.beta = beta;
  single.nMaxScat = control.nMaxScat;
  single.isCutoffRoulette = control.isCutoffRoulette;
  return cutoffWarnings(single);
}

TEST(InstrumentCutoff, RouletteAgreesWithAFarCutoffWhereTheDefaultLeavesOutAShareAndSaysSo) {
  Control cut;
  cut.pfType = 3;  // isotropic: much of beta comes from the higher orders
  cut.w0 = 0.95;
  cut.Nphoton = 400000;
  Control roulette = cut;
  roulette.isCutoffRoulette = true;
  Control far = cut;
  far.nMaxScat = 200;

  const BetaChannelResult c = traceBeta(cut, 11);
  const BetaChannelResult r = traceBeta(roulette, 12);
  const BetaChannelResult f = traceBeta(far, 13);

  EXPECT_TRUE(mentionsCutoff(cutoffLinesOf(c, cut)));
  EXPECT_FALSE(mentionsCutoff(cutoffLinesOf(r, roulette)));
  EXPECT_FALSE(mentionsCutoff(cutoffLinesOf(f, far)));

  // The default abandons most of the weight it launched (0.95^5 less what escapes); the
  // roulette abandons none, the far cut-off a negligible weight.
  EXPECT_GT(c.cutoff.abandonedWeight, 0.3);
  EXPECT_EQ(r.cutoff.abandonedWeight, 0.0);
  EXPECT_EQ(r.cutoff.missing, 0.0);
  EXPECT_LT(std::fabs(f.cutoff.share(f.beta.value)), 1e-4);
  EXPECT_GT(c.cutoff.share(c.beta.value), 0.002);
  EXPECT_LT(c.cutoff.share(c.beta.value), 0.05);

  const double sigma = std::hypot(r.beta.error, f.beta.error);
  EXPECT_LT(std::fabs(r.beta.value - f.beta.value), 4.0 * sigma)
      << "roulette " << r.beta.value << " far cut-off " << f.beta.value;
  // The share the default reports is what it misses against the far cut-off, within the
  // errors and the estimate's own (half the share: it extrapolates from one order).
  const double corrected = c.beta.value + c.cutoff.missing;
  EXPECT_LT(std::fabs(corrected - f.beta.value),
            4.0 * std::hypot(c.beta.error, f.beta.error) + 0.5 * c.cutoff.missing)
      << "cut " << c.beta.value << " + " << c.cutoff.missing << " against " << f.beta.value;
}

TEST(InstrumentCutoff, AtTheInitialSettingsNothingThatMattersIsLeftOut) {
  Control initial;
  RunRequest request = betaRun(initial, 5);
  request.settings.channelA = true;
  request.settings.k = 0.02;
  ASSERT_FALSE(checkRun(request).has_value());
  const SingleRunResult r = runSingle(request.settings, request.weighting, {}, request.water);
  EXPECT_TRUE(cutoffWarnings(r).empty()) << cutoffWarnings(r).front();
  EXPECT_LT(r.a->cutoff.missing, 0.2 * r.a->E.error);
  EXPECT_LT(r.beta->cutoff.missing, 0.2 * r.beta->beta.error);
}

}  // namespace
}  // namespace pallix
