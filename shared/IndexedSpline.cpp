/*
 * Copies tables into a natural cubic spline and fits its second derivatives and bracket index, and
 * checks that a cumulative table is finite and rising strictly.
 */
#include "shared/IndexedSpline.h"

#include <cmath>

IndexedSpline::IndexedSpline(std::span<const double> abscissae, std::span<const double> ordinates)
    : x(abscissae.begin(), abscissae.end()), y(ordinates.begin(), ordinates.end()) {
  fit();
}

void IndexedSpline::fit() {
  y2 = VarnoMathLib::spline(x, y, VarnoMathLib::kNaturalEnd, VarnoMathLib::kNaturalEnd);
  index = SplineBracketIndex(x);
}

bool isStrictlyRising(std::span<const double> cumulative) {
  for (std::size_t i = 0; i < cumulative.size(); ++i) {
    // Equal neighbours fail too; an empty or one-value table passes.
    if (!std::isfinite(cumulative[i]) || (i > 0 && !(cumulative[i] > cumulative[i - 1]))) return false;
  }
  return true;
}
