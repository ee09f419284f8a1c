/*
 * Builds the four tab-separated tables of a run from VisibilityResults. sensorRowHeader and
 * sensorRows produce one wide row per sensor distance: the place, the contrasts, the visibility
 * range and the six totals. resultTables cuts those rows into contrast.tsv and radiance.tsv by
 * column position, and partsTable builds the two per-array parts tables on its own. Untraced
 * arrays and passes that did not run still get their columns and rows, filled from kNotTraced and
 * kNaN, so the tables' shape does not depend on what was traced. The header and row builders must
 * add columns in the same order, because the cuts rely on positions.
 */
#include "orvel/engine/ResultTables.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRange.h"
#include "shared/NumberText.h"

namespace orvel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Used for every value that was not measured, so those columns show NaN.
const Estimate kNotTraced{kNaN, kNaN};

std::string number(double value) { return numtext::formatD(value); }

// Columns of sensorRowHeader up to the end of those of contrast.tsv: the place (3), the
// three contrasts with errors and checks (9), the visibility range in od and m with
// errors and checks and the mark of a range beyond the sensors (7).
constexpr std::size_t kContrastEnd = 19;

// An array counts as traced when it holds any sensors; an untraced array is left empty.
bool traced(const VisibilityResults& results, SensorArrayId array) {
  return !results.sensors[static_cast<std::size_t>(array)].empty();
}

const SensorResult* sensorOf(const VisibilityResults& results, SensorArrayId array, int i) {
  const auto& sensors = results.sensors[static_cast<std::size_t>(array)];
  // Null for an untraced array. For a traced one, at() throws std::out_of_range when i is past its
  // sensors instead of reading beyond them.
  return sensors.empty() ? nullptr : &sensors.at(static_cast<std::size_t>(i));
}

Estimate totalOf(const VisibilityResults& results, SensorArrayId array, int i) {
  const SensorResult* sensor = sensorOf(results, array, i);
  return sensor ? sensor->total : kNotTraced;
}

Estimate contrastOf(const VisibilityResults& results, SensorArrayId a, SensorArrayId b, int i) {
  // Both arrays must be traced, otherwise the contrast is NaN instead of being computed from
  // placeholders. The third argument is covarianceWithTarget for array b at sensor i.
  if (!traced(results, a) || !traced(results, b)) return kNotTraced;
  return contrast(totalOf(results, a, i), totalOf(results, b, i), covarianceWithTarget(results, b, i));
}

Estimate signedContrastOf(const VisibilityResults& results, SensorArrayId a, SensorArrayId b, int i) {
  if (!traced(results, a) || !traced(results, b)) return kNotTraced;
  return signedContrast(totalOf(results, a, i), totalOf(results, b, i), covarianceWithTarget(results, b, i));
}

// Always three columns per estimate, matching the three headers addColumns writes for one name; if
// the two fall out of step, every later column shifts.
void addEstimate(std::vector<std::string>& row, const Estimate& e) {
  row.push_back(number(e.value));
  row.push_back(number(e.error));
  row.push_back(number(e.varianceOfVariance));
}

// An estimate's columns: its value, its standard error and the relative variance of
// that error's variance (a pure number).
void addColumns(std::vector<std::string>& header, std::string_view name, std::string_view unit) {
  // For example, name C_back with unit 1 gives C_back[1], C_back_se[1] and C_back_vov[1]; the vov
  // column is always unit 1.
  const std::string suffix = "[" + std::string(unit) + "]";
  header.push_back(std::string(name) + suffix);
  header.push_back(std::string(name) + "_se" + suffix);
  header.push_back(std::string(name) + "_vov[1]");
}

std::vector<std::string> place(const Control& control, int i) {
  const double r = reportDistance(control, i);
  // The sensor index, the distance in od, and the distance in metres, found by dividing by
  // control.c; e.g. 1.5 od at c = 0.5 1/m gives 3 m.
  return {numtext::formatI(i), number(r), number(r / control.c)};
}

