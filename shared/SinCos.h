#pragma once
// Sine and cosine of one angle together, for the photon loops' deflections.
//
// Every scattering needs cos and sin of the deflection theta (0 to pi) and of the
// azimuth phi = 2 pi u (0 to 2 pi). The C library's sincos is accurate for any argument,
// which costs it range checks and table look-ups; for the angles of a rotation the
// classical reduction by quarter turns and two short polynomials suffice:
//   q = nearest integer to x / (pi/2),  r = x - q pi/2 with pi/2 split in two parts
//   (Cody and Waite), |r| <= pi/4;
//   sin r, cos r by the minimax polynomials of the freely distributable fdlibm kernels
//   (error below one unit in the last place on |r| <= pi/4);
//   the quarter turn q (mod 4) swaps and negates the pair.
// The result differs from std::sin and std::cos by a few units in the last place at
// most (absolute error below 1e-15 for |x| <= 1e5). Arguments beyond that, infinities and
// NaN go to the library functions. Pure, inline, no allocation.

#include <cmath>

struct SinCos {
  double sin;
  double cos;
};

inline SinCos sinCos(double x) {
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPiOver2High = 1.57079632673412561417e+00;  // first 33 bits of pi/2
  constexpr double kPiOver2Low = 6.07710050650619224932e-11;   // pi/2 - kPiOver2High
  constexpr double kRoundingShift = 0x1.8p52;                  // adding and subtracting rounds to an integer
  if (!(std::fabs(x) <= 1e5)) [[unlikely]]
    return {std::sin(x), std::cos(x)};
  const double q = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
  const double r = (x - q * kPiOver2High) - q * kPiOver2Low;  // q kPiOver2High is exact
  const double z = r * r;
  // sin r = r + r^3 S(r^2)
  constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                   S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                   S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
  const double sr = r + z * r * (S1 + z * (S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)))));
  // cos r = 1 - r^2/2 + r^4 C(r^2), the leading terms summed so as to keep their rounding
  constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                   C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                   C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
  const double tail = z * z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
  const double half = 0.5 * z;
  const double w = 1.0 - half;
  const double cr = w + (((1.0 - w) - half) + tail);
  // Quarter turns: (sin, cos)(r + q pi/2) = (s, c), (c, -s), (-s, -c), (-c, s) for q = 0..3.
  const long quarter = static_cast<long>(q) & 3;
  const double s = (quarter & 1) ? cr : sr;
  const double c = (quarter & 1) ? sr : cr;
  return {(quarter & 2) ? -s : s, ((quarter + 1) & 2) ? -c : c};
}

// cos(2 pi u) and sin(2 pi u) for a fraction of a turn u in [0, 1): the azimuth 2 pi R of
// the photon loops' scatterings, without forming the angle. The turn is split into 256
// cells: u = (k + 1/2 + d) / 256 with |d| <= 1/2 exactly, and the pair is the tabulated
// pair at the cell's centre turned by the small angle delta = 2 pi d / 256
// (|delta| <= pi/256), whose cosine and sine take four terms of their series each:
//   cos = c_k cos(delta) - s_k sin(delta),  sin = s_k cos(delta) + c_k sin(delta).
// No reduction, no branch on the quadrant; absolute error a few 1e-16 (the library's
// sin(2 pi u) carries the rounding of 2 pi u as well, up to 7e-16 near u = 1). Other
// arguments go to sinCos(2 pi u).
namespace sincos_detail {

inline constexpr int kTurnCells = 256;

struct TurnTable {
  SinCos centre[kTurnCells];  // sin and cos at 2 pi (k + 1/2) / 256
  TurnTable() {
    for (int k = 0; k < kTurnCells; ++k) {
      const long double angle = 6.283185307179586476925286766559L * (k + 0.5L) / kTurnCells;
      centre[k] = {static_cast<double>(std::sin(angle)), static_cast<double>(std::cos(angle))};
    }
  }
};

inline const TurnTable kTurnTable;  // filled before main (only the photon loops read it)

}  // namespace sincos_detail

inline SinCos sinCosOfTurn(double u) {
  using sincos_detail::kTurnCells;
  if (!(u >= 0.0 && u < 1.0)) [[unlikely]]
    return sinCos(6.283185307179586 * u);
  const double t = u * kTurnCells;  // exact
  const int k = static_cast<int>(t);
  const double d = (t - k) - 0.5;  // exact, in [-1/2, 1/2)
  const double delta = d * (6.283185307179586 / kTurnCells);
  const double z = delta * delta;
  const double sinDelta = delta + delta * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040)));
  const double cosDeltaMinusOne = z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720)));
  const SinCos& c = sincos_detail::kTurnTable.centre[k];
  // The centre's pair plus the small corrections, added last to keep their rounding small.
  return {c.sin + (c.sin * cosDeltaMinusOne + c.cos * sinDelta),
          c.cos + (c.cos * cosDeltaMinusOne - c.sin * sinDelta)};
}
