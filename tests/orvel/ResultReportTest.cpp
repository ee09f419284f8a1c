/*
 * Checks the text a visibility run reports. resultReportLines builds a contrast table and a
 * radiance table with one row per sensor distance, then the Lambertian and scattering histograms
 * when their tests were on. conditionsReportLines describes the Control settings, and
 * savedReportText is the two joined. The fixture fills a four-sensor VisibilityResults that each
 * test edits before building lines. contrast(a, b) = |a - b| / (a + b) is also checked, with its
 * first-order error propagation.
 */
#include "orvel/engine/ResultReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orvel {
namespace {

// Ends every line, the last included, with a newline, so a whole report compares as one string.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A run of four sensors per array with the initial settings otherwise.
class ResultReportTest : public ::testing::Test {
 protected:
  // The radiance arrays have NSensor = 4 entries each. bbRatio and elapsedSeconds appear only in
  // the conditions report.
  ResultReportTest() {
    results.control.NSensor = 4;
    results.radTarget = {4.0, 3.0, 0.0, 1.0};
    results.radBackGround = {2.0, 1.0, 0.0, 1.0};
    results.bbRatio = 0.018;
    results.elapsedSeconds = 12;
  }
  VisibilityResults results;
};

TEST_F(ResultReportTest, ContrastTableUsesDistancesInOpticalDepthsAndKeepsNaN) {
  // No reference array ran, so C_ref is 1.0 wherever L_t > 0 and NaN where L_t = 0;
  // C_back is NaN where both radiances are 0.
  const std::vector<std::string> lines = resultReportLines(results);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "r[od]\tC_back(r)\tC_ref(r)");
  // Row 1: |4 - 2| / (4 + 2) = 0.33333334, printed to float precision. Row 2: |3 - 1| / 4 = 0.5.
  // Row 3 has both radiances 0, giving 0 / 0 = NaN. Row 4 gives |1 - 1| / 2 = 0.0.
  EXPECT_EQ(lines[1], "0.001\t0.33333334\t1.0");
  EXPECT_EQ(lines[2], "0.5\t0.5\t1.0");
  EXPECT_EQ(lines[3], "1.0\tNaN\tNaN");
  EXPECT_EQ(lines[4], "1.5\t0.0\t1.0");
}

TEST_F(ResultReportTest, BackgroundArrayOffGivesContrastOneAndFirstDistanceScalesWithC) {
  // With the background array cleared, C_back prints 1.0 in every row, as C_ref does with no
  // reference array.
  results.radBackGround.clear();
  results.control.c = 2.0;
  results.control.LT0distance = 250.0;  // 0.25 m x 2 /m = 0.5 optical depths
  const std::vector<std::string> lines = resultReportLines(results);
  EXPECT_EQ(lines[1], "0.5\t1.0\t1.0");
  EXPECT_EQ(lines[2], "0.5\t1.0\t1.0");  // r(1) = 1 x spacing, independent of c
}

// With one sensor the report is four lines: contrast header, contrast row, radiance header,
// radiance row, with no histograms.
TEST_F(ResultReportTest, RadianceTablePutsIrradiancesBeforeBackgroundAndReference) {
  results.control.NSensor = 1;
  results.radTarget = {1.0};
  results.radOppositeTarget = {2.0};
  results.irradTarget = {3.0};
  results.irradOppositeTarget = {4.0};
  results.radBackGround = {5.0};
  results.radReferenceTarget = {6.0e-5};
  const std::vector<std::string> lines = resultReportLines(results);
  ASSERT_EQ(lines.size(), 4u);
  // C_back = |1 - 5| / (1 + 5) = 0.6666667, and C_ref = (1 - 6e-5) / (1 + 6e-5) ≈ 0.99988.
  EXPECT_EQ(lines[1], "0.001\t0.6666667\t0.99988");
  EXPECT_EQ(lines[2], "r[od]\tL_target(r)\tL_op_tar(r)\tE(r)\tE_op(r)\tL_back(r)\tL_ref(r)");
  // Small values print in exponent form, as 6.0E-5, while the others keep one decimal.
  EXPECT_EQ(lines[3], "0.001\t1.0\t2.0\t3.0\t4.0\t5.0\t6.0E-5");
}

