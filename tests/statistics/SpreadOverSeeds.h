#pragma once
// The estimates of one quantity over many seeds: their mean, the mean reported standard
// error and the spread (standard deviation) of the estimates, whose ratio to the mean
// reported error is 1 for honest errors.

#include <cmath>
#include <vector>

#include "shared/Estimate.h"

struct SpreadOverSeeds {
  double count = 0.0;
  double mean = 0.0;
  double meanError = 0.0;
  double spread = 0.0;

  explicit SpreadOverSeeds(const std::vector<Estimate>& estimates) : count(static_cast<double>(estimates.size())) {
    for (const Estimate& e : estimates) {
      mean += e.value / count;
      meanError += e.error / count;
    }
    for (const Estimate& e : estimates) spread += (e.value - mean) * (e.value - mean) / (count - 1.0);
    spread = std::sqrt(spread);
  }
  // The standard error of `mean`, from the reported errors.
  double errorOfMean() const { return meanError / std::sqrt(count); }
};
