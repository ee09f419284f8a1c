// Standard errors from the spread between chunks.

#include "shared/ChunkStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "shared/Estimate.h"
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

namespace {

// sum r^4 / (sum r^2)^2 - 1 / J over the chunk residuals r_j = t_j - mu n_j, directly.
double directVov(const std::vector<std::pair<double, double>>& chunks) {
  double n = 0.0, t = 0.0;
  for (const auto& [nj, tj] : chunks) {
    n += nj;
    t += tj;
  }
  const double mu = t / n;
  double r2 = 0.0, r4 = 0.0;
  for (const auto& [nj, tj] : chunks) {
    const double r = tj - mu * nj;
    r2 += r * r;
    r4 += r * r * r * r;
  }
  return r4 / (r2 * r2) - 1.0 / static_cast<double>(chunks.size());
}

TEST(ChunkStatisticsCheck, VarianceOfVarianceIsThatOfTheResidualsWhateverTheSizeOfTheMean) {
  // Tallies of 10^9 with residuals of 1: the fourth powers would cancel to nothing
  // without the shift.
  const std::vector<std::pair<double, double>> chunks = {
      {500, 1e9 + 1.0}, {500, 1e9 - 2.0}, {500, 1e9 + 0.5}, {500, 1e9 + 3.0}, {234, 0.468e9 - 1.0}, {500, 1e9}};
  ChunkStatistics s;
  for (const auto& [n, t] : chunks) s.add(n, t);
  EXPECT_NEAR(s.varianceOfVariance(), directVov(chunks), 1e-6);

  // Two halves added together are the whole, whatever their own shifts.
  ChunkStatistics first, second;
  for (std::size_t j = 0; j < chunks.size(); ++j) (j < 3 ? first : second).add(chunks[j].first, chunks[j].second);
  first += second;
  EXPECT_NEAR(first.varianceOfVariance(), s.varianceOfVariance(), 1e-6);
  EXPECT_EQ(first.chunks(), s.chunks());

  ChunkStatistics one;
  one.add(10, 3);
  EXPECT_TRUE(std::isnan(one.varianceOfVariance()));
  ChunkStatistics equal;
  for (int j = 0; j < 4; ++j) equal.add(10, 3);
  EXPECT_EQ(equal.varianceOfVariance(), 0.0);
}

// The VOV of `replicas` runs of J chunks, each chunk the mean of `photons` draws of
// `score`: the share of runs whose error it flags.
template <class Score>
double flaggedShare(int runs, int J, int photons, Score score, Random& rng) {
  int flagged = 0;
  for (int run = 0; run < runs; ++run) {
    ChunkStatistics s;
    for (int j = 0; j < J; ++j) {
      double t = 0.0;
      for (int i = 0; i < photons; ++i) t += score(rng);
      s.add(photons, t);
    }
    const Estimate e{s.mean(), s.standardError(), s.varianceOfVariance(), static_cast<double>(s.chunks())};
    flagged += int{isErrorUntrusted(e)};
  }
  return static_cast<double>(flagged) / runs;
}

TEST(ChunkStatisticsCheck, FlagsHeavyTailsOftenAndBoundedScoresNever) {
  Random rng(7);
  // Bounded scores: chunk sums near normal, over 40 chunks (a visibility sensor) and over
  // 2000 single photons: no run flagged by chance.
  const auto bounded = [](Random& r) { return r.uniform() < 0.3 ? r.uniform() : 0.0; };
  EXPECT_EQ(flaggedShare(300, 40, 50, bounded, rng), 0.0);
  EXPECT_EQ(flaggedShare(100, 2000, 1, bounded, rng), 0.0);
  // A score of infinite variance (a Pareto tail of index 1.2, as a local estimate behind
  // a sharp forward peak): a single photon carries most of the variance in a good share
  // of the runs, and those are flagged (the check is itself noisy: a tail that this run
  // happened not to sample says nothing).
  const auto heavy = [](Random& r) { return std::pow(1.0 - r.uniform(), -1.0 / 1.2); };
  EXPECT_GE(flaggedShare(100, 2000, 1, heavy, rng), 0.25);
}

}  // namespace
