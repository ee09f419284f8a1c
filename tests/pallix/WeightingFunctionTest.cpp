// The beta channel's weighting function: overlap geometry, the weighting file, its
// integrals, and which weighting a beta run uses.

#include "pallix/engine/WeightingFunction.h"

#include "pallix/engine/BetaWeighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "shared/TextFile.h"
#include "support/RunProgram.h"

namespace pallix {
namespace {

constexpr double kPi = std::numbers::pi;

double radians(double degrees) { return degrees * kPi / 180.0; }

// A beta channel whose LED and detector are mirror images of each other.
Control symmetricBeta() {
  Control c;
  c.BthetaLEDSliderValue = c.BthetaSensorSliderValue = 19;
  c.BcenterLEDSliderValue = c.BcenterSensorSliderValue = 24;
  c.BdiameterLEDSliderValue = c.BdiameterSensorSliderValue = 20;
  c.BfovLEDSliderValue = c.BfovSensorSliderValue = 46;
  return c;
}

// Near and far ends of the symmetric overlap [cm]: the inner edges, from x = +-(L - D/2)
// tilted by theta + fov towards the axis, meet on the axis; so do the outer edges, from
// +-(L + D/2) tilted by theta - fov.
struct OverlapEnds {
  double nearEnd, farEnd;
};
OverlapEnds symmetricEnds(const Control& c) {
  const double L = 0.1 * c.BcenterLEDSliderValue;
  const double D = 0.1 * c.BdiameterLEDSliderValue;
  const double theta = radians(c.BthetaLEDSliderValue);
  const double fov = radians(0.1 * c.BfovLEDSliderValue);
  return {(L - D / 2) / std::tan(theta + fov), (L + D / 2) / std::tan(theta - fov)};
}

TEST(GetRsRd, SymmetricChannelHasEqualPathsInsideTheOverlap) {
  const Control c = symmetricBeta();
  const OverlapEnds ends = symmetricEnds(c);
  for (int i = 1; i < 20; ++i) {
    const double y = ends.nearEnd + (ends.farEnd - ends.nearEnd) * i / 20.0;
    const auto r = getRsRd(c, y);
    EXPECT_GT(r[0], 0.0) << y;
    EXPECT_NEAR(r[0], r[1], 1e-9 * r[0]) << y;
  }
}

TEST(GetRsRd, ZeroAtAndBeyondBothEndsOfTheOverlap) {
  const Control c = symmetricBeta();
  const OverlapEnds ends = symmetricEnds(c);
  for (double y : {0.0, 0.5 * ends.nearEnd, ends.nearEnd * (1 - 1e-12), ends.farEnd * (1 + 1e-12),
                   2 * ends.farEnd, 1e6}) {
    const auto r = getRsRd(c, y);
    EXPECT_EQ(r[0], 0.0) << y;
    EXPECT_EQ(r[1], 0.0) << y;
  }
  EXPECT_GT(getRsRd(c, ends.nearEnd * (1 + 1e-9))[0], 0.0);
  EXPECT_GT(getRsRd(c, ends.farEnd * (1 - 1e-9))[0], 0.0);
}

TEST(GetRsRd, InitialGeometryGivesPathsComparableToTheStraightLine) {
  // Inside the overlap (about 3.5 to 12.5 cm with the initial settings) a path from an
  // element cannot be much shorter than the distance and is close to the straight line
  // from the element's centre.
  const Control c;
  for (double y : {5.0, 8.0, 11.0}) {
    const auto r = getRsRd(c, y);
    const double straight = std::hypot(0.1 * c.BcenterLEDSliderValue, y);
    for (double path : r) {
      EXPECT_GT(path, 0.9 * y) << y;
      EXPECT_LT(path, 1.1 * straight) << y;
    }
  }
}

TEST(GetRsRd, ZeroHalfAngleIsAParallelBeam) {
  Control c = symmetricBeta();
  c.BfovLEDSliderValue = 0;
  for (double y : {5.0, 6.0, 7.0}) {
    const auto r = getRsRd(c, y);
    // Along the LED's axis from the face, height y is reached after y / cos(slant).
    EXPECT_NEAR(r[0], y / std::cos(radians(c.BthetaLEDSliderValue)), 1e-12) << y;
    EXPECT_TRUE(std::isfinite(r[1])) << y;
    EXPECT_GT(r[1], 0.0) << y;
  }
}

std::string weightingText(const std::vector<std::string>& dataLines, const std::string& count) {
  std::string text =
      "NO medium weighting function:  cos(theta_d)*(1/rd^2)*del_A^2/A,     (del_Phi/Phi_o)/cos(theta_d)\n";
  text += count + "\ndistance[cm]\tweighting\tdP/Po/cos\n";
  for (const auto& l : dataLines) text += l + "\n";
  return text;
}

// What is not a table, and tables that are not physical, are refused with the line that
// makes them so.
TEST(WeightingFile, RejectsBadContentNamingTheLine) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // the start of the reason
  };
  const Case cases[] = {
      {"a word in a data line", weightingText({"2.0\t1.0\t0.5", "2.5\tabc\t0.5"}, "2"),
       "line 5: expected three finite numbers"},
      {"fewer lines than announced", weightingText({"2.0\t1.0\t0.5", "2.5\t1.0\t0.5"}, "3"),
       "line 2 announces 3"},
      {"one distance", weightingText({"2.0\t1.0\t0.5"}, "1"), "line 2: a weighting table needs two or more"},
      {"no distance", weightingText({}, "0"), "line 2: a weighting table needs two or more"},
      {"count not a number", weightingText({"2.0\t1.0\t0.5", "2.5\t1.0\t0.5"}, "two"), "line 2: "},
      {"two columns", weightingText({"2.0\t1.0", "2.5\t1.0\t0.5"}, "2"), "line 4: expected three numbers"},
      {"four columns", weightingText({"2.0\t1.0\t0.5\t7", "2.5\t1.0\t0.5"}, "2"), "line 4: expected three"},
      {"repeated distance", weightingText({"2.0\t1.0\t0.5", "2.0\t1.0\t0.5"}, "2"),
       "line 5: the distance 2.0 cm does not rise above the one before it"},
      {"decreasing distance", weightingText({"2.5\t1.0\t0.5", "2.0\t1.0\t0.5"}, "2"),
       "line 5: the distance 2.0"},
      {"not a finite number", weightingText({"2.0\tNaN\t0.5", "2.5\t1.0\t0.5"}, "2"), "line 4: "},
      {"empty data line", weightingText({"2.0\t1.0\t0.5", ""}, "2"), "line 5: "},
      {"a line longer than a line may be",
       weightingText({"2.0\t1.0\t0.5" + std::string(kMaxTextLineLength, ' '), "2.5\t1.0\t0.5"}, "2"),
       "line 4: the line is longer than"},
      {"no count line", "NO medium weighting function\n", "the file ends before its third line"},
      {"empty file", "", "the file ends before its third line"},
      // Not physical: distances that make beta infinite, below the face, weights below 0.
      {"distances of 1e-300 cm", weightingText({"1e-300\t1.0\t0.5", "2e-300\t1.0\t0.5"}, "2"),
       "line 4: the distance 1.0E-300 cm is outside 0.001 to 10000.0 cm"},
      {"distances of 1e308 cm", weightingText({"2.0\t1.0\t0.5", "1e308\t1.0\t0.5"}, "2"),
       "line 5: the distance 1.0E308 cm is outside"},
      {"a negative distance", weightingText({"-2.0\t1.0\t0.5", "2.5\t1.0\t0.5"}, "2"),
       "line 4: the distance -2.0 cm is outside"},
      {"a negative weighting", weightingText({"2.0\t1.0\t0.5", "2.5\t-1.0\t0.5"}, "2"),
       "line 5: the weighting -1.0 is negative"},
      {"a negative third column", weightingText({"2.0\t1.0\t-0.5", "2.5\t1.0\t0.5"}, "2"),
       "line 4: the third-column value -0.5 is negative"},
      {"no light at any distance", weightingText({"2.0\t0.0\t0.0", "2.5\t0.0\t0.0"}, "2"),
       "every weighting is 0"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(parseWeightingTable(c.text, &reason).has_value()) << c.what;
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.what << ": " << reason;
  }
}

TEST(WeightingFile, RoundTripsTheWrittenTableAndAcceptsAnyWhiteSpace) {
  WeightingTable written;
  written.distance = {2.0, 2.5, 3.0};
  written.weighting = {0.1, 1.0 / 3.0, 1e-5};
  written.relative = {0.2, 2.0 / 3.0, 12345678.9};
  const std::string text = formatWeightingTable(written);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "NO medium weighting function:  cos(theta_d)*(1/rd^2)*del_A^2/A,     (del_Phi/Phi_o)/cos(theta_d)");
  EXPECT_NE(text.find("\n3\ndistance[cm]\tweighting\tdP/Po/cos\n2.0\t0.1\t0.2\n"), std::string::npos);
  const auto table = parseWeightingTable(text);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->distance, written.distance);
  EXPECT_EQ(table->weighting, written.weighting);
  EXPECT_EQ(table->relative, written.relative);

  // Blanks instead of tabs, carriage returns and lines beyond the announced count.
  const auto spaced = parseWeightingTable(weightingText({"2.0  1.0 0.5\r", " 2.5\t 1.0   0.5", "junk"}, " 2"));
  ASSERT_TRUE(spaced.has_value());
  EXPECT_EQ(spaced->distance, (std::vector<double>{2.0, 2.5}));
}

