#pragma once
// The per-photon mean of a Monte Carlo tally and its standard error, from the spread
// between independent chunks of photons, with a check of that error itself.
//
// Chunk j traced n_j photons (or launched n_j units of weight) and tallied t_j. Over J
// chunks with N = sum n_j and T = sum t_j the estimate is the ratio mu = T / N, and its
// variance is estimated from the chunk residuals r_j = t_j - mu n_j (the ratio
// estimator's jackknife-free form; for equal n_j it is the variance of the mean of the
// chunk means):
//
//   var(mu) = J / (J - 1) x sum_j r_j^2 / N^2
//
// The reliability of that variance is told by the relative variance of the variance
// (VOV), the check transport codes print beside every tally, here over the chunks:
//
//   VOV = sum_j r_j^4 / (sum_j r_j^2)^2 - 1 / J
//
// the estimated variance of the variance estimate over its square. For chunk tallies of
// finite kurtosis kappa it is about (kappa - 1) / J; a tally whose rare, large
// contributions dominate (a heavy tail: forward-peaked water seen through the sun's
// local estimate) shows it as a large VOV, because one chunk's residual then carries
// most of the sum of squares. See varianceOfVariance and kUnreliableVarianceOfVariance
// (Estimate.h) for the threshold.
//
// Both are computed from running sums added in chunk order, so that the numbers do not
// depend on which thread traced which chunk: the variance from the sums of n, t, t^2,
// n t and n^2; the VOV from the sums of the powers of n and u = t - s n up to the
// fourth, where the shift s (the first chunk's own mean) keeps the fourth powers from
// cancelling: u is of the size of the residuals, not of the tallies.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

class ChunkStatistics {
 public:
  // Adds one chunk.
  void add(double photons, double tally) {
    if (chunks_ == 0) shift_ = photons > 0.0 ? tally / photons : 0.0;
    ++chunks_;
    n_ += photons;
    t_ += tally;
    tt_ += tally * tally;
    nt_ += photons * tally;
    nn_ += photons * photons;
    const double u = tally - shift_ * photons;
    // Sums of u^k n^(d - k) for the degrees d = 1, 2 and 4.
    const double n2 = photons * photons, u2 = u * u;
    const std::array<double, 5> nPow = {1.0, photons, n2, n2 * photons, n2 * n2};
    const std::array<double, 5> uPow = {1.0, u, u2, u2 * u, u2 * u2};
    for (std::size_t k = 0; k <= 2; ++k) m2_[k] += uPow[k] * nPow[2 - k];
    for (std::size_t k = 0; k <= 4; ++k) m4_[k] += uPow[k] * nPow[4 - k];
  }

  // Adds the chunks of `other` (of an independent part of the same estimate).
  ChunkStatistics& operator+=(const ChunkStatistics& other) {
    if (other.chunks_ == 0) return *this;
    if (chunks_ == 0) return *this = other;
    // other's u' = t - s' n is u - (s - s') n here: re-expand its sums about our shift.
    const double d = other.shift_ - shift_;
    const auto shifted = [d](const auto& sums, int k) {
      // sum (u' + d n)^k n^(deg - k) = sum_i C(k, i) d^(k - i) sum u'^i n^(deg - i)
      double value = 0.0, binomial = 1.0;
      for (int i = k; i >= 0; --i) {
        value += binomial * std::pow(d, k - i) * sums[static_cast<std::size_t>(i)];
        binomial = binomial * i / (k - i + 1);
      }
      return value;
    };
    for (int k = 0; k <= 2; ++k) m2_[static_cast<std::size_t>(k)] += shifted(other.m2_, k);
    for (int k = 0; k <= 4; ++k) m4_[static_cast<std::size_t>(k)] += shifted(other.m4_, k);
    chunks_ += other.chunks_;
    n_ += other.n_;
    t_ += other.t_;
    tt_ += other.tt_;
    nt_ += other.nt_;
    nn_ += other.nn_;
    return *this;
  }

  std::int64_t chunks() const { return chunks_; }
  double photons() const { return n_; }
  double total() const { return t_; }

  // T / N; 0 without photons.
  double mean() const { return n_ > 0.0 ? t_ / n_ : 0.0; }

  // Standard error of mean(): NaN with fewer than two chunks, 0 without photons.
  double standardError() const {
    if (!(n_ > 0.0)) return 0.0;
    if (chunks_ < 2) return std::numeric_limits<double>::quiet_NaN();
    const double mu = t_ / n_;
    const double residuals = std::max(tt_ - 2.0 * mu * nt_ + mu * mu * nn_, 0.0);
    const double j = static_cast<double>(chunks_);
    return std::sqrt(j / (j - 1.0) * residuals) / n_;
  }

  // The relative variance of the variance of mean() (see the top of the file): NaN with
  // fewer than two chunks or without photons, 0 when every chunk has the same mean.
  double varianceOfVariance() const {
    if (!(n_ > 0.0) || chunks_ < 2) return std::numeric_limits<double>::quiet_NaN();
    const double squares = sumOfSquares();
    if (!(squares > 0.0)) return 0.0;
    const double m = uMean();
    // sum r^4 = sum (u - m n)^4
    const double fourth = m4_[4] - 4.0 * m * m4_[3] + 6.0 * m * m * m4_[2] - 4.0 * m * m * m * m4_[1] +
                          m * m * m * m * m4_[0];
    return std::max(fourth / (squares * squares) - 1.0 / static_cast<double>(chunks_), 0.0);
  }

 private:
  // mu - s, the mean of u per photon.
  double uMean() const { return t_ / n_ - shift_; }
  // sum r_j^2 = sum (u - m n)^2, from the shifted sums
  double sumOfSquares() const {
    const double m = uMean();
    return std::max(m2_[2] - 2.0 * m * m2_[1] + m * m * m2_[0], 0.0);
  }

  std::int64_t chunks_ = 0;
  double shift_ = 0.0;
  double n_ = 0.0;
  double t_ = 0.0;
  // The standard error's sums (of t^2, n t, n^2), as they have always been added.
  double tt_ = 0.0;
  double nt_ = 0.0;
  double nn_ = 0.0;
  std::array<double, 3> m2_{};  // sum u^k n^(2 - k)
  std::array<double, 5> m4_{};  // sum u^k n^(4 - k)
};
