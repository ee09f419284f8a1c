#pragma once
// Where the spline through a phase-function table goes below zero.
//
// Both programs take a tabulated phase function's values between and beyond its rows
// from the natural cubic spline through (angle [rad], value): the visibility simulator
// at its angle grid, the instrument simulator in its integrals and sampling table. A
// spline through positive rows can still bend below zero between them (values 1000, 1,
// 0.01, 0.001, 0.002 at 0, 5, 10, 90 and 180 degrees dip to about -0.4 between 10 and
// 90), and a phase function with negative values gives a negative backscattering ratio
// and negative radiances. The phase-function reader refuses such a table through this
// one check, so that both programs accept and refuse the same tables.
//
// The spline is examined over the whole range the programs evaluate, 0 to pi: its first
// cubic piece extended down to 0 and its last up to pi where the table does not reach
// them.

#include <cstddef>
#include <optional>
#include <span>

struct SplineDip {
  std::size_t piece;  // the cubic piece between rows `piece` and `piece` + 1 (0-based)
  double theta;       // the angle of the lowest point [rad]
  double value;       // the spline's value there (below 0)
};

// The lowest point of the natural spline through (theta, values) over [0, pi] when it
// lies below 0, else nothing. `theta` rises strictly within [0, pi]; at least two rows.
std::optional<SplineDip> negativeSplineDip(std::span<const double> theta, std::span<const double> values);
