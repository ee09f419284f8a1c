/*
 * Turns the frames of an image run into RGB pictures with a shared tone scale. toneScale takes
 * nearest-rank 1st and 99th percentiles of every finite radiance in all frames.
 * ToneScale::fraction and toneColour then map a radiance to a viridis colour interpolated between
 * nine stops. imagePicture paints one frame enlarged, adds a vertical colour bar and draws labels
 * with a small built-in bitmap font. The scale must be computed once and passed to every
 * imagePicture call so the pictures compare.
 */
#include "orvel/ImagePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "shared/NumberText.h"

namespace orvelcli {

namespace {

// Nine colours of viridis at f = 0, 1/8, ..., 1.
constexpr std::array<std::array<double, 3>, 9> kViridis = {{{68, 1, 84},
                                                            {71, 44, 122},
                                                            {59, 81, 139},
                                                            {44, 113, 142},
                                                            {33, 144, 141},
                                                            {39, 173, 129},
                                                            {92, 200, 99},
                                                            {170, 220, 50},
                                                            {253, 231, 37}}};

// A 5 x 7 pixel font for the labels: each glyph is seven rows of five columns.
struct Glyph {
  // drawText finds glyphs by this character; a character with no glyph draws nothing but still
  // advances, so the spaces in "r = " show as gaps.
  char ch;
  // Rows run top to bottom; only '#' sets a font pixel.
  std::array<std::string_view, 7> rows;
};

// Searched linearly for each character, so the order of entries does not matter.
constexpr Glyph kFont[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'^', {"..#..", ".#.#.", "#...#", ".....", ".....", ".....", "....."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'d', {"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
};

constexpr int kTextScale = 2;                    // screen pixels per font pixel
// Five glyph columns plus one blank column, scaled: 12 screen pixels per character.
constexpr int kAdvance = 6 * kTextScale;         // from one letter to the next
constexpr int kTextHeight = 7 * kTextScale;

// Draws black text with its top-left corner at (x, y), each font pixel as a kTextScale by
// kTextScale block.
void drawText(cli::RgbPicture& picture, int x, int y, std::string_view text) {
  for (const char ch : text) {
    for (const Glyph& glyph : kFont) {
      if (glyph.ch != ch) continue;
      for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5; ++column) {
          if (glyph.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] != '#') continue;
          for (int dy = 0; dy < kTextScale; ++dy)
            for (int dx = 0; dx < kTextScale; ++dx)
              picture.set(x + column * kTextScale + dx, y + row * kTextScale + dy, 0, 0, 0);
        }
      }
    }
    x += kAdvance;
  }
}

// Paints a w by h rectangle whose top-left corner is (x0, y0).
void fill(cli::RgbPicture& picture, int x0, int y0, int w, int h, const std::array<std::uint8_t, 3>& colour) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) picture.set(x, y, colour[0], colour[1], colour[2]);
}

}  // namespace

double ToneScale::fraction(double value) const {
  // The negated test also catches NaN bounds; an empty or reversed scale maps everything to 0.
  if (!(high > low)) return 0.0;
  // Example: low 2, high 6, value 5 gives 0.75; values outside [low, high] clamp to 0 or 1.
  return std::clamp((value - low) / (high - low), 0.0, 1.0);
}

ToneScale toneScale(const orvel::ImageResults& results) {
  std::vector<double> values;
  for (const orvel::ImageFrame& frame : results.frames) {
    for (const double v : frame.value)
      if (std::isfinite(v)) values.push_back(v);
  }
  // With no finite radiance at all, the default 0 to 1 scale is returned.
  if (values.empty()) return {0.0, 1.0};
  std::sort(values.begin(), values.end());
  const auto at = [&values](double q) {
    // Nearest-rank index round(q (size - 1)): with 201 values, q = 0.01 picks index 2 and q = 0.99
    // picks index 198. A single value gives low == high, and fraction then returns 0.
    return values[static_cast<std::size_t>(std::floor(q * static_cast<double>(values.size() - 1) + 0.5))];
  };
  return {at(0.01), at(0.99)};
}