// 25 distances from 2 to 14 cm with a constant weighting and twice that in column 3.
WeightingTable constantTable(double value) {
  WeightingTable table;
  for (int i = 0; i < 25; ++i) {
    table.distance.push_back(2.0 + 0.5 * i);
    table.weighting.push_back(value);
    table.relative.push_back(2 * value);
  }
  return table;
}

class WeightingLoadTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "weighting.txt"; }
  void writeConstantTable(double value) { saveWeighting(file(), constantTable(value)); }
  testsupport::TempDir dir_;
};

TEST(WeightingIntegrals, IntegrateOverDistanceInMetres) {
  const WeightingTable table = constantTable(1.0);
  Control c;
  c.c = 0.0;
  WeightingFunction w;
  w.computeNewWeighting(table, c);
  // 0.02 m to 0.14 m.
  EXPECT_NEAR(w.weightingReferenceIntegral(), 0.12, 1e-9);
  EXPECT_NEAR(w.relativePhiRho(), 0.24, 1e-9);
  EXPECT_NEAR(w.weightingIntegral(), 0.12, 1e-9);  // no water, no attenuation

  // Water attenuates the weighting along rs + rd, and more so for a larger c.
  c.c = 1.0;
  w.computeNewWeighting(table, c);
  const double atOne = w.weightingIntegral();
  c.c = 5.0;
  w.computeNewWeighting(table, c);
  EXPECT_LT(atOne, 0.12);
  EXPECT_GT(atOne, 0.12 * std::exp(-0.01 * 40.0));  // paths well below 40 cm
  EXPECT_LT(w.weightingIntegral(), atOne);
  EXPECT_NEAR(w.weightingReferenceIntegral(), 0.12, 1e-9);
}

