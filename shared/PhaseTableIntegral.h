#pragma once
// Integrals of a tabulated phase function, and its cumulative table.
//
// Both programs integrate a table (theta_i [rad], beta_i) the same way: Romberg
// integration (RombergIntegral.h) of the natural spline through beta_i sin(theta_i),
// interval by interval over the table's nodes. Over one interval the integrand is a single
// cubic piece, on which Romberg's extrapolation is exact at its first test, so the sum of
// the pieces is the integral over the whole range; a range across many knots at once would
// converge slowly. The visibility simulator's tabulation of its models (on the 150-angle
// grid) and the instrument's sampling tables (Fournier-Forand and file tables, their
// normalisation and bb/b) are both built from these integrals.
//
// 2 pi is applied here: integrate() and the cumulative table are probabilities for a
// normalised table, P(theta) = 2 pi int_0^theta beta(theta') sin(theta') dtheta'.

#include <cstddef>
#include <span>
#include <vector>

#include "shared/LineSink.h"
#include "shared/PhaseFunctionAngles.h"
#include "shared/RombergIntegral.h"

class PhaseTableIntegral {
 public:
  // Loads the table; `angles` rising strictly, as many values as angles (at least two).
  // `warning` receives the integration's warnings (RombergIntegral.h; over one piece they
  // come only for values that are not finite).
  PhaseTableIntegral(std::span<const double> angles, std::span<const double> values, LineSink warning);

  // 2 pi int_from^to beta sin [rad], split at every node strictly between the limits;
  // from > to gives the negated integral.
  double integrate(double from, double to);

  // 2 pi int_a^b over one piece of the table (no node strictly inside; 0 for a == b).
  double piece(double a, double b);

 private:
  std::vector<double> angles_;
  RombergIntegral ri_;
};

// The cumulative table P_i = 2 pi int_0^{theta_i} beta sin, unnormalised, in two parts:
//   i = 1 ... trapezoidLimit: trapezoids, P_i = P_{i-1} + (theta_i - theta_{i-1})
//     (beta_i sin theta_i + beta_{i-1} sin theta_{i-1}) / 2, the sum times 2 pi (through a
//     forward peak on a logarithmic grid, where the spline of beta sin is unreliable);
//   beyond: P_i = P_{i-1} + the Romberg piece from theta_{i-1} to theta_i.
// P_0 is 0 with trapezoids; without (trapezoidLimit 0) it is the integral from 0 to the
// first angle, the spline's first piece extended down to 0 (0 for a table from 0).
std::vector<double> cumulativePhaseTable(std::span<const double> angles, std::span<const double> values,
                                         std::size_t trapezoidLimit, const LineSink& warning);

// A phase-function file's table on the 150-angle grid (PhaseFunctionAngles.h), as both
// programs take it: the natural spline through (angles [rad], values), the function they
// evaluate, at every grid angle above 0 (its first and last pieces extended beyond the
// table's ends), and at 0 the straight line through grid points 1 and 2. Its integral,
// normalisation, bb/b and sampling table are those of these grid values, tabulated by
// cumulativePhaseTable with the forward trapezoid limit, in both programs: the integral
// of the function evaluated, however few the table's rows. (The spline of
// value x sin(theta) through the rows alone would miss it: an isotropic table given at 0
// and 180 degrees integrates so to 1.2e-15, as sin is 0 at both rows.) `angles` rise
// strictly within [0, pi]; at least two rows.
PhaseFunctionAngles::Grid fileTableOnGrid(std::span<const double> angles, std::span<const double> values);

// The cumulative table of fileTableOnGrid, unnormalised: P_0 = 0 ... P_149, the total.
std::vector<double> fileTableCumulative(std::span<const double> angles, std::span<const double> values,
                                        const LineSink& warning);