std::array<std::uint8_t, 3> toneColour(double f) {
  // x lies in [0, 8]. Capping the segment i at 7 lets f = 1 use segment 7 with t = 1, reaching the
  // last stop without reading past it. Example: f = 0.3 gives x = 2.4, i = 2, t = 0.4.
  const double x = std::clamp(f, 0.0, 1.0) * 8.0;
  const auto i = std::min<std::size_t>(static_cast<std::size_t>(x), 7);
  const double t = x - static_cast<double>(i);
  std::array<std::uint8_t, 3> colour{};
  for (std::size_t c = 0; c < 3; ++c)
    colour[c] = static_cast<std::uint8_t>(std::lround(kViridis[i][c] + t * (kViridis[i + 1][c] - kViridis[i][c])));
  return colour;
}

std::string scaleLabel(double value) {
  char text[32];
  // %.3G gives three significant digits, with an uppercase E when an exponent is used.
  std::snprintf(text, sizeof text, "%.3G", value);
  std::string label = text;
  // "1.23E-05" as the programs write exponents: "1.23E-5".
  const std::size_t e = label.find('E');
  if (e != std::string::npos) {
    // digits starts just past the exponent sign, and leading zeros are removed while at least one
    // digit remains: "1.23E-05" becomes "1.23E-5".
    std::size_t digits = e + 2;
    while (digits + 1 < label.size() && label[digits] == '0') label.erase(digits, 1);
    // A plus sign is dropped: "4.56E+07" becomes "4.56E7".
    if (label[e + 1] == '+') label.erase(e + 1, 1);
  }
  return label;
}

cli::RgbPicture imagePicture(const orvel::ImageResults& results, std::size_t frame, const ToneScale& scale) {
  const int n = results.pixels;
  // zoom = ceil(256 / n), at least 1; this needs n > 0. Example: n = 100 gives zoom 3 and side
  // 300; n = 300 gives zoom 1.
  const int zoom = std::max(1, (256 + n - 1) / n);  // at least 256 screen pixels across
  const int side = n * zoom;
  constexpr int kMargin = 10;
  constexpr int kBarGap = 14;
  constexpr int kBarWidth = 16;
  constexpr int kLabelGap = 6;
  constexpr int kLabelWidth = 9 * kAdvance;
  const int barX = kMargin + side + kBarGap;
  const int labelX = barX + kBarWidth + kLabelGap;
  // The width holds the margin, image, gap, bar, gap, nine label characters and a margin. The
  // height holds the image, an 8-pixel gap and one text line between the margins.
  cli::RgbPicture picture(labelX + kLabelWidth + kMargin, kMargin + side + 8 + kTextHeight + kMargin);

  // at() throws std::out_of_range for a frame index past the end.
  const orvel::ImageFrame& f = results.frames.at(frame);
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) {
      const double v = f.pixel(n, column, row).value;
      const std::array<std::uint8_t, 3> colour =
          std::isfinite(v) ? toneColour(scale.fraction(v)) : std::array<std::uint8_t, 3>{128, 128, 128};
      fill(picture, kMargin + column * zoom, kMargin + row * zoom, zoom, zoom, colour);
    }
  }
  // The bar runs from high at the top to low at the bottom, sampled at row centres. Row 0 uses f =
  // 1 - 0.5 / side.
  for (int y = 0; y < side; ++y) fill(picture, barX, kMargin + y, kBarWidth, 1, toneColour(1.0 - (y + 0.5) / side));
  drawText(picture, labelX, kMargin, scaleLabel(scale.high));
  // The middle label is the mean of low and high, matching f = 0.5 at the bar's vertical centre.
  drawText(picture, labelX, kMargin + side / 2 - kTextHeight / 2, scaleLabel(0.5 * (scale.low + scale.high)));
  drawText(picture, labelX, kMargin + side - kTextHeight, scaleLabel(scale.low));
  // The distance and unit labels sit 8 pixels below the image, under the image and under the bar
  // respectively.
  drawText(picture, kMargin, kMargin + side + 8, "r = " + numtext::formatD(f.distance) + " od");
  drawText(picture, barX, kMargin + side + 8, "W/m^2/nm/sr");
  return picture;
}

}  // namespace orvelcli
