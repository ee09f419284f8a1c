#pragma once
// A PNG file of an 8-bit RGB picture, made whole in memory (to be written as the result
// folders write their files). The picture data go into stored (uncompressed) deflate
// blocks of the zlib stream PNG requires, so no compression library is needed: the file
// is about 3 bytes per pixel, which is small for the pictures the programs make.

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// An RGB picture: width x height pixels, rows from the top, 3 bytes (red, green, blue)
// per pixel.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  RgbPicture() = default;
  RgbPicture(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 255) {}
  void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    rgb[i] = r;
    rgb[i + 1] = g;
    rgb[i + 2] = b;
  }
};

// The bytes of the PNG file of `picture`. Raises std::invalid_argument for a picture
// without pixels or whose data do not match its size.
std::string pngFileBytes(const RgbPicture& picture);

}  // namespace cli