TEST_F(WeightingLoadTest, ReadsTheFileAndReportsWhyItDidNot) {
  EXPECT_EQ(readWeightingInput(file()).load, WeightingLoad::FileNotFound);

  writeConstantTable(1.0);
  const WeightingInput loaded = readWeightingInput(file());
  ASSERT_EQ(loaded.load, WeightingLoad::Loaded);
  EXPECT_EQ(loaded.table.distance, constantTable(1.0).distance);

  writeTextFileAtomically(file(), weightingText({"2.0\t1.0\t0.5"}, "1"));
  EXPECT_EQ(readWeightingInput(file()).load, WeightingLoad::ReadError);
  // A file larger than any weighting table is not read to its end.
  writeTextFileAtomically(file(), weightingText({"2.0\t1.0\t0.5", "2.5\t1.0\t0.5"}, "2") +
                                      std::string(kMaxTextFileBytes, '\n'));
  EXPECT_EQ(readWeightingInput(file()).load, WeightingLoad::ReadError);
  EXPECT_EQ(weightingLoadMessage(WeightingLoad::ReadError), "I/O error whenn loading file (weighting.txt)");
  EXPECT_EQ(weightingLoadMessage(WeightingLoad::FileNotFound), "File not found when loading file (weighting.txt)");
  EXPECT_EQ(weightingLoadMessage(WeightingLoad::Loaded), "");
}

