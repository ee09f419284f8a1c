#pragma once
// Number-to-text conversion used by every console line, report and data file.
//
// Forms:
//   S  a value converted to single precision first, then printed
//   D  a value printed in double precision
//   I  an integer in decimal
//   B  a boolean as "true" / "false"
// Floating values are printed as the shortest decimal text that reads back to the
// same value; plain notation for 1e-3 <= |v| < 1e7 with at least one digit after the
// point ("20000.0"), otherwise one digit, a point, digits, "E" and the exponent
// ("1.0E-4", "2.5E7"). Special values are "NaN", "Infinity" and "-Infinity".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numtext {

std::string formatS(double value);  // single-precision form
std::string formatD(double value);  // double-precision form
std::string formatI(long long value);
std::string formatB(bool value);

// An estimate for people, written to the digits its error supports: the standard error
// rounded to two significant digits, the value rounded to the same decimal place, joined
// by " ± " ("11.81 ± 0.35", "0.5312 ± 0.0041", "12350 ± 230", "0.00 ± 0.35"). Both are in
// plain notation when the larger lies from 1e-3 up to below 1e7, otherwise each in the E
// form with its own exponent ("1.235E-3 ± 2.1E-5", "2.3E7 ± 1.5E6"). An error that is
// not a number above 0, or a value that is not finite, leaves the value in the S form
// and the error as it is ("0.5 ± 0.0", "0.5 ± NaN").
std::string formatEstimate(double value, double error);

// The value part of formatEstimate(value, error) alone: for texts that give the error
// otherwise (as a percentage of the value).
std::string formatEstimateValue(double value, double error);

// A count as a user types it: decimal digits ("1000000", "+20") or a number in exponent
// or point form whose value is whole ("1e6", "2.5E3", "20000.0"); no blanks. `value` is
// set when `status` is kWhole.
struct WholeNumber {
  enum Status { kWhole, kNotWhole, kTooLarge } status = kNotWhole;
  long long value = 0;
};
WholeNumber parseWholeNumber(std::string_view text);

}  // namespace numtext
