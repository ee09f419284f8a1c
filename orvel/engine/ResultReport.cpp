/*
 * Turns the pooled sensor totals of a visibility run into report rows and report text. reportRows
 * builds an Estimate per array and distance, plus the contrasts between them, with standard errors
 * propagated to first order and corrected by each array's covariance with the target sensor.
 * resultReportLines and conditionsReportLines produce plain value tables and the list of settings,
 * and savedReportText joins them with the conditions first. runConsoleLines prints each enabled
 * pass's per-sensor breakdown and then appends the result report. ArrayValues lets an array that
 * did not run read as 0 but rejects an array of the wrong length.
 */
#include "orvel/engine/ResultReport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "shared/NumberText.h"

namespace orvel {
namespace {

using numtext::formatD;
using numtext::formatI;
using numtext::formatS;

// Element i of one array's values; an empty array (did not run) reads as 0.
class ArrayValues {
 public:
  // An empty array is accepted, and any other length than NSensor throws, so operator[] can index
  // without its own bounds check.
  ArrayValues(const std::vector<double>& values, int nSensor, const char* name) : values_(values) {
    if (!values.empty() && values.size() != static_cast<std::size_t>(nSensor)) {
      throw std::invalid_argument(std::string("result array ") + name + " has " +
                                  std::to_string(values.size()) + " values for " + std::to_string(nSensor) +
                                  " sensors");
    }
  }
  // i must lie in [0, nSensor): the constructor guarantees that a non-empty array has exactly that
  // many values.
  double operator[](int i) const { return values_.empty() ? 0.0 : values_[static_cast<std::size_t>(i)]; }

 private:
  // A reference, not a copy: an ArrayValues must not outlive the vector it wraps. In
  // resultReportLines both live for the call.
  const std::vector<double>& values_;
};

// A tab goes between fields and never at either end. An empty list gives "", and a single field is
// returned unchanged.
std::string joinTabs(std::initializer_list<std::string> fields) {
  std::string line;
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) line += '\t';
    line += field;
    first = false;
  }
  return line;
}

// A fixed text that carries its own line feed: the line, then an empty line.
void addWithLineFeed(std::vector<std::string>& lines, std::string line) {
  lines.push_back(std::move(line));
  // The empty string becomes a blank line once joinLines ends every line with '\n'.
  lines.emplace_back();
}

// Every line, the last included, gets '\n', so an empty vector gives "" and an empty entry gives a
// blank line.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace

// Example: LT0distance = 500 mm with c = 0.2 1/m puts sensor 0 at 0.5 m x 0.2 = 0.1 od. With
// radSensorSpacing = 0.5, sensor 3 is at 1.5 od.
double reportDistance(const Control& control, int i) {
  // The first sensor sits LT0distance millimetres from the target centre; the others are
  // spaced radSensorSpacing optical depths apart from the centre.
  return i == 0 ? control.LT0distance * 0.001 * control.c : i * control.radSensorSpacing;
}

// Example: a = 3, b = 1 gives 2 / 4 = 0.5, and so does a = 1, b = 3. There is no guard on a + b.
double contrast(double a, double b) { return std::fabs(a - b) / (a + b); }

namespace {

// The error's check of a contrast: through its derivatives 2 b / (a + b)^2 and
// -2 a / (a + b)^2 (the covariance left out of the check).
Estimate withCheck(Estimate c, const Estimate& a, const Estimate& b) {
  const double sum = a.value + b.value;
  // The derivatives are those of the signed ratio; a zero sum makes them infinite, just as it does
  // the error.
  deriveCheck(c, 2.0 * b.value / (sum * sum), a, -2.0 * a.value / (sum * sum), b);
  return c;
}

}  // namespace

Estimate contrast(const Estimate& a, const Estimate& b) {
  const double sum = a.value + b.value;
  // Example: a = 3 ± 0.3, b = 1 ± 0.1 gives hypot(0.3, 0.3) = 0.424, and 2 x 0.424 / 16 = 0.053,
  // so C = 0.5 ± 0.053.
  const double error = 2.0 * std::hypot(b.value * a.error, a.value * b.error) / (sum * sum);
  return withCheck({contrast(a.value, b.value), error}, a, b);
}

