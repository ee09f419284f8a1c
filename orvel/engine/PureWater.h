#pragma once
// Absorption and scattering of pure sea water against wavelength.
//
// A table of 46 wavelengths, 350 to 800 nm in steps of 10 nm, interpolated by natural
// cubic splines. Outside the table there are no values (an extended end piece would
// give a negative absorption at 1 nm): std::out_of_range. A run sets the
// medium's pure-water absorption and scattering from it at the run's wavelength, and
// the phase-function preview weights its water component with the scattering.

#include <array>

namespace orvel::PureWater {

inline constexpr int kTableSize = 46;

// Table wavelengths [nm].
extern const std::array<double, kTableSize> kWavelengths;
// Absorption a [1/m] at the table wavelengths.
extern const std::array<double, kTableSize> kAbsorption;
// Scattering b [1/m] at the table wavelengths.
extern const std::array<double, kTableSize> kScattering;

// Whether `wavelength` [nm] lies within the table, 350 to 800 nm.
bool isInTable(double wavelength);

// Pure-water absorption a [1/m] at `wavelength` [nm]; std::out_of_range outside the table.
double absorption(double wavelength);
// Pure-water scattering b [1/m] at `wavelength` [nm]; std::out_of_range outside the table.
double scattering(double wavelength);

}  // namespace orvel::PureWater
