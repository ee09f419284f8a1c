#pragma once
// The pictures of a camera image run for people: one PNG per distance, on one scale.
//
// Tone mapping (fixed): a pixel's radiance L becomes the fraction
//   f = (L - L_low) / (L_high - L_low),   clamped to [0, 1],
// with L_low and L_high the 1st and the 99th percentile of the radiances of all the
// run's images (one scale for every distance, so the pictures compare; a few pixels
// brighter or darker than these show at the ends of the scale), and f the colour of the
// viridis colour map (dark blue 0, green, yellow 1), linear between nine of its
// colours. A pixel that is not a finite number is grey. Beside the image a colour bar
// is labelled with L_high, the middle and L_low in W/m^2/nm/sr; under it the distance.

#include <array>
#include <cstdint>
#include <string>

#include "common/PngFile.h"
#include "orvel/engine/ImageResults.h"

namespace orvelcli {

struct ToneScale {
  double low = 0.0;
  double high = 1.0;
  // The fraction of the scale of `value` (0 for an empty scale), clamped to [0, 1].
  double fraction(double value) const;
};

// The 1st and 99th percentiles of the finite radiances of every frame of `results`.
ToneScale toneScale(const orvel::ImageResults& results);

// The colour of the fraction `f` of the scale (viridis), red, green, blue.
std::array<std::uint8_t, 3> toneColour(double f);

// A scale label: three significant digits ("0.0123", "1.23E-5").
std::string scaleLabel(double value);

// The picture of frame `frame` of `results` on `scale`, as described above.
cli::RgbPicture imagePicture(const orvel::ImageResults& results, std::size_t frame, const ToneScale& scale);

}  // namespace orvelcli
