// The absorption channel's geometry editor: its rows and place, the sliders (direct and
// reversed) that write the settings at once, and its drawing to scale with the LED on
// the left, the face and the diffuser.

#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingPrompts.h"
#include "pallix/engine/Control.h"
#include "pallix/ui/AsensorDrawingFrame.h"
#include "pallix/ui/AsensorPanel.h"
#include "uisupport/WindowDriving.h"

namespace pallixui {
namespace {

using namespace uisupport::driving;
using pallix::Control;

// One slider row of an editor: its name, the setting it holds, and how it maps.
struct RowCase {
  // The name is joined with "Slider" or "Field" and looked up as a child's object name, so it must
  // match the editor's object names exactly.
  const char* row;  // "ledCentre" names ledCentreSlider and ledCentreField
  // A pointer to the Control member, read and written through settings.*setting, lets one table
  // drive all eight rows.
  int Control::*setting;
  int min;
  int max;
  // A reversed slider sits at 50 minus the setting. Because 50 - 5 = 45 and 50 - 45 = 5, min and
  // max bound both the slider and the setting. For example, a sensor slant of 9 puts the slider at
  // 41.
  bool reversed;
  bool tenths;  // the field shows a tenth of the setting
};

// Four LED rows and four sensor rows. Only the LED centre and the sensor slant are reversed.
const std::vector<RowCase> kARows = {
    {"ledSlant", &Control::AthetaLEDSliderValue, 5, 45, false, false},
    {"ledCentre", &Control::AcenterLEDSliderValue, 5, 45, true, false},
    {"ledHalfAngle", &Control::AfovLEDSliderValue, 0, 100, false, true},
    {"ledDiameter", &Control::AdiameterLEDSliderValue, 5, 45, false, false},
    {"sensorSlant", &Control::AthetaSensorSliderValue, 5, 45, true, false},
    {"sensorCentre", &Control::AcenterSensorSliderValue, 5, 45, false, false},
    {"sensorHalfAngle", &Control::AfovSensorSliderValue, 0, 100, false, true},
    {"sensorDiameter", &Control::AdiameterSensorSliderValue, 5, 45, false, false}};

// Splits the setting by integer division and remainder: 46 gives "4.6", 80 gives "8.0" and 0 gives
// "0.0".
QString shownText(int value, bool tenths) {
  if (!tenths) return QString::number(value);
  return QString::number(value / 10) + "." + QString::number(value % 10);
}

// Coarse channel thresholds that pick out the LED's yellow and the detector's green in the grabbed
// drawing.
bool isYellow(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; }
bool isGreen(QColor c) { return c.green() > 150 && c.red() < 80 && c.blue() < 80; }

// The editor is declared after settings and prompts, so both exist when it is built over them. The
// tests then read slider changes straight from settings.
class AEditor : public ::testing::Test {
 protected:
  // Shown before every test, so the position, the visibility and the grabbed image all refer to a
  // shown window.
  void SetUp() override { editor.show(); }

  QSlider* slider(const std::string& row) { return child<QSlider>(editor, QString::fromStdString(row + "Slider")); }
  QLineEdit* field(const std::string& row) { return child<QLineEdit>(editor, QString::fromStdString(row + "Field")); }

