/*
 * Builds Petzold's table on the common grid in two parts. From the forward index on, values come
 * from a natural cubic spline through the file points. Up to and including that index, a
 * log-linear extrapolation overwrites them. The result goes to the shared tabulation procedure.
 */
#include "orvel/phase/PetzoldPF.h"

#include <cmath>
#include <stdexcept>

#include "orvel/phase/MeasuredTable.h"
#include "shared/VarnoMathLib.h"

PetzoldPF::PetzoldPF(std::span<const double> fileTheta, std::span<const double> fileSPF,
                     const LineSink& warning) {
  checkMeasuredTable("Petzold phase function", fileTheta, fileSPF);
  // The negated form rejects NaN as well as zero and negative values.
  if (!(fileSPF[0] > 0.0 && fileSPF[1] > 0.0)) {
    throw std::invalid_argument("Petzold phase function: the first two values must be positive");
  }
  const std::size_t forward = PhaseFunctionAngles::getForwardAngleIndexForHighPeakedPhaseFunction();
  const auto y2 = VarnoMathLib::spline(fileTheta, fileSPF, VarnoMathLib::kNaturalEnd, VarnoMathLib::kNaturalEnd);
  PhaseFunctionAngles::Grid beta{};
  for (std::size_t i = forward; i < thetas.size(); ++i) beta[i] = VarnoMathLib::splint(fileTheta, fileSPF, y2, thetas[i]);
  // Log-linear through the first two file points, from 0 deg up to and including 0.1 deg.
  const double theta0 = fileTheta[0], theta1 = fileTheta[1];
  const double logRatio = std::log(fileSPF[0] / fileSPF[1]);
  for (std::size_t i = 0; i <= forward; ++i) {
    // At thetas[i] = theta1 this gives fileSPF[1], and at theta0 it gives fileSPF[0]. Below theta0
    // the value keeps growing by the same ratio per unit angle.
    beta[i] = std::exp(std::log(fileSPF[1]) + logRatio * (theta1 - thetas[i]) / (theta1 - theta0));
  }
  install(tabulatePhaseFunction(thetas, beta, static_cast<int>(forward), warning));
}
