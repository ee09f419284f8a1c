/*
 * Fills the isotropic tables from closed forms with no tabulation procedure: a constant beta and
 * the closed-form cumulative at each grid angle. Evaluation, display and sampling use the same
 * formulas.
 */
#include "orvel/phase/IsotropicPF.h"

#include "orvel/phase/PhaseKernel.h"
#include "shared/PhaseFormulas.h"

IsotropicPF::IsotropicPF() {
  auto& [thetas, pf, cumulativePF] = tables_;
  thetas = PhaseFunctionAngles::getHighlyPeakedAngleScheme();
  for (std::size_t i = 0; i < thetas.size(); ++i) {
    pf[i] = PhaseFormulas::isotropic();
    cumulativePF[i] = PhaseFormulas::isotropicCumulative(thetas[i]);
  }
}

double IsotropicPF::getSPF(double) const { return PhaseFormulas::isotropic(); }

std::vector<double> IsotropicPF::getSPFarrayForDisplay(int n) const {
  return evaluateAtDisplayAngles(n, [&](double) { return PhaseFormulas::isotropic(); });
}

double IsotropicPF::getScatteringAngle(Random& rng) const {
  return PhaseFormulas::isotropicAngle(rng.uniform());
}

// The isotropic form holds no state, so this kernel does not refer back to this model.
PhaseKernel IsotropicPF::getKernel() const { return phasekernel::Isotropic(); }
