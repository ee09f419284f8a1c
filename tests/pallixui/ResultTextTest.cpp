// The result texts: values with their errors, the unreliable mark, and the result field
// that shows them.

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pallix/ui/ResultField.h"
#include "pallix/ui/ResultText.h"

namespace pallixui {
namespace {

// The unknown error: each expectation below turns it into "?" text or an unreliable mark.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ResultText, ErrorsAsPercentagesOfTheValue) {
  const struct {
    Estimate value;
    const char* text;
  } cases[] = {
      {{1.234e-3, 2.1e-3 * 1.234e-2}, "± 2.1 %"},
      {{0.5, 0.5 * 0.0035}, "± 0.35 %"},
      {{0.5, 0.5 * 0.00035}, "± 0.035 %"},
      {{2.0, 2.0 * 0.099}, "± 9.9 %"},
      {{2.0, 2.0 * 0.0996}, "± 10 %"},  // rounding reaches the next decade: whole percents
      {{2.0, 2.0 * 0.3149}, "± 31 %"},
      {{-4.0, 0.4}, "± 10 %"},
      {{3.0, 0.0}, "± 0.0 %"},
      {{0.0, 2.5e-4}, "± 2.5E-4"},  // no relative error of 0
      {{1.0, kNaN}, "± ?"},
  };
  // The error is a percentage of the value's magnitude, with two significant digits: 2.1e-3 *
  // 1.234e-2 over 1.234e-3 gives 0.021, shown as "2.1 %". A value of 0 has no relative error, so
  // its error stays absolute.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(errorText(c.value).toStdString(), c.text);
  }
  // The value is rounded to the place its error supports: an error of 0.0123 has its second digit
  // in the thousandths, so 0.123456789 shows as "0.123".
  EXPECT_EQ(valueWithError(QStringLiteral("beta"), {1.234e-4, 1.234e-4 * 0.021}).toStdString(),
            "beta = 1.234E-4 ± 2.1 %");
  // The value carries the digits its error supports, no more.
  EXPECT_EQ(valueWithError(QStringLiteral("K"), {0.30000000000000004, 0.003}).toStdString(), "K = 0.3000 ± 1.0 %");
  EXPECT_EQ(valueWithError(QStringLiteral("E"), {0.123456789, 0.0123}).toStdString(), "E = 0.123 ± 10 %");
  // With no error to bound them, the value keeps eight significant digits.
  EXPECT_EQ(valueWithError(QStringLiteral("E"), {0.123456789, kNaN}).toStdString(), "E = 0.12345679 ± ?");
}

TEST(ResultText, UnreliableAboveTwentyPercentOrWithoutAPhoton) {
  const struct {
    const char* what;
    Estimate value;
    std::int64_t captured;
    bool unreliable;
  } cases[] = {
      {"precise", {1.0, 0.05}, 100, false},
      {"exactly 20 %", {1.0, 0.2}, 100, false},
      {"just above 20 %", {1.0, 0.2001}, 100, true},
      {"negative value, large error", {-1.0, 0.5}, 100, true},
      {"no photon caught", {0.0, 0.0}, 0, true},
      {"no photon, value from elsewhere", {2.0, 0.01}, 0, true},
      {"infinite K", {INFINITY, kNaN}, 3, true},
      {"error unknown (too few chunks)", {1.0, kNaN}, 50, true},
  };
  // The limit is strict: exactly 20 % stays reliable. A run with no photon caught is unreliable
  // even with a small error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(unreliableReason(c.value, c.captured).has_value(), c.unreliable);
  }
  // With 10 photons caught the cause is the 50 % error; reasons come out as sentence tails, for
  // joining onto a name.
  EXPECT_EQ(unreliableReason({1.0, 0.5}, 10)->toStdString(), "its relative standard error is above 20 %");
  EXPECT_EQ(unreliableReason({0.0, 0.0}, 0)->toStdString(), "the detector caught no photon");
  EXPECT_EQ(unreliableReason({1.0, kNaN}, 50)->toStdString(), "its standard error cannot be told");
}

