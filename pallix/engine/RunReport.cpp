#include "pallix/engine/RunReport.h"

#include <string>
#include <type_traits>

#include "shared/NumberText.h"

namespace pallix {
namespace {

using numtext::formatD;
using numtext::formatI;
using numtext::formatS;

std::string photonsLine(std::int64_t photons, std::int64_t captured) {
  return "starting photons = " + formatI(photons) +
         " captured number = " + formatD(static_cast<double>(captured));
}

// The lines of a weighting computed from the file just read (none for an earlier one).
void addWeightingLines(std::vector<std::string>& lines, const WeightingChoice& choice, double c) {
  if (!choice.fromFile) return;
  const WeightingFunction& w = choice.weighting;
  lines.push_back("Weighting reference");
  lines.push_back("Weighting reference integral = " + formatD(w.weightingReferenceIntegral()));
  lines.push_back("Phi_rho = " + formatD(w.relativePhiRho()));
  lines.push_back("Weighting : c = " + formatD(c));
  lines.push_back("Weighting integral = " + formatD(w.weightingIntegral()));
}

void report(RunReport& r, const KResult& k, const RunSettings&) {
  r.lines.push_back("weight/total photon = " + formatS(k.weight) + "/" + formatI(k.photons));
  r.lines.push_back(photonsLine(k.photons, k.captured));
  r.fields.emplace_back("k", formatS(k.k.value));
}

void report(RunReport& r, const CalibrationResult& calibration, const RunSettings&) {
  for (const CalibrationPoint& p : calibration.points)
    r.lines.push_back(formatS(p.distance) + " \t " + formatD(p.W.value) +
                      " captured number = " + formatD(static_cast<double>(p.captured)));
}

void report(RunReport& r, const SingleRunResult& single, const RunSettings& settings) {
  if (single.a) {
    r.lines.push_back(photonsLine(single.a->photons, single.a->captured));
    r.fields.emplace_back("a", formatS(single.a->E.value) + "   K = " + formatS(single.a->K.value));
  }
  if (single.beta) {
    const BetaChannelResult& beta = *single.beta;
    addWeightingLines(r.lines, beta.weighting, settings.control.c);
    for (double value : beta.repetitions) r.lines.push_back(formatD(value));
    r.lines.push_back("b_relative_scattering = " + formatS(beta.relativeScattering));
    r.lines.push_back("beta Eq7 = " + formatD(beta.beta.value));
    r.lines.push_back("beta(140) vsf = " + formatD(beta.vsf));
    r.lines.emplace_back();
    for (const AngleValue& v : beta.vsfByAngle)
      r.lines.push_back("beta(" + std::to_string(v.degrees) + ") = " + formatS(v.value));
    r.lines.push_back(photonsLine(beta.photons, beta.captured));
    r.fields.emplace_back("beta", "beta=" + formatS(beta.beta.value) + " vsf=" + formatS(beta.vsf));
  }
}

void report(RunReport& r, const SweepResult& sweep, const RunSettings& settings) {
  if (sweep.weighting) addWeightingLines(r.lines, *sweep.weighting, settings.control.c);
}

}  // namespace

RunReport reportOf(const RunResult& result, const RunSettings& settings) {
  RunReport r;
  std::visit([&](const auto& value) { report(r, value, settings); }, result);
  return r;
}

}  // namespace pallix
