#pragma once
// UTF-8 text, as JSON and NetCDF require it.
//
// A file name or a setting's text may hold any bytes (a name in another encoding); the
// writers of run.json and results.nc keep every well-formed character and put U+FFFD,
// the replacement character, in the place of each byte that is not part of one.

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// The length of the well-formed UTF-8 sequence at the start of `text` (1 to 4 bytes), or
// 0 when it does not start with one (an empty text, a stray byte, an overlong form, a
// surrogate or a code point above U+10FFFF).
std::size_t utf8Length(std::string_view text);

// Whether the whole of `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// `text` with every byte that is not part of a well-formed character replaced by U+FFFD.
std::string validUtf8(std::string_view text);

// Appends the UTF-8 form of the code point `code` (at most U+10FFFF, not a surrogate).
void appendUtf8(std::string& out, unsigned code);

}  // namespace cli
