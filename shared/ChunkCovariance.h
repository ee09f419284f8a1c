#pragma once
// The covariance of two per-photon means traced with the same chunks of random numbers.
//
// Two estimates a and b whose chunk j drew the same random numbers (correlated sampling)
// are not independent: the error of a - b, or of any function of both, needs their
// covariance. With chunk j of n_j photons tallying a_j and b_j, N = sum n_j and the
// means mu_a = sum a_j / N, mu_b = sum b_j / N, the covariance of the two means is
// estimated from the paired chunk residuals, as ChunkStatistics estimates a variance:
//
//   cov(mu_a, mu_b) = J / (J - 1) x sum_j (a_j - mu_a n_j)(b_j - mu_b n_j) / N^2
//
// which is var(mu_a) of ChunkStatistics when b = a.

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

struct ChunkSample {
  double photons = 0.0;  // n_j
  double tally = 0.0;    // a_j (or b_j)
};

// cov(mu_a, mu_b) of two estimates with the same chunks, in chunk order: NaN with fewer
// than two chunks, 0 without photons. Raises std::invalid_argument when the two do not
// have the same chunks (count or photons).
inline double chunkCovariance(const std::vector<ChunkSample>& a, const std::vector<ChunkSample>& b) {
  if (a.size() != b.size()) throw std::invalid_argument("paired chunks of different counts");
  double n = 0.0, ta = 0.0, tb = 0.0;
  for (std::size_t j = 0; j < a.size(); ++j) {
    if (a[j].photons != b[j].photons) throw std::invalid_argument("paired chunks of different photons");
    n += a[j].photons;
    ta += a[j].tally;
    tb += b[j].tally;
  }
  if (!(n > 0.0)) return 0.0;
  if (a.size() < 2) return std::numeric_limits<double>::quiet_NaN();
  const double muA = ta / n, muB = tb / n;
  double sum = 0.0;
  for (std::size_t j = 0; j < a.size(); ++j) sum += (a[j].tally - muA * a[j].photons) * (b[j].tally - muB * b[j].photons);
  const double chunks = static_cast<double>(a.size());
  return chunks / (chunks - 1.0) * sum / (n * n);
}
