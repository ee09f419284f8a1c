// The physical range of the visibility simulator's settings: one check that the batch
// file, --set, the command options, the dialogs and the run itself make.

#include "orvel/engine/SettingRanges.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "orvel/engine/BatchFile.h"
#include "orvel/engine/VisibilityRun.h"
#include "orvel/engine/VisibilityScene.h"

namespace orvel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SettingRanges, InitialSettingsLieWithinTheirRanges) {
  EXPECT_EQ(checkSettingRanges(Control{}), std::nullopt);
  // Every batch-file number has a range, and every range belongs to a setting of the record.
  for (const std::string_view name : batchSettingNames()) {
    if (name.rfind("is", 0) == 0 || name == "userPFfile") continue;  // switches and the file name
    EXPECT_NE(settingRange(name), nullptr) << name;
  }
  EXPECT_EQ(settingRange("isDisk"), nullptr);
  EXPECT_EQ(settingRange("nosuch"), nullptr);
}

// Values a user could type, careful or careless, against what the water, the light and
// the instrument allow.
TEST(SettingRanges, ValuesWithoutPhysicalMeaningAreRefusedWithKeyValueAndRange) {
  struct Case {
    const char* name;
    double value;
    const char* refusal;  // nullptr: allowed
  };
  const Case cases[] = {
      {"w0", 0.0, nullptr},
      {"w0", 1.0, nullptr},
      {"w0", -0.5, "setting w0: \"-0.5\" must be in [0.0, 1.0]"},
      {"w0", 1.5, "setting w0: \"1.5\" must be in [0.0, 1.0]"},
      {"c", 0.0, "setting c: \"0.0\" must be in [0.001, 1000.0]"},
      {"c", kInf, "setting c: \"Infinity\" must be in [0.001, 1000.0]"},
      {"c", 5e-324, "setting c: \"5.0E-324\" must be in [0.001, 1000.0]"},
      {"c", 1000.0, nullptr},
      {"g", 0.99, nullptr},
      {"g", 1.0, "setting g: \"1.0\" must be in (-1.0, 1.0)"},
      {"g2", -1.0, "setting g2: \"-1.0\" must be in (-1.0, 1.0)"},
      {"targetAlbedo", 1.01, "setting targetAlbedo: \"1.01\" must be in [0.0, 1.0]"},
      {"targetDepth", -5.0, "setting targetDepth: \"-5.0\" must be greater than 0.0"},
      {"targetRadius", 0.0, "setting targetRadius: \"0.0\" must be greater than 0.0"},
      {"wavelength", 350, nullptr},
      {"wavelength", 800, nullptr},
      {"wavelength", 1, "setting wavelength: \"1\" must be in [350, 800]"},
      {"wavelength", 801, "setting wavelength: \"801\" must be in [350, 800]"},
      {"Nphoton", 0, "setting Nphoton: \"0\" must be at least 1"},
      {"Nphoton", INT_MAX, nullptr},
      {"NSensor", 10001, "setting NSensor: \"10001\" must be in [1, 10000]"},
      {"NSensor", 2.5, "setting NSensor: \"2.5\" must be in [1, 10000]"},
      {"solarZenithAngle", kNaN, "setting solarZenithAngle: \"NaN\" must be in [0.0, 90.0]"},
      {"cloudCover", kNaN, "setting cloudCover: \"NaN\" must be in [0.0, 1.0]"},
      {"cardioidalCoeff", -1.0, nullptr},
      {"cardioidalCoeff", -1.5, "setting cardioidalCoeff: \"-1.5\" must be at least -1.0"},
      // The Fournier-Forand parameters have the phase-function dialog's ranges, whatever
      // the type chosen.
      {"JungeCoeff", kNaN, "setting JungeCoeff: \"NaN\" must be in [3.5, 5.0]"},
      {"JungeCoeff", 6.0, "setting JungeCoeff: \"6.0\" must be in [3.5, 5.0]"},
      {"JungeCoeff", 5.0, nullptr},
      {"realIndex", -3.0, "setting realIndex: \"-3.0\" must be greater than 1.0"},
      {"realIndex", 0.5, "setting realIndex: \"0.5\" must be greater than 1.0"},
      {"realIndex", 1.01, nullptr},
      {"initialForwardScat", 0.95, "setting initialForwardScat: \"0.95\" must be in [0.0, 0.9]"},
      {"minWeight", 1.0, "setting minWeight: \"1.0\" must be in [0.0, 1.0)"},
      // The sensor dialog's checks and scroll bars hold everywhere.
      {"sensorFOV", 0.0, "setting sensorFOV: \"0.0\" must be in (0.0, 10.0)"},
      {"sensorFOV", 20.0, "setting sensorFOV: \"20.0\" must be in (0.0, 10.0)"},
      {"sensorFOV", 9.99, nullptr},
      {"sensorArrayDistance", 1.5, "setting sensorArrayDistance: \"1.5\" must be at least 2.0"},
      {"sensorArrayDistance", 2.0, nullptr},
      {"sensorAzimuthAngle", 270.0, "setting sensorAzimuthAngle: \"270.0\" must be in [0.0, 180.0]"},
      {"testAngle", 200.0, "setting testAngle: \"200.0\" must be in (0.0, 90.0]"},
  };
  for (const Case& c : cases) {
    const auto refusal = checkSettingRange(c.name, c.value);
    if (c.refusal == nullptr) {
      EXPECT_EQ(refusal, std::nullopt) << c.name << " = " << c.value;
    } else {
      EXPECT_EQ(refusal.value_or("(allowed)"), c.refusal) << c.name << " = " << c.value;
    }
  }
}

// The batch file and --set refuse what the range refuses, and a run refuses a record that
// reached it some other way.
TEST(SettingRanges, EveryEntryPointRefusesAValueOutsideTheRange) {
  struct Case {
    const char* name;
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"w0", "2", 2.0},
      {"targetDepth", "-1", -1.0},
      {"wavelength", "1", 1.0},
      {"cloudCover", "1.5", 1.5},
      {"sensorAzimuthAngle", "400", 400.0},
      {"NSensor", "2147483647", 2147483647.0},
  };
  for (const Case& c : cases) {
    const std::string expected = checkSettingRange(c.name, c.value, c.text).value_or("(allowed)");
    Control control;
    try {
      applySetting(control, c.name, c.text);
      ADD_FAILURE() << c.name << " = " << c.text << ": stored";
    } catch (const SettingError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    try {
      parseBatchText(std::string(c.name) + ":\n" + c.text + "\n", Control{}, "b.txt");
      ADD_FAILURE() << c.name << " = " << c.text << ": read";
    } catch (const SettingError& e) {
      EXPECT_EQ(std::string(e.what()), "b.txt line 2: " + expected);
    }
  }
  // Not a number and infinity, for every number of the batch file.
  for (const std::string_view name : batchSettingNames()) {
    if (settingRange(name) == nullptr) continue;
    for (const char* text : {"nan", "NaN", "inf", "-inf", "1e999"}) {
      Control control;
      EXPECT_THROW(applySetting(control, name, text), SettingError) << name << " = " << text;
    }
  }

  Control outside;
  outside.w0 = 2.0;  // as a host that skipped the checks would hand it over
  VisibilityRun run(outside, 1);
  try {
    run.initializeBackMC();
    ADD_FAILURE() << "a run of w0 = 2 was built";
  } catch (const VisibilityRunError& e) {
    EXPECT_EQ(std::string(e.what()), "setting w0: \"2.0\" must be in [0.0, 1.0]");
  }
}

}  // namespace
}  // namespace orvel
