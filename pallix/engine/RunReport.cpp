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
// estimate its positive contributions (many per photon), which the line says. The
// window's console writes the count as a double ("185.0"), the command line as an integer.
std::string capturedText(std::int64_t captured, const RunSettings& settings, bool asDouble) {
  std::string text =
      " captured number = " + (asDouble ? formatD(static_cast<double>(captured)) : formatI(captured));
  if (settings.control.estimatorType == kLocalEstimate)
    text += " (local-estimate contributions, not photons)";
  return text;
}

std::string photonsLine(std::int64_t photons, std::int64_t captured, const RunSettings& settings, bool asDouble) {
  return "starting photons = " + formatI(photons) + capturedText(captured, settings, asDouble);
}

// A line of the report in its three forms; a form that is nothing leaves the line out.
void add(RunReport& r, std::string line, std::optional<std::string> plain, std::optional<std::string> quiet) {
  if (plain) r.plainLines.push_back(std::move(*plain));
  if (quiet) r.quietLines.push_back(std::move(*quiet));
  r.lines.push_back(std::move(line));
}
void add(RunReport& r, const std::string& line) { add(r, line, line, line); }
// A line of detail only the window's console (and --verbose) shows.
void addDetail(RunReport& r, std::string line) { add(r, std::move(line), std::nullopt, std::nullopt); }
// A photon count line, which --quiet leaves out.
void addCount(RunReport& r, std::int64_t photons, std::int64_t captured, const RunSettings& settings) {
  add(r, photonsLine(photons, captured, settings, true), photonsLine(photons, captured, settings, false),
      std::nullopt);
}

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
  const std::string weight = "weight/total photon = " + formatS(k.weight) + "/" + formatI(k.photons);
  add(r, weight, weight, std::nullopt);
  addCount(r, k.photons, k.captured, settings);
  r.fields.emplace_back("k", formatS(k.k.value));
}

void report(RunReport& r, const CalibrationResult& calibration, const RunSettings& settings) {
  const std::string heading = "diffuser distance[cm] \t W";
  r.plainLines.push_back(heading);
  r.quietLines.push_back(heading);
  for (const CalibrationPoint& p : calibration.points) {
    const std::string value = formatS(p.distance) + " \t " + formatD(p.W.value);
    add(r, value + capturedText(p.captured, settings, true), value + capturedText(p.captured, settings, false), value);
  }
}

void report(RunReport& r, const SingleRunResult& single, const RunSettings& settings) {
  if (single.a) {
    addCount(r, single.a->photons, single.a->captured, settings);
    r.fields.emplace_back("a", formatS(single.a->E.value) + "   K = " + formatS(single.a->K.value));
  }
  if (single.beta) {
    const BetaChannelResult& beta = *single.beta;
    addWeightingLines(r, beta.weighting, settings.control.c);
    for (double value : beta.repetitions) addDetail(r, formatD(value));
    add(r, "b_relative_scattering = " + formatS(beta.relativeScattering));
    addDetail(r, "beta Eq7 = " + formatD(beta.beta.value));
    addDetail(r, "beta(140) vsf = " + formatD(beta.vsf));
    addDetail(r, "");
    for (const AngleValue& v : beta.vsfByAngle)
      addDetail(r, "beta(" + std::to_string(v.degrees) + ") = " + formatS(v.value));
    addCount(r, beta.photons, beta.captured, settings);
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
