#include "pallix/engine/RunReport.h"

#include <optional>
#include <string>
#include <type_traits>

#include "pallix/engine/DetectorEstimator.h"
#include "shared/NumberText.h"

namespace pallix {
namespace {

using numtext::formatD;
using numtext::formatI;
using numtext::formatS;

// " captured number = N": the photons the analog detector caught, or with the local
// estimate its positive contributions (many per photon), which the line says.
std::string capturedText(std::int64_t captured, const RunSettings& settings) {
  std::string text = " captured number = " + formatD(static_cast<double>(captured));
  if (settings.control.estimatorType == kLocalEstimate)
    text += " (local-estimate contributions, not photons)";
  return text;
}

std::string photonsLine(std::int64_t photons, std::int64_t captured, const RunSettings& settings) {
  return "starting photons = " + formatI(photons) + capturedText(captured, settings);
}

// A line of the report; `quiet` is what --quiet prints of it (nothing for none).
void add(RunReport& r, std::string line, std::optional<std::string> quiet) {
  if (quiet) r.quietLines.push_back(std::move(*quiet));
  r.lines.push_back(std::move(line));
}
void add(RunReport& r, const std::string& line) { add(r, line, line); }
// A photon count line, which --quiet leaves out.
void addCount(RunReport& r, std::string line) { add(r, std::move(line), std::nullopt); }

// The lines of a weighting computed from the file just read (none for an earlier one).
void addWeightingLines(RunReport& r, const WeightingChoice& choice, double c) {
  if (!choice.fromFile) return;
  const WeightingFunction& w = choice.weighting;
  add(r, "Weighting reference");
  add(r, "Weighting reference integral = " + formatD(w.weightingReferenceIntegral()));
  add(r, "Phi_rho = " + formatD(w.relativePhiRho()));
  add(r, "Weighting : c = " + formatD(c));
  add(r, "Weighting integral = " + formatD(w.weightingIntegral()));
}

void report(RunReport& r, const KResult& k, const RunSettings& settings) {
  addCount(r, "weight/total photon = " + formatS(k.weight) + "/" + formatI(k.photons));
  addCount(r, photonsLine(k.photons, k.captured, settings));
  r.fields.emplace_back("k", formatS(k.k.value));
}

void report(RunReport& r, const CalibrationResult& calibration, const RunSettings& settings) {
  for (const CalibrationPoint& p : calibration.points) {
    const std::string value = formatS(p.distance) + " \t " + formatD(p.W.value);
    add(r, value + capturedText(p.captured, settings), value);
  }
}

void report(RunReport& r, const SingleRunResult& single, const RunSettings& settings) {
  if (single.a) {
    addCount(r, photonsLine(single.a->photons, single.a->captured, settings));
    r.fields.emplace_back("a", formatS(single.a->E.value) + "   K = " + formatS(single.a->K.value));
  }
  if (single.beta) {
    const BetaChannelResult& beta = *single.beta;
    addWeightingLines(r, beta.weighting, settings.control.c);
    for (double value : beta.repetitions) add(r, formatD(value));
    add(r, "b_relative_scattering = " + formatS(beta.relativeScattering));
    add(r, "beta Eq7 = " + formatD(beta.beta.value));
    add(r, "beta(140) vsf = " + formatD(beta.vsf));
    add(r, "");
    for (const AngleValue& v : beta.vsfByAngle)
      add(r, "beta(" + std::to_string(v.degrees) + ") = " + formatS(v.value));
    addCount(r, photonsLine(beta.photons, beta.captured, settings));
    r.fields.emplace_back("beta", "beta=" + formatS(beta.beta.value) + " vsf=" + formatS(beta.vsf));
  }
}

void report(RunReport& r, const SweepResult& sweep, const RunSettings& settings) {
  if (sweep.weighting) addWeightingLines(r, *sweep.weighting, settings.control.c);
}

}  // namespace

RunReport reportOf(const RunResult& result, const RunSettings& settings) {
  RunReport r;
  std::visit([&](const auto& value) { report(r, value, settings); }, result);
  return r;
}

}  // namespace pallix
