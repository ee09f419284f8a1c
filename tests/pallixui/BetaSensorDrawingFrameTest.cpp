// The beta channel's geometry editor: its rows, the sliders (the LED centre reversed,
// the rest direct) that write the settings at once, the apparent scattering angle, and
// its drawing with the axis and the centimetre ticks of the tube height.

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RecordingPrompts.h"
#include "pallix/engine/Control.h"
#include "pallix/ui/BetaSensorDrawingFrame.h"
#include "pallix/ui/BetaSensorPanel.h"
#include "uisupport/WindowDriving.h"

namespace pallixui {
namespace {

using namespace uisupport::driving;
using pallix::Control;

struct RowCase {
  const char* row;
  int Control::*setting;
  int min;
  int max;
  bool reversed;
};

// Every range that runs 5 to 45 adds up to 50, so a reversed row is checked as 50 minus its
// setting, and its End and Home keys land on the opposite end of the setting's range.
const std::vector<RowCase> kBetaRows = {
    {"ledSlant", &Control::BthetaLEDSliderValue, 5, 45, false},
    {"ledCentre", &Control::BcenterLEDSliderValue, 5, 45, true},
    {"ledHalfAngle", &Control::BfovLEDSliderValue, 0, 100, false},
    {"ledDiameter", &Control::BdiameterLEDSliderValue, 5, 45, false},
    {"sensorSlant", &Control::BthetaSensorSliderValue, 5, 45, false},
    {"sensorCentre", &Control::BcenterSensorSliderValue, 5, 45, false},
    {"sensorHalfAngle", &Control::BfovSensorSliderValue, 0, 100, false},
    {"sensorDiameter", &Control::BdiameterSensorSliderValue, 5, 45, false}};

// The ticks across the axis: horizontal lines 11 pixels wide centred on it.
std::vector<DrawnLine> ticks(const std::vector<DrawnLine>& lines, LineStyle style) {
  // Keeps only lines of the given style that are horizontal and run from x 155 to x 165, that is 5
  // pixels either side of the axis at x 160, so the face and the slanted element lines drop out.
  std::vector<DrawnLine> found;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(found), [style](const DrawnLine& l) {
    return l.style == style && l.from.y() == l.to.y() && l.from.x() == 155 && l.to.x() == 165;
  });
  return found;
}

// Each test gets a fresh Control with its defaults and an editor shown on it, so slider moves in
// one test never reach another.
class BetaEditor : public ::testing::Test {
 protected:
  void SetUp() override { editor.show(); }

  QSlider* slider(const std::string& row) { return child<QSlider>(editor, QString::fromStdString(row + "Slider")); }
  QLineEdit* field(const std::string& row) { return child<QLineEdit>(editor, QString::fromStdString(row + "Field")); }
  QString apparentAngle() { return child<QLineEdit>(editor, "apparentAngleField")->text(); }