Estimate contrast(const Estimate& a, const Estimate& b, double covariance) {
  // A covariance of exactly zero takes the independent form, so runs without covariances give the
  // same numbers as contrast(a, b).
  if (covariance == 0.0) return contrast(a, b);
  const double sum = a.value + b.value;
  // Example: with the numbers above and cov = 0.02, the variance is 0.09 + 0.09 - 0.12 = 0.06, and
  // the error is 2 x 0.245 / 16 = 0.031 instead of 0.053.
  const double variance = b.value * b.value * a.error * a.error + a.value * a.value * b.error * b.error -
                          2.0 * a.value * b.value * covariance;
  // Rounding or an inconsistent covariance can make the variance slightly negative; clamping it to
  // 0 gives an error of 0 rather than a NaN from sqrt.
  return withCheck({contrast(a.value, b.value), 2.0 * std::sqrt(std::max(variance, 0.0)) / (sum * sum)}, a, b);
}

// Positive when a exceeds b: a = 1, b = 3 gives -0.5, where contrast() gives 0.5.
double signedContrast(double a, double b) { return (a - b) / (a + b); }

Estimate signedContrast(const Estimate& a, const Estimate& b, double covariance) {
  // The error and check come from the unsigned contrast; only the value is replaced. This keeps
  // the two errors identical.
  Estimate c = contrast(a, b, covariance);
  c.value = signedContrast(a.value, b.value);
  return c;
}

double covarianceWithTarget(const VisibilityResults& results, SensorArrayId array, int i) {
  // An array with no covariance vector (independent streams, or not traced) reads 0, so the
  // contrasts fall back to the independent form. A non-empty vector that is too short throws
  // out_of_range from at().
  const std::vector<double>& covariances = results.covarianceWithTarget[static_cast<std::size_t>(array)];
  return covariances.empty() ? 0.0 : covariances.at(static_cast<std::size_t>(i));
}

std::vector<ReportRow> reportRows(const VisibilityResults& results) {
  const Control& control = results.control;
  // An untraced array gives a default-constructed Estimate. A traced one that has fewer than
  // NSensor sensors throws from at().
  const auto at = [&](SensorArrayId array, int i) {
    const std::vector<SensorResult>& sensors = results.sensors[static_cast<std::size_t>(array)];
    return sensors.empty() ? Estimate{} : sensors.at(static_cast<std::size_t>(i)).total;
  };
  std::vector<ReportRow> rows;
  for (int i = 0; i < control.NSensor; ++i) {
    ReportRow row;
    row.distance = reportDistance(control, i);
    row.lTarget = at(SensorArrayId::kRadTarget, i);
    row.lOpTarget = at(SensorArrayId::kRadOppositeTarget, i);
    row.e = at(SensorArrayId::kIrradTarget, i);
    row.eOp = at(SensorArrayId::kIrradOppositeTarget, i);
    row.lBack = at(SensorArrayId::kRadBackGround, i);
    row.lRef = at(SensorArrayId::kRadReferenceTarget, i);
    // Background and reference are each paired with their own covariance with the target at the
    // same place. The signed contrast uses the same covariance as cBack, so both carry the same
    // error.
    row.cBack = contrast(row.lTarget, row.lBack, covarianceWithTarget(results, SensorArrayId::kRadBackGround, i));
    row.cBackSigned =
        signedContrast(row.lTarget, row.lBack, covarianceWithTarget(results, SensorArrayId::kRadBackGround, i));
    row.cRef = contrast(row.lTarget, row.lRef, covarianceWithTarget(results, SensorArrayId::kRadReferenceTarget, i));
    rows.push_back(row);
  }
  return rows;
}

std::string heavyTailNote(const Control& control) {
  // The note applies only to pfType 2 and 5, and only when neither truncation nor the sun's cone
  // average is on. Otherwise the empty string tells the caller there is nothing to print.
  constexpr int kFournierForand = 2;
  constexpr int kAverageParticle = 5;
  if (control.isPFtruncated || control.isSunConeAveraged ||
      (control.pfType != kFournierForand && control.pfType != kAverageParticle)) {
    return {};
  }
  return "Note: the forward peak of the " + std::string(Control::pfName[static_cast<std::size_t>(control.pfType)]) +
         " phase function is not truncated and the sun is taken as a point, so the sun's local estimate is "
         "heavy-tailed: at about 10^5 photons per sensor the radiances read a few percent low and their standard "
         "errors look smaller than they are. The sun's disk (isSunConeAveraged) or truncation at the default cut "
         "(0.5) removes both.";
}

