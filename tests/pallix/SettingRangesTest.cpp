// The physical range of the instrument simulator's settings: one check that settings
// files, --set, the command options, the dialogs and every run make.

#include "pallix/engine/SettingRanges.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "pallix/engine/PhaseTables.h"
#include "pallix/engine/Runs.h"
#include "pallix/engine/RunValidation.h"

namespace pallix {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PallixSettingRanges, InitialSettingsLieWithinTheirRanges) {
  EXPECT_EQ(checkSettingRanges(Control{}), std::nullopt);
  // The Fournier-Forand parameters a run starts from are those the draw action starts from.
  const PhaseParameters run = PhaseParameters::fromControl(Control{});
  const PhaseParameters draw;
  EXPECT_EQ(run.JungeCoeff, draw.JungeCoeff);
  EXPECT_EQ(run.realIndex, draw.realIndex);
  EXPECT_NO_THROW(checkDrawParameters(run));
  EXPECT_EQ(settingRange("isBatchRun"), nullptr);
  EXPECT_EQ(settingRange("userFile"), nullptr);
}

TEST(PallixSettingRanges, ValuesWithoutPhysicalMeaningAreRefusedWithKeyValueAndRange) {
  struct Case {
    const char* name;
    double value;
    const char* refusal;  // nullptr: allowed
  };
  const Case cases[] = {
      {"w0", -0.5, "setting w0: -0.5 must be in [0.0, 1.0]"},
      {"w0", 2.0, "setting w0: 2.0 must be in [0.0, 1.0]"},
      {"w0", 1.0, nullptr},
      {"c", -1.0, "setting c: -1.0 must be in [0.001, 1000.0]"},
      {"aHeight", -15.0, "setting aHeight: -15.0 must be greater than 0.0"},
      {"pallixRadius", 0.0, "setting pallixRadius: 0.0 must be greater than 0.0"},
      {"nMaxScat", -1, "setting nMaxScat: -1 must be at least 1"},
      {"nMaxScat", 1, nullptr},
      {"Nphoton", 0, "setting Nphoton: 0 must be at least 1"},
      {"endw0", 3.0, "setting endw0: 3.0 must be in [0.0, 1.0]"},
      {"intervalw0", 0.0, "setting intervalw0: 0.0 must be in (0.0, 1.0]"},
      {"g", 5.0, "setting g: 5.0 must be in (-1.0, 1.0)"},
      {"g", kNaN, "setting g: NaN must be in (-1.0, 1.0)"},
      {"g12Weight", 1.5, "setting g12Weight: 1.5 must be in [0.0, 1.0]"},
      {"JungeCoeff", kNaN, "setting JungeCoeff: NaN must be in [3.5, 5.0]"},
      // The Fournier-Forand parameters have the phase-function dialog's ranges, whatever
      // the type chosen.
      {"JungeCoeff", 6.0, "setting JungeCoeff: 6.0 must be in [3.5, 5.0]"},
      {"JungeCoeff", 3.5, nullptr},
      {"realIndex", -3.0, "setting realIndex: -3.0 must be greater than 1.0"},
      {"realIndex", 1.0, "setting realIndex: 1.0 must be greater than 1.0"},
      {"realIndex", 1.01, nullptr},
      {"forwardAngle", 1.0, "setting forwardAngle: 1.0 must be in [0.001, 1.0)"},
      {"forwardAngle", 0.001, nullptr},
      // c from the clearest to the most turbid water, not numbers whose optical lengths
      // overflow or vanish.
      {"c", 1e308, "setting c: 1.0E308 must be in [0.001, 1000.0]"},
      {"c", 5e-324, "setting c: 5.0E-324 must be in [0.001, 1000.0]"},
      {"diffuserAlbedo", 1.2, "setting diffuserAlbedo: 1.2 must be in [0.0, 1.0]"},
      {"intervalDiffuser", 0.0, "setting intervalDiffuser: 0.0 must be in (0.0, 10000.0]"},
      // Calibration distances a weighting table may hold.
      {"endDiffuser", 1e308, "setting endDiffuser: 1.0E308 must be in [0.001, 10000.0]"},
      {"startDiffuser", 1e-300, "setting startDiffuser: 1.0E-300 must be in [0.001, 10000.0]"},
      {"sourceType", 2, "setting sourceType: 2 is outside 0..1"},
      {"pfType", 7, "setting pfType: 7 is outside 0..6"},
      {"BfovLEDSliderValue", 101, "setting BfovLEDSliderValue: 101 is outside 0..100"},
      {"BfovLEDSliderValue", 0, nullptr},
      {"AthetaLEDSliderValue", 4, "setting AthetaLEDSliderValue: 4 is outside 5..45"},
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

// A host that skips the entry points' checks still gets no numbers from a record
// outside the ranges: every kind of run refuses it before it traces.
TEST(PallixSettingRanges, EveryRunRefusesSettingsOutsideTheirRanges) {
  struct Case {
    const char* what;
    void (*change)(Control&);
    const char* refusal;
  };
  const Case cases[] = {
      {"w0 below 0", [](Control& c) { c.w0 = -0.5; }, "setting w0: -0.5"},
      {"negative tube", [](Control& c) { c.aHeight = -15.0; }, "setting aHeight: -15.0"},
      {"negative c", [](Control& c) { c.c = -1.0; }, "setting c: -1.0"},
      {"no scattering step", [](Control& c) { c.nMaxScat = -1; }, "setting nMaxScat: -1"},
      {"sweep beyond 1", [](Control& c) { c.endw0 = 3.0; }, "setting endw0: 3.0"},
      {"Fournier-Forand index below 1", [](Control& c) { c.realIndex = 0.5; }, "setting realIndex: 0.5"},
  };
  for (const Case& c : cases) {
    for (const RunMode mode : {RunMode::K, RunMode::BetaCalibration, RunMode::Sweep, RunMode::Single}) {
      RunRequest request;
      request.settings.control.Nphoton = 1000;
      request.settings.k = 0.1;
      request.settings.control.isRunForK = mode == RunMode::K;
      request.settings.control.isRunForBetaCalibration = mode == RunMode::BetaCalibration;
      request.settings.control.isBatchRun = mode == RunMode::Sweep;
      c.change(request.settings.control);
      const auto refusal = checkRun(request);
      ASSERT_TRUE(refusal.has_value()) << c.what << ", mode " << static_cast<int>(mode);
      EXPECT_EQ(refusal->message.rfind(c.refusal, 0), 0u) << c.what << ": " << refusal->message;
    }
  }
}

}  // namespace
}  // namespace pallix
