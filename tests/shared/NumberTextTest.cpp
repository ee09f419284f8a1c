#include "shared/NumberText.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

using numtext::formatB;
using numtext::formatD;
using numtext::formatI;
using numtext::formatS;

struct TextCase {
  double value;
  const char* single;  // S form
  const char* dbl;     // D form
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.dbl; }

class NumberTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextCases, ShortestTextInPlainOrExponentNotation) {
  const auto& c = GetParam();
  EXPECT_EQ(formatS(c.value), c.single) << c.value;
  EXPECT_EQ(formatD(c.value), c.dbl) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextCases,
    ::testing::Values(
        TextCase{0.016748976535290592, "0.016748976", "0.016748976535290592"},
        TextCase{1.3701702, "1.3701702", "1.3701702"},
        TextCase{0.2687917, "0.2687917", "0.2687917"},
        TextCase{0.30000000000000004, "0.3", "0.30000000000000004"},
        TextCase{20000.0, "20000.0", "20000.0"},
        TextCase{1e-10, "1.0E-10", "1.0E-10"},
        TextCase{1e-4, "1.0E-4", "1.0E-4"},
        TextCase{2.5e7, "2.5E7", "2.5E7"},
        TextCase{0.001, "0.001", "0.001"},
        TextCase{1e7, "1.0E7", "1.0E7"},
        TextCase{9999999.0, "9999999.0", "9999999.0"},
        TextCase{0.0, "0.0", "0.0"},
        TextCase{-0.0, "-0.0", "-0.0"},
        TextCase{-4.5, "-4.5", "-4.5"},
        TextCase{1.0, "1.0", "1.0"},
        TextCase{-1.25e-5, "-1.25E-5", "-1.25E-5"},
        TextCase{123456.789, "123456.79", "123456.789"},
        TextCase{0.0009765625, "9.765625E-4", "9.765625E-4"}));

TEST(NumberText, SpecialValues) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(formatD(std::nan("")), "NaN");
  EXPECT_EQ(formatS(std::nan("")), "NaN");
  EXPECT_EQ(formatD(inf), "Infinity");
  EXPECT_EQ(formatD(-inf), "-Infinity");
  // A double beyond the single-precision range becomes infinite in the S form.
  EXPECT_EQ(formatS(1e300), "Infinity");
}

TEST(NumberText, IntegersAndBooleans) {
  EXPECT_EQ(formatI(20000), "20000");
  EXPECT_EQ(formatI(-3), "-3");
  EXPECT_EQ(formatB(true), "true");
  EXPECT_EQ(formatB(false), "false");
}

TEST(NumberText, TextReadsBackToTheSameValue) {
  // Spread over many decades, including both notation boundaries.
  for (double v = 1.234567890123e-12; v < 1e12; v *= 3.7) {
    EXPECT_EQ(std::stod(formatD(v)), v) << formatD(v);
    EXPECT_EQ(std::stof(formatS(v)), static_cast<float>(v)) << formatS(v);
  }
}

// An estimate for people carries no digit its error does not support: the error to two
// significant digits, the value to the same decimal place.
TEST(NumberText, EstimatesAreWrittenToTheDigitsTheirErrorSupports) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value, error;
    const char* text;
  } cases[] = {
      {11.813283, 0.3512, "11.81 \u00b1 0.35"},
      {0.5312, 0.0041, "0.5312 \u00b1 0.0041"},
      {0.53, 0.0041, "0.5300 \u00b1 0.0041"},           // trailing zeros are digits too
      {12345.6, 234.0, "12350 \u00b1 230"},             // no point where the error is in tens
      {0.856264, 0.0996, "0.86 \u00b1 0.10"},           // the error rounds up to the next decade
      {0.0023, 0.35, "0.00 \u00b1 0.35"},               // a value the error swamps
      {-0.0023, 0.35, "0.00 \u00b1 0.35"},              // ... has no sign
      {-1.2346, 0.012, "-1.235 \u00b1 0.012"},
      {1.2345678e-3, 2.13e-5, "0.001235 \u00b1 0.000021"},
      {9.99e-4, 1.2e-5, "9.99E-4 \u00b1 1.2E-5"},       // below 1e-3: the E form, each its own exponent
      {2.34e7, 1.5e6, "2.34E7 \u00b1 1.5E6"},
      {1.0e-9, 2.1e-5, "0.0 \u00b1 2.1E-5"},
      {0.5, 0.0, "0.5 \u00b1 0.0"},                     // no error to round to: the S form
      {0.5, kNaN, "0.5 \u00b1 NaN"},
      {kNaN, 0.3, "NaN \u00b1 0.30"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numtext::formatEstimate(c.value, c.error), c.text) << c.value << " " << c.error;
    const std::string text = c.text;
    EXPECT_EQ(numtext::formatEstimateValue(c.value, c.error), text.substr(0, text.find(" \u00b1 ")));
  }
}