// The totals of the arrays as the result report orders them.
struct Column {
  const char* name;
  SensorArrayId array;
  std::string_view unit;
};
// This order fixes both the headers and the values of radiance.tsv, since sensorRowHeader and
// sensorRows both walk this array in order.
constexpr Column kTotals[] = {
    {"L_target", SensorArrayId::kRadTarget, kRadianceUnit},
    {"L_op_tar", SensorArrayId::kRadOppositeTarget, kRadianceUnit},
    {"E", SensorArrayId::kIrradTarget, kIrradianceUnit},
    {"E_op", SensorArrayId::kIrradOppositeTarget, kIrradianceUnit},
    {"L_back", SensorArrayId::kRadBackGround, kRadianceUnit},
    {"L_ref", SensorArrayId::kRadReferenceTarget, kRadianceUnit},
};

std::string tableText(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
  // Every line, the header included, ends with '\n'.
  std::string text = tabJoined(header) + '\n';
  for (const auto& row : rows) text += tabJoined(row) + '\n';
  return text;
}

// The parts of every sensor of the arrays of one kind (radiance or irradiance).
std::string partsTable(const VisibilityResults& results, bool irradiance) {
  const Control& control = results.control;
  const std::string_view unit = irradiance ? kIrradianceUnit : kRadianceUnit;
  std::vector<std::string> header = {"array", "sensor", "r[od]", "r[m]"};
  addColumns(header, "direct_scattered", unit);
  addColumns(header, "direct_unscattered", unit);
  addColumns(header, "diffuse", unit);
  addColumns(header, "total", unit);
  header.emplace_back("photons[1]");
  header.emplace_back("abandoned_weight_diffuse[1]");
  header.emplace_back("abandoned_weight_direct[1]");
  header.emplace_back("cutoff_share[1]");
  std::vector<std::vector<std::string>> rows;
  // Walks every array, not only the traced ones, so there is one row per sensor of each array of
  // the chosen kind; an untraced array's rows hold NaN and 0 photons.
  for (int a = 0; a < kSensorArrayCount; ++a) {
    const auto array = static_cast<SensorArrayId>(a);
    // Only the two target irradiance arrays count as irradiance; every other array goes into the
    // radiance table.
    const bool isIrradiance = array == SensorArrayId::kIrradTarget || array == SensorArrayId::kIrradOppositeTarget;
    if (isIrradiance != irradiance) continue;
    for (int i = 0; i < control.NSensor; ++i) {
      std::vector<std::string> row = {std::string(sensorArrayName(array))};
      const std::vector<std::string> where = place(control, i);
      row.insert(row.end(), where.begin(), where.end());
      const SensorResult* sensor = sensorOf(results, array, i);
      // A part of a pass that did not run is no measurement either.
      const auto part = [&](const Estimate SensorResult::*member, bool passRan) {
        // The direct parts come from the collimated pass and the diffuse part from the diffuse
        // pass; a part whose pass was off shows NaN even when the sensor exists.
        return sensor && passRan ? sensor->*member : kNotTraced;
      };
      addEstimate(row, part(&SensorResult::directScattered, control.isCollimatedMode));
      addEstimate(row, part(&SensorResult::directUnscattered, control.isCollimatedMode));
      addEstimate(row, part(&SensorResult::diffuse, control.isDiffuseMode));
      // The total is written whenever the sensor exists, whichever passes ran.
      addEstimate(row, sensor ? sensor->total : kNotTraced);
      row.push_back(numtext::formatI(sensor ? sensor->photons : 0));
      // What the scattering cut-off abandoned per photon in each pass that ran, and the
      // share of the total it is estimated to leave out.
      row.push_back(number(sensor && control.isDiffuseMode ? sensor->abandonedWeightDiffuse : kNaN));
      row.push_back(number(sensor && control.isCollimatedMode ? sensor->abandonedWeightDirect : kNaN));
      row.push_back(number(sensor ? sensor->cutoffShare() : kNaN));
      rows.push_back(std::move(row));
    }
  }
  return tableText(header, rows);
}

}  // namespace

