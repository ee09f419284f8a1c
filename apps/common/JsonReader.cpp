/*
 * Reads JSON text into a JsonValue tree by recursive descent. Parser holds the text, a byte offset
 * `at_` and a stack of the object keys being read. parseValue chooses what to read by the first
 * character and calls itself for members and items. Numbers are kept as their text, not converted.
 * Each failure throws JsonError, naming the offset and, inside a string, the innermost key.
 */
#include "common/JsonReader.h"

#include <cctype>

#include "common/Utf8.h"

namespace cli {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // After the value only blanks may remain, so "1 2" fails with "text after the end of the
  // document".
  JsonValue document() {
    JsonValue value = parseValue(0);
    skipBlanks();
    if (at_ != text_.size()) fail("text after the end of the document");
    return value;
  }

 private:
  // parseValue reads values from depth 0 (the top) to 64. A value at depth 65 stops with "nested
  // too deeply" before reading further, which bounds the recursion.
  static constexpr int kMaxDepth = 64;

  [[noreturn]] void fail(const std::string& why) const {
    throw JsonError("at offset " + std::to_string(at_) + ": " + why);
  }

  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // take skips blanks first, so commas, colons and closing brackets may have whitespace around
  // them.
  bool take(char ch) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == ch) {
      ++at_;
      return true;
    }
    return false;
  }

  void expect(char ch) {
    if (!take(ch)) fail(std::string("expected '") + ch + "'");
  }

  // There is no blank skipping here, because parseValue has already done it. The next character is
  // not checked: "truex" reads true and then fails at the 'x'.
  bool takeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  JsonValue parseValue(int depth) {
    if (depth > kMaxDepth) fail("nested too deeply");
    skipBlanks();
    if (at_ >= text_.size()) fail("unexpected end");
    JsonValue value;
    const char ch = text_[at_];
    if (ch == '{') {
      ++at_;
      value.kind = JsonValue::Kind::Object;
      // Only an empty object closes here. A trailing comma, as in {"a":1,}, fails because the loop
      // then expects a quoted key.
      if (take('}')) return value;
      do {
        skipBlanks();
        if (at_ >= text_.size() || text_[at_] != '"') fail("expected a key in quotes");
        std::string key = parseString();
        expect(':');
        // The key is pushed around the member's value, so failInString names the innermost member.
        keys_.push_back(key);
        value.members.push_back({std::move(key), parseValue(depth + 1)});
        keys_.pop_back();
      } while (take(','));
      expect('}');
    } else if (ch == '[') {
      ++at_;
      value.kind = JsonValue::Kind::Array;
      if (take(']')) return value;
      // In [1,], the item after the comma meets ']' and falls to parseNumber: "expected a value".
      do value.items.push_back(parseValue(depth + 1));
      while (take(','));
      expect(']');
    } else if (ch == '"') {
      value.kind = JsonValue::Kind::String;
      value.text = parseString();
    } else if (takeWord("true")) {
      value.kind = JsonValue::Kind::Boolean;
      value.text = "true";
    } else if (takeWord("false")) {
      value.kind = JsonValue::Kind::Boolean;
      value.text = "false";
    } else if (takeWord("null")) {
      value.kind = JsonValue::Kind::Null;
    } else {
      // Any other start, including an unknown word, is read as a number and fails there.
      value.kind = JsonValue::Kind::Number;
      value.text = parseNumber();
    }
    return value;
  }

  // Reads an optional '-', then digits, then optionally a fraction and an exponent. "-1.5e+3" is
  // taken whole. A leading '+' is refused, and leading zeros such as "007" pass.
  std::string parseNumber() {
    const std::size_t start = at_;
    const auto digits = [this] {
      const std::size_t from = at_;
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
      return at_ > from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (!digits()) fail("expected a value");
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!digits()) fail("expected digits after the point");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) fail("expected digits in the exponent");
    }
    return std::string(text_.substr(start, at_ - start));
  }

  std::string parseString() {
    ++at_;  // the opening quote
    std::string out;
    while (true) {
      if (at_ >= text_.size()) fail("unterminated string");
      const char ch = text_[at_];
      if (static_cast<unsigned char>(ch) >= 0x80) {
        // JSON text is UTF-8: a byte that is not part of a well-formed character is no text.
        const std::size_t length = utf8Length(text_.substr(at_));
        if (length == 0) failInString("a byte that is not UTF-8 text");
        out.append(text_.substr(at_, length));
        at_ += length;
        continue;
      }
      ++at_;
      if (ch == '"') return out;
      // Raw control bytes, such as a literal newline, must be written as escapes.
      if (static_cast<unsigned char>(ch) < 0x20) fail("control character in a string");
      if (ch != '\\') {
        out += ch;
        continue;
      }
      if (at_ >= text_.size()) fail("unterminated string");
      const char escaped = text_[at_++];
      switch (escaped) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': appendCodePoint(out); break;
        default: fail("unknown escape");
      }
    }
  }

  // The four hex digits of a \u escape, after the "\u".
  unsigned hexCode() {
    // All four digits must be present before any of them is read.
    if (at_ + 4 > text_.size()) fail("short \\u escape");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      // Each digit shifts in four bits: "00e9" gives 0xE9.
      code <<= 4;
      if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
      else fail("bad \\u escape");
    }
    return code;
  }

  // A \u escape as JSON defines it: a character of the Basic Multilingual Plane, or a
  // high surrogate followed by a \u escape of a low one, the pair naming one character
  // above U+FFFF (as Python's json.dump writes them). A surrogate without its partner is
  // no character, and U+0000 would end the text where the programs pass it on (a file
  // name): both are refused, naming the key.
  void appendCodePoint(std::string& out) {
    unsigned code = hexCode();
    if (code >= 0xDC00 && code <= 0xDFFF)
      failInString("a low surrogate \\u" + hex(code) + " without a high one before it");
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (text_.substr(at_, 2) != "\\u")
        failInString("a high surrogate \\u" + hex(code) + " without a low one after it");
      at_ += 2;
      const unsigned low = hexCode();
      if (low < 0xDC00 || low > 0xDFFF)
        failInString("a high surrogate \\u" + hex(code) + " followed by \\u" + hex(low) +
                     ", not by a low one");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    if (code == 0) failInString("the character U+0000, which no text the programs pass on can hold");
    appendUtf8(out, code);
  }

  // Four lowercase digits, zero-padded. The codes passed here are at most 0xFFFF, so they always
  // fit.
  static std::string hex(unsigned code) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, code >>= 4) text[static_cast<std::size_t>(i)] = kDigits[code & 0xF];
    return text;
  }

  // A failure inside a string, naming the key whose value (or name) it is.
  [[noreturn]] void failInString(const std::string& why) const {
    // keys_ is empty outside objects, so top-level strings and strings in top-level arrays get the
    // bare reason.
    fail(keys_.empty() ? why : "in the value of \"" + validUtf8(keys_.back()) + "\": " + why);
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::vector<std::string> keys_;  // the keys of the members being read, outermost first
};

}  // namespace

// A linear search; with duplicate keys the first one wins. A non-object has no members, so it
// gives nullptr.
const JsonValue* JsonValue::find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

// A fresh Parser for each call, so no offset or key stack carries over between documents.
JsonValue parseJson(std::string_view text) { return Parser(text).document(); }

}  // namespace cli
