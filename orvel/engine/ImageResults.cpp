#include "orvel/engine/ImageResults.h"

#include <limits>

#include "orvel/engine/ResultReport.h"

namespace orvel {

namespace {

// The middle row (or the two middle rows), and column(s).
int firstMiddle(int pixels) { return (pixels - 1) / 2; }
int lastMiddle(int pixels) { return pixels / 2; }

}  // namespace

std::vector<int> centrePixels(int pixels) {
  std::vector<int> indices;
  for (int row = firstMiddle(pixels); row <= lastMiddle(pixels); ++row)
    for (int column = firstMiddle(pixels); column <= lastMiddle(pixels); ++column) indices.push_back(row * pixels + column);
  return indices;
}

std::vector<int> edgePixels(int pixels) {
  std::vector<int> indices;
  for (int row = firstMiddle(pixels); row <= lastMiddle(pixels); ++row) {
    indices.push_back(row * pixels);
    if (pixels > 1) indices.push_back(row * pixels + pixels - 1);
  }
  return indices;
}

Estimate centreEdgeContrast(const ImageFrame& frame, int pixels) {
  if (pixels < 3) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  return contrast(frame.centre, frame.edge, frame.centreEdgeCovariance);
}

}  // namespace orvel
