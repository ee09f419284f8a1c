/*
 * Exercises the batch settings file. batchFileText writes each setting as a "name:" line followed
 * by a value line, and parseBatchText and readBatchFile read such text over a base Control.
 * applySetting parses one value according to its field's type, and saveBatchRun writes the file to
 * disk. With initial values the batch form has 100 lines in the order of batchSettingNames, and
 * many checks index lines by that position. Estimator and camera settings are appended only when
 * changed, and userPFfile follows pfType only when pfType is 6; every refusal is a SettingError
 * except a failed save, which is a FileWriteError.
 */
#include "orvel/engine/BatchFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shared/TextFile.h"
#include "support/RunProgram.h"

namespace orvel {
namespace {

// Settings a batch file holds only when they differ from their initial values.
constexpr std::array<std::string_view, 11> kWrittenWhenChanged = {
    "isCorrelatedSampling", "isSunConeAveraged", "targetSplitCount", "sunwardSamplingShare",
    "targetSunwardShare",   "isCutoffRoulette",  "contrastThreshold", "imageDistances",
    "imagePixels",          "imageFieldOfView",  "imagePhotons"};

// Splits on newlines only, so a final newline adds no empty entry, a carriage return stays on its
// line, and empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every batch setting moved away from its initial value, with values that only a
// shortest-round-trip double survives, and the imported phase-function type so that
// the file name is written too.
Control everyBatchSettingChanged() {
  Control c;
  c.Nphoton = 123457;
  c.minWeight = 3.3e-12;
  c.maxScatEvents = 7;
  c.isTargetPresent = false;
  c.isTargetViewingRadianceSensor = false;
  c.isOppositeTargetViewingRadianceSensor = true;
  c.isBackGroundRadianceSensor = false;
  c.isTargetViewingIrradianceSensor = true;
  c.isOppositeTargetViewingIrradianceSensor = true;
  c.isReferenceTargetPresent = true;
  // In double arithmetic 0.1 + 0.2 is 0.30000000000000004, which reads back as the same double
  // only if the writer keeps every digit it needs.
  c.targetRadius = 0.1 + 0.2;
  c.targetDepth = 7.25;
  c.targetAlbedo = 0.8;
  c.referenceAlbedo = 0.05;
  c.sensorAzimuthAngle = 135.0;
  c.sensorZenithAngle = 60.5;
  // One third has no short decimal form, so a writer that dropped digits would read back a
  // different double.
  c.sensorFOV = 1.0 / 3.0;
  c.radSensorRadius = 12.0;
  c.irradianceDiameter = 25.4;
  c.radSensorSpacing = 0.25;
  c.sensorArrayDistance = 3.0;
  c.NSensor = 17;
  c.LT0distance = 2.5;
  c.isBottomInfinite = false;
  c.bottomDepth = 33.3;
  c.bottomAlbedo = 0.15;
  c.inRadType = 1;
  c.isDiffuseMode = false;
  c.isCollimatedMode = false;
  c.solarZenithAngle = 45.0;
  c.collimationTolerance = 0.25;
  c.cloudCover = 0.7;
  c.wavelength = 443;
  c.cardioidalCoeff = 2.0;
  // Seventeen significant digits, the most a double can need to survive a round trip.
  c.cardioidalTotalEd = 1.2345678901234567;
  c.cardioidalSkyEdToTotalEd = 1.0 / 7.0;
  c.c = 0.35;
  c.w0 = 0.95;
  c.isWaterIncluded = false;
  c.bWater = 0.0045;
  c.aWater = 0.0145;
  // pfType 6 makes the writer add the userPFfile pair, so this record's file has 102 lines instead
  // of 100.
  c.pfType = 6;
  c.userPFfile = "my phase function.txt";
  c.isPFtruncated = true;
  c.initialForwardScat = 0.3;
  c.g = 0.8;
  c.g1 = 0.95;
  c.g2 = -0.4;
  c.g12Weight = 0.75;
  c.JungeCoeff = 3.6;
  c.realIndex = 1.05;
  return c;
}

TEST(BatchFileTest, InitialSettingsGiveOneHundredLinesInFileOrder) {
  const std::vector<std::string> lines = splitLines(batchFileText(Control{}));
  // 100 lines are 50 key/value pairs.
  ASSERT_EQ(lines.size(), 100u);
  const std::vector<std::string> head(lines.begin(), lines.begin() + 8);
  EXPECT_EQ(head, (std::vector<std::string>{"Nphoton:", "20000", "minWeight:", "1.0E-10", "maxScatEvents:",
                                             "30", "isTargetPresent:", "true"}));
  // Key lines sit at even indices, so lines[82] starts the 42nd pair; at pfType 0 no userPFfile
  // pair follows, and isPFtruncated comes next at 84.
  EXPECT_EQ(lines[82], "pfType:");
  EXPECT_EQ(lines[84], "isPFtruncated:");
  EXPECT_EQ(lines[98], "realIndex:");
  EXPECT_EQ(lines[99], "1.15");
  // 62 names in all: the 51 that include userPFfile, plus the 11 written only when changed.
  EXPECT_EQ(batchSettingNames().size(), 51u + kWrittenWhenChanged.size());
  for (std::size_t i = 0, k = 0; i < batchSettingNames().size(); ++i) {
    const std::string_view name = batchSettingNames()[i];
    // At initial values userPFfile and the changed-only names are not written, leaving 50 pairs; k
    // counts only the pairs actually written, so lines[2 * k] is the next key line.
    if (name == "userPFfile" || std::ranges::find(kWrittenWhenChanged, name) != kWrittenWhenChanged.end()) continue;
    EXPECT_EQ(lines[2 * k], std::string(batchSettingNames()[i]) + ":");
    ++k;
  }
}

TEST(BatchFileTest, EstimatorSettingsAreWrittenAfterTheOthersOnlyWhenChanged) {
  Control c;
  c.isCorrelatedSampling = false;
  c.contrastThreshold = 0.02;
  const std::vector<std::string> lines = splitLines(batchFileText(c));
  ASSERT_EQ(lines.size(), 104u);  // isSunConeAveraged left at its initial value
  // The two changed estimator settings follow the 100 lines of the settings that are always
  // written.
  EXPECT_EQ(lines[100], "isCorrelatedSampling:");
  EXPECT_EQ(lines[101], "false");
  EXPECT_EQ(lines[102], "contrastThreshold:");
  EXPECT_EQ(lines[103], "0.02");
  // Read over an initial base, the text restores both changed fields, and every other field stays
  // equal.
  EXPECT_EQ(parseBatchText(batchFileText(c), Control{}, "b.txt"), c);
  // The camera's settings likewise, read back as written.
  c.imageDistances = "0.5,8";
  c.imagePixels = 33;
  const std::string text = batchFileText(c);
  // imageDistances is written as its raw string, commas included.
  EXPECT_NE(text.find("imageDistances:\n0.5,8\nimagePixels:\n33\n"), std::string::npos) << text;
  EXPECT_EQ(parseBatchText(text, Control{}, "b.txt"), c);
}

// The complete form (orvel run --write-settings) names every setting, so that a kept
// file pins a run even where a later version's initial values differ; read back, it
// gives the same record.
TEST(BatchFileTest, TheCompleteFormNamesEverySetting) {
  // Collects every even line without its final character, the colon; this assumes the text
  // alternates key and value lines with no comments or blank lines.
  const auto keys = [](const std::string& text) {
    std::vector<std::string> names;
    const std::vector<std::string> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); i += 2) names.push_back(lines[i].substr(0, lines[i].size() - 1));
    return names;
  };
  std::vector<std::string> everyName(batchSettingNames().begin(), batchSettingNames().end());
  Control imported;  // userPFfile names a file
  imported.pfType = 6;
  imported.userPFfile = "kelp.txt";
  // With a file name set, the complete form's keys are exactly batchSettingNames in that order,
  // including the changed-only settings at their initial values.
  EXPECT_EQ(keys(batchFileText(imported, BatchFileForm::kComplete)), everyName);
  // Read over a base with every setting changed, the complete form overwrites each one, so nothing
  // of the base survives.
  EXPECT_EQ(parseBatchText(batchFileText(imported, BatchFileForm::kComplete), everyBatchSettingChanged(), "b.txt"),
            imported);

