/*
 * Fills a table-based model from a finished tabulation and answers its queries through the two
 * splines. Values and display arrays use beta over theta, and sampling uses theta over P, clamped
 * to [0, pi]. The kernel is built from this object together with the addresses of both splines.
 */
#include "orvel/phase/TableBasedPhaseFunction.h"

void TableBasedPhaseFunction::install(PhaseFunctionTabulation&& t) {
  pf = t.pf;
  cumulativePF = t.cumulativePF;
  // The splines are moved out of t, while the grids and the ratio are copied.
  pfSpline = std::move(t.pfSpline);
  cumulativePFSpline = std::move(t.cumulativePFSpline);
  backscatteringRatio = t.backscatteringRatio;
}

double TableBasedPhaseFunction::splineSPF(double theta) const { return pfSpline(theta); }

double TableBasedPhaseFunction::angleAtProbability(double d) const {
  return clampScatteringAngle(cumulativePFSpline(d));
}

double TableBasedPhaseFunction::getSPF(double theta) const { return splineSPF(theta); }

phasekernel::SplineTables TableBasedPhaseFunction::splineTables() const {
  // These are addresses of this object's own splines, so they stay valid only while this object
  // lives.
  return {&cumulativePFSpline, &pfSpline};
}

PhaseKernel TableBasedPhaseFunction::getKernel() const {
  return phasekernel::makeTabulated(*this, splineTables());
}

std::vector<double> TableBasedPhaseFunction::getSPFarrayForDisplay(int n) const {
  return evaluateAtDisplayAngles(n, [&](double theta) { return splineSPF(theta); });
}
