// Fuzz target: the phase-function file, read as both programs read it, and the models
// that each program builds from a table it accepts (the visibility simulator's
// file-supplied model, the instrument's normalised sampling table).
//
// Checks beyond "no crash, no sanitizer report": an accepted table has two or more
// points, angles rising strictly within 0 to pi and values finite and above 0.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

#include "orvel/phase/FileSuppliedPF.h"
#include "pallix/engine/PhaseTables.h"
#include "shared/PhaseFunctionFile.h"

namespace {

bool isSound(const PhaseFunctionFileTable& table) {
  const std::size_t n = table.fileTheta.size();
  if (n < 2 || table.fileSPF.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const double theta = table.fileTheta[i];
    const double value = table.fileSPF[i];
    if (!(theta >= 0.0 && theta <= std::numbers::pi) || !(std::isfinite(value) && value > 0.0)) return false;
    if (i > 0 && !(theta > table.fileTheta[i - 1])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const CountLine countLine : {CountLine::FirstToken, CountLine::WholeLine}) {
    PhaseFunctionFileTable table;
    try {
      table = parsePhaseFunctionText(text, "fuzz", countLine);
    } catch (const PhaseFunctionFileError&) {
      continue;
    }
    if (!isSound(table)) __builtin_trap();
    (void)phaseTableCoverageWarning(table, "fuzz", false);
    if (countLine == CountLine::WholeLine) continue;  // the same table: the models once

    try {
      const FileSuppliedPF model(table.fileTheta, table.fileSPF);
      (void)model.getBbRatio();
    } catch (const std::invalid_argument&) {
    }
    try {
      const pallix::PhaseFileTable file{"fuzz", table.fileTheta, table.fileSPF};
      (void)pallix::drawPhaseFunction(6, pallix::PhaseParameters{}, &file);
    } catch (const pallix::PhaseSettingError&) {
    }
  }
  return 0;
}
