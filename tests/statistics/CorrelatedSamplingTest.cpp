// Correlated sampling changes the errors, not the expected values: the arrays traced
// with shared random numbers agree with the arrays traced on streams of their own,
// within their errors, over seeds and geometries; and the contrast's reported error,
// which counts the covariance of the paired arrays, is honest and smaller.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "PairedScenes.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRun.h"

namespace orvel {
namespace {

// Mean over seeds of each row's estimates, with the standard error of that mean from
// the reported errors.
struct Pooled {
  std::vector<Estimate> lTarget, lBack, lRef, cBack, cRef;
};

void add(Estimate& sum, const Estimate& e) {
  sum.value += e.value;
  sum.error += e.error * e.error;
}

Pooled pooledRows(const Control& k, int seeds) {
  Pooled p;
  const std::size_t n = static_cast<std::size_t>(k.NSensor);
  for (auto* v : {&p.lTarget, &p.lBack, &p.lRef, &p.cBack, &p.cRef}) v->assign(n, Estimate{});
  for (int seed = 1; seed <= seeds; ++seed) {
    VisibilityRun run(k, static_cast<std::uint64_t>(seed) * 7919u);
    const std::vector<ReportRow> rows = reportRows(run.run());
    for (std::size_t i = 0; i < n; ++i) {
      add(p.lTarget[i], rows[i].lTarget);
      add(p.lBack[i], rows[i].lBack);
      add(p.lRef[i], rows[i].lRef);
      add(p.cBack[i], rows[i].cBack);
      add(p.cRef[i], rows[i].cRef);
    }
  }
  for (auto* v : {&p.lTarget, &p.lBack, &p.lRef, &p.cBack, &p.cRef}) {
    for (Estimate& e : *v) e = {e.value / seeds, std::sqrt(e.error) / seeds};
  }
  return p;
}

TEST(CorrelatedSampling, SharedAndOwnStreamsAgreeWithinTheirErrors) {
  constexpr int kSeeds = 4;
  for (const PairedScene& g : pairedScenes()) {
    Control k;
    k.Nphoton = 4000;
    k.NSensor = 3;
    k.radSensorSpacing = 1.5;
    g.set(k);
    const Pooled shared = pooledRows(k, kSeeds);
    k.isCorrelatedSampling = false;
    const Pooled own = pooledRows(k, kSeeds);
    struct Column {
      const char* name;
      const std::vector<Estimate>& a;
      const std::vector<Estimate>& b;
    };
    for (const Column& c : {Column{"L_target", shared.lTarget, own.lTarget}, Column{"L_back", shared.lBack, own.lBack},
                            Column{"L_ref", shared.lRef, own.lRef}, Column{"C_back", shared.cBack, own.cBack},
                            Column{"C_ref", shared.cRef, own.cRef}}) {
      for (std::size_t i = 0; i < c.a.size(); ++i) {
        const double combined = std::hypot(c.a[i].error, c.b[i].error);
        if (combined == 0.0) {
          EXPECT_EQ(c.a[i].value, c.b[i].value) << g.name << " " << c.name << " sensor " << i;
          continue;
        }
        EXPECT_LT(std::fabs(c.a[i].value - c.b[i].value), 4.0 * combined)
            << g.name << " " << c.name << " sensor " << i << ": " << c.a[i].value << " against " << c.b[i].value
            << " +- " << combined;
      }
    }
  }
}

TEST(CorrelatedSampling, ContrastErrorsAreHonestAndSmallerWithSharedStreams) {
  // The contrast at 3 optical depths over 40 seeds: the spread of the estimates matches
  // the reported error, which counts the covariance of the target and background arrays.
  // Correlated sampling alone (the other devices: EstimatorDevicesTest.cpp), with 20
  // chunks: a paired difference is carried by the few photons that meet the target, and
  // the error of 10 such skewed chunks is itself too uncertain to judge by.
  Control k;
  k.sunwardSamplingShare = 0.0;
  k.targetSplitCount = 1;
  k.targetSunwardShare = 0.0;
  k.Nphoton = 10000;
  k.NSensor = 2;
  k.radSensorSpacing = 3.0;
  constexpr int kSeeds = 40;
  double mean = 0.0, meanError = 0.0, squares = 0.0, ownError = 0.0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    const Estimate c = reportRows(VisibilityRun(k, static_cast<std::uint64_t>(seed)).run())[1].cBack;
    mean += c.value;
    squares += c.value * c.value;
    meanError += c.error;
  }
  mean /= kSeeds;
  meanError /= kSeeds;
  const double spread = std::sqrt((squares - kSeeds * mean * mean) / (kSeeds - 1));
  RecordProperty("spread_over_error", std::to_string(spread / meanError));
  EXPECT_GT(spread / meanError, 0.75);
  EXPECT_LT(spread / meanError, 1.3);
  Control own = k;
  own.isCorrelatedSampling = false;
  for (int seed = 1; seed <= 5; ++seed) {
    ownError += reportRows(VisibilityRun(own, static_cast<std::uint64_t>(seed)).run())[1].cBack.error;
  }
  EXPECT_LT(meanError, ownError / 5.0) << "the shared path radiance no longer counts twice";
}

}  // namespace
}  // namespace orvel
