// Fuzz target: the instrument's weighting file, and the weighting integrals computed
// from a table it accepts.
//
// Checks beyond "no crash, no sanitizer report": an accepted table has two or more
// rows of finite numbers with strictly rising distances, and the file written for it
// reads back to the same table.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pallix/engine/Control.h"
#include "pallix/engine/WeightingFunction.h"

namespace {

bool isSound(const pallix::WeightingTable& t) {
  const std::size_t n = t.distance.size();
  if (n < 2 || t.weighting.size() != n || t.relative.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(t.distance[i]) || !std::isfinite(t.weighting[i]) || !std::isfinite(t.relative[i])) return false;
    if (i > 0 && !(t.distance[i] > t.distance[i - 1])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto table = pallix::parseWeightingTable(text);
  if (!table) return 0;
  if (!isSound(*table)) __builtin_trap();
  const auto again = pallix::parseWeightingTable(pallix::formatWeightingTable(*table));
  if (!again || again->distance != table->distance || again->weighting != table->weighting ||
      again->relative != table->relative)
    __builtin_trap();

  pallix::WeightingFunction weighting;
  weighting.computeNewWeighting(*table, pallix::Control{});
  (void)weighting.isUsable();
  return 0;
}
