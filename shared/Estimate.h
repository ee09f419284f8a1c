#pragma once
// A Monte Carlo estimate with its standard error.

#include <cmath>

struct Estimate {
  double value = 0.0;
  // One standard error of `value`; NaN when the run had too few chunks to tell.
  double error = 0.0;

  // error / |value|: NaN when value is 0.
  double relativeError() const { return value != 0.0 ? error / std::fabs(value) : std::nan(""); }
};

// Above this relative standard error an estimate is flagged as unreliable.
inline constexpr double kUnreliableRelativeError = 0.2;

// Whether `e` is too uncertain to trust: its value is not a finite number, or its
// relative standard error is above kUnreliableRelativeError or cannot be told (a value of
// 0, an error that is not a number: too few chunks). An estimate whose error is unknown
// is never shown as trustworthy.
inline bool isUnreliable(const Estimate& e) {
  return !std::isfinite(e.value) || !(e.relativeError() <= kUnreliableRelativeError);
}

// a + b and a - b of independent estimates.
inline Estimate operator+(const Estimate& a, const Estimate& b) {
  return {a.value + b.value, std::hypot(a.error, b.error)};
}
inline Estimate operator-(const Estimate& a, const Estimate& b) {
  return {a.value - b.value, std::hypot(a.error, b.error)};
}
// s x a for an exact factor s.
inline Estimate operator*(double s, const Estimate& a) { return {s * a.value, std::fabs(s) * a.error}; }
