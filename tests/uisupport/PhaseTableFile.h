#pragma once
// A phase-function file for the phase-function dialogs' tests: a Henyey-Greenstein
// function (g = 0.8) every 10 degrees from 0 to 180, in the programs' table format (a
// title line, the number of rows, a heading line, then angle and value per row).

#include <cmath>
#include <filesystem>
#include <fstream>

namespace uisupport {

inline void writeHenyeyGreensteinTable(const std::filesystem::path& path) {
  std::ofstream out(path);
  out << "test table\n19\nangle value\n";
  for (int k = 0; k <= 18; ++k) {
    const double mu = std::cos(k * 10.0 * 3.141592653589793 / 180.0);
    const double g = 0.8;
    out << k * 10 << "\t" << (1 - g * g) / std::pow(1 + g * g - 2 * g * mu, 1.5) / (4 * 3.141592653589793) << "\n";
  }
}

}  // namespace uisupport
