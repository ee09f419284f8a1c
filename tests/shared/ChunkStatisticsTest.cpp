// Standard errors from the spread between chunks.

#include "shared/ChunkStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shared/Random.h"

namespace {

TEST(ChunkStatistics, EqualChunksGiveTheStandardErrorOfTheMeanOfChunkMeans) {
  const std::vector<double> means{0.5, 0.7, 0.4, 0.9, 0.6};
  ChunkStatistics s;
  for (const double m : means) s.add(100.0, 100.0 * m);
  double mean = 0.0;
  for (const double m : means) mean += m;
  mean /= 5.0;
  double var = 0.0;
  for (const double m : means) var += (m - mean) * (m - mean);
  var /= 4.0;
  EXPECT_DOUBLE_EQ(s.mean(), mean);
  EXPECT_NEAR(s.standardError(), std::sqrt(var / 5.0), 1e-14);
  EXPECT_EQ(s.chunks(), 5);
}

TEST(ChunkStatistics, UnequalChunksWeighByTheirPhotons) {
  // A short last chunk: the ratio estimate is the pooled mean, and the error matches the
  // spread of the pooled mean over many replicas.
  Random rng(42);
  std::vector<double> estimates, errors;
  for (int replica = 0; replica < 2000; ++replica) {
    ChunkStatistics s;
    for (const double n : {500.0, 500.0, 500.0, 500.0, 500.0, 500.0, 500.0, 234.0}) {
      double t = 0.0;
      for (int i = 0; i < static_cast<int>(n); ++i) t += rng.uniform() < 0.1 ? 1.0 : 0.0;
      s.add(n, t);
    }
    estimates.push_back(s.mean());
    errors.push_back(s.standardError());
  }
  double mean = 0.0, meanError = 0.0;
  for (std::size_t i = 0; i < estimates.size(); ++i) {
    mean += estimates[i];
    meanError += errors[i];
  }
  mean /= 2000.0;
  meanError /= 2000.0;
  double spread = 0.0;
  for (const double e : estimates) spread += (e - mean) * (e - mean);
  spread = std::sqrt(spread / 1999.0);
  EXPECT_NEAR(mean, 0.1, 4.0 * spread / std::sqrt(2000.0));
  EXPECT_NEAR(meanError / spread, 1.0, 0.06);
}

TEST(ChunkStatistics, TooFewChunksOrNoPhotons) {
  ChunkStatistics none;
  EXPECT_EQ(none.mean(), 0.0);
  EXPECT_EQ(none.standardError(), 0.0);
  ChunkStatistics one;
  one.add(10.0, 3.0);
  EXPECT_TRUE(std::isnan(one.standardError()));
  ChunkStatistics merged = one;
  merged += one;
  EXPECT_EQ(merged.standardError(), 0.0) << "identical chunks: no spread";
  EXPECT_DOUBLE_EQ(merged.mean(), 0.3);
}

}  // namespace
