#include "pallix/engine/AChannelAttenuation.h"

#include <cmath>

namespace pallix {

Attenuation aChannelAttenuation(const ChannelTally& tally, std::int64_t nphoton, double k, double aHeight) {
  const double weight = tally.detector.getWeight();
  const double E = weight / (static_cast<double>(nphoton) * k);
  const double errorE = tally.weightPerPhoton(nphoton).error / k;
  const double twoWay = 0.02 * aHeight;  // [m]
  return {{E, errorE}, {std::log(1.0 / E) / twoWay, errorE / (E * twoWay)}};
}

}  // namespace pallix
