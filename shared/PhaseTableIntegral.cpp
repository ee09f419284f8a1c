/*
 * Wraps RombergIntegral so that each integral over a table runs one spline piece at a time, and
 * builds cumulative tables from trapezoids through the forward peak and Romberg pieces beyond it.
 * fileTableCumulative chains the two steps: fileTableOnGrid resamples a file table on the
 * 150-angle grid, and cumulativePhaseTable accumulates over that grid with grid index 11 as its
 * trapezoid limit.
 */
#include "shared/PhaseTableIntegral.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "shared/VarnoMathLib.h"

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}  // namespace

PhaseTableIntegral::PhaseTableIntegral(std::span<const double> angles, std::span<const double> values,
                                       LineSink warning)
    : angles_(angles.begin(), angles.end()), ri_(std::move(warning)) {
  ri_.setPhaseFunctionArray(angles, values);
}

double PhaseTableIntegral::piece(double a, double b) {
  // Skips Romberg on a zero-width piece.
  if (a == b) return 0.0;
  ri_.setIntegralRange(a, b);
  return kTwoPi * ri_.computePFIntegral();
}

double PhaseTableIntegral::integrate(double from, double to) {
  if (from > to) return -integrate(to, from);
  double sum = 0.0;
  double a = from;
  // upper_bound skips a node equal to `from`; with nodes 0, 1, 2, 3, from 0.5 and to 2.5 the
  // pieces are 0.5-1, 1-2 and 2-2.5.
  const auto first = std::upper_bound(angles_.begin(), angles_.end(), from);
  for (auto it = first; it != angles_.end() && *it < to; ++it) {
    sum += piece(a, *it);
    a = *it;
  }
  return sum + piece(a, to);
}

std::vector<double> cumulativePhaseTable(std::span<const double> angles, std::span<const double> values,
                                         std::size_t trapezoidLimit, const LineSink& warning) {
  const std::size_t n = angles.size();
  std::vector<double> P(n, 0.0);
  // P[0] stays 0 here, and 2 pi scales the sum only after the loop.
  for (std::size_t i = 1; i <= trapezoidLimit && i < n; ++i) {
    P[i] = P[i - 1] + (angles[i] - angles[i - 1]) *
                          (values[i] * std::sin(angles[i]) + values[i - 1] * std::sin(angles[i - 1])) / 2.0;
  }
  for (std::size_t i = 1; i <= trapezoidLimit && i < n; ++i) P[i] *= kTwoPi;

  PhaseTableIntegral integral(angles, values, warning);
  if (trapezoidLimit == 0) P[0] = integral.integrate(0.0, angles[0]);
  // Romberg continues from P[trapezoidLimit]: on the grid P[12] = P[11] + the piece from index 11
  // to 12.
  for (std::size_t i = trapezoidLimit + 1; i < n; ++i) P[i] = integral.piece(angles[i - 1], angles[i]) + P[i - 1];
  return P;
}

PhaseFunctionAngles::Grid fileTableOnGrid(std::span<const double> angles, std::span<const double> values) {
  // The grid is computed once and shared by later calls.
  static const PhaseFunctionAngles::Grid thetas = PhaseFunctionAngles::getHighlyPeakedAngleScheme();
  const std::vector<double> y2 =
      VarnoMathLib::spline(angles, values, VarnoMathLib::kNaturalEnd, VarnoMathLib::kNaturalEnd);
  PhaseFunctionAngles::Grid beta{};
  for (std::size_t i = 1; i < thetas.size(); ++i)
    beta[i] = VarnoMathLib::splint(angles, values, y2, thetas[i]);
  // Straight line through grid points 1 and 2, extended to 0 deg.
  beta[0] = beta[2] + (thetas[2] - thetas[0]) / (thetas[2] - thetas[1]) * (beta[1] - beta[2]);
  return beta;
}

std::vector<double> fileTableCumulative(std::span<const double> angles, std::span<const double> values,
                                        const LineSink& warning) {
  static const PhaseFunctionAngles::Grid thetas = PhaseFunctionAngles::getHighlyPeakedAngleScheme();
  const PhaseFunctionAngles::Grid beta = fileTableOnGrid(angles, values);
  return cumulativePhaseTable(
      thetas, beta,
      static_cast<std::size_t>(PhaseFunctionAngles::getForwardAngleIndexForHighPeakedPhaseFunction()),
      warning);
}
