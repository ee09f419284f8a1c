#pragma once
// A small writer of JSON text for the programs' machine-readable outputs (run.json, the
// settings listing): objects and arrays nested by hand, two blanks of indent per level.
//
//   JsonWriter json;
//   json.beginObject();
//   json.key("seed").number("7");
//   json.key("settings").beginObject(); ... json.endObject();
//   json.endObject();
//   json.text()   // ends with a line end
//
// Numbers are passed as their text (the programs' own shortest exact decimal form, which
// JSON reads); a number that is not finite is written as null.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // The key of the next value in an object.
  JsonWriter& key(std::string_view name);
  JsonWriter& string(std::string_view value);
  // `text` is a decimal number; "NaN", "Infinity" and "-Infinity" become null.
  JsonWriter& number(std::string_view text);
  JsonWriter& number(double value);
  JsonWriter& integer(long long value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();

  // The document so far, with a final line end once the outer value is closed.
  std::string text() const;

  // `value` in quotes with JSON's escapes.
  static std::string quoted(std::string_view value);

 private:
  void beforeValue();
  void open(char bracket);
  void close(char bracket);

  std::string text_;
  // For each open object or array: whether it has a value yet.
  std::vector<bool> hasValue_;
  bool afterKey_ = false;
};

}  // namespace cli
