// The standard errors the runs report are honest: over many seeds, the spread of a
// run's estimates matches the mean of the standard errors it reports.
//
// Each run is small (a few thousand photons, a few dozen detected), so that a hundred
// seeds take little time; with a hundred seeds the spread is known to about 7 %, well
// inside the accepted ratio of 0.8 to 1.25. Every run is made with both detector
// estimators, the analog detector and the local estimate. The seeds are fixed: the test
// is deterministic.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pallix/engine/DetectorEstimator.h"
#include "pallix/engine/Runs.h"

namespace pallix {
namespace {

constexpr int kSeeds = 100;

// A flat weighting over 2 to 14 cm.
WeightingInput flatWeighting() {
  WeightingInput input;
  input.load = WeightingLoad::Loaded;
  for (int i = 0; i < 25; ++i) {
    input.table.distance.push_back(2.0 + 0.5 * i);
    input.table.weighting.push_back(1.0);
    input.table.relative.push_back(1.0);
  }
  return input;
}

struct Case {
  const char* what;
  std::vector<std::string> names;  // of the estimates the run gives, in order
  std::function<std::vector<Estimate>(RunSettings s, const RunContext&)> run;
};

std::vector<Case> cases() {
  return {
      {"k run of 10000 photons",
       {"k"},
       [](RunSettings s, const RunContext& context) {
         s.control.Nphoton = 10000;
         return std::vector<Estimate>{runK(s, context).k};
       }},
      {"calibration of 10000 photons at 6.5 cm (and 7 cm)",
       {"W"},
       [](RunSettings s, const RunContext& context) {
         s.control.Nphoton = 10000;
         s.control.startDiffuser = 6.5;
         s.control.endDiffuser = 7.0;
         return std::vector<Estimate>{runCalibration(s, context).points.at(0).W};
       }},
      {"a channel of 10000 photons",
       {"E", "K"},
       [](RunSettings s, const RunContext& context) {
         s.control.Nphoton = 10000;
         s.k = 0.001;
         const AChannelResult a = *runSingle(s, {}, context).a;
         return std::vector<Estimate>{a.E, a.K};
       }},
      // Isotropic scattering in turbid water sends enough photons back to the beta
      // detector: a few dozen per run.
      {"beta channel of 20000 photons in two repetitions",
       {"beta"},
       [](RunSettings s, const RunContext& context) {
         s.control.Nphoton = 20000;
         s.control.betaRepetition = 2;
         s.control.pfType = 3;
         s.control.c = 5.0;
         s.control.w0 = 0.9;
         s.channelA = false;
         s.channelBeta = true;
         static const WeightingInput weighting = flatWeighting();
         return std::vector<Estimate>{runSingle(s, weighting, context).beta->beta};
       }},
  };
}

TEST(StandardErrors, MatchTheSpreadOverSeeds) {
  RunContext context;
  context.threads = 1;
  for (const int estimator : {kAnalogDetector, kLocalEstimate})
    for (const Case& c : cases()) {
      const std::string what = std::string(c.what) + ", " + kEstimatorNames[estimator] + " estimator";
      const std::size_t n = c.names.size();
      std::vector<std::vector<double>> values(n);
      std::vector<double> sumErrors(n);
      for (int seed = 1; seed <= kSeeds; ++seed) {
        RunSettings settings;
        settings.control.estimatorType = estimator;
        settings.seed = static_cast<std::uint64_t>(seed);
        const std::vector<Estimate> estimates = c.run(settings, context);
        ASSERT_EQ(estimates.size(), n) << what;
        for (std::size_t i = 0; i < n; ++i) {
          ASSERT_TRUE(std::isfinite(estimates[i].value) && std::isfinite(estimates[i].error))
              << what << ", " << c.names[i] << ", seed " << seed;
          values[i].push_back(estimates[i].value);
          sumErrors[i] += estimates[i].error;
        }
      }
      for (std::size_t i = 0; i < n; ++i) {
        double mean = 0.0;
        for (double v : values[i]) mean += v / kSeeds;
        double squares = 0.0;
        for (double v : values[i]) squares += (v - mean) * (v - mean);
        const double spread = std::sqrt(squares / (kSeeds - 1));
        const double meanError = sumErrors[i] / kSeeds;
        ASSERT_GT(meanError, 0.0) << what << ", " << c.names[i];
        const double ratio = spread / meanError;
        EXPECT_GT(ratio, 0.8) << what << ", " << c.names[i] << ": spread " << spread << ", mean error "
                              << meanError;
        EXPECT_LT(ratio, 1.25) << what << ", " << c.names[i] << ": spread " << spread << ", mean error "
                               << meanError;
      }
    }
}

}  // namespace
}  // namespace pallix
