/*
 * Turns a picture into a GIF89a file: toPalette reduces it to at most 256 indexed colours, lzw
 * compresses the index stream through BitWriter's variable-width codes, and writeGif lays out the
 * header, colour table, optional transparency block and data sub-blocks. The file is built in
 * memory and written in one call, then reloaded through QImage and compared with the indexed
 * picture pixel by pixel.
 */
#include "shared/ui/pictures/GifWriter.h"

#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sharedui {
namespace {

// Packs codes least significant bit first, as GIF data expects.
class BitWriter {
 public:
  void write(int code, int bits) {
    // Example: write(256, 9) on an empty writer emits 0x00 and keeps one bit pending.
    accumulator_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes.push_back(static_cast<std::uint8_t>(accumulator_ & 0xFF));
      accumulator_ >>= 8;
      count_ -= 8;
    }
  }
  void flush() {
    // The last partial byte is padded with zero bits at its high end.
    if (count_ > 0) bytes.push_back(static_cast<std::uint8_t>(accumulator_ & 0xFF));
    accumulator_ = 0;
    count_ = 0;
  }
  std::vector<std::uint8_t> bytes;

 private:
  std::uint32_t accumulator_ = 0;
  int count_ = 0;
};

// Codes 0 to 255 are pixels, 256 clears, 257 ends, and new strings take 258 up to 4095.
std::vector<std::uint8_t> lzw(const std::vector<std::uint8_t>& pixels) {
  constexpr int kClear = 256;
  constexpr int kEnd = 257;
  BitWriter out;
  std::unordered_map<std::uint32_t, int> table;
  int next = 258;
  int bits = 9;
  out.write(kClear, bits);
  int prefix = pixels.front();
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const int pixel = pixels[i];
    // Codes fit in 12 bits and pixels in 8, so prefix << 8 | pixel names each pair uniquely.
    const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) | static_cast<std::uint32_t>(pixel);
    const auto found = table.find(key);
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    out.write(prefix, bits);
    if (next < 4096) {
      table.emplace(key, next++);
      // Adding code 512 makes next 513, above 1 << 9, so the codes after it are 10 bits wide;
      // widths stop at 12.
      if (next > (1 << bits) && bits < 12) ++bits;
    } else {
      // With all 4096 codes used, a clear code resets the table and the width.
      out.write(kClear, bits);
      table.clear();
      next = 258;
      bits = 9;
    }
    prefix = pixel;
  }
  out.write(prefix, bits);
  out.write(kEnd, bits);
  out.flush();
  return out.bytes;
}

// A picture of at most 256 colours: the most frequent ones (the flat areas), every other
// pixel (edge blends of the smoothing) mapped to the nearest of them. Pixels less than
// half opaque become the transparent colour (index 0) when `transparent` is set; the
// others are blended over `matte` first.
struct PalettePicture {
  QImage indexed;
  std::optional<int> transparentIndex;
  std::size_t drawnColours = 0;  // the distinct colours before the reduction
};

PalettePicture toPalette(const QImage& source, bool transparent, QColor matte) {
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  // Blends each channel over the matte by alpha: red 255 at alpha 128 over matte red 239 gives
  // (255*128 + 239*127) / 255 = 247.
  const auto opaque = [&](QRgb c) {
    const int a = qAlpha(c);
    const auto mix = [a](int v, int m) { return (v * a + m * (255 - a)) / 255; };
    return qRgb(mix(qRed(c), matte.red()), mix(qGreen(c), matte.green()), mix(qBlue(c), matte.blue()));
  };
  const auto isHole = [transparent](QRgb c) { return transparent && qAlpha(c) < 128; };

  std::unordered_map<QRgb, long> counts;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb c = argb.pixel(x, y);
      if (!isHole(c)) ++counts[opaque(c)];
    }
  }
  std::vector<std::pair<long, QRgb>> byCount;
  for (const auto& [colour, count] : counts) byCount.emplace_back(count, colour);
  // Ties in count break by colour value, so the palette does not depend on the hash map's order.
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  // Index 0 is kept for holes when transparent, leaving 255 slots for drawn colours.
  const std::size_t room = transparent ? 255 : 256;
  if (byCount.size() > room) byCount.resize(room);
  QList<QRgb> palette;
  if (transparent) palette.push_back(qRgb(255, 0, 255));  // never drawn: the hole colour
  for (const auto& entry : byCount) palette.push_back(entry.second);

  PalettePicture out;
  out.drawnColours = counts.size();
  out.indexed = QImage(argb.size(), QImage::Format_Indexed8);
  out.indexed.setColorTable(palette);
  if (transparent) out.transparentIndex = 0;
  const int first = transparent ? 1 : 0;
  // Caches each match, so the palette search runs once per distinct colour.
  std::unordered_map<QRgb, int> nearest;
  for (int y = 0; y < argb.height(); ++y) {
    uchar* line = out.indexed.scanLine(y);
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb raw = argb.pixel(x, y);
      if (isHole(raw)) {
        line[x] = 0;
        continue;
      }
      const QRgb colour = opaque(raw);
      auto found = nearest.find(colour);
      if (found == nearest.end()) {
        // Starting past the hole colour keeps every opaque pixel off the transparent index.
        int best = first;
        long bestDistance = -1;
        for (int i = first; i < palette.size(); ++i) {
          const long dr = qRed(colour) - qRed(palette[i]);
          const long dg = qGreen(colour) - qGreen(palette[i]);
          const long db = qBlue(colour) - qBlue(palette[i]);
          // Green differences weigh most and blue least: (10, 0, 0) against (0, 10, 0) scores
          // 3*100 + 4*100 = 700.
          const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
          if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
          }
        }
        found = nearest.emplace(colour, best).first;
      }
      line[x] = static_cast<uchar>(found->second);
    }
  }
  return out;
}

}  // namespace

