#include "common/JsonReader.h"

#include <cctype>

namespace cli {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  JsonValue document() {
    JsonValue value = parseValue(0);
    skipBlanks();
    if (at_ != text_.size()) fail("text after the end of the document");
    return value;
  }

 private:
  static constexpr int kMaxDepth = 64;

  [[noreturn]] void fail(const std::string& why) const {
    throw JsonError("at offset " + std::to_string(at_) + ": " + why);
  }

  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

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
      if (take('}')) return value;
      do {
        skipBlanks();
        if (at_ >= text_.size() || text_[at_] != '"') fail("expected a key in quotes");
        std::string key = parseString();
        expect(':');
        value.members.push_back({std::move(key), parseValue(depth + 1)});
      } while (take(','));
      expect('}');
    } else if (ch == '[') {
      ++at_;
      value.kind = JsonValue::Kind::Array;
      if (take(']')) return value;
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
      value.kind = JsonValue::Kind::Number;
      value.text = parseNumber();
    }
    return value;
  }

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
      const char ch = text_[at_++];
      if (ch == '"') return out;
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

  void appendCodePoint(std::string& out) {
    if (at_ + 4 > text_.size()) fail("short \\u escape");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      code <<= 4;
      if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
      else fail("bad \\u escape");
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const JsonValue* JsonValue::find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

JsonValue parseJson(std::string_view text) { return Parser(text).document(); }

}  // namespace cli
