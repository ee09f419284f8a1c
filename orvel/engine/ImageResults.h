#pragma once
// The results of a camera image run (ImageRun.h), as values: for every distance of the
// camera, the radiance seen by each pixel [W/m^2/nm/sr] and its standard error, with
// the pixels' angles for the axes.

#include <cstdint>
#include <string>
#include <vector>

#include "orvel/engine/Control.h"
#include "shared/Estimate.h"

namespace orvel {

// The image seen from one distance: pixels x pixels values in rows, row 0 at the top.
struct ImageFrame {
  double distance = 0.0;       // from the target along the line of sight [optical depth]
  std::vector<double> value;   // radiance, both passes [W/m^2/nm/sr]
  std::vector<double> error;   // its standard error
  // The mean radiance of the centre and of the edge (centrePixels, edgePixels), with
  // their standard errors and covariance (the pixels of a camera share their random
  // numbers with correlated sampling).
  Estimate centre;
  Estimate edge;
  double centreEdgeCovariance = 0.0;

  Estimate pixel(int pixels, int column, int row) const {
    const auto i = static_cast<std::size_t>(row) * static_cast<std::size_t>(pixels) + static_cast<std::size_t>(column);
    return {value[i], error[i]};
  }
};

struct ImageResults {
  Control control;  // the run's settings (with the aWater and bWater of its wavelength)
  std::uint64_t seed = 0;
  int pixels = 0;                     // per side
  double pixelFov = 0.0;              // each pixel's field-of-view half angle [degree]
  std::vector<double> columnAngles;   // from the line of sight, positive to the right [degree]
  std::vector<double> rowAngles;      // positive upwards, row 0 first [degree]
  std::vector<ImageFrame> frames;     // in the order of imageDistances
  std::int64_t tracedPhotons = 0;
  std::int64_t elapsedSeconds = 0;
};

// The pixels (row-major indices) of the centre of an image of `pixels` per side: the
// middle pixel, or the middle 2 x 2 for an even number; and of its edge: the pixels of
// the left and right edges in the middle row or rows, at the height of the line of
// sight, as the background sensors sit beside the target.
std::vector<int> centrePixels(int pixels);
std::vector<int> edgePixels(int pixels);

// The contrast of the centre against the edge, |L_c - L_e| / (L_c + L_e), as C_back is
// the target's against its background, with its standard error (counting their
// covariance). NaN below 3 pixels per side, where centre and edge meet.
Estimate centreEdgeContrast(const ImageFrame& frame, int pixels);

// The results of the run that are too uncertain to trust, with the words and the
// threshold of the visibility run's warnings (ResultSummary.h): over all images, one line
// per kind for the pixels ("pixels: 12 of 12288 (3 images of 64 x 64) have a relative
// standard error above 20 % (up to 45 % at r = 2.0 od)", "... caught nothing", "... gave
// a value that is not a finite number"); for each distance, a line for the centre or
// the edge when it is not a finite number, caught nothing or has a relative standard
// error above 20 % ("r = 1.0 od: L_centre = 2.5E-4 has a relative standard error of
// 35 % (above 20 %)"), and for the contrast when it is not a finite number.
std::vector<std::string> unreliableImageResults(const ImageResults& results);

}  // namespace orvel