  // Declared before the editor because members are built in declaration order and the editor is
  // given references to both.
  Control settings;
  RecordingPrompts prompts;
  BetaSensorDrawingFrame editor{nullptr, settings, prompts};
};

TEST_F(BetaEditor, WindowShowsItsRowsAndTheApparentScatteringAngleOf142) {
  EXPECT_EQ(editor.windowTitle(), "beta - sensor  setting");
  EXPECT_EQ(editor.size(), QSize(365, 670));
  EXPECT_EQ(editor.pos(), QPoint(50, 50));
  EXPECT_EQ(child<QGroupBox>(editor, "ledGroup")->title(), "L  E  D");
  EXPECT_EQ(child<QGroupBox>(editor, "sensorGroup")->title(), "beta  -  sensor");
  const QStringList labels = labelTexts(editor);
  EXPECT_EQ(labels.count("Slant  angle"), 1);  // the LED's
  EXPECT_EQ(labels.count("Slant angle"), 1);   // the detector's
  for (const char* text : {"Center [mm]", "Half  angle", "Diameter [mm]"}) EXPECT_EQ(labels.count(text), 2) << text;
  EXPECT_EQ(labels.count("Apparent  Scattering  Angle"), 1);
  // The angle's row lies above the detector's four.
  const QLineEdit* angle = child<QLineEdit>(editor, "apparentAngleField");
  EXPECT_TRUE(angle->isReadOnly());
  EXPECT_EQ(angle->parentWidget(), child<QGroupBox>(editor, "sensorGroup"));
  EXPECT_LT(angle->mapTo(&editor, QPoint()).y(), field("sensorSlant")->mapTo(&editor, QPoint()).y());

  // The shown values fit 180 minus the LED's and the detector's slants, both 19 degrees at start:
  // 180 - 19 - 19 = 142.
  EXPECT_EQ(apparentAngle(), "142");
  for (const RowCase& r : kBetaRows) {
    // For the LED centre a setting of 24 stands at slider value 50 - 24 = 26; every other slider
    // stands at its setting's own value.
    EXPECT_EQ(slider(r.row)->value(), r.reversed ? 50 - settings.*r.setting : settings.*r.setting) << r.row;
  }
  // The half angle is shown with one decimal, while the centre shows its millimetre setting as a
  // whole number.
  EXPECT_EQ(field("ledHalfAngle")->text(), "6.0");
  EXPECT_EQ(field("ledCentre")->text(), "24");
  saveScreenshot(editor, "BetaSensorDrawingFrame");
}

TEST_F(BetaEditor, OneStepOfTheLedCentreSliderChangesTheCentreByExactlyOneMillimetre) {
  ASSERT_EQ(settings.BcenterLEDSliderValue, 24);
  // Key_Right raises the slider by one step, 26 to 27, which the reversal turns into the setting
  // 50 - 27 = 23.
  press(slider("ledCentre"), Qt::Key_Right);
  EXPECT_EQ(settings.BcenterLEDSliderValue, 23);
  EXPECT_EQ(field("ledCentre")->text(), "23");
  // Two steps down take the slider from 27 to 25, and so the setting from 23 to 25.
  press(slider("ledCentre"), Qt::Key_Left);
  press(slider("ledCentre"), Qt::Key_Left);
  EXPECT_EQ(settings.BcenterLEDSliderValue, 25);
}

TEST_F(BetaEditor, EverySliderWritesItsSettingAtOnceOnlyTheLedCentreReversed) {
  for (const RowCase& r : kBetaRows) {
    // End takes a slider to its maximum 45: a direct row's setting becomes 45, the reversed row's
    // becomes 50 - 45 = 5, its minimum.
    press(slider(r.row), Qt::Key_End);
    EXPECT_EQ(settings.*r.setting, r.reversed ? r.min : r.max) << r.row;
    press(slider(r.row), Qt::Key_Home);
    EXPECT_EQ(settings.*r.setting, r.reversed ? r.max : r.min) << r.row;
  }
  // The absorption channel's settings are not touched.
  const Control initial;
  // A fresh Control gives the defaults, so equality shows the a channel's settings kept their
  // starting values through all sixteen key presses.
  EXPECT_EQ(settings.AthetaSensorSliderValue, initial.AthetaSensorSliderValue);
  EXPECT_EQ(settings.AcenterLEDSliderValue, initial.AcenterLEDSliderValue);
}

TEST_F(BetaEditor, TheApparentAngleFollowsBothSlantSliders) {
  press(slider("ledSlant"), Qt::Key_Right);  // 20
  // With the LED at 20 degrees: 180 - 20 - 19 = 141; then 180 - 20 - 45 = 115 and 180 - 20 - 5 =
  // 155.
  EXPECT_EQ(apparentAngle(), "141");
  press(slider("sensorSlant"), Qt::Key_End);  // 45
  EXPECT_EQ(apparentAngle(), "115");
  press(slider("sensorSlant"), Qt::Key_Home);  // 5
  EXPECT_EQ(apparentAngle(), "155");
  // The field shows the settings' own computed angle, so the editor and the settings cannot
  // disagree.
  EXPECT_EQ(apparentAngle(), QString::number(settings.betaScatteringAngleDegrees()));
  // Other sliders leave it as it is.
  press(slider("ledCentre"), Qt::Key_End);
  EXPECT_EQ(apparentAngle(), "155");
}

TEST_F(BetaEditor, TheDrawingHasTheFaceTheAxisAndATickForEveryCentimetreOfTheTube) {
  const std::vector<DrawnLine> lines = editor.drawing().lines();
  // The face spans 160 ± 74 pixels, 74 being trunc(4.3 cm × 260/15 pixels per cm), at y 265, the
  // housing's bottom.
  EXPECT_EQ(lines[0].from, QPoint(86, 265));
  EXPECT_EQ(lines[0].to, QPoint(234, 265));
  EXPECT_EQ(lines[0].style, LineStyle::Wide);
  EXPECT_EQ(lines[1].from, QPoint(160, 0));
  EXPECT_EQ(lines[1].to, QPoint(160, 270));
  EXPECT_EQ(lines[1].style, LineStyle::VeryFine);

  // 15 cm: ticks 1 to 16 at rows 260 - trunc(260 k / 15), the 5th and 10th again stronger.
  std::vector<int> rows;
  for (const DrawnLine& tick : ticks(lines, LineStyle::VeryFine)) rows.push_back(tick.from.y());
  // For k = 1, 260/15 = 17.33 gives row 243; k = 15 gives row 0; k = 16 gives 277.33 and row -17,
  // above the panel's top.
  EXPECT_EQ(rows, (std::vector<int>{243, 226, 208, 191, 174, 156, 139, 122, 104, 87, 70, 52, 35, 18, 0, -17}));
  rows.clear();
  for (const DrawnLine& tick : ticks(lines, LineStyle::Fine)) rows.push_back(tick.from.y());
  // k = 5 gives 86.67 and row 174; k = 10 gives 173.33 and row 87, the same rows as the fine ticks
  // 5 and 10.
  EXPECT_EQ(rows, (std::vector<int>{174, 87}));

  // The tube height is read when drawing: 10.5 cm gives 11 ticks of 260 / 10.5 pixels.
  settings.aHeight = 10.5;
  rows.clear();
  for (const DrawnLine& tick : ticks(editor.drawing().lines(), LineStyle::VeryFine)) rows.push_back(tick.from.y());
  // 260/10.5 = 24.76 gives the first row 260 - 24 = 236, and 2600/10.5 = 247.6 gives the tenth row
  // 260 - 247 = 13.
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows.front(), 260 - static_cast<int>(260 / 10.5));
  EXPECT_EQ(rows[9], 260 - static_cast<int>(2600 / 10.5));
  // ... while the scale stays that of program start.
  EXPECT_EQ(editor.drawing().lines()[0].from, QPoint(86, 265));
}

