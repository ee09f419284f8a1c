#pragma once
// A Monte Carlo estimate with its standard error, and how far that error can be trusted.

#include <algorithm>
#include <cmath>
#include <limits>

struct Estimate {
  double value = 0.0;
  // One standard error of `value`; NaN when the run had too few chunks to tell.
  double error = 0.0;
  // The relative variance of the variance behind `error` (ChunkStatistics.h): how well
  // the error itself is known. NaN when not computed (a closed-form value, too few
  // chunks); for an estimate derived from others, from theirs (deriveCheck).
  double varianceOfVariance = std::numeric_limits<double>::quiet_NaN();
  // The replicas (chunks) the error and its VOV come from; 0 when not told.
  double replicas = 0.0;

  // error / |value|: NaN when value is 0.
  double relativeError() const { return value != 0.0 ? error / std::fabs(value) : std::nan(""); }
};

// Above this relative standard error an estimate is flagged as unreliable.
inline constexpr double kUnreliableRelativeError = 0.2;

// Above this relative variance of the variance (VOV) an estimate's standard error is
// flagged as not to be trusted. The VOV estimates var(s^2) / s^4, so its square root is
// the relative uncertainty of the variance and half of it that of the error; and where
// one photon (or chunk) dominates, the VOV is about f^2, f the share of the sum of
// squared deviations that one carries. At 0.5 the error is uncertain by a third or more
// and a single contribution carries some 70 % of the variance: the error then tells how
// large that one contribution happened to be rather than how far a rerun would land.
// Transport codes ask for 0.1 of their per-history tallies in a converged result; the
// visibility runs at their initial settings (a sharp Henyey-Greenstein peak, untruncated)
// reach 0.1 to 0.27 at some sensor now and then with errors that are honest over seeds,
// while untruncated Petzold water at 20000 photons reaches 0.5 to 0.85 where its errors
// are found up to 2.5 times too small: so 0.5, which flags the failures and not the
// spread of a statistic that is itself noisy. With few replicas J even normal chunk sums
// give a VOV of about 2 / J with a spread of about sqrt(24 / J) / J (that of their
// kurtosis), so the threshold is raised to 2 / J + 5 sqrt(24 / J) / J where that is
// larger (below some 16 replicas).
inline constexpr double kUnreliableVarianceOfVariance = 0.5;

// The VOV above which an estimate from `replicas` replicas is flagged (see above).
inline double varianceOfVarianceThreshold(double replicas) {
  if (!(replicas > 1.0)) return kUnreliableVarianceOfVariance;
  const double normalLevel = 2.0 / replicas + 5.0 * std::sqrt(24.0 / replicas) / replicas;
  return std::max(kUnreliableVarianceOfVariance, normalLevel);
}

// Whether the VOV of `e` says its standard error cannot be trusted. An estimate without
// a VOV is not flagged by it.
inline bool isErrorUntrusted(const Estimate& e) {
  return e.varianceOfVariance > varianceOfVarianceThreshold(e.replicas);
}

// Whether `e` is too uncertain to trust: its value is not a finite number, or its
// relative standard error is above kUnreliableRelativeError or cannot be told (a value of
// 0, an error that is not a number: too few chunks). An estimate whose error is unknown
// is never shown as trustworthy. An error that cannot itself be trusted is told apart
// by isErrorUntrusted.
inline bool isUnreliable(const Estimate& e) {
  return !std::isfinite(e.value) || !(e.relativeError() <= kUnreliableRelativeError);
}

// The check of an estimate ga a + gb b (or a function of a and b with those
// derivatives) of two independent estimates, set on `derived`: the variance of its
// variance is the sum of theirs, so
//   VOV = (VOV_a (ga s_a)^4 + VOV_b (gb s_b)^4) / ((ga s_a)^2 + (gb s_b)^2)^2
// where a part without a VOV (a closed-form value) counts with none; from the fewer
// replicas of the two. No VOV when neither has one.
inline void deriveCheck(Estimate& derived, double ga, const Estimate& a, double gb, const Estimate& b) {
  const bool hasA = !std::isnan(a.varianceOfVariance), hasB = !std::isnan(b.varianceOfVariance);
  if (!hasA && !hasB) return;
  const double va = hasA ? ga * ga * a.error * a.error : 0.0;
  const double vb = hasB ? gb * gb * b.error * b.error : 0.0;
  const double total = va + vb;
  derived.varianceOfVariance =
      total > 0.0 ? ((hasA ? a.varianceOfVariance * va * va : 0.0) + (hasB ? b.varianceOfVariance * vb * vb : 0.0)) /
                        (total * total)
                  : std::max(hasA ? a.varianceOfVariance : 0.0, hasB ? b.varianceOfVariance : 0.0);
  derived.replicas = hasA && hasB ? std::min(a.replicas, b.replicas) : (hasA ? a.replicas : b.replicas);
}

// a + b and a - b of independent estimates.
inline Estimate operator+(const Estimate& a, const Estimate& b) {
  Estimate sum{a.value + b.value, std::hypot(a.error, b.error)};
  deriveCheck(sum, 1.0, a, 1.0, b);
  return sum;
}
inline Estimate operator-(const Estimate& a, const Estimate& b) {
  Estimate difference{a.value - b.value, std::hypot(a.error, b.error)};
  deriveCheck(difference, 1.0, a, -1.0, b);
  return difference;
}
// s x a for an exact factor s.
inline Estimate operator*(double s, const Estimate& a) {
  return {s * a.value, std::fabs(s) * a.error, a.varianceOfVariance, a.replicas};
}
