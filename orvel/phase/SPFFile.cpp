/*
 * Writes the model's untruncated tables as tab-separated text: a heading line, then one row per
 * grid angle with radians, degrees, beta and P, each formatted by numtext::formatS.
 */
#include "orvel/phase/SPFFile.h"

#include "shared/NumberText.h"

std::string formatSPFfile(const PhaseFunction& model) {
  const auto table = model.getSPFarrays();
  std::string text = "radian\tdegree\tspf\tcumulSPF\n";
  for (std::size_t i = 0; i < PhaseFunctionAngles::kAngleCount; ++i) {
    text += numtext::formatS(table[0][i]) + '\t' +
            numtext::formatS(PhaseFunctionAngles::radiansToDegrees(table[0][i])) + '\t' +
            numtext::formatS(table[1][i]) + '\t' + numtext::formatS(table[2][i]) + '\n';
  }
  return text;
}