TEST_F(BetaEditor, TheDrawingFollowsTheSliders) {
  const std::vector<DrawnLine> before = editor.drawing().lines();
  press(slider("sensorHalfAngle"), Qt::Key_Home);  // half angle 0: both edges along the axis
  const std::vector<DrawnLine> after = editor.drawing().lines();
  ASSERT_EQ(before.size(), after.size());
  const std::size_t n = after.size();
  // The detector's two edges were spread; now they run parallel.
  const DrawnLine& lower = after[n - 3];
  const DrawnLine& upper = after[n - 2];
  // Horizontal run per pixel of rise, with screen y growing downwards, so an edge leaning left has
  // a negative slope.
  const double lowerSlope = static_cast<double>(lower.to.x() - lower.from.x()) / (lower.from.y() - lower.to.y());
  const double upperSlope = static_cast<double>(upper.to.x() - upper.from.x()) / (upper.from.y() - upper.to.y());
  EXPECT_NEAR(lowerSlope, upperSlope, 0.01);
  // -tan(19°) ≈ -0.344: with no spread, both edges lean left by the detector's slant of 19
  // degrees.
  EXPECT_NEAR(lowerSlope, -std::tan(19.0 * 3.141592653589793 / 180.0), 0.01);
  // The lower edge's far end moved, so the drawing is rebuilt from the new setting rather than
  // kept from before.
  EXPECT_NE(before[n - 3].to, lower.to);
}

}  // namespace
}  // namespace pallixui
