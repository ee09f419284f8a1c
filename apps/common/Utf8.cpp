/*
 * Checks and repairs UTF-8, and encodes code points. utf8Length finds the length of one
 * well-formed sequence from its lead byte and a narrowed range for the second byte. isValidUtf8
 * and validUtf8 walk a text by those lengths, and validUtf8 puts U+FFFD in place of each byte that
 * starts no sequence. appendUtf8 goes the other way, from a code point to its bytes.
 */
#include "common/Utf8.h"

namespace cli {

std::size_t utf8Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Four lead bytes narrow the second byte. E0 needs at least A0 (no overlong 3-byte form), ED at
  // most 9F (no surrogates), F0 at least 90 (no overlong 4-byte form) and F4 at most 8F (nothing
  // above U+10FFFF). Leads 80–C1 and F5–FF fall to the final else and give 0.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead == 0xE0)
    length = 3, low = 0xA0;
  else if (lead == 0xED)
    length = 3, high = 0x9F;
  else if (lead >= 0xE1 && lead <= 0xEF)
    length = 3;
  else if (lead == 0xF0)
    length = 4, low = 0x90;
  else if (lead == 0xF4)
    length = 4, high = 0x8F;
  else if (lead >= 0xF1 && lead <= 0xF3)
    length = 4;
  else
    return 0;
  // A sequence cut short by the end of the text gives 0: the bytes E2 82 alone are 2 bytes where 3
  // are needed.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8Length(text.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8Length(text.substr(at));
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a good character right after a bad byte is kept. The bytes C3
      // 41 become U+FFFD followed by "A".
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

// The code is not checked here; the caller keeps it at most U+10FFFF and not a surrogate. For
// example, 0xE9 gives C3 A9.
void appendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace cli
