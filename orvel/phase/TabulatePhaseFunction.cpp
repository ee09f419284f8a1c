/*
 * Turns unnormalised beta on the grid into normalised tables and two splines. It checks the
 * trapezoid limit, gets the running integral and divides beta and P by its last value. It then
 * forces the last P to exactly 1 and rejects any flat interval. Finally it fits beta over theta
 * and theta over P, and takes bb/b as one minus P at the backscattering index.
 */
#include "orvel/phase/TabulatePhaseFunction.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "shared/PhaseTableIntegral.h"

PhaseFunctionTabulation tabulatePhaseFunction(const PhaseFunctionAngles::Grid& thetas,
                                              const PhaseFunctionAngles::Grid& beta, int trapezoidLimit,
                                              const LineSink& warning) {
  constexpr std::size_t n = PhaseFunctionAngles::kAngleCount;
  // The limit must index the grid, so 0 to 149. Testing the int before the cast keeps a negative
  // value from wrapping to a huge size_t.
  if (trapezoidLimit < 0 || trapezoidLimit >= static_cast<int>(n)) {
    throw std::invalid_argument("trapezoid limit outside the angle grid");
  }
  const std::vector<double> cumulative =
      cumulativePhaseTable(thetas, beta, static_cast<std::size_t>(trapezoidLimit), warning);

  PhaseFunctionTabulation t;
  auto& P = t.cumulativePF;
  t.total = cumulative[n - 1];
  // The negated test also rejects NaN, because every comparison with NaN is false.
  if (!(std::isfinite(t.total) && t.total > 0.0)) {
    throw std::invalid_argument("the phase function integrates to no positive total and cannot be normalised");
  }
  for (std::size_t i = 0; i < n; ++i) {
    t.pf[i] = beta[i] / t.total;
    P[i] = cumulative[i] / t.total;
  }
  P[n - 1] = 1.0;  // exactly, whatever the rounding of T / T
  // P is the spline's knot axis when theta is fitted over P, so two equal neighbours would give
  // two equal knots. A decreasing P passes this test.
  for (std::size_t i = 1; i < n; ++i) {
    if (P[i] == P[i - 1]) {
      throw std::invalid_argument("the phase function is zero over a whole grid interval; its cumulative "
                                  "distribution cannot be inverted for sampling");
    }
  }

  t.pfSpline = IndexedSpline(thetas, t.pf);
  t.cumulativePFSpline = IndexedSpline(P, thetas);
  t.backscatteringRatio = 1.0 - P[PhaseFunctionAngles::getBackscatteringIndexForHighPeakedPhaseFunction()];
  return t;
}
