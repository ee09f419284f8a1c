#include "shared/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace numtext {
namespace {

// Lays out the shortest digits of a finite value in the plain or the E notation.
// `sci` is std::to_chars' shortest scientific text, e.g. "-1.2345e-05".
std::string layOut(std::string_view sci, bool negative, bool plain) {
  if (negative) sci.remove_prefix(1);
  const auto ePos = sci.find('e');
  const std::string_view mantissa = sci.substr(0, ePos);
  const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
  std::string digits;
  digits.reserve(mantissa.size());
  for (char c : mantissa)
    if (c != '.') digits += c;

  std::string out = negative ? "-" : "";
  if (!plain) {
    out += digits[0];
    out += '.';
    out += digits.size() > 1 ? digits.substr(1) : "0";
    out += 'E';
    out += std::to_string(exponent);
    return out;
  }
  const int pointAt = exponent + 1;  // number of digits before the decimal point
  if (pointAt <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-pointAt), '0');
    out += digits;
  } else if (static_cast<size_t>(pointAt) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(pointAt) - digits.size(), '0');
    out += ".0";
  } else {
    out += digits.substr(0, static_cast<size_t>(pointAt));
    out += '.';
    out += digits.substr(static_cast<size_t>(pointAt));
  }
  return out;
}

template <typename T>
std::string format(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  const bool negative = std::signbit(value);
  if (value == 0) return negative ? "-0.0" : "0.0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const double magnitude = std::fabs(static_cast<double>(value));
  const bool plain = magnitude >= 1e-3 && magnitude < 1e7;
  return layOut(std::string_view(buf, static_cast<size_t>(res.ptr - buf)), negative, plain);
}

}  // namespace

std::string formatS(double value) { return format(static_cast<float>(value)); }
std::string formatD(double value) { return format(value); }
std::string formatI(long long value) { return std::to_string(value); }
std::string formatB(bool value) { return value ? "true" : "false"; }

namespace {

// A standard error rounded to two significant digits: `count` x 10^`exponent`, count
// from 10 to 99.
struct RoundedError {
  bool usable = false;  // the error is a finite number above 0
  long long count = 0;
  int exponent = 0;
};

RoundedError roundError(double error) {
  RoundedError r;
  if (!std::isfinite(error) || !(error > 0.0)) return r;
  r.usable = true;
  r.exponent = static_cast<int>(std::floor(std::log10(error))) - 1;
  r.count = std::llround(error / std::pow(10.0, r.exponent));
  if (r.count >= 100) {  // from 99.5 on it rounds up to the next decade
    ++r.exponent;
    r.count = std::llround(error / std::pow(10.0, r.exponent));
  } else if (r.count < 10) {  // log10 just below a power of ten
    --r.exponent;
    r.count = std::llround(error / std::pow(10.0, r.exponent));
  }
  return r;
}

// A value with more significant digits than this against its error keeps the D form.
constexpr double kMostDigits = 1e15;

// count x 10^exponent in plain notation, with exactly -exponent digits after the point
// (none when exponent >= 0).
std::string plainText(long long count, int exponent) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  const std::string sign = count < 0 ? "-" : "";
  if (exponent >= 0) return sign + digits + std::string(static_cast<size_t>(exponent), '0');
  const size_t decimals = static_cast<size_t>(-exponent);
  if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
  return sign + digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
}

// count x 10^exponent in the E form, every digit of count kept ("1.235E-3"; "0.0" for 0).
std::string scientificText(long long count, int exponent) {
  if (count == 0) return "0.0";
  const std::string digits = std::to_string(count < 0 ? -count : count);
  std::string out = count < 0 ? "-" : "";
  out += digits[0];
  out += '.';
  out += digits.size() > 1 ? digits.substr(1) : "0";
  return out + "E" + std::to_string(exponent + static_cast<int>(digits.size()) - 1);
}

// Plain notation when the larger of the two lies from 1e-3 up to below 1e7.
bool plainFor(double value, double error) {
  const double larger = std::isfinite(value) ? std::max(std::fabs(value), error) : error;
  return larger >= 1e-3 && larger < 1e7;
}

}  // namespace

std::string formatEstimateValue(double value, double error) {
  const RoundedError e = roundError(error);
  if (!e.usable || !std::isfinite(value)) return formatS(value);
  const double scaled = value / std::pow(10.0, e.exponent);
  if (!(std::fabs(scaled) < kMostDigits)) return formatD(value);
  const long long count = std::llround(scaled);
  return plainFor(value, error) ? plainText(count, e.exponent) : scientificText(count, e.exponent);
}

std::string formatEstimate(double value, double error) {
  const RoundedError e = roundError(error);
  std::string errorText = formatS(error);
  if (e.usable) errorText = plainFor(value, error) ? plainText(e.count, e.exponent) : scientificText(e.count, e.exponent);
  return formatEstimateValue(value, error) + " \u00b1 " + errorText;
}

WholeNumber parseWholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return {};
  const char* const end = text.data() + text.size();
  long long whole = 0;
  const auto [wholeEnd, wholeError] = std::from_chars(text.data(), end, whole);
  if (wholeEnd == end && wholeError == std::errc{}) return {WholeNumber::kWhole, whole};
  if (wholeEnd == end && wholeError == std::errc::result_out_of_range) return {WholeNumber::kTooLarge, 0};
  // Exponent or point form: the value must be whole and within the range of long long.
  double number = 0.0;
  const auto [numberEnd, numberError] = std::from_chars(text.data(), end, number, std::chars_format::general);
  if (numberEnd != end || numberError == std::errc::invalid_argument) return {};
  if (numberError == std::errc::result_out_of_range || std::isinf(number)) return {WholeNumber::kTooLarge, 0};
  if (std::isnan(number) || number != std::floor(number)) return {};
  if (std::fabs(number) >= 9.2233720368547758e18) return {WholeNumber::kTooLarge, 0};
  return {WholeNumber::kWhole, static_cast<long long>(number)};
}

}  // namespace numtext