TEST_F(WeightingLoadTest, AFailedLoadKeepsTheEarlierIntegrals) {
  // Nothing loaded and nothing earlier: the beta channel is refused with the load's reason.
  const WeightingDecision none = chooseWeighting(readWeightingInput(file()), Control{});
  ASSERT_TRUE(none.refusal.has_value());
  EXPECT_EQ(*none.refusal,
            std::string("File not found when loading file (weighting.txt). ") + kNoWeightingAdvice);

  writeConstantTable(1.0);
  const WeightingDecision fresh = chooseWeighting(readWeightingInput(file()), Control{});
  ASSERT_FALSE(fresh.refusal.has_value());
  EXPECT_TRUE(fresh.choice.fromFile);
  EXPECT_TRUE(fresh.choice.note.empty());
  const WeightingFunction earlier = fresh.choice.weighting;
  EXPECT_TRUE(earlier.isUsable());

  // An unreadable or missing file: the earlier weighting stands in, with the reason as a note.
  Control other;
  other.c = 3.0;  // not what the earlier integrals were computed for: they are kept as they are
  writeTextFileAtomically(file(), weightingText({"2.0\t1.0\t0.5"}, "1"));
  const WeightingDecision unreadable = chooseWeighting(readWeightingInput(file(), earlier), other);
  ASSERT_FALSE(unreadable.refusal.has_value());
  EXPECT_FALSE(unreadable.choice.fromFile);
  EXPECT_EQ(unreadable.choice.weighting, earlier);
  EXPECT_EQ(unreadable.choice.note,
            "I/O error whenn loading file (weighting.txt) (line 2: a weighting table needs two or more distances, not 1)");

  std::filesystem::remove(file());
  const WeightingDecision missing = chooseWeighting(readWeightingInput(file(), earlier), other);
  EXPECT_EQ(missing.choice.weighting, earlier);
  EXPECT_EQ(missing.choice.note, "File not found when loading file (weighting.txt)");
}

TEST_F(WeightingLoadTest, AZeroWeightingIsNotUsable) {
  // A table without light at any distance is refused as it is read: without an earlier
  // weighting the beta channel is refused, naming why.
  writeConstantTable(0.0);
  const WeightingDecision decision = chooseWeighting(readWeightingInput(file()), Control{});
  ASSERT_TRUE(decision.refusal.has_value());
  EXPECT_EQ(decision.refusal->rfind("I/O error whenn loading file (weighting.txt) (every weighting is 0", 0), 0u)
      << *decision.refusal;
  // Integrals of 0 from an earlier run are no weighting either.
  WeightingFunction zero;
  zero.computeNewWeighting(constantTable(0.0), Control{});
  EXPECT_FALSE(zero.isUsable());
}

TEST_F(WeightingLoadTest, AFailedSaveLeavesNoFileAndRaises) {
  WeightingTable table;
  table.distance = table.weighting = table.relative = {1.0, 2.0};
  EXPECT_THROW(saveWeighting(dir_ / "missing-folder" / "weighting.txt", table), FileWriteError);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing-folder"));
}

}  // namespace
}  // namespace pallix