bool writeGif(const QImage& source, const QString& path, const GifOptions& options) {
  const PalettePicture picture = toPalette(source, options.transparent, options.matte);
  if (options.reportName != nullptr) {
    std::fprintf(stderr, "%s: %zu colours drawn, %lld in the GIF\n", options.reportName, picture.drawnColours,
                 static_cast<long long>(picture.indexed.colorCount()));
  }
  const QImage& image = picture.indexed;
  const int w = image.width();
  const int h = image.height();
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // Copies w bytes per row, since an 8-bit QImage pads its scan lines to multiples of 4 bytes.
  for (int y = 0; y < h; ++y) {
    const uchar* line = image.constScanLine(y);
    pixels.insert(pixels.end(), line, line + w);
  }
  std::vector<std::uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
  const auto word = [&file](int v) {
    file.push_back(static_cast<std::uint8_t>(v & 0xFF));
    file.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  word(w);
  word(h);
  file.push_back(0xF7);  // global colour table of 256 entries, 8 bits per primary
  file.push_back(0);
  file.push_back(0);
  QList<QRgb> colours = image.colorTable();
  // The header declares 256 entries, so a shorter palette is padded with black.
  colours.resize(256, qRgb(0, 0, 0));
  for (QRgb c : colours) {
    file.push_back(static_cast<std::uint8_t>(qRed(c)));
    file.push_back(static_cast<std::uint8_t>(qGreen(c)));
    file.push_back(static_cast<std::uint8_t>(qBlue(c)));
  }
  if (picture.transparentIndex) {
    // Graphic control extension: no disposal, no delay, the transparent colour index.
    file.insert(file.end(), {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00});
    // The 0x01 above is the flag that makes this index transparent.
    file.push_back(static_cast<std::uint8_t>(*picture.transparentIndex));
    file.push_back(0);
  }
  file.push_back(0x2C);
  word(0);
  word(0);
  word(w);
  word(h);
  file.push_back(0);
  file.push_back(8);  // LZW minimum code size
  // A minimum code size of 8 makes 256 and 257 the clear and end codes that lzw writes.
  const std::vector<std::uint8_t> data = lzw(pixels);
  // Sub-blocks hold up to 255 bytes after a length byte: 600 bytes become 255, 255 and 90.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    file.push_back(static_cast<std::uint8_t>(n));
    file.insert(file.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  // A zero-length block ends the image data; 0x3B ends the file.
  file.push_back(0);
  file.push_back(0x3B);

  std::ofstream stream(path.toStdString(), std::ios::binary);
  stream.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!stream) return false;
  stream.close();

  // Read it back: every pixel must come back as written (holes as transparent).
  QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
  // A file Qt cannot decode loads as a null image, whose size will not match.
  if (back.size() != image.size()) return false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int index = image.pixelIndex(x, y);
      const QRgb got = back.pixel(x, y);
      if (picture.transparentIndex && index == *picture.transparentIndex) {
        if (qAlpha(got) != 0) return false;
      } else if ((got | 0xFF000000u) != (image.color(index) | 0xFF000000u) || qAlpha(got) != 255) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace sharedui
