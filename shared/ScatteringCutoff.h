#pragma once
// The scattering cut-off of both photon loops: what it leaves out, when that matters,
// and the Russian roulette that replaces it.
//
// A photon whose count of scatterings (visibility runs, maxScatEvents) or of free-path
// steps (instrument runs, nMaxScat) reaches the cut-off is abandoned with the weight it
// still carries, which biases every estimate low by what that weight would still have
// tallied. A loop keeps, per chunk, what is needed to tell how much (CutoffTally): the
// weight abandoned A, the weight W_N with which paths entered their last order (the
// order the cut-off ends) and what they tallied in that order, C_N. Far out in the
// series of orders each order tallies and keeps about the same share of what the one
// before did (the ratio tends to the transport operator's leading eigenvalue), so the
// orders beyond the cut-off add about
//   M = C_N q / (1 - q),  q = A / W_N
// (a geometric tail: the weight kept from one order to the next, A / W_N, and the tally
// per unit of weight of the last order, C_N / W_N, carried on). It is an estimate of the
// bias, not a correction: a run reports it and warns when it matters
// (isCutoffSignificant).
//
// Russian roulette beyond the cut-off (isCutoffRoulette in both programs). Instead of
// abandoning the photon, each event past the cut-off lets it go on with probability
// p = min(w0, 0.95) (cutoffRouletteSurvival), its weight divided by p, and ends it
// otherwise. The expected weight after the game is p x w / p = w, so the expectation of
// everything it tallies later is that of a photon never cut off: unbiased, at the cost
// of the longer paths (p = w0 keeps the weight what it was before the scattering's w0,
// so the game adds no spread of weights; the cap ends a path after some 20 more events
// on average however near 1 w0 is).

#include <algorithm>
#include <limits>

#include "shared/Estimate.h"

// What the scattering cut-off left behind in a chunk (see above); all 0 with Russian
// roulette beyond it. A plain value: chunk tallies carry it between processes.
struct CutoffTally {
  double abandonedWeight = 0.0;  // A: weight of the photons ended by the cut-off
  double lastOrderWeight = 0.0;  // W_N: weight entering the last order
  double lastOrderTally = 0.0;   // C_N: tallied in the last order
  CutoffTally& operator+=(const CutoffTally& other) {
    abandonedWeight += other.abandonedWeight;
    lastOrderWeight += other.lastOrderWeight;
    lastOrderTally += other.lastOrderTally;
    return *this;
  }
  // M = C_N q / (1 - q) with q = A / W_N, in the units of the tally; 0 when nothing
  // was abandoned, infinite when no weight was lost from the last order.
  double missingTally() const {
    if (!(abandonedWeight > 0.0)) return 0.0;
    if (!(lastOrderWeight > abandonedWeight)) return std::numeric_limits<double>::infinity();
    return lastOrderTally * abandonedWeight / (lastOrderWeight - abandonedWeight);
  }
};

// What the cut-off left out of one estimate: the weight it abandoned per photon
// launched, and M turned into the estimate's units (infinite when it cannot be bounded).
struct CutoffLoss {
  double abandonedWeight = 0.0;
  double missing = 0.0;
  // missing / value: the share of the estimate the cut-off leaves out (0 when nothing
  // was left out).
  double share(double value) const { return missing == 0.0 ? 0.0 : missing / value; }
};

// The highest survival probability of the roulette beyond the cut-off: for w0 above it
// the game still ends a photon after some 20 more events on average.
inline constexpr double kMaxRouletteSurvival = 0.95;
inline double cutoffRouletteSurvival(double w0) { return std::min(w0, kMaxRouletteSurvival); }

// Whether what the cut-off left out of an estimate, `missing` in its units, could move
// it by more than kCutoffWarningShareOfError of its standard error. A bias b on an
// estimate of standard error s widens its root-mean-square error to sqrt(s^2 + b^2): by
// 2 % at b = 0.2 s, and a 95 % interval still covers the true value 94.5 % of the time;
// beyond it the bias is part of the result.
// Where the error cannot be told (an estimate of one chunk), that yardstick is missing,
// and a share above kCutoffWarningShareWithoutError of the value is warned about
// instead: a bias of a few thousandths is not what such an estimate is short of.
inline constexpr double kCutoffWarningShareOfError = 0.2;
inline constexpr double kCutoffWarningShareWithoutError = 0.01;
inline bool isCutoffSignificant(double missing, const Estimate& estimate) {
  if (estimate.error > 0.0) return missing > kCutoffWarningShareOfError * estimate.error;
  const double share = missing == 0.0 ? 0.0 : missing / estimate.value;
  return share > kCutoffWarningShareWithoutError || share < -kCutoffWarningShareWithoutError;
}