std::vector<std::string> runConsoleLines(const VisibilityResults& results) {
  const Control& control = results.control;
  std::vector<std::string> lines;
  // Pass 0 is diffuse and pass 1 collimated, each listed only when its mode is on. Both passes
  // print the same final sensor results, differing only in which parts they show.
  for (int pass = 0; pass < 2; ++pass) {
    const bool collimated = pass == 1;
    if (!(collimated ? control.isCollimatedMode : control.isDiffuseMode)) continue;
    for (int a = 0; a < kSensorArrayCount; ++a) {
      const auto array = static_cast<SensorArrayId>(a);
      if (!isArrayEnabled(control, array)) continue;
      lines.push_back((collimated ? "collimated " : "diffuse ") + std::string(sensorArrayName(array)));
      lines.emplace_back("DirectScattered\tDirectUnscattered\tDiffuse\tTotal");
      for (const SensorResult& sensor : results.sensors[static_cast<std::size_t>(a)]) {
        // After the diffuse pass the direct parts are still 0.
        if (collimated) {
          lines.push_back(joinTabs({formatS(sensor.directScattered.value), formatS(sensor.directUnscattered.value),
                                    formatS(sensor.diffuse.value), formatS(sensor.total.value)}));
        } else {
          // The diffuse table shows zeros for both direct parts and repeats the diffuse part as
          // the total.
          lines.push_back(joinTabs({formatS(0.0), formatS(0.0), formatS(sensor.diffuse.value),
                                    formatS(sensor.diffuse.value)}));
        }
      }
    }
  }
  // The result report follows the tables directly, with no separating line.
  const std::vector<std::string> report = resultReportLines(results);
  lines.insert(lines.end(), report.begin(), report.end());
  return lines;
}

std::vector<std::string> resultReportLines(const VisibilityResults& results) {
  const Control& control = results.control;
  const int n = control.NSensor;
  // Each array is checked against NSensor here, so a wrong length throws invalid_argument before
  // any line is built.
  const ArrayValues lt(results.radTarget, n, "radTarget");
  const ArrayValues lop(results.radOppositeTarget, n, "radOppositeTarget");
  const ArrayValues lb(results.radBackGround, n, "radBackGround");
  const ArrayValues lr(results.radReferenceTarget, n, "radReferenceTarget");
  const ArrayValues e(results.irradTarget, n, "irradTarget");
  const ArrayValues eop(results.irradOppositeTarget, n, "irradOppositeTarget");

  std::vector<std::string> lines;
  lines.emplace_back("r[od]\tC_back(r)\tC_ref(r)");
  for (int i = 0; i < n; ++i) {
    // Built from plain doubles, with no errors. An untraced background reads 0, so C_back prints 1
    // where L_t > 0, and NaN where both are 0.
    lines.push_back(joinTabs({formatS(reportDistance(control, i)), formatS(contrast(lt[i], lb[i])),
                              formatS(contrast(lt[i], lr[i]))}));
  }
  lines.emplace_back("r[od]\tL_target(r)\tL_op_tar(r)\tE(r)\tE_op(r)\tL_back(r)\tL_ref(r)");
  for (int i = 0; i < n; ++i) {
    // The two irradiances come before the background and reference radiances.
    lines.push_back(joinTabs({formatS(reportDistance(control, i)), formatS(lt[i]), formatS(lop[i]),
                              formatS(e[i]), formatS(eop[i]), formatS(lb[i]), formatS(lr[i])}));
  }
  // The Lambertian table needs a target. Its second column is a photon count or a weight,
  // depending on isLambertianPhotons.
  if (control.isLambertianTest && control.isTargetPresent) {
    lines.emplace_back("Lambertian Test");
    lines.emplace_back("angle\tphotons");
    for (const LambertianCone& cone : results.lambertianCones) {
      lines.push_back(joinTabs({formatS(cone.angle), control.isLambertianPhotons ? formatI(cone.photons)
                                                                                 : formatD(cone.weight)}));
    }
  }
  if (control.isSPFTest) {
    lines.emplace_back("Scattering Test");
    lines.emplace_back("angle\tphotons\tspf");
    for (const ScatteringCone& cone : results.scatteringCones) {
      lines.push_back(joinTabs({formatS(cone.angle), formatI(cone.photons), formatS(cone.spf)}));
    }
  }
  return lines;
}

