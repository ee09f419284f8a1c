#include "pallix/engine/RunResults.h"

namespace pallix {

WeightingTable CalibrationResult::weightingTable() const {
  WeightingTable table;
  for (const CalibrationPoint& p : points) {
    table.distance.push_back(p.distance);
    table.weighting.push_back(p.W.value);
    table.relative.push_back(p.relative);
  }
  return table;
}

}  // namespace pallix
