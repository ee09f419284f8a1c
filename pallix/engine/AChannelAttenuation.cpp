#include "pallix/engine/AChannelAttenuation.h"

#include <cmath>

namespace pallix {

Attenuation aChannelAttenuation(const ChannelTally& tally, std::int64_t nphoton, double k, double aHeight) {
  const double weight = tally.detector.getWeight();
  const double E = weight / (static_cast<double>(nphoton) * k);
  const Estimate perPhoton = tally.weightPerPhoton(nphoton);
  const double errorE = perPhoton.error / k;
  const double twoWay = 0.02 * aHeight;  // [m]
  // E and K are exact functions of the one tally: its error's check is theirs.
  return {{E, errorE, perPhoton.varianceOfVariance, perPhoton.replicas},
          {std::log(1.0 / E) / twoWay, errorE / (E * twoWay), perPhoton.varianceOfVariance, perPhoton.replicas}};
}

}  // namespace pallix
