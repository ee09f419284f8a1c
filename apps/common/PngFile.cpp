/*
 * Encodes an RGB picture as a PNG without a compression library. pngFileBytes lays out each row
 * behind a filter byte, wraps those bytes in a zlib stream of stored deflate blocks, and writes
 * the signature and the IHDR, IDAT and IEND chunks. putChunk frames each chunk with its length and
 * a CRC-32, and putBigEndian gives PNG's most-significant-first byte order.
 */
#include "common/PngFile.h"

#include <array>
#include <stdexcept>

namespace cli {

namespace {

std::uint32_t crc32(const std::string& data, std::size_t from) {
  // The CRC-32 table of the reflected polynomial PNG uses, built once on first use.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xedb88320U ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffU;
  for (std::size_t i = from; i < data.size(); ++i) c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xffU] ^ (c >> 8);
  return c ^ 0xffffffffU;
}

void putBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xffU);
}

void putChunk(std::string& out, const char* type, const std::string& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the chunk type and data but not the length, so it starts from start.
  const std::size_t start = out.size();
  out += type;
  out += data;
  putBigEndian(out, crc32(out, start));
}

// The zlib stream of `raw` in stored deflate blocks (at most 65535 bytes each).
std::string storedZlib(const std::string& raw) {
  std::string out;
  // The zlib header: deflate with no preset dictionary; 0x7801 is 30721 = 31 x 991, a multiple of
  // 31 as the header's check requires.
  out += static_cast<char>(0x78);
  out += static_cast<char>(0x01);
  std::size_t at = 0;
  do {
    const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + length == raw.size();
    // Block header: 1 on the last block and 0 before it, with the stored block type; then the
    // length and its ones' complement, low byte first. A 200x200 picture gives 200 x 601 = 120200
    // bytes, so blocks of 65535 and 54665.
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xffU);
    out += static_cast<char>((length >> 8) & 0xffU);
    out += static_cast<char>(~length & 0xffU);
    out += static_cast<char>((~length >> 8) & 0xffU);
    out.append(raw, at, length);
    at += length;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes, written big-endian after the blocks; both sums stay below
  // 65521, so no step overflows.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char ch : raw) {
    a = (a + static_cast<std::uint8_t>(ch)) % 65521U;
    b = (b + a) % 65521U;
  }
  putBigEndian(out, (b << 16) | a);
  return out;
}

}  // namespace

std::string pngFileBytes(const RgbPicture& picture) {
  const auto w = static_cast<std::size_t>(picture.width);
  const auto h = static_cast<std::size_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || picture.rgb.size() != w * h * 3)
    throw std::invalid_argument("a PNG picture needs pixels matching its size");
  std::string raw;
  // Each row is one filter byte followed by 3 x width bytes.
  raw.reserve(h * (1 + 3 * w));
  for (std::size_t y = 0; y < h; ++y) {
    raw += '\0';  // filter: none
    raw.append(reinterpret_cast<const char*>(picture.rgb.data() + y * 3 * w), 3 * w);
  }
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  putBigEndian(header, static_cast<std::uint32_t>(w));
  putBigEndian(header, static_cast<std::uint32_t>(h));
  header += static_cast<char>(8);  // bits per sample
  header += static_cast<char>(2);  // RGB
  header += std::string(3, '\0');  // deflate, adaptive filters, no interlace
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", storedZlib(raw));
  putChunk(out, "IEND", "");
  return out;
}

}  // namespace cli
