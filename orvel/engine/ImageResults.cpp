/*
 * Picks the centre and edge pixels of a square image, forms the contrast of centre against edge,
 * and scans finished results for pixels and regions to warn about. Each pixel is counted under one
 * kind only, tested in the order not finite, zero, then too uncertain.
 */
#include "orvel/engine/ImageResults.h"

#include <cmath>
#include <limits>
#include <utility>

#include "orvel/engine/ResultReport.h"
#include "shared/FiniteOutput.h"
#include "shared/NumberText.h"

namespace orvel {

namespace {

// The middle row (or the two middle rows), and column(s).
int firstMiddle(int pixels) { return (pixels - 1) / 2; }
// For 5 pixels both give 2, a single middle index; for 4 they give 1 and 2, the two middle
// indices.
int lastMiddle(int pixels) { return pixels / 2; }

}  // namespace

// Example: 4 pixels gives rows and columns 1 to 2, which are the indices 5, 6, 9 and 10.
std::vector<int> centrePixels(int pixels) {
  std::vector<int> indices;
  for (int row = firstMiddle(pixels); row <= lastMiddle(pixels); ++row)
    for (int column = firstMiddle(pixels); column <= lastMiddle(pixels); ++column) indices.push_back(row * pixels + column);
  return indices;
}

// Example: 4 pixels gives 4, 7, 8 and 11; a single pixel gives index 0 once, not twice.
std::vector<int> edgePixels(int pixels) {
  std::vector<int> indices;
  for (int row = firstMiddle(pixels); row <= lastMiddle(pixels); ++row) {
    indices.push_back(row * pixels);
    if (pixels > 1) indices.push_back(row * pixels + pixels - 1);
  }
  return indices;
}

Estimate centreEdgeContrast(const ImageFrame& frame, int pixels) {
  // Below 3 pixels the centre and the edge share pixels (at 2, both are all four), so the contrast
  // has no meaning.
  if (pixels < 3) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  return contrast(frame.centre, frame.edge, frame.centreEdgeCovariance);
}

namespace {

// Rounds to a whole percent: 0.453 gives "45 %".
std::string percent(double fraction) { return std::to_string(std::lround(100.0 * fraction)) + " %"; }

}  // namespace

std::vector<std::string> unreliableImageResults(const ImageResults& results) {
  std::vector<std::string> lines;
  std::int64_t nonFinite = 0, empty = 0, uncertain = 0, pixels = 0;
  double worst = 0.0, worstDistance = 0.0;
  for (const ImageFrame& frame : results.frames) {
    for (std::size_t i = 0; i < frame.value.size(); ++i) {
      ++pixels;
      const Estimate e{frame.value[i], frame.error[i]};
      if (!std::isfinite(e.value)) {
        ++nonFinite;
      } else if (e.value == 0.0) {
        ++empty;
      } else if (isUnreliable(e)) {
        ++uncertain;
        const double relative = e.relativeError();
        // The negated test also lets a NaN relative error replace worst; a worst that ends up not
        // finite is reported as "none told".
        if (!(relative <= worst)) {
          worst = relative;
          worstDistance = frame.distance;
        }
      }
    }
  }
  // The shared middle of each pixel line, for example " of 12288 (3 images of 64 x 64) ", with
  // pixels counted over every frame.
  const std::string of = " of " + std::to_string(pixels) + " (" + std::to_string(results.frames.size()) +
                         (results.frames.size() == 1 ? " image" : " images") + " of " +
                         std::to_string(results.pixels) + " x " + std::to_string(results.pixels) + ") ";
  if (nonFinite > 0)
    lines.push_back("pixels: " + std::to_string(nonFinite) + of + "gave a value that is not a finite number");
  if (empty > 0) lines.push_back("pixels: " + std::to_string(empty) + of + "caught nothing");
  if (uncertain > 0) {
    const std::string worstText = std::isfinite(worst) ? "up to " + percent(worst) : "none told";
    lines.push_back("pixels: " + std::to_string(uncertain) + of + "have a relative standard error above " +
                    percent(kUnreliableRelativeError) + " (" + worstText +
                    " at r = " + numtext::formatD(worstDistance) + " od)");
  }
  // The centre and the edge as the visibility run flags its sensors; the contrast, as it
  // flags C_back, only when it is not a finite number.
  for (const ImageFrame& frame : results.frames) {
    const std::string where = "r = " + numtext::formatD(frame.distance) + " od: ";
    const std::pair<const char*, Estimate> regions[] = {{"L_centre", frame.centre}, {"L_edge", frame.edge}};
    for (const auto& [name, e] : regions) {
      if (auto text = nonFiniteResult(name, e.value)) {
        lines.push_back(where + *text);
      } else if (e.value == 0.0) {
        lines.push_back(where + name + " caught nothing");
      } else if (isUnreliable(e)) {
        const double relative = e.relativeError();
        lines.push_back(where + name + " = " + numtext::formatS(e.value) +
                        (std::isfinite(relative) ? " has a relative standard error of " + percent(relative) +
                                                       " (above " + percent(kUnreliableRelativeError) + ")"
                                                 : " has no standard error"));
      }
    }
    // Below 3 pixels per side the contrast is always NaN, so such images get this line at every
    // distance.
    if (auto text = nonFiniteResult("C_centre_edge", centreEdgeContrast(frame, results.pixels).value))
      lines.push_back(where + *text);
  }
  return lines;
}

}  // namespace orvel