TEST_F(ResultReportTest, TestHistogramsAppearOnlyWhenTheirTestWasOn) {
  // The two histograms carry different numbers, so the tail shows which column was chosen.
  results.lambertianCones = {{0.0, 12, 0.25}, {3.0, 7, 0.1}};
  results.scatteringCones = {{0.0, 40, 2.5}, {3.0, 9, 0.125}};
  struct Case {
    bool lambertian, targetPresent, photons, spf;
    std::string tail;  // the report after its two tables
  };
  // The Lambertian histogram appears only with both the test and the target on.
  // isLambertianPhotons picks the count column over the third field. The scattering histogram
  // prints all three fields when isSPFTest is on.
  const Case cases[] = {
      {false, true, true, false, ""},
      {true, false, true, false, ""},
      {true, true, true, false, "Lambertian Test\nangle\tphotons\n0.0\t12\n3.0\t7\n"},
      {true, true, false, false, "Lambertian Test\nangle\tphotons\n0.0\t0.25\n3.0\t0.1\n"},
      {false, true, true, true, "Scattering Test\nangle\tphotons\tspf\n0.0\t40\t2.5\n3.0\t9\t0.125\n"},
  };
  for (const Case& c : cases) {
    results.control.isLambertianTest = c.lambertian;
    results.control.isTargetPresent = c.targetPresent;
    results.control.isLambertianPhotons = c.photons;
    results.control.isSPFTest = c.spf;
    const std::vector<std::string> lines = resultReportLines(results);
    // The two tables each take a header plus NSensor rows, so the tail starts at 2 × (1 + 4) = 10
    // lines.
    const std::vector<std::string> tail(lines.begin() + 2 * (1 + results.control.NSensor), lines.end());
    EXPECT_EQ(joined(tail), c.tail) << "lambertian " << c.lambertian << " target " << c.targetPresent
                                    << " photons " << c.photons << " spf " << c.spf;
  }
}

TEST_F(ResultReportTest, ArrayOfTheWrongLengthIsRefused) {
  // Two entries against NSensor = 4 make the report refuse the array.
  results.radBackGround = {1.0, 2.0};
  EXPECT_THROW(resultReportLines(results), std::invalid_argument);
}

TEST_F(ResultReportTest, ConditionsOfTheInitialSettings) {
  // The fixture leaves Control at its initial settings, so this text is the full report for those
  // settings. Only elapsed time (12) and (bb/b)ratio (0.018) come from the fixture.
  EXPECT_EQ(joined(conditionsReportLines(results)),
            "Target(Disk) Visibility Simulation:\n"
            "\n"
            "Nphoton\t20000\n"
            "c[1/m]\t1.0\n"
            "w0(SSA)\t0.7\n"
            "Sea water of a(550nm) = 0.0638 and b(550nm) = 0.0019 is included.\n"
            "second component:\n"
            "Phase function is One term Henyey - Greenstein\n"
            "g(H-G)\t0.925\n"
            "\n"
            "(bb/b)ratio\t0.018\n"
            "bottomDepth[m]\tInfinite\n"
            "bottomDepth[o.d.]\tInfinite\n"
            "targetRadius[m]\t1.0\n"
            "targetDepth[m]\t5.0\n"
            "targetAlbedo\t1.0\n"
            "sensorAzimuthAngle\t180.0\n"
            "sensorZenithAngle\t90.0\n"
            "elapsed time\t12\n"
            "\n");
}

TEST_F(ResultReportTest, ConditionsOfAFiniteBottomReferenceDiskAndNoWaterOrTarget) {
  Control& c = results.control;
  c.isWaterIncluded = false;
  c.isTargetPresent = false;
  c.isReferenceTargetPresent = true;
  c.referenceAlbedo = 0.1;
  c.isBottomInfinite = false;
  c.bottomDepth = 12.5;
  c.bottomAlbedo = 0.3;
  c.c = 0.4;
  const std::string text = joined(conditionsReportLines(results));
  // With water off, neither the sea-water line nor the second-component block is written. With the
  // target off, no line contains "target".
  EXPECT_EQ(text.find("Sea water"), std::string::npos);
  EXPECT_EQ(text.find("second component:"), std::string::npos);
  EXPECT_EQ(text.find("target"), std::string::npos);
  EXPECT_NE(text.find("c[1/m]\t0.4\n"), std::string::npos);
  // A finite bottom adds bottomAlbedo and gives its depth in optical depths: 12.5 m × 0.4 /m =
  // 5.0. A reference disk adds referenceAlbedo, in that order, before the sensor angles.
  EXPECT_NE(text.find("\n(bb/b)ratio\t0.018\nbottomDepth[m]\t12.5\nbottomDepth[o.d.]\t5.0\nbottomAlbedo\t0.3\n"
                      "referenceAlbedo\t0.1\nsensorAzimuthAngle"),
            std::string::npos)
      << text;
}