  // Without a file name there is none to pin; the first 100 lines are the batch form's.
  std::erase(everyName, "userPFfile");
  const std::string initial = batchFileText(Control{}, BatchFileForm::kComplete);
  EXPECT_EQ(keys(initial), everyName);
  // The complete form begins with the batch form's text unchanged, and the changed-only settings
  // follow it.
  EXPECT_EQ(initial.substr(0, batchFileText(Control{}).size()), batchFileText(Control{}));
  EXPECT_EQ(parseBatchText(initial, everyBatchSettingChanged(), "b.txt"), [] {
    Control c;  // the base's file name is not overwritten: no line names it
    c.userPFfile = everyBatchSettingChanged().userPFfile;
    return c;
  }());
}

TEST(BatchFileTest, ImportedPhaseFunctionAddsTheFileNameAfterItsType) {
  Control c;
  c.pfType = 6;
  c.userPFfile = "kelp.txt";
  const std::vector<std::string> lines = splitLines(batchFileText(c));
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[82], "pfType:");
  EXPECT_EQ(lines[83], "6");
  EXPECT_EQ(lines[84], "userPFfile:");
  EXPECT_EQ(lines[85], "kelp.txt");
  EXPECT_EQ(lines[86], "isPFtruncated:");
}

TEST(BatchFileTest, EverySettingSurvivesTheRoundTripThroughAFile) {
  const Control written = everyBatchSettingChanged();
  // The changed record must differ from the initial one in every value line, or the
  // round trip would not show that each key is read.
  const std::vector<std::string> initialLines = splitLines(batchFileText([] {
    Control c;
    // pfType 6 here too, so the initial text also carries a userPFfile pair and both texts line up
    // pair for pair.
    c.pfType = 6;
    return c;
  }()));
  const std::vector<std::string> writtenLines = splitLines(batchFileText(written));
  ASSERT_EQ(writtenLines.size(), 102u);
  for (std::size_t i = 0; i < writtenLines.size(); i += 2) {
    if (writtenLines[i] == "pfType:") continue;  // 6 in both, changed from the initial 0
    // Value lines are compared at the same index, which is only meaningful because both texts have
    // the same keys in the same order.
    EXPECT_NE(writtenLines[i + 1], initialLines[i + 1]) << writtenLines[i];
  }

  testsupport::TempDir dir;
  const std::filesystem::path path = dir.path() / "b.txt";
  saveBatchRun(path, written);
  const std::string onDisk = testsupport::readWholeFile(path);
  // The saved bytes must equal batchFileText exactly.
  EXPECT_EQ(onDisk, batchFileText(written));

  Control base;  // settings outside the file keep the base's values
  // isDisk, isSPFTest and bbRatio are not batch settings (a file naming isDisk is refused), so
  // their values can only come from the base.
  base.isDisk = false;
  base.isSPFTest = true;
  base.bbRatio = 0.02;
  Control expected = written;
  expected.isDisk = false;
  expected.isSPFTest = true;
  expected.bbRatio = 0.02;
  EXPECT_EQ(readBatchFile(path, base), expected);
  // Over an initial base the file alone reproduces the written record.
  EXPECT_EQ(readBatchFile(path, Control{}), written);
  EXPECT_EQ(testsupport::readWholeFile(path), onDisk);  // reading leaves the user's file alone
}

