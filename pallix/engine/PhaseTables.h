#pragma once
// The instrument medium's phase-function tables and the phase-function "draw" computation.
//
// Types 1 (two-term Henyey-Greenstein), 2 (Fournier-Forand), 5 (Petzold) and 6 (file) are
// sampled through a table of scattering angle [rad] over cumulative probability. A table
// is built complete and then never changes (`PhaseTable` is held through
// shared_ptr<const PhaseTable>): a medium swaps a new one in whole, and a run that holds a
// table keeps sampling from it whatever the phase function dialog builds meanwhile. Each
// table records the type, parameters and file it was made from, so a run can tell whether
// it fits the settings it was started with.
//
// `drawPhaseFunction` is the engine side of the phase function dialog's "Get  bb/b  &  draw
// p.f." action: the parameter checks with the dialog's messages, bb/b, the 181-value plot
// array (0, 1, ..., 180 degrees) and the sampling table.
//
// The machinery is the one both programs share: integrals and cumulative tables of a
// table (shared/PhaseTableIntegral.h), the sampling spline with its constant-time
// bracket index (shared/IndexedSpline.h), and the file reader and its checks
// (shared/PhaseFunctionFile.h). What is the instrument's own is its recipe: the
// 181-angle tables, their starting angles, the normalisation within 1 % and the end clamp.

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shared/IndexedSpline.h"
#include "shared/LineSink.h"
#include "shared/PhaseFunctionParameters.h"

namespace pallix {

struct Control;

// A phase-function setting that cannot be drawn or run; what() is the message for the user.
class PhaseSettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A phase-function file that cannot be read: what() is the reader's message, reason()
// what is wrong with the file's content (empty for a file not found).
class PhaseFileReadError : public PhaseSettingError {
 public:
  PhaseFileReadError(const std::string& what, std::string reason)
      : PhaseSettingError(what), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// The phase-function parameters of the settings record (forwardAngle in degrees).
struct PhaseParameters : PhaseFunctionParameters {
  static PhaseParameters fromControl(const Control& control);
};

// An immutable sampling table (and, for types 5 and 6, evaluation table). The table is
// the sampling spline itself: x the cumulative probability, rising from 0, y the
// scattering angle [rad] with that probability, y2 the natural spline's second
// derivatives of y over x, and the index over x.
struct PhaseTable : IndexedSpline {
  int pfType = 0;               // 1, 2, 5 or 6
  PhaseParameters parameters;   // the parameters it was made from (those its type uses)
  std::string file;             // types 5 and 6: the file it was read from
  std::vector<double> xPF;      // types 5, 6: angle [rad]
  std::vector<double> yPF;      // types 5, 6: phase-function value [1/sr] as the run uses it
  std::vector<double> y2PF;     // types 5, 6: natural spline second derivatives of yPF over xPF
  double valueScale = 1.0;      // type 2: table value / FournierForand() (the normalisation)
  bool clampEnd = false;        // types 2, 5, 6: xi at or above x.back() returns y.back()

  // Whether the table was made for this type, these parameters and this file.
  bool isBuiltFor(int type, const PhaseParameters& p, const std::string& fileName) const;

