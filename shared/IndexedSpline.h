#pragma once
// A natural cubic spline that is evaluated many times: its abscissae x, ordinates y, the
// second derivatives y2 (natural ends) and the constant-time bracket index over x.
//
// Both programs' phase-function tables are two such splines: the value spline (beta over
// the angle) and the sampling spline (the angle over the cumulative probability, the
// inverse of the cumulative distribution, evaluated at one uniform number per draw). An
// evaluation gives, to the last bit, VarnoMathLib::splint over (x, y, y2) by bisection:
// the index only finds the same interval faster (SplineBracketIndex.h).

#include <cstddef>
#include <span>
#include <vector>

#include "shared/SplineBracketIndex.h"
#include "shared/VarnoMathLib.h"

struct IndexedSpline {
  std::vector<double> x;   // abscissae, rising strictly (at least two)
  std::vector<double> y;   // ordinates
  std::vector<double> y2;  // second derivatives of the natural spline through (x, y)
  SplineBracketIndex index;  // the intervals of x

  IndexedSpline() = default;
  // Copies the table and fits it.
  IndexedSpline(std::span<const double> abscissae, std::span<const double> ordinates);

  // Fits y2 (natural ends) and the index from x and y as they stand. Raises SplineError
  // when they differ in length or hold fewer than two points.
  void fit();

  // The spline at v (the end pieces extended beyond the table). No allocation.
  double operator()(double v) const { return VarnoMathLib::splint(index, y, y2, v); }
};

// Whether `cumulative` can be inverted by a sampling spline: finite and rising strictly
// (a table whose values are above zero everywhere; a value that dips to or below zero
// makes it level or falling, and the spline of the angle over it meaningless).
bool isStrictlyRising(std::span<const double> cumulative);
