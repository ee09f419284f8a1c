// The covariance of two means traced with the same chunks.

#include "shared/ChunkCovariance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "shared/ChunkStatistics.h"
#include "shared/Random.h"

namespace {

// With both arguments the same, the covariance is the variance of the pooled mean, so it must
// equal the square of the standard error that ChunkStatistics gives for the same chunks, short
// 234-photon last chunk included.
TEST(ChunkCovariance, OfAnEstimateWithItselfIsItsSquaredStandardError) {
  const std::vector<ChunkSample> a = {{500, 40}, {500, 55}, {500, 38}, {234, 20}};
  ChunkStatistics s;
  for (const ChunkSample& c : a) s.add(c.photons, c.tally);
  EXPECT_NEAR(chunkCovariance(a, a), s.standardError() * s.standardError(), 1e-18);
}

TEST(ChunkCovariance, MatchesTheCovarianceOfTheMeansOverReplicas) {
  // b shares half of its photons' numbers with a: cov(mu_a, mu_b) = var(x) / 2 / N.
  Random rng(3);
  constexpr int kReplicas = 3000;
  double sumA = 0, sumB = 0, sumAB = 0, reported = 0;
  for (int r = 0; r < kReplicas; ++r) {
    std::vector<ChunkSample> a, b;
    double ta = 0, tb = 0, n = 0;
    for (int j = 0; j < 10; ++j) {
      ChunkSample ca{50, 0}, cb{50, 0};
      for (int i = 0; i < 50; ++i) {
        // Each photon's draw goes into a; b takes the same draw on even i and a fresh one on odd
        // i, so half of b's 500 photons per replica are shared with a.
        const double shared = rng.uniform();
        ca.tally += shared;
        cb.tally += i % 2 == 0 ? shared : rng.uniform();
      }
      a.push_back(ca);
      b.push_back(cb);
      ta += ca.tally;
      tb += cb.tally;
      n += 50;
    }
    sumA += ta / n;
    sumB += tb / n;
    sumAB += (ta / n) * (tb / n);
    reported += chunkCovariance(a, b);
  }
  // The covariance actually seen across replicas, E[ab] - E[a]E[b], checks that the expected value
  // is right independently of chunkCovariance.
  const double observed = sumAB / kReplicas - (sumA / kReplicas) * (sumB / kReplicas);
  // A uniform draw has variance 1/12, half the photons are shared and N = 10 x 50 = 500, so the
  // expected covariance is 1/12/2/500, about 8.33e-5.
  EXPECT_NEAR(reported / kReplicas, 1.0 / 12.0 / 2.0 / 500.0, 4e-6);  // 3 sigma of the mean estimate
  EXPECT_NEAR(observed, 1.0 / 12.0 / 2.0 / 500.0, 1.5e-5);
}

TEST(ChunkCovariance, NeedsTheSameChunksAndTwoOfThem) {
  // One chunk gives NaN, all-zero chunks give 0, and chunk lists that differ in length or in
  // photons per chunk throw.
  EXPECT_TRUE(std::isnan(chunkCovariance({{10, 1}}, {{10, 2}})));
  EXPECT_EQ(chunkCovariance({{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}), 0.0);
  EXPECT_THROW(chunkCovariance({{10, 1}, {10, 1}}, {{10, 1}}), std::invalid_argument);
  EXPECT_THROW(chunkCovariance({{10, 1}, {10, 1}}, {{10, 1}, {9, 1}}), std::invalid_argument);
}

}  // namespace
