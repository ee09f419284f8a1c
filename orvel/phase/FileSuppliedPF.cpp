#include "orvel/phase/FileSuppliedPF.h"

#include "orvel/phase/MeasuredTable.h"
#include "shared/PhaseTableIntegral.h"

FileSuppliedPF::FileSuppliedPF(std::span<const double> fileTheta, std::span<const double> fileSPF,
                               const LineSink& warning) {
  checkMeasuredTable("file phase function", fileTheta, fileSPF);
  // The grid values the instrument simulator takes from a file too (shared/PhaseTableIntegral.h).
  install(tabulatePhaseFunction(thetas, fileTableOnGrid(fileTheta, fileSPF),
                                PhaseFunctionAngles::getForwardAngleIndexForHighPeakedPhaseFunction(),
                                warning));
}
