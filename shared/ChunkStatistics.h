#pragma once
// The per-photon mean of a Monte Carlo tally and its standard error, from the spread
// between independent chunks of photons.
//
// Chunk j traced n_j photons (or launched n_j units of weight) and tallied t_j. Over J
// chunks with N = sum n_j and T = sum t_j the estimate is the ratio mu = T / N, and its
// variance is estimated from the chunk residuals (the ratio estimator's jackknife-free
// form; for equal n_j it is the variance of the mean of the chunk means):
//
//   var(mu) = J / (J - 1) x sum_j (t_j - mu n_j)^2 / N^2
//
// computed from the running sums of n, t, t^2, n t and n^2, added in chunk order so that
// the numbers do not depend on which thread traced which chunk.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

class ChunkStatistics {
 public:
  // Adds one chunk.
  void add(double photons, double tally) {
    ++chunks_;
    n_ += photons;
    t_ += tally;
    tt_ += tally * tally;
    nt_ += photons * tally;
    nn_ += photons * photons;
  }

  // Adds the chunks of `other` (of an independent part of the same estimate).
  ChunkStatistics& operator+=(const ChunkStatistics& other) {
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

 private:
  std::int64_t chunks_ = 0;
  double n_ = 0.0;
  double t_ = 0.0;
  double tt_ = 0.0;
  double nt_ = 0.0;
  double nn_ = 0.0;
};