TEST(ResultText, ChannelFields) {
  pallix::AChannelResult a;
  a.E = {0.5, 0.001};
  a.K = {2.0, 0.9};
  a.captured = 1234;
  const std::vector<ResultLine> aLines = aFieldLines(a);
  ASSERT_EQ(aLines.size(), 2u);
  EXPECT_EQ(aLines[0].text.toStdString(), "E = 0.5000 ± 0.20 %");
  EXPECT_FALSE(aLines[0].unreliable);
  // 0.9 over 2.0 is 45 %, above the 20 % limit, and the value shows three digits.
  EXPECT_EQ(aLines[1].text.toStdString(), "K = 2.00 ± 45 %");
  EXPECT_TRUE(aLines[1].unreliable);

  pallix::BetaChannelResult beta;
  beta.beta = {1.5e-3, 1.5e-3 * 0.05};
  beta.vsf = 2.5e-3;
  beta.captured = 0;
  const std::vector<ResultLine> betaLines = betaFieldLines(beta);
  ASSERT_EQ(betaLines.size(), 2u);
  EXPECT_EQ(betaLines[0].text.toStdString(), "beta = 0.001500 ± 5.0 %");
  // A 5 % error does not save a line whose run caught no photon.
  EXPECT_TRUE(betaLines[0].unreliable) << "no photon caught";
  EXPECT_EQ(betaLines[1].text.toStdString(), "vsf = 0.0025");
  // The vsf line has no error part and is never marked, even with no photon caught.
  EXPECT_FALSE(betaLines[1].unreliable) << "the phase function's exact value";

  pallix::KResult k;
  k.k = {0.0123456789, 0.0123456789 * 0.004};
  k.captured = 99;
  // The k field itself shows eight significant digits whatever its error; the error goes on its
  // own line.
  EXPECT_EQ(kFieldText(k).toStdString(), "0.012345679");
  EXPECT_EQ(kErrorLine(k).text.toStdString(), "± 0.40 %");
}

TEST(ResultField, ShowsLinesAndMarksTheUnreliableOnes) {
  ResultField field;
  // The field is sized by hand, since it is never shown on screen.
  field.resize(214, 40);
  field.setLines({{QStringLiteral("E = 0.5 ± 1.0 %"), {}},
                  {QStringLiteral("K = 2.0 ± 45 %"), QStringLiteral("its relative standard error is above 20 %")}});
  EXPECT_EQ(field.text().toStdString(), "E = 0.5 ± 1.0 %\nK = 2.0 ± 45 %");
  EXPECT_TRUE(field.isUnreliable());
  const QList<QLabel*> labels = field.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text(), QStringLiteral("E = 0.5 ± 1.0 %"));
  // Only the line with a reason gets two spaces and the unreliable sign after its text.
  EXPECT_EQ(labels[1]->text(), QStringLiteral("K = 2.0 ± 45 %  ") + ResultField::kUnreliableSign);
  EXPECT_NE(labels[0]->styleSheet(), labels[1]->styleSheet()) << "the unreliable line in another colour";
  EXPECT_TRUE(field.toolTip().contains(QStringLiteral("K is unreliable: its relative standard error is above 20 %.")));

  // The second label outlives the shorter list: it is emptied and its style reset rather than
  // deleted, so the pointers in `labels` stay valid.
  field.setLines({{QStringLiteral("E = 0.5 ± 1.0 %"), {}}});
  EXPECT_FALSE(field.isUnreliable());
  EXPECT_TRUE(labels[1]->text().isEmpty());
  EXPECT_EQ(labels[0]->styleSheet(), labels[1]->styleSheet());
  // After clear() the field holds no text and counts as empty.
  field.clear();
  EXPECT_TRUE(field.isEmpty());
  EXPECT_TRUE(field.text().isEmpty());
}

}  // namespace
}  // namespace pallixui
