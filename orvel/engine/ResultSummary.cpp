#include "orvel/engine/ResultSummary.h"

#include <cmath>
#include <cstddef>

#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRange.h"
#include "shared/Estimate.h"
#include "shared/FiniteOutput.h"
#include "shared/NumberText.h"

namespace orvel {
namespace {

bool traced(const VisibilityResults& results, SensorArrayId array) {
  return !results.sensors[static_cast<std::size_t>(array)].empty();
}

std::string estimateText(const Estimate& e) { return numtext::formatEstimate(e.value, e.error); }

}  // namespace

std::vector<std::string> resultSummaryLines(const VisibilityResults& results) {
  const bool reference = traced(results, SensorArrayId::kRadReferenceTarget);
  const bool target = traced(results, SensorArrayId::kRadTarget);
  const bool background = traced(results, SensorArrayId::kRadBackGround);
  std::vector<std::string> lines = {"", "Main results (estimate \u00b1 standard error):"};
  lines.push_back(std::string("r[od]\tC_back(r)") + (reference ? "\tC_ref(r)" : "") + "\tL_target(r)\tL_back(r)");
  for (const ReportRow& row : reportRows(results)) {
    std::string line = numtext::formatS(row.distance);
    line += '\t' + (target && background ? estimateText(row.cBack) : "-");
    if (reference) line += '\t' + (target ? estimateText(row.cRef) : "-");
    line += '\t' + (target ? estimateText(row.lTarget) : "-");
    line += '\t' + (background ? estimateText(row.lBack) : "-");
    lines.push_back(line);
  }
  if (target && background) lines.push_back(visibilityRangeText(visibilityRange(results)));
  return lines;
}

std::vector<std::string> unreliableResults(const VisibilityResults& results) {
  std::vector<std::string> lines;
  for (int a = 0; a < kSensorArrayCount; ++a) {
    const auto array = static_cast<SensorArrayId>(a);
    const auto& sensors = results.sensors[static_cast<std::size_t>(a)];
    if (sensors.empty()) continue;
    int empty = 0, uncertain = 0, nonFinite = 0;
    double worst = 0.0;
    int worstSensor = 0;
    for (std::size_t i = 0; i < sensors.size(); ++i) {
      const Estimate& total = sensors[i].total;
      if (nonFiniteResult("", total.value)) {
        ++nonFinite;
        continue;
      }
      if (total.value == 0.0) {
        ++empty;
        continue;
      }
      if (isUnreliable(total)) {
        const double relative = total.relativeError();
        ++uncertain;
        if (!(relative <= worst)) {
          worst = relative;
          worstSensor = static_cast<int>(i);
        }
      }
    }
    const std::string name(sensorArrayName(array));
    const std::string of = " of " + std::to_string(sensors.size()) + " sensors ";
    if (nonFinite > 0)
      lines.push_back(name + ": " + std::to_string(nonFinite) + of +
                      "gave a value that is not a finite number");
    if (empty > 0) lines.push_back(name + ": " + std::to_string(empty) + of + "caught nothing");
    if (uncertain > 0) {
      const std::string worstText =
          std::isfinite(worst) ? "up to " + std::to_string(std::lround(100.0 * worst)) + " %"
                               : "the error could not be estimated";
      lines.push_back(name + ": " + std::to_string(uncertain) + of + "have a relative standard error above " +
                      std::to_string(std::lround(100.0 * kUnreliableRelativeError)) + " % (" + worstText +
                      " at r = " + numtext::formatS(reportDistance(results.control, worstSensor)) + " od)");
    }
  }
  // The contrasts of the arrays that ran.
  const bool target = traced(results, SensorArrayId::kRadTarget);
  const bool background = traced(results, SensorArrayId::kRadBackGround);
  const bool reference = traced(results, SensorArrayId::kRadReferenceTarget);
  const std::vector<ReportRow> rows = reportRows(results);
  const auto flagContrast = [&](const char* name, Estimate ReportRow::*contrast) {
    int count = 0;
    std::string first;
    for (const ReportRow& row : rows) {
      if (auto text = nonFiniteResult(name, (row.*contrast).value)) {
        if (count++ == 0) first = *text + " at r = " + numtext::formatS(row.distance) + " od";
      }
    }
    if (count > 0)
      lines.push_back(first + " (" + std::to_string(count) + " of " + std::to_string(rows.size()) +
                      " distances)");
  };
  if (target && background) flagContrast("C_back", &ReportRow::cBack);
  if (target && reference) flagContrast("C_ref", &ReportRow::cRef);
  return lines;
}

}  // namespace orvel