TEST_F(ResultReportTest, SeaWaterLineNamesTheRunsWavelength) {
  const struct {
    int wavelength;
    double a, b;
    const char* line;
  } cases[] = {
      {550, 0.0638, 0.0019, "Sea water of a(550nm) = 0.0638 and b(550nm) = 0.0019 is included.\n"},
      {440, 0.0145, 0.0049, "Sea water of a(440nm) = 0.0145 and b(440nm) = 0.0049 is included.\n"},
      {800, 2.07, 4.0e-4, "Sea water of a(800nm) = 2.07 and b(800nm) = 4.0E-4 is included.\n"},
  };
  // The sea-water line takes its wavelength, a and b from Control, not from a fixed table; 4.0E-4
  // shows the exponent form.
  for (const auto& c : cases) {
    results.control.wavelength = c.wavelength;
    results.control.aWater = c.a;
    results.control.bWater = c.b;
    const std::string text = joined(conditionsReportLines(results));
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
  }
}

TEST_F(ResultReportTest, EachPhaseFunctionTypeDescribesItsOwnParameters) {
  results.control.userPFfile = "kelp.txt";
  const std::string blocks[] = {
      "One term Henyey - Greenstein\ng(H-G)\t0.925\n\n",
      "Two term Henyey - Greenstein\ng1(H-G)\t0.9\ng2(H-G)\t-0.2\ng12Weight\t0.5\n\n",
      "Fournier - Forand\nJungeCoeff\t4.0\nrealIndex\t1.15\n\n",
      "Isotropic\nIsotropic scattering is used.\n\n",
      "Pure  water\nPure water scattering is used.\n\n",
      "Average  particle (Petzold)\nPetzold's average scattering is used.\n\n",
      "Import  from  PF  file\nUser supplied scattering in file kelp.txt is used.\n\n",
  };
  // pfType indexes blocks, so the order of blocks must match the types 0 to nPfType - 1. Each
  // block must sit between "Phase function is" and the (bb/b)ratio line; the double spaces are
  // part of the printed names.
  for (int type = 0; type < Control::nPfType; ++type) {
    results.control.pfType = type;
    const std::string text = joined(conditionsReportLines(results));
    const std::string expected = "second component:\nPhase function is " + blocks[type] + "(bb/b)ratio\t";
    EXPECT_NE(text.find(expected), std::string::npos) << "pfType " << type << "\n" << text;
    // Only type 6, the file import, names userPFfile, even though the file name is set for every
    // type.
    if (type != 6) {
      EXPECT_EQ(text.find("User supplied"), std::string::npos) << "pfType " << type;
    }
  }
}

TEST_F(ResultReportTest, SavedReportIsTheConditionsThenTheResults) {
  // The saved report is exactly the conditions lines followed by the result lines, each
  // newline-terminated.
  EXPECT_EQ(savedReportText(results),
            joined(conditionsReportLines(results)) + joined(resultReportLines(results)));
}

TEST(ContrastError, PropagatesIndependentErrorsToFirstOrder) {
  // Against a numerical derivative of |a - b| / (a + b) on both sides of the crossing.
  struct Case {
    Estimate a, b;
  };
  // The first two cases swap a and b so that both signs of a - b are checked. The third has no
  // error on a, so only b's term counts.
  for (const Case c : {Case{{3.0, 0.2}, {1.0, 0.05}}, Case{{1.0, 0.05}, {3.0, 0.2}}, Case{{2.0, 0.0}, {0.5, 0.1}}}) {
    // Central differences with h = 1e-7 estimate the partial derivatives of the plain contrast.
    const double h = 1e-7;
    const double da = (contrast(c.a.value + h, c.b.value) - contrast(c.a.value - h, c.b.value)) / (2 * h);
    const double db = (contrast(c.a.value, c.b.value + h) - contrast(c.a.value, c.b.value - h)) / (2 * h);
    const Estimate got = contrast(c.a, c.b);
    EXPECT_EQ(got.value, contrast(c.a.value, c.b.value));
    // To first order the error is hypot(dC/da × σa, dC/db × σb), which treats the two errors as
    // independent.
    EXPECT_NEAR(got.error, std::hypot(da * c.a.error, db * c.b.error), 1e-6);
  }
  // Against an array that did not run (0 with no error) the contrast is exactly 1.
  EXPECT_EQ(contrast(Estimate{2.0, 0.3}, Estimate{}).error, 0.0);
}

}  // namespace
}  // namespace orvel
