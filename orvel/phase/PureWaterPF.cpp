/*
 * Builds the pure-water phase function's tables on the highly peaked angle grid from the closed
 * forms in PhaseFormulas. Values, display arrays, sampled angles and the kernel also come from
 * those closed forms, not from splines.
 */
#include "orvel/phase/PureWaterPF.h"

#include "orvel/phase/PhaseKernel.h"
#include "shared/PhaseFormulas.h"

PureWaterPF::PureWaterPF() {
  auto& [thetas, pf, cumulativePF] = tables_;
  thetas = PhaseFunctionAngles::getHighlyPeakedAngleScheme();
  for (std::size_t i = 0; i < thetas.size(); ++i) {
    pf[i] = PhaseFormulas::pureWater(thetas[i]);
    // The first cumulative entry is set to 0 outright. Every later entry is the closed-form
    // integral at that grid angle.
    cumulativePF[i] = i == 0 ? 0.0 : getPureWaterIntegral(thetas[i]);
  }
}

double PureWaterPF::getPureWaterIntegral(double theta) { return PhaseFormulas::pureWaterCumulative(theta); }

double PureWaterPF::getSPF(double theta) const { return PhaseFormulas::pureWater(theta); }

std::vector<double> PureWaterPF::getSPFarrayForDisplay(int n) const {
  return evaluateAtDisplayAngles(n, [&](double theta) { return PhaseFormulas::pureWater(theta); });
}

double PureWaterPF::getScatteringAngle(Random& rng) const {
  return PhaseFormulas::pureWaterAngle(rng.uniform());
}

PhaseKernel PureWaterPF::getKernel() const { return phasekernel::PureWater(); }
