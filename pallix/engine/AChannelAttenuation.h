#pragma once
// The a channel's result from its detector tally.
//
// E = weight / (N k) is the energy the a-detector received through the water relative
// to what it receives without water (k, from a k run); K = ln(1 / E) / (0.02 aHeight)
// is the attenuation over the two-way path of 2 aHeight cm, in 1/m. The standard errors
// follow from that of the weight per photon: SE(E) = SE / k, SE(K) = SE(E) / (E 0.02 aHeight).

#include <cstdint>

#include "pallix/engine/ChannelTally.h"
#include "shared/Estimate.h"

namespace pallix {

struct Attenuation {
  Estimate E;
  Estimate K;  // [1/m]
};

// `nphoton` is N, the photons the result is reckoned over.
Attenuation aChannelAttenuation(const ChannelTally& tally, std::int64_t nphoton, double k, double aHeight);

}  // namespace pallix