  Control settings;
  RecordingPrompts prompts;
  AsensorDrawingFrame editor{nullptr, settings, prompts};
};

TEST_F(AEditor, WindowShowsItsRowsAndAppearsAt50_50WheneverShown) {
  EXPECT_EQ(editor.windowTitle(), "a - sensor  setting");
  EXPECT_EQ(editor.size(), QSize(365, 670));
  EXPECT_TRUE(editor.isWindow());
  EXPECT_FALSE(editor.isModal());
  EXPECT_EQ(child<QGroupBox>(editor, "ledGroup")->title(), "L  E  D");
  EXPECT_EQ(child<QGroupBox>(editor, "sensorGroup")->title(), "a  -  sensor");
  EXPECT_EQ(editor.drawing().size(), QSize(320, 270));
  const QStringList labels = labelTexts(editor);
  for (const char* text : {"Slant  angle", "Center [mm]", "Half  angle", "Diameter [mm]"}) {
    // Each label text appears once in the LED group and once in the sensor group.
    EXPECT_EQ(labels.count(text), 2) << text;
  }
  EXPECT_EQ(child<QPushButton>(editor, "okButton")->text(), "O K");
  for (const RowCase& r : kARows) EXPECT_TRUE(field(r.row)->isReadOnly()) << r.row;

  // Moving, hiding and showing again puts the window back at 50, 50.
  EXPECT_EQ(editor.pos(), QPoint(50, 50));
  editor.move(400, 300);
  editor.hide();
  editor.show();
  EXPECT_EQ(editor.pos(), QPoint(50, 50));
  saveScreenshot(editor, "AsensorDrawingFrame");
}

TEST_F(AEditor, EachSliderStartsAtTheSettingAndItsFieldShowsIt) {
  for (const RowCase& r : kARows) {
    const int value = settings.*r.setting;
    EXPECT_EQ(slider(r.row)->minimum(), r.min) << r.row;
    EXPECT_EQ(slider(r.row)->maximum(), r.max) << r.row;
    EXPECT_EQ(slider(r.row)->value(), r.reversed ? 50 - value : value) << r.row;
    EXPECT_EQ(field(r.row)->text(), shownText(value, r.tenths)) << r.row;
  }
  // These texts follow from the initial settings: an LED half angle of 80 and a sensor half angle
  // of 46.
  EXPECT_EQ(field("ledHalfAngle")->text(), "8.0");
  EXPECT_EQ(field("sensorHalfAngle")->text(), "4.6");
  EXPECT_EQ(slider("sensorSlant")->value(), 41);  // reversed: 50 - 9

  // A window made over other settings starts from them.
  Control other;
  other.AcenterLEDSliderValue = 40;
  other.AfovSensorSliderValue = 0;
  AsensorDrawingFrame second(nullptr, other, prompts);
  // The LED centre slider is reversed, so a setting of 40 puts it at 50 - 40 = 10.
  EXPECT_EQ(child<QSlider>(second, "ledCentreSlider")->value(), 10);
  EXPECT_EQ(child<QLineEdit>(second, "ledCentreField")->text(), "40");
  EXPECT_EQ(child<QLineEdit>(second, "sensorHalfAngleField")->text(), "0.0");
}

TEST_F(AEditor, TheLedCentreReadsFiveMillimetresAtTheRightEndAnd45AtTheLeftEnd) {
  // End takes the slider to its maximum of 45. Because the row is reversed, the setting becomes 50
  // - 45 = 5.
  press(slider("ledCentre"), Qt::Key_End);
  EXPECT_EQ(slider("ledCentre")->value(), slider("ledCentre")->maximum());
  EXPECT_EQ(settings.AcenterLEDSliderValue, 5);
  EXPECT_EQ(field("ledCentre")->text(), "5");
  press(slider("ledCentre"), Qt::Key_Home);
  EXPECT_EQ(settings.AcenterLEDSliderValue, 45);
  EXPECT_EQ(field("ledCentre")->text(), "45");
}

TEST_F(AEditor, EverySliderWritesItsSettingAtOnceDirectOrReversed) {
  for (const RowCase& r : kARows) {
    press(slider(r.row), Qt::Key_End);
    // The right end is the maximum for a direct row and the minimum for a reversed one. Home gives
    // the opposite end.
    const int right = r.reversed ? r.min : r.max;
    EXPECT_EQ(settings.*r.setting, right) << r.row;
    EXPECT_EQ(field(r.row)->text(), shownText(right, r.tenths)) << r.row;
    press(slider(r.row), Qt::Key_Home);
    const int left = r.reversed ? r.max : r.min;
    EXPECT_EQ(settings.*r.setting, left) << r.row;
    EXPECT_EQ(field(r.row)->text(), shownText(left, r.tenths)) << r.row;
    // One step to the right: one unit up, or down when reversed.
    press(slider(r.row), Qt::Key_Right);
    EXPECT_EQ(settings.*r.setting, r.reversed ? left - 1 : left + 1) << r.row;
  }
  // No row, at either end, raises a prompt.
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(AEditor, OkHidesTheWindowAndKeepsTheSettingsAndSliders) {
  press(slider("ledDiameter"), Qt::Key_Right);
  // The initial LED diameter is 12, so one step right gives 13.
  EXPECT_EQ(settings.AdiameterLEDSliderValue, 13);
  click(child<QPushButton>(editor, "okButton"));
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(settings.AdiameterLEDSliderValue, 13);
  editor.show();
  EXPECT_EQ(slider("ledDiameter")->value(), 13);
  // The close box hides it the same way and undoes nothing either.
  press(slider("sensorCentre"), Qt::Key_Home);
  editor.close();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(settings.AcenterSensorSliderValue, 5);
}

TEST_F(AEditor, TheDrawingHasTheFaceAndTheDiffuserAcrossTheHousingAndFollowsTheSliders) {
  const std::vector<DrawnLine> lines = editor.drawing().lines();
  // Index 0 is the face (black, wide, at y = 265), index 1 the diffuser (white, at y = 5), index 4
  // the LED's element and index 7 the detector's element.
  ASSERT_EQ(lines.size(), 8u);
  // 4.3 cm radius in a 15 cm tube, 17.33 pixels per cm: 149 pixels wide.
  EXPECT_EQ(lines[0].from, QPoint(86, 265));
  EXPECT_EQ(lines[0].to, QPoint(234, 265));
  EXPECT_EQ(lines[0].colour, QColor(Qt::black));
  EXPECT_EQ(lines[0].style, LineStyle::Wide);
  EXPECT_EQ(lines[1].from, QPoint(86, 5));
  EXPECT_EQ(lines[1].to, QPoint(234, 5));
  EXPECT_EQ(lines[1].colour, QColor(Qt::white));

  // The LED's element moves with its centre slider.
  const DrawnLine ledBefore = lines[4];
  press(slider("ledCentre"), Qt::Key_Home);  // 45 mm
  const DrawnLine ledAfter = editor.drawing().lines()[4];
  EXPECT_EQ(ledBefore.from, QPoint(107, 262));  // upper end 2.5 + 0.6 cos 10 degrees cm left of the axis
  EXPECT_EQ(ledAfter.from, QPoint(72, 262));   // 2 cm further left
}

// Settings changed after the editor is built do not resize the drawing: its radius stays 4.3 cm
// and its tube 15 cm.
TEST_F(AEditor, TheDrawingKeepsTheHousingOfProgramStart) {
  settings.pallixRadius = 2.0;
  settings.aHeight = 30.0;
  const std::vector<DrawnLine> lines = editor.drawing().lines();
  EXPECT_EQ(lines[0].from, QPoint(86, 265));
  EXPECT_EQ(lines[1].from.y(), 5);
  EXPECT_EQ(editor.drawing().radius(), 4.3);
  EXPECT_EQ(editor.drawing().tubeHeight(), 15.0);
}

TEST_F(AEditor, TheLedIsDrawnOnTheLeftAfterCoveringAndUncovering) {
  const auto check = [this](const char* when) {
    const QImage image = editor.drawing().grab().toImage();
    const std::vector<DrawnLine> lines = editor.drawing().lines();
    const QPoint led = (lines[4].from + lines[4].to) / 2;
    const QPoint detector = (lines[7].from + lines[7].to) / 2;
    EXPECT_LT(led.x(), 160) << when;
    EXPECT_GT(detector.x(), 160) << when;
    EXPECT_TRUE(isYellow(image.pixelColor(led))) << when;
    EXPECT_TRUE(isGreen(image.pixelColor(detector))) << when;
    return image;
  };
  const QImage first = check("first showing");
  editor.hide();
  editor.show();
  // Repaints at once after showing again, so the grab reflects this showing.
  editor.drawing().repaint();
  const QImage again = check("shown again");
  // The drawing is identical pixel for pixel before covering and after uncovering.
  EXPECT_EQ(first, again);
}

}  // namespace
}  // namespace pallixui
