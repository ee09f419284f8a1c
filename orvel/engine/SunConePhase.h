#pragma once
// The phase function averaged over the sun's disk, for the direct-sun local estimate.
//
// The sun is not a point: seen from the water it is a disk of solid angle
//   Omega_w = mu_a Omega_a / (n^2 mu_w),   Omega_a = 2 pi (1 - cos(collimationTolerance)),
// the cone the unscattered-sun radiance uses too (RadianceSensor.h), taken here as a
// circular cone of half angle alpha_w about the direction s to the refracted sun, with
// 2 pi (1 - cos alpha_w) = Omega_w. With the sun's radiance spread evenly over that cone,
// the light a scattering at depth z sends along the photon's direction u is
//   w w0 (1 / Omega_w) integral over the cone of p(angle(u, s')) dOmega(s') exp(-z / mu_w)
// per unit of the irradiance scale Eddir T / mu_w, so the local estimate at a scattering
// point is
//   w w0 pbar(psi) exp(-z / mu_w),   pbar(psi) = (1 / Omega_w) integral_cone p dOmega,
// with psi the angle between u and s. For the point sun pbar = p. pbar differs from p
// only where p changes over the cone's width, i.e. within a few cone widths of the
// forward direction; there pbar is the expected value of the finite sun, and its largest
// value pbar(0), the mean of p over the cone, is bounded even for a phase function whose
// forward peak rises without bound (the average particle), which is what made the point
// estimate heavy-tailed.
//
// The table holds pbar at kTableAngles angles evenly spaced from 0 to
// kTableWidths x alpha_w (interpolated linearly between them); beyond it p itself is
// used (the two differ there by a relative (alpha_w / psi)^2 / 4 or less for the forward
// peaks of natural waters). Each value is a midpoint sum over kRings rings of equal
// solid angle and kAzimuths azimuths over half a turn (the cone is symmetric about the
// plane of u and s). Built once per run; reading it allocates nothing.

#include <vector>

#include "orvel/engine/HomogeneousWater.h"

namespace orvel {

class SunConePhase {
 public:
  static constexpr int kTableAngles = 600;
  static constexpr double kTableWidths = 30.0;
  static constexpr int kRings = 24;
  static constexpr int kAzimuths = 24;

  // The table for the phase function of `water` (its kernel) and a sun of solid angle
  // `omegaWater` [sr] in the water (0 < omegaWater <= 2 pi).
  SunConePhase(const HomogeneousWater& water, double omegaWater);

  // The sun's solid angle in water for the settings' sun (collimationTolerance, degrees;
  // solarZenithAngle; nWater).
  static double solidAngleInWater(double collimationTolerance, double solarZenithAngle, double nWater);

  double getHalfAngle() const { return halfAngle_; }

  // pbar at cos psi, with `kernel` the water's phase-function kernel form (the one the
  // table was built from) for the angles beyond the table.
  template <class Kernel>
  double value(double cosPsi, const Kernel& kernel) const {
    if (cosPsi < cosTableEnd_) return kernel.value(cosPsi);
    return tableValue(cosPsi);
  }

 private:
  double tableValue(double cosPsi) const;

  double halfAngle_;    // alpha_w [rad]
  double step_;         // angle between table entries [rad]
  double cosTableEnd_;  // cos of the last table angle
  std::vector<double> table_;
};

}  // namespace orvel