std::string tabJoined(const std::vector<std::string>& fields) {
  std::string line;
  // No tab before the first field or after the last; an empty list gives an empty line.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += fields[i];
  }
  return line;
}

std::vector<std::string> sensorRowHeader() {
  std::vector<std::string> header = {"sensor", "r[od]", "r[m]"};
  // This column order must match sensorRows exactly, since resultTables cuts both at the same
  // positions; with the six totals the header has 37 columns.
  addColumns(header, "C_back", "1");
  addColumns(header, "C_back_signed", "1");
  addColumns(header, "C_ref", "1");
  addColumns(header, "visibility_range", "od");
  addColumns(header, "visibility_range", "m");
  header.emplace_back("visibility_range_beyond[1]");
  for (const Column& column : kTotals) addColumns(header, column.name, column.unit);
  return header;
}

std::vector<std::vector<std::string>> sensorRows(const VisibilityResults& results) {
  // Computed once per run, so the range columns are identical on every row.
  const VisibilityRange range = visibilityRange(results);
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < results.control.NSensor; ++i) {
    std::vector<std::string> row = place(results.control, i);
    addEstimate(row, contrastOf(results, SensorArrayId::kRadTarget, SensorArrayId::kRadBackGround, i));
    addEstimate(row, signedContrastOf(results, SensorArrayId::kRadTarget, SensorArrayId::kRadBackGround, i));
    addEstimate(row, contrastOf(results, SensorArrayId::kRadTarget, SensorArrayId::kRadReferenceTarget, i));
    addEstimate(row, range.opticalDepth);
    addEstimate(row, range.metres);
    // 0 when the range was found among the sensors, 1 when it lies beyond the last one, NaN
    // otherwise; determined is tested first, so it wins if both flags are set.
    row.push_back(range.determined ? number(0.0) : range.beyond ? number(1.0) : number(kNaN));
    for (const Column& column : kTotals) addEstimate(row, totalOf(results, column.array, i));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> resultTableNames() {
  return {"contrast.tsv", "radiance.tsv", "radiance_sensors.tsv", "irradiance_sensors.tsv"};
}

std::vector<std::pair<std::string, std::string>> resultTables(const VisibilityResults& results) {
  const std::vector<std::string> header = sensorRowHeader();
  const std::vector<std::vector<std::string>> rows = sensorRows(results);
  // contrast.tsv: the place and the two contrasts; radiance.tsv: the place and the totals.
  const auto columns = [&](std::size_t first, std::size_t last) {
    // Each table starts with the three place columns, followed by the half-open column range from
    // first to last.
    std::vector<std::string> h(header.begin(), header.begin() + 3);
    h.insert(h.end(), header.begin() + static_cast<std::ptrdiff_t>(first),
             header.begin() + static_cast<std::ptrdiff_t>(last));
    std::vector<std::vector<std::string>> r;
    for (const auto& row : rows) {
      std::vector<std::string> part(row.begin(), row.begin() + 3);
      part.insert(part.end(), row.begin() + static_cast<std::ptrdiff_t>(first),
                  row.begin() + static_cast<std::ptrdiff_t>(last));
      r.push_back(std::move(part));
    }
    return tableText(h, r);
  };
  const std::vector<std::string> names = resultTableNames();
  // contrast.tsv takes columns 3 to 18, and radiance.tsv takes 19 to 36, the 18 columns of the six
  // totals. The pairs follow the order of resultTableNames.
  return {{names[0], columns(3, kContrastEnd)},
          {names[1], columns(kContrastEnd, header.size())},
          {names[2], partsTable(results, false)},
          {names[3], partsTable(results, true)}};
}

}  // namespace orvel
