/*
 * Checks the two asymmetries and the weight, then fills the inherited grid tables from closed
 * forms. Beta comes from getSPF and P from the two-term cumulative. It fits the two inherited
 * splines directly instead of going through tabulatePhaseFunction, so P is never renormalised.
 * Values and display arrays use the closed form, and the kernel receives both the spline tables
 * and the three parameters.
 */
#include "orvel/phase/TwoTermHenyeyGreenstein.h"

#include <cmath>
#include <stdexcept>

#include "shared/PhaseFormulas.h"

TwoTermHenyeyGreenstein::TwoTermHenyeyGreenstein(double g1, double g2, double g12Weight)
    : g1_(g1), g2_(g2), weight_(g12Weight) {
  // Written as a negated test so that NaN fails too. An asymmetry of exactly 1 or -1 is refused.
  if (!(std::abs(g1) < 1.0 && std::abs(g2) < 1.0)) {
    throw std::invalid_argument("Henyey-Greenstein asymmetries g1 and g2 must lie between -1 and 1");
  }
  if (!(g12Weight >= 0.0 && g12Weight <= 1.0)) {
    throw std::invalid_argument("two-term Henyey-Greenstein weight must lie between 0 and 1");
  }
  for (std::size_t i = 0; i < thetas.size(); ++i) {
    pf[i] = getSPF(thetas[i]);
    // The first entry is fixed at 0, and the others come straight from the closed-form cumulative.
    cumulativePF[i] = i == 0 ? 0.0 : PhaseFormulas::twoTermHenyeyGreensteinCumulative(g1, g2, g12Weight, thetas[i]);
  }
  // bb/b is taken at exactly pi/2 from the closed form, not read off a grid index as in the
  // tabulation procedure.
  backscatteringRatio = 1.0 - PhaseFormulas::twoTermHenyeyGreensteinCumulative(g1, g2, g12Weight, M_PI / 2);
  pfSpline = IndexedSpline(thetas, pf);
  cumulativePFSpline = IndexedSpline(cumulativePF, thetas);
}

double TwoTermHenyeyGreenstein::getSPF(double theta) const {
  return PhaseFormulas::twoTermHenyeyGreenstein(g1_, g2_, weight_, theta);
}

std::vector<double> TwoTermHenyeyGreenstein::getSPFarrayForDisplay(int n) const {
  return evaluateAtDisplayAngles(n, [&](double theta) { return getSPF(theta); });
}

PhaseKernel TwoTermHenyeyGreenstein::getKernel() const {
  return phasekernel::makeTwoTermHenyeyGreenstein(*this, splineTables(), g1_, g2_, weight_);
}