  // The scattering angle with cumulative probability xi [rad]. No allocation.
  double sample(double xi) const;
};

// A phase-function file as read: angles [rad] and values as in the file.
struct PhaseFileTable {
  std::string file;
  std::vector<double> angles;
  std::vector<double> values;
};

// What the draw action computes.
struct PhaseFunctionDrawing {
  double bbRatio = 0.0;
  std::vector<double> plot;          // 181 values at 0, 1, ..., 180 degrees [1/sr]
  bool normalised = false;           // types 2, 5, 6: the table was off by more than 1 %
  double totalIntegral = 0.0;        // types 2, 5, 6: 2 pi times its integral before that
  std::shared_ptr<const PhaseTable> table;  // types 1, 2, 5, 6; null otherwise
};

// Name of the Petzold table: "phaseFunction/petzold.txt", found by resolveDataFile.
std::string petzoldFileName();

// Reads a phase-function file with the instrument's reader (the whole of line 2 is the
// count), checked as the visibility simulator checks it (shared/PhaseFunctionFile.h).
// Throws PhaseFileReadError with "File not found when loading file " or "I/O error
// whenn loading file " and the name. A table that does not cover 0 to 180 degrees is
// read with a warning to `warning` (`forwardEndModelled`: the Petzold table, whose
// forward end is not warned about).
PhaseFileTable readInstrumentPFfile(const std::string& fileName, bool forwardEndModelled,
                                    const LineSink& warning);

// The dialog's checks, in its order, whatever the type: the forward angle within
// [0.001, 1), the Junge slope within [3.5, 5], the real index above 1, with the dialog's
// messages; then g, g1, g2 and the weight within their ranges (SettingRanges.h). Throws
// PhaseSettingError.
void checkDrawParameters(const PhaseParameters& p);

// The checks a run makes before it builds the table for `pfType`: the draw checks for
// Fournier-Forand, nothing for the other types (their tables check themselves).
void checkRunParameters(int pfType, const PhaseParameters& p);

// "Normalization error, total integral = <2 pi all>  Phase function will be normalized."
std::string normalizationMessage(double totalIntegral);
// The same note as a warning line: "Warning: " and the message. A table off by more than
// 1 % is normalised with this note wherever it is used (the draw action, `pallix phase`,
// a run), never refused for it.
std::string normalizationWarning(double totalIntegral);

// The draw action for `pfType`: checks, bb/b, plot and table. A file table (types 5, 6)
// is normalised by 2 pi times the integral of the function a run evaluates, the spline
// through its rows, taken as the visibility simulator takes it, however few its rows; its
// bb/b is that of the same cumulative table. `fileTable` is the file
// read when the type was chosen (types 5 and 6; required for them: PhaseSettingError
// "Phase function file is not read." without it).
PhaseFunctionDrawing drawPhaseFunction(int pfType, const PhaseParameters& p,
                                       const PhaseFileTable* fileTable = nullptr);

// The table a run of `pfType` samples from, built from the parameters (type 1, 2) or by
// reading the file (type 5: petzoldFileName(); type 6: `userFile`), as the draw action
// would; a table the draw action would normalise is normalised here too, with
// normalizationWarning to `warning` (as are the file's warnings). Throws
// PhaseSettingError when the parameters or the file do not allow a table.
std::shared_ptr<const PhaseTable> buildRunTable(int pfType, const PhaseParameters& p,
                                                const std::string& userFile, const LineSink& warning);

// --- The single preparations the medium's operations are made of. ---

// Two-term table: 181 points, x[0] = y[0] = 0, y[i] = pi i / 180, x[i] = the two-term
// cumulative probability at y[i].
std::shared_ptr<const PhaseTable> buildTwoTermHGTable(const PhaseParameters& p);

// The 181 angles of the Fournier-Forand table [rad]: `forwardAngle` degrees, then pi i / 180.
std::vector<double> fournierForandAngles(double forwardAngleDegrees);

// The Fournier-Forand procedure's normalisation for these parameters: the factor that
// turns FournierForand(theta) into the table values a run uses (1 / (2 pi int) when the
// table is off by more than 1 %, otherwise 1).
double fournierForandScale(const PhaseParameters& p);

// Sampling table from a Fournier-Forand table (angles, values as the run uses them): the
// first pair becomes (0, first angle), then (2 pi int_0^angle, angle).
std::shared_ptr<const PhaseTable> buildFournierForandTable(std::span<const double> angles,
                                                           std::span<const double> values,
                                                           const PhaseParameters& p, double valueScale);

// Sampling and evaluation table from a file table (values as the run uses them): the run
// evaluates the natural spline through the rows; it samples the cumulative distribution
// of that spline on the 150-angle grid, normalised to end at 1 (fileTableCumulative,
// shared/PhaseTableIntegral.h: the table's integral as the visibility simulator takes
// it). Throws PhaseSettingError for a table that is not one or integrates to no positive
// number.
std::shared_ptr<const PhaseTable> buildFileTable(int pfType, const std::string& fileName,
                                                 std::span<const double> angles, std::span<const double> values);

// 2 pi times the integral of the spline of values sin(theta) through the table from `from`
// to `to` [rad].
double integratePhaseTable(std::span<const double> angles, std::span<const double> values, double from,
                           double to);

}  // namespace pallix
