#pragma once
// The result and conditions reports of a visibility run, and the text of the saved report.
//
// Result report: the contrast of the target against its background and against the
// reference disk, then the radiances and irradiances of every array, against the
// distance from the target in optical depths. Conditions report: the settings that
// define the run. The saved report is the conditions report followed by the result
// report (the command line and the window add the run's record after it: SavedReport.h of
// orvel_records). Lines are returned without line ends; a file ends every line with '\n'.

#include <string>
#include <vector>

#include "orvel/engine/VisibilityResults.h"

namespace orvel {

// Distance of sensor `i` from the target centre in optical depths, as reported:
// r(0) = LT0distance [mm] x 0.001 x c; r(i) = i x radSensorSpacing for i >= 1.
double reportDistance(const Control& control, int i);

// Michelson contrast |a - b| / (a + b), in double precision. 1.0 when exactly one of the
// two is 0 and NaN when both are (0 / 0): the report prints these as they come.
double contrast(double a, double b);

// The contrast of two independent estimates, with the standard error propagated to
// first order: 2 sqrt(b^2 s_a^2 + a^2 s_b^2) / (a + b)^2.
Estimate contrast(const Estimate& a, const Estimate& b);
// The same for two estimates with covariance `covariance` (traced with the same random
// numbers): 2 sqrt(b^2 s_a^2 + a^2 s_b^2 - 2 a b cov) / (a + b)^2.
Estimate contrast(const Estimate& a, const Estimate& b, double covariance);

// The signed contrast (a - b) / (a + b) of two estimates, with the same standard error
// as contrast() (|.| changes the sign, not the spread). Where a - b is well outside its
// error the two agree up to the sign; where it is within its noise, |a - b| is above 0
// whichever way the noise went and C_back = |.| is biased upwards (its mean over runs
// exceeds |E(a - b)| / (a + b)), while the signed one is unbiased as far as the ratio of
// the pooled means is (to first order: its bias is of order (error / value)^2).
double signedContrast(double a, double b);
Estimate signedContrast(const Estimate& a, const Estimate& b, double covariance = 0.0);

// The covariance of the total of sensor `i` of `array` with the target-viewing radiance
// sensor's total at the same place (0 for independent streams).
double covarianceWithTarget(const VisibilityResults& results, SensorArrayId array, int i);

// One row of the result report with the standard error of every column. An array that
// was not traced reads as 0 with no error.
struct ReportRow {
  double distance = 0.0;  // [optical depths]
  Estimate cBack;         // C_back: target against background
  Estimate cBackSigned;   // (L_t - L_b) / (L_t + L_b), signedContrast
  Estimate cRef;          // C_ref: target against reference
  Estimate lTarget;       // L_target
  Estimate lOpTarget;     // L_op_tar
  Estimate e;             // E
  Estimate eOp;           // E_op
  Estimate lBack;         // L_back
  Estimate lRef;          // L_ref
};
std::vector<ReportRow> reportRows(const VisibilityResults& results);

// The console of a run: the table of every traced array in the order the run traced
// them (a line "diffuse <array>" or "collimated <array>", then
// "DirectScattered\tDirectUnscattered\tDiffuse\tTotal" and one line per sensor, the
// sensor's values at the end of that pass), then the result report.
std::vector<std::string> runConsoleLines(const VisibilityResults& results);

// A caution for results of a run with an untruncated, strongly forward-peaked phase
// function (Fournier-Forand, average particle) and the sun as a point
// (isSunConeAveraged off): the sun's local estimate is then
// heavy-tailed, so at about 10^5 photons per sensor the radiances read a few percent low
// and their standard errors look smaller than they are. Empty when the run truncated the
// forward peak or used a smoother phase function.
std::string heavyTailNote(const Control& control);

// The lines of the result report (first line "r[od]\tC_back(r)\tC_ref(r)").
std::vector<std::string> resultReportLines(const VisibilityResults& results);

// The lines of the conditions report (first line "Target(Disk) Visibility Simulation:",
// then an empty line).
std::vector<std::string> conditionsReportLines(const VisibilityResults& results);

// The saved report: conditions then results, every line ended by '\n'.
std::string savedReportText(const VisibilityResults& results);

}  // namespace orvel