std::vector<std::string> conditionsReportLines(const VisibilityResults& results) {
  const Control& control = results.control;
  std::vector<std::string> lines;
  addWithLineFeed(lines, "Target(Disk) Visibility Simulation:");
  lines.push_back("Nphoton\t" + formatI(control.Nphoton));
  lines.push_back("c[1/m]\t" + formatD(control.c));
  lines.push_back("w0(SSA)\t" + formatD(control.w0));
  if (control.isWaterIncluded) {
    // The run's wavelength and its pure-water values.
    const std::string nm = "(" + formatI(control.wavelength) + "nm)";
    lines.push_back("Sea water of a" + nm + " = " + formatS(control.aWater) + " and b" + nm + " = " +
                    formatS(control.bWater) + " is included.");
    lines.emplace_back("second component:");
  }
  // Checked before pfName is indexed, so an out-of-range type throws instead of reading past the
  // array. The switch's default therefore only sees valid types above 5.
  if (control.pfType < 0 || control.pfType >= Control::nPfType) {
    throw std::invalid_argument("phase-function type " + std::to_string(control.pfType) + " does not exist");
  }
  lines.push_back("Phase function is " + std::string(Control::pfName[static_cast<std::size_t>(control.pfType)]));
  // Every case ends with addWithLineFeed, so the phase-function block is always followed by a
  // blank line.
  switch (control.pfType) {
    case 0:
      addWithLineFeed(lines, "g(H-G)\t" + formatS(control.g));
      break;
    case 1:
      lines.push_back("g1(H-G)\t" + formatS(control.g1));
      lines.push_back("g2(H-G)\t" + formatS(control.g2));
      addWithLineFeed(lines, "g12Weight\t" + formatS(control.g12Weight));
      break;
    case 2:
      lines.push_back("JungeCoeff\t" + formatS(control.JungeCoeff));
      addWithLineFeed(lines, "realIndex\t" + formatS(control.realIndex));
      break;
    case 3:
      addWithLineFeed(lines, "Isotropic scattering is used.");
      break;
    case 4:
      addWithLineFeed(lines, "Pure water scattering is used.");
      break;
    case 5:
      addWithLineFeed(lines, "Petzold's average scattering is used.");
      break;
    default:
      addWithLineFeed(lines, "User supplied scattering in file " + control.userPFfile + " is used.");
      break;
  }
  lines.push_back("(bb/b)ratio\t" + formatS(results.bbRatio));
  // An infinite bottom prints "Infinite" in both units and leaves out the albedo, which has no
  // meaning there.
  if (control.isBottomInfinite) {
    lines.emplace_back("bottomDepth[m]\tInfinite");
    lines.emplace_back("bottomDepth[o.d.]\tInfinite");
  } else {
    lines.push_back("bottomDepth[m]\t" + formatS(control.bottomDepth));
    // Metres times c gives optical depth: 10 m at c = 0.2 1/m is 2 od.
    lines.push_back("bottomDepth[o.d.]\t" + formatS(control.bottomDepth * control.c));
    lines.push_back("bottomAlbedo\t" + formatS(control.bottomAlbedo));
  }
  if (control.isTargetPresent) {
    lines.push_back("targetRadius[m]\t" + formatS(control.targetRadius));
    lines.push_back("targetDepth[m]\t" + formatS(control.targetDepth));
    lines.push_back("targetAlbedo\t" + formatS(control.targetAlbedo));
  }
  if (control.isReferenceTargetPresent) {
    lines.push_back("referenceAlbedo\t" + formatD(control.referenceAlbedo));
  }
  lines.push_back("sensorAzimuthAngle\t" + formatD(control.sensorAzimuthAngle));
  lines.push_back("sensorZenithAngle\t" + formatD(control.sensorZenithAngle));
  addWithLineFeed(lines, "elapsed time\t" + formatI(results.elapsedSeconds));
  return lines;
}

std::string savedReportText(const VisibilityResults& results) {
  // The blank entries from addWithLineFeed become empty lines here. The result report starts right
  // after the conditions' last blank line.
  return joinLines(conditionsReportLines(results)) + joinLines(resultReportLines(results));
}

}  // namespace orvel