TEST(BatchFileTest, WindowsLineEndsBlankLinesAndCommentsBetweenEntriesAreAccepted) {
  const Control read = parseBatchText(
      "# a study\r\nNphoton:\r\n500\r\n\r\n  # the bottom\nisBottomInfinite:\r\nfalse\r\n  c: \r\n 2.5 \r\n",
      Control{}, "b.txt");
  EXPECT_EQ(read.Nphoton, 500);
  EXPECT_FALSE(read.isBottomInfinite);
  EXPECT_EQ(read.c, 2.5);
  // A value line is the value, whatever it starts with.
  EXPECT_EQ(parseBatchText("userPFfile:\n#kelp.txt\n", Control{}, "b.txt").userPFfile, "#kelp.txt");
}

TEST(BatchFileTest, CountsAreReadInExponentFormWhenTheirValueIsWhole) {
  struct Case {
    const char* text;
    int expected;
  };
  // Whole values in exponent or decimal form, and a leading plus, are accepted as counts.
  for (const Case& c : {Case{"1e6", 1000000}, Case{"2.5E3", 2500}, Case{"+20", 20}, Case{"300.0", 300}}) {
    Control control;
    applySetting(control, "Nphoton", c.text);
    EXPECT_EQ(control.Nphoton, c.expected) << c.text;
  }
  // Refused: a fraction, a negative exponent, a value past the int range, hex, and trailing text.
  for (const char* refused : {"2.5", "1e-3", "1e10", "0x10", "1e6 photons"}) {
    Control control;
    EXPECT_THROW(applySetting(control, "Nphoton", refused), SettingError) << refused;
  }
}

