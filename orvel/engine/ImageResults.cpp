#include "orvel/engine/ImageResults.h"

#include <cmath>
#include <limits>

#include "orvel/engine/ResultReport.h"

namespace orvel {

namespace {

// The mean of the pixels of the given columns and rows (independent estimates).
Estimate meanOf(const ImageFrame& frame, int pixels, std::initializer_list<int> columns, int firstRow, int lastRow) {
  double sum = 0.0;
  double variance = 0.0;
  int count = 0;
  for (const int column : columns) {
    for (int row = firstRow; row <= lastRow; ++row) {
      const Estimate p = frame.pixel(pixels, column, row);
      sum += p.value;
      variance += p.error * p.error;
      ++count;
    }
  }
  return {sum / count, std::sqrt(variance) / count};
}

// The middle row (or the two middle rows) and column(s).
int firstMiddle(int pixels) { return (pixels - 1) / 2; }
int lastMiddle(int pixels) { return pixels / 2; }

}  // namespace

Estimate centreRadiance(const ImageFrame& frame, int pixels) {
  const int a = firstMiddle(pixels);
  const int b = lastMiddle(pixels);
  if (a == b) return meanOf(frame, pixels, {a}, a, b);
  return meanOf(frame, pixels, {a, b}, a, b);
}

Estimate edgeRadiance(const ImageFrame& frame, int pixels) {
  return meanOf(frame, pixels, {0, pixels - 1}, firstMiddle(pixels), lastMiddle(pixels));
}

Estimate centreEdgeContrast(const ImageFrame& frame, int pixels) {
  if (pixels < 3) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  return contrast(centreRadiance(frame, pixels), edgeRadiance(frame, pixels));
}

}  // namespace orvel
