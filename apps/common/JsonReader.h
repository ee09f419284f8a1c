#pragma once
// A small reader of JSON text, enough to read back the programs' own run.json (`--from-run`).
//
// Numbers keep their text as written, so that a setting reads back exactly as a settings
// file would give it; strings are unescaped as JSON defines them (\uXXXX, surrogate pairs
// joined into one character) and must be UTF-8 text without U+0000.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JsonMember;

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text;  // a number's text, a string's value, "true" / "false"
  std::vector<JsonValue> items;     // an array's values
  std::vector<JsonMember> members;  // an object's members, in order

  // The member `key` of an object, or null.
  const JsonValue* find(std::string_view key) const;
};

// A member of an object. (A struct of its own rather than a pair: a pair of a value that
// is not yet complete does not compile with every standard library.)
struct JsonMember {
  std::string name;
  JsonValue value;
};

// Parses a whole JSON document; raises JsonError "at offset N: ..." when it is not one,
// naming the key for a string that is no text ("in the value of \"userPFfile\": a high
// surrogate \ud83d without a low one after it").
JsonValue parseJson(std::string_view text);

}  // namespace cli
