/*
 * Builds indented JSON text by appending to text_ as each call arrives. hasValue_ is a stack with
 * one entry per open object or array, and afterKey_ marks that the next value follows a key on the
 * same line; beforeValue uses both to place commas, line ends and indents. For beginObject,
 * key("seed").number("7"), endObject the text is {, a line end and two blanks before "seed": 7, a
 * line end and }, and text() then adds the final line end.
 */
#include "common/JsonWriter.h"

#include <cstdio>

#include "common/Utf8.h"
#include "shared/NumberText.h"

namespace cli {

std::string JsonWriter::quoted(std::string_view value) {
  std::string out = "\"";
  for (std::size_t at = 0; at < value.size(); ++at) {
    const char ch = value[at];
    if (static_cast<unsigned char>(ch) >= 0x80) {
      // JSON is UTF-8: a byte that is not part of a well-formed character (a file name
      // in another encoding) becomes U+FFFD, the replacement character.
      const std::size_t length = utf8Length(value.substr(at));
      // utf8Length gives the byte count of a well-formed character starting here, or 0; a whole
      // character is copied as it is, and at moves to its last byte because the loop adds one
      // more.
      if (length == 0) {
        out += "\\ufffd";
      } else {
        out.append(value.substr(at, length));
        at += length - 1;
      }
      continue;
    }
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(ch)));
          out += escaped;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

void JsonWriter::beforeValue() {
  // A value right after its key stays on the key's line, with no comma or indent.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // The outermost value gets no separator at all.
  if (hasValue_.empty()) return;
  if (hasValue_.back()) text_ += ',';
  hasValue_.back() = true;
  text_ += '\n';
  text_.append(2 * hasValue_.size(), ' ');
}

void JsonWriter::open(char bracket) {
  beforeValue();
  text_ += bracket;
  hasValue_.push_back(false);
}

void JsonWriter::close(char bracket) {
  const bool any = hasValue_.back();
  hasValue_.pop_back();
  // An empty object or array closes at once as {} or []; otherwise the bracket goes on a new line
  // at the enclosing level's indent.
  if (any) {
    text_ += '\n';
    text_.append(2 * hasValue_.size(), ' ');
  }
  text_ += bracket;
}

JsonWriter& JsonWriter::beginObject() {
  open('{');
  return *this;
}
JsonWriter& JsonWriter::endObject() {
  close('}');
  return *this;
}
JsonWriter& JsonWriter::beginArray() {
  open('[');
  return *this;
}
JsonWriter& JsonWriter::endArray() {
  close(']');
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  beforeValue();
  text_ += quoted(name);
  text_ += ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view value) {
  beforeValue();
  text_ += quoted(value);
  return *this;
}

JsonWriter& JsonWriter::number(std::string_view text) {
  beforeValue();
  // JSON has no literal for these values, so they are written as null.
  if (text == "NaN" || text == "Infinity" || text == "-Infinity") text_ += "null";
  else text_ += text;
  return *this;
}

// Goes through the text overload, so the null rule applies to whatever text formatD gives.
JsonWriter& JsonWriter::number(double value) { return number(numtext::formatD(value)); }

JsonWriter& JsonWriter::integer(long long value) { return number(std::to_string(value)); }

JsonWriter& JsonWriter::boolean(bool value) {
  beforeValue();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  text_ += "null";
  return *this;
}

// An empty stack means every opened value is closed, so only then does the document end with a
// line end.
std::string JsonWriter::text() const { return hasValue_.empty() ? text_ + '\n' : text_; }

}  // namespace cli
