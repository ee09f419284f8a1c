/*
 * Each parser trims the field, converts it to std::string and reads it with std::from_chars. That
 * function ignores the locale and accepts no leading '+', and the read only succeeds if it
 * consumes the whole string. Values are displayed through numtext's formatters, and labels only
 * lose their blanks and closing colon.
 */
#include "shared/ui/FieldText.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "shared/NumberText.h"

namespace sharedui {
namespace {

// The field's text without the blanks around it, as 8-bit text for the parsers.
std::string trimmedText(const QString& text) { return text.trimmed().toStdString(); }

template <class Integer>
std::optional<Integer> parseWhole(const QString& text) {
  const std::string s = trimmedText(text);
  Integer number = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number);
  // For example, "1.5" read as an int stops at '.' and fails the end test, and "99999999999" read
  // as an int gives result_out_of_range.
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return number;
}

}  // namespace

std::optional<double> parseNumber(const QString& text) {
  const std::string s = trimmedText(text);
  double number = 0.0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number, std::chars_format::general);
  // The general format accepts both "1e5" and "2.5". Texts such as "inf" or "nan" may parse, but
  // isfinite then turns them away.
  if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<int> parseInt(const QString& text) { return parseWhole<int>(text); }

std::optional<std::int64_t> parseLong(const QString& text) { return parseWhole<std::int64_t>(text); }

QString textOf(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

QString doubleText(double value) { return QString::fromStdString(numtext::formatD(value)); }

QString singleText(double value) { return QString::fromStdString(numtext::formatS(value)); }

// The label is trimmed both before and after the colon is removed, so "Name :" becomes "Name".
QString labelName(QString label) {
  label = label.trimmed();
  if (label.endsWith(':')) label.chop(1);
  return label.trimmed();
}

}  // namespace sharedui
