/*
 * Builds the Henyey-Greenstein model from closed forms. The constructor checks g, derives bb/b
 * from the cumulative at pi/2, then fills beta and P on the highly peaked grid. Evaluation,
 * display and sampling call the same formulas rather than reading the tables.
 */
#include "orvel/phase/OneTermHenyeyGreenstein.h"

#include <cmath>
#include <stdexcept>

#include "orvel/phase/PhaseKernel.h"
#include "shared/PhaseFormulas.h"

OneTermHenyeyGreenstein::OneTermHenyeyGreenstein(double g) : g_(g) {
  // The negated comparison rejects a NaN g as well as |g| >= 1.
  if (!(std::abs(g) < 1.0)) {
    throw std::invalid_argument("Henyey-Greenstein asymmetry g must lie between -1 and 1");
  }
  backscatteringRatio_ = 1.0 - getHGintegral(M_PI / 2);
  auto& [thetas, pf, cumulativePF] = tables_;
  thetas = PhaseFunctionAngles::getHighlyPeakedAngleScheme();
  for (std::size_t i = 0; i < thetas.size(); ++i) {
    pf[i] = getSPF(thetas[i]);
    // Row 2 starts at exactly 0, whatever rounding the cumulative formula would give at the first
    // grid angle.
    cumulativePF[i] = i == 0 ? 0.0 : getHGintegral(thetas[i]);
  }
}

double OneTermHenyeyGreenstein::getHGintegral(double theta) const {
  return PhaseFormulas::henyeyGreensteinCumulative(g_, theta);
}

double OneTermHenyeyGreenstein::getSPF(double theta) const { return PhaseFormulas::henyeyGreenstein(g_, theta); }

std::vector<double> OneTermHenyeyGreenstein::getSPFarrayForDisplay(int n) const {
  return evaluateAtDisplayAngles(n, [&](double theta) { return getSPF(theta); });
}

double OneTermHenyeyGreenstein::getScatteringAngle(Random& rng) const {
  return PhaseFormulas::henyeyGreensteinAngle(g_, rng.uniform());
}

PhaseKernel OneTermHenyeyGreenstein::getKernel() const { return phasekernel::HenyeyGreenstein(g_); }