TEST(BatchFileTest, UnknownSettingsSuggestTheClosestName) {
  struct Case {
    const char* key;
    const char* message;
  };
  // Near misses (wrong case, swapped letters, an extra s) name the intended setting, while a name
  // close to none gets no suggestion.
  const Case cases[] = {
      {"nphoton", "unknown setting \"nphoton\" (did you mean \"Nphoton\"?)"},
      {"targetDepht", "unknown setting \"targetDepht\" (did you mean \"targetDepth\"?)"},
      {"NSensors", "unknown setting \"NSensors\" (did you mean \"NSensor\"?)"},
      {"colour", "unknown setting \"colour\""},
  };
  for (const Case& c : cases) {
    Control control;
    try {
      applySetting(control, c.key, "1");
      ADD_FAILURE() << "accepted: " << c.key;
    } catch (const SettingError& error) {
      // The whole message must match, suggestion included.
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(BatchFileTest, BadFilesAreRefusedNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message names the file and the 1-based line of the offending key or value; a missing
  // value line and a repeated key report the key's line, and blank-only text reports no line.
  const Case cases[] = {
      {"Nphoton:\n100\nnoSuchSetting:\n1\n", "b.txt line 3: unknown setting \"noSuchSetting\""},
      {"Nphoton:\n100\nisDisk:\nfalse\n", "b.txt line 3: unknown setting \"isDisk\""},
      {"Nphoton:\n100\nminWeight:", "b.txt line 3: setting minWeight has no value line"},
      {"Nphoton:\n2.5\n", "b.txt line 2: setting Nphoton: \"2.5\" is not an integer"},
      {"Nphoton:\n\n", "b.txt line 2: setting Nphoton: \"\" is not an integer"},
      {"NSensor:\n99999999999\n", "b.txt line 2: setting NSensor: \"99999999999\" is too large an integer"},
      {"c:\n1.0x\n", "b.txt line 2: setting c: \"1.0x\" is not a number"},
      {"w0:\nNaN\n", "b.txt line 2: setting w0: \"NaN\" is not a finite number"},
      {"isTargetPresent:\nyes\n", "b.txt line 2: setting isTargetPresent: \"yes\" is neither true nor false"},
      {"c:\n1.0\n20000\n", "b.txt line 3: expected a setting name followed by a colon"},
      {"c:\n1.0\nc:\n2.0\n", "b.txt line 3: setting c is given again (first on line 1)"},
      {"pfType:\n7\n", "b.txt line 2: setting pfType: \"7\" must be in [0, 6]"},
      {"\n\n", "b.txt: no settings found"},
  };
  for (const Case& c : cases) {
    try {
      parseBatchText(c.text, Control{}, "b.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const SettingError& error) {
      // rfind with position 0 only tests that the message starts with the expected text, so more
      // text may follow it.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST(BatchFileTest, MissingBatchFileIsAnError) {
  testsupport::TempDir dir;
  EXPECT_THROW(readBatchFile(dir.path() / "absent.txt", Control{}), SettingError);
  // A missing file and a path naming a directory are both refused with SettingError.
  EXPECT_THROW(readBatchFile(dir.path(), Control{}), SettingError);
}

TEST(BatchFileTest, ApplySettingParsesByTypeAndLeavesTheRecordAloneOnError) {
  Control c;
  // Keys are bare names, and each value is parsed by its field's type.
  applySetting(c, "Nphoton", "5000");
  applySetting(c, "w0", "0.9");
  applySetting(c, "isPFtruncated", "true");
  applySetting(c, "userPFfile", "kelp.txt");
  EXPECT_EQ(c.Nphoton, 5000);
  EXPECT_EQ(c.w0, 0.9);
  EXPECT_TRUE(c.isPFtruncated);
  EXPECT_EQ(c.userPFfile, "kelp.txt");

  const Control before = c;
  struct Case {
    const char* key;
    const char* value;
  };
  // Refused by key (wrong case, trailing colon, not a batch setting), by type (a fraction for a
  // count, "1" for a bool) and by range (zero or negative photons, c of 0, w0 above 1, inRadType
  // 2, negative albedo, infinite g).
  const Case refused[] = {
      {"nphoton", "10"},       {"Nphoton:", "10"},    {"Nphoton", "0"},   {"Nphoton", "-5"},
      {"NSensor", "2.5"},      {"c", "0"},            {"w0", "1.5"},      {"inRadType", "2"},
      {"isDisk", "true"},      {"bottomAlbedo", "-0.1"}, {"g", "inf"},    {"isWaterIncluded", "1"},
      {"userPFfile", "a\nb"},  // a line break would split the batch file's key/value pairs
  };
  for (const Case& r : refused) {
    EXPECT_THROW(applySetting(c, r.key, r.value), SettingError) << r.key << "=" << r.value;
  }
  // No refused call changed any field, so a refusal never leaves the record half set.
  EXPECT_EQ(c, before);
}

TEST(BatchFileTest, FailedBatchSaveIsReported) {
  testsupport::TempDir dir;
  // Saving into a directory that does not exist fails and creates no directory.
  EXPECT_THROW(saveBatchRun(dir.path() / "batch" / "b.txt", Control{}), FileWriteError);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "batch"));
}

}  // namespace
}  // namespace orvel
