// The target-and-sensor settings dialog: its controls, the scroll bars and the drawings
// they move, the spacing units, and OK with its placement checks, its partial stores and
// its silent stop at a field that is not a number.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RecordingPrompts.h"
#include "orvel/engine/Control.h"
#include "orvel/ui/TargetSensorSettingDialog.h"
#include "orvel/ui/XYpanel.h"
#include "orvel/ui/XZpanel.h"
#include "uisupport/WindowDriving.h"

namespace orvelui {
namespace {

using namespace uisupport::driving;

// Degrees-to-radians factor; the drawings report theta and phi in radians while the bars and
// fields use degrees.
constexpr double kRadian = 3.141592653589793 / 180.0;

// Fixture with a shown dialog bound to a default Control; RecordingPrompts collects the warnings
// the dialog raises, which the tests read from prompts.warnings.
class TargetSensorDialog : public ::testing::Test {
 protected:
  void SetUp() override { dialog.show(); }

  // These helpers find controls by object name, so renaming a control in the dialog breaks the
  // lookups.
  QLineEdit* field(const char* name) { return child<QLineEdit>(dialog, name); }
  QRadioButton* radio(const char* name) { return child<QRadioButton>(dialog, name); }
  QScrollBar* bar(const char* name) { return child<QScrollBar>(dialog, name); }
  void pressOk() { click(child<QPushButton>(dialog, "okButton")); }

  orvel::Control settings;
  RecordingPrompts prompts;
  TargetSensorSettingDialog dialog{nullptr, settings, prompts};
};

TEST_F(TargetSensorDialog, WindowShowsEveryLabelExactly) {
  EXPECT_EQ(dialog.windowTitle(), "Radiance  Sensor  Setting");
  EXPECT_EQ(dialog.size(), QSize(300, 570));
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.pos(), QPoint(50, 50));
  const QStringList labels = labelTexts(dialog);
  for (const char* text :
       {"Target properties :", "Radius [ m ] :", "Depth [ m ] :", "Abedo [ 0,  1 ] :", "Abedo :",
        "Radiance  sensor  properties :", "Number  of  sensors  in  array :", "Sensor  spacing :",
        "FOV ( half  angle ) [ < 10 ] :", "Array separation [ target radius ] :", "Sensor viewing direction :",
        "Nadir  view", "Vertical  view", "Azimuth  angle  [ 0,  180 ] :", "Zenith  angle   [ 0,  180 ] :"}) {
    EXPECT_TRUE(labels.contains(text)) << text;
  }
  EXPECT_EQ(radio("diskShape")->text(), "Disk");
  EXPECT_EQ(radio("sphereShape")->text(), "Sphere");
  EXPECT_EQ(radio("opticalDepthUnit")->text(), "[o.d.]");
  EXPECT_EQ(radio("metreUnit")->text(), "[ m ]");
  EXPECT_EQ(child<QCheckBox>(dialog, "referenceBox")->text(), "Add  reference  target");
  EXPECT_EQ(child<QPushButton>(dialog, "okButton")->text(), "O K");
  EXPECT_EQ(dialog.nadirView()->size(), QSize(120, 100));
  EXPECT_EQ(dialog.verticalView()->size(), QSize(100, 100));
}

TEST_F(TargetSensorDialog, StartsWithTheInitialContents) {
  const std::vector<std::pair<const char*, const char*>> fields = {
      {"radiusField", "1.0"},       {"depthField", "5.0"},           {"albedoField", "1.0"},
      {"referenceAlbedoField", "0.0"}, {"sensorCountField", "10"},   {"spacingField", "0.5"},
      {"fieldOfViewField", "3.0"},  {"arraySeparationField", "2.0"}, {"azimuthField", "180"},
      {"zenithField", "90"}};
  // These are the defaults of a fresh Control as shown in the fields; the disabled azimuth and
  // zenith fields are updated from the scroll bars, as the next tests show.
  for (const auto& [name, text] : fields) EXPECT_EQ(field(name)->text(), text) << name;
  EXPECT_FALSE(field("azimuthField")->isEnabled());
  EXPECT_FALSE(field("zenithField")->isEnabled());
  EXPECT_TRUE(radio("diskShape")->isChecked());
  EXPECT_TRUE(radio("sphereShape")->isEnabled());  // sphere targets run
  EXPECT_TRUE(radio("opticalDepthUnit")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(dialog, "referenceBox")->isChecked());
  EXPECT_FALSE(child<QWidget>(dialog, "referencePanel")->isVisible());
  // The drawings start at zenith 90 and azimuth 0.
  EXPECT_DOUBLE_EQ(dialog.nadirView()->theta(), 90 * kRadian);
  EXPECT_DOUBLE_EQ(dialog.nadirView()->phi(), 0.0);
  EXPECT_DOUBLE_EQ(dialog.verticalView()->theta(), 90 * kRadian);
}

TEST_F(TargetSensorDialog, BothScrollBarsRunFrom0To180InStepsOf5And10) {
  for (QScrollBar* b : {bar("zenithBar"), bar("azimuthBar")}) {
    EXPECT_EQ(b->minimum(), 0);
    EXPECT_EQ(b->maximum(), 180);
    EXPECT_EQ(b->singleStep(), 5);
    EXPECT_EQ(b->pageStep(), 10);
  }
  EXPECT_EQ(bar("zenithBar")->orientation(), Qt::Vertical);
  // The zenith bar starts at 90 and the azimuth bar at 180, while the nadir drawing starts at phi
  // 0.
  EXPECT_EQ(bar("zenithBar")->value(), 90);
  EXPECT_EQ(bar("azimuthBar")->orientation(), Qt::Horizontal);
  EXPECT_EQ(bar("azimuthBar")->value(), 180);
  // The arrows step by 5, paging by 10.
  for (QScrollBar* b : {bar("zenithBar"), bar("azimuthBar")}) {
    for (const auto& [key, step] : {std::pair{Qt::Key_Down, 5}, std::pair{Qt::Key_Up, 5}, std::pair{Qt::Key_Left, 5},
                                    std::pair{Qt::Key_Right, 5}, std::pair{Qt::Key_PageDown, 10},
                                    std::pair{Qt::Key_PageUp, 10}}) {
      // Each key starts from 90, away from both ends, so no step is clipped; abs() is taken
      // because Up and Down, and Left and Right, move in opposite directions.
      b->setValue(90);
      QTest::keyClick(b, key);
      EXPECT_EQ(std::abs(b->value() - 90), step) << b->objectName().toStdString() << " key " << key;
    }
  }
  // Home on the vertical bar goes to its minimum, which is drawn at the top.
  QTest::keyClick(bar("zenithBar"), Qt::Key_Home);
  EXPECT_EQ(bar("zenithBar")->value(), 0);  // 0 at the top
}

TEST_F(TargetSensorDialog, MovingAScrollBarUpdatesTheFieldsAndTheDrawings) {
  struct Case {
    int azimuth;
    int zenith;
    double drawnPhiDegrees;  // the nadir view draws the line towards the sensors
  };
  // The nadir drawing's phi is the azimuth turned by 180 degrees and wrapped into [0, 360):
  // azimuth 90 gives 270, 180 gives 360, shown as 0, and 135 gives 315; theta in both views is the
  // zenith itself.
  const Case cases[] = {{90, 45, 270}, {0, 180, 180}, {180, 0, 0}, {135, 120, 315}};
  for (const Case& c : cases) {
    bar("azimuthBar")->setValue(c.azimuth);
    bar("zenithBar")->setValue(c.zenith);
    EXPECT_EQ(field("azimuthField")->text(), QString::number(c.azimuth));
    EXPECT_EQ(field("zenithField")->text(), QString::number(c.zenith));
    EXPECT_DOUBLE_EQ(dialog.nadirView()->theta(), c.zenith * kRadian) << c.azimuth;
    EXPECT_DOUBLE_EQ(dialog.nadirView()->phi(), c.drawnPhiDegrees * kRadian) << c.azimuth;
    EXPECT_DOUBLE_EQ(dialog.verticalView()->theta(), c.zenith * kRadian) << c.zenith;
  }
}

TEST_F(TargetSensorDialog, OkWithTheInitialContentsStoresTheInitialSettings) {
  // Values that a store must overwrite, so equality with a default Control proves OK wrote every
  // field, not only the changed ones.
  settings.NSensor = 3;  // something OK must overwrite
  settings.sensorFOV = 5.0;
  pressOk();
  EXPECT_TRUE(prompts.warnings.empty()) << prompts.warningTexts().join("\n").toStdString();
  EXPECT_EQ(settings, orvel::Control{});
  EXPECT_FALSE(dialog.isVisible());
  // OK that passes its checks accepts the dialog rather than just hiding it.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(TargetSensorDialog, OkStoresWhatWasEntered) {
  click(radio("sphereShape"));
  typeInto(field("radiusField"), "0.5");
  typeInto(field("depthField"), "3");
  typeInto(field("albedoField"), "0.4");
  // The reference box is ticked first, which shows the panel holding referenceAlbedoField.
  click(child<QCheckBox>(dialog, "referenceBox"));
  typeInto(field("referenceAlbedoField"), "0.2");
  typeInto(field("sensorCountField"), "6");
  typeInto(field("spacingField"), "0.4");
  typeInto(field("fieldOfViewField"), "7.5");
  typeInto(field("arraySeparationField"), "3");
  bar("azimuthBar")->setValue(120);
  bar("zenithBar")->setValue(60);
  // Every typed value is stored together, including a non-default azimuth and zenith taken from
  // the bars.
  pressOk();
  EXPECT_TRUE(prompts.warnings.empty()) << prompts.warningTexts().join("\n").toStdString();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(settings.isDisk);
  EXPECT_EQ(settings.targetRadius, 0.5);
  EXPECT_EQ(settings.targetDepth, 3.0);
  EXPECT_EQ(settings.targetAlbedo, 0.4);
  EXPECT_TRUE(settings.isReferenceTargetPresent);
  EXPECT_EQ(settings.referenceAlbedo, 0.2);
  EXPECT_EQ(settings.NSensor, 6);
  EXPECT_EQ(settings.radSensorSpacing, 0.4);
  EXPECT_EQ(settings.sensorFOV, 7.5);
  EXPECT_EQ(settings.sensorArrayDistance, 3.0);
  EXPECT_EQ(settings.sensorAzimuthAngle, 120.0);
  EXPECT_EQ(settings.sensorZenithAngle, 60.0);
}

// The placement checks, each with the geometry that trips it and its neighbour that
// passes. c = 1 unless the case says otherwise.
TEST_F(TargetSensorDialog, PlacementChecksRefuseWhatCannotBeTraced) {
  // Each case names itself in what, adjusts Control before the dialog reads it, types fields, sets
  // the zenith and may pick the sphere; an empty warning means OK must accept.
  struct Case {
    const char* what;
    std::function<void(orvel::Control&)> settingsBefore;
    std::vector<std::pair<const char*, const char*>> fields;
    int zenith;
    bool sphere;
    std::optional<std::pair<QString, QString>> warning;
  };
  // Shared second lines of the placement warnings.
  const QString adjust = "Adjust the system(target, sensor, bottom etc).";
  const QString submerged = "Target must be fully submerged.";
  const auto none = [](orvel::Control&) {};
  // Positions follow from 10 sensors 0.5 apart at c = 1: the far one lies 9 * 0.5 = 4.5 from the
  // first, so looking down (zenith 0) from depth 5 gives 0.5, while 12 sensors give 5 - 5.5, above
  // the surface; looking up (zenith 180) gives 9.5, past a bottom at 8 but not at 10. A radius-6
  // disk at depth 5 pokes out only when upright, a radius-6 sphere always, a radius-5 one never.
  const std::vector<Case> cases = {
      {"defaults looking down: z = 5 - 4.5", none, {}, 0, false, std::nullopt},
      {"12 sensors looking down: z = 5 - 5.5", none, {{"sensorCountField", "12"}}, 0, false,
       std::pair{QString("Some sensors are located above water."), adjust}},
      {"looking up to a bottom at 8 m: z = 9.5", [](orvel::Control& k) { k.isBottomInfinite = false; k.bottomDepth = 8; },
       {}, 180, false, std::pair{QString("Some sensors are located under bottom."), adjust}},
      {"looking up to a bottom at 10 m", [](orvel::Control& k) { k.isBottomInfinite = false; k.bottomDepth = 10; },
       {}, 180, false, std::nullopt},
      {"looking up, infinitely deep", none, {}, 180, false, std::nullopt},
      {"bottom in optical depths: 8 m at c = 2 is 16 > 5*2 + 4.5",
       [](orvel::Control& k) { k.isBottomInfinite = false; k.bottomDepth = 8; k.c = 2; }, {}, 180, false, std::nullopt},
      {"disk of radius 6 at 5 m, upright", none, {{"radiusField", "6"}}, 90, false,
       std::pair{QString("Disk center should be deeper."), submerged}},
      {"disk of radius 6 at 5 m, flat", none, {{"radiusField", "6"}}, 180, false, std::nullopt},
      {"sphere of radius 6 at 5 m", none, {{"radiusField", "6"}}, 180, true,
       std::pair{QString("Sphere center should be deeper."), submerged}},
      {"sphere of radius 5 at 5 m", none, {{"radiusField", "5"}}, 90, true, std::nullopt},
      {"depth 0 becomes 1e-5 m, disk upright", none, {{"depthField", "0"}}, 90, false,
       std::pair{QString("Disk center should be deeper."), submerged}},
      {"depth 0 becomes 1e-5 m, disk flat", none, {{"depthField", "0"}}, 180, false, std::nullopt},
      {"arrays 1.5 radii apart", none, {{"arraySeparationField", "1.5"}}, 90, false,
       std::pair{QString("It is desirable to have the distance between sensor arrays"),
                 QString("by at least twice of the target radius.")}},
      {"one sensor 1 mm above a target at 2 mm", none, {{"sensorCountField", "1"}, {"depthField", "0.002"}}, 0, false,
       std::nullopt},
      {"two sensors above a target at 2 mm", none, {{"sensorCountField", "2"}, {"depthField", "0.002"}}, 0, false,
       std::pair{QString("Some sensors are located above water."), adjust}},
      {"field of view 10", none, {{"fieldOfViewField", "10"}}, 90, false,
       std::pair{QString("FOV ( half  angle ) must be smaller than 10 degrees."),
                 QString("Enter a smaller field of view please.")}},
      {"field of view 9.9", none, {{"fieldOfViewField", "9.9"}}, 90, false, std::nullopt},
      {"field of view 0", none, {{"fieldOfViewField", "0"}}, 90, false,
       std::pair{QString("FOV ( half  angle ) [ < 10 ] is out of range."),
                 QString("setting sensorFOV: \"0\" must be in (0.0, 10.0)")}},
  };
  // Each case builds its own Control, prompts and dialog, so a refused case leaves nothing behind
  // for the next; the bounds show a field of view of 9.9 passes while 10 and 0 fail, and a
  // separation of 1.5 radii is refused.
  for (const Case& c : cases) {
    orvel::Control k;
    // The adjustment runs before the dialog is built, so the dialog loads the changed bottom and
    // attenuation; before is the copy the refused cases compare against.
    c.settingsBefore(k);
    const orvel::Control before = k;
    RecordingPrompts recorded;
    TargetSensorSettingDialog d(nullptr, k, recorded);
    d.show();
    if (c.sphere) click(child<QRadioButton>(d, "sphereShape"));
    for (const auto& [name, text] : c.fields) typeInto(child<QLineEdit>(d, name), text);
    // The zenith is set last, after the fields, and it is the value an accepted case must store.
    child<QScrollBar>(d, "zenithBar")->setValue(c.zenith);
    click(child<QPushButton>(d, "okButton"));

    if (c.warning) {
      // warningTexts() joins each warning's two lines with " | ", so exactly one warning carrying
      // both lines is required.
      EXPECT_EQ(recorded.warningTexts(), QStringList({c.warning->first + " | " + c.warning->second})) << c.what;
      EXPECT_TRUE(d.isVisible()) << c.what;
      // None of the candidates is stored.
      EXPECT_EQ(k.targetRadius, before.targetRadius) << c.what;
      EXPECT_EQ(k.targetDepth, before.targetDepth) << c.what;
      EXPECT_EQ(k.NSensor, before.NSensor) << c.what;
      EXPECT_EQ(k.sensorZenithAngle, before.sensorZenithAngle) << c.what;
      EXPECT_EQ(k.sensorFOV, before.sensorFOV) << c.what;
      EXPECT_EQ(k.sensorArrayDistance, before.sensorArrayDistance) << c.what;
    } else {
      EXPECT_TRUE(recorded.warnings.empty()) << c.what << ": " << recorded.warningTexts().join("; ").toStdString();
      EXPECT_FALSE(d.isVisible()) << c.what;
      // An accepted case closes the dialog and stores the zenith set through the bar.
      EXPECT_EQ(k.sensorZenithAngle, c.zenith) << c.what;
    }
  }
}

// A refused placement still writes what is stored before the checks: both albedos, the reference
// flag and the azimuth, while the radius keeps its default of 1.0.
TEST_F(TargetSensorDialog, ARefusedPlacementStillStoresTheAlbedosTheReferenceAndTheAzimuth) {
  typeInto(field("albedoField"), "0.5");
  click(child<QCheckBox>(dialog, "referenceBox"));
  typeInto(field("referenceAlbedoField"), "0.3");
  bar("azimuthBar")->setValue(90);
  typeInto(field("radiusField"), "6");  // an upright disk sticking out of the water
  pressOk();
  ASSERT_EQ(prompts.warnings.size(), 1u);
  EXPECT_EQ(settings.targetAlbedo, 0.5);
  EXPECT_TRUE(settings.isReferenceTargetPresent);
  EXPECT_EQ(settings.referenceAlbedo, 0.3);
  EXPECT_EQ(settings.sensorAzimuthAngle, 90.0);
  EXPECT_EQ(settings.targetRadius, 1.0);
}

// OK stops at the first field that does not parse, with no warning and the dialog left open;
// whatever was stored before that point stays stored.
TEST_F(TargetSensorDialog, AFieldThatDoesNotParseStopsOkSilently) {
  struct Case {
    const char* field;
    const char* text;
    bool albedoStored;
    bool referenceStored;  // the reference albedo and the azimuth
  };
  // Albedo is read first, then the reference albedo together with the azimuth, then the rest: a
  // bad albedo stores neither, a bad reference albedo stores only the albedo, and any later bad
  // field stores both. "10.0" fails as a sensor count, and an empty spacing fails too.
  const Case cases[] = {
      {"albedoField", "white", false, false},     {"referenceAlbedoField", "0.3.", true, false},
      {"radiusField", "r", true, true},           {"depthField", "5 m", true, true},
      {"sensorCountField", "10.0", true, true},   {"spacingField", "", true, true},
      {"fieldOfViewField", "3deg", true, true},   {"arraySeparationField", "two", true, true},
  };
  for (const Case& c : cases) {
    orvel::Control k;
    RecordingPrompts recorded;
    TargetSensorSettingDialog d(nullptr, k, recorded);
    d.show();
    click(child<QCheckBox>(d, "referenceBox"));
    // The typed values differ from the defaults, so each stored-or-not check can tell them apart.
    typeInto(child<QLineEdit>(d, "albedoField"), "0.5");
    typeInto(child<QLineEdit>(d, "referenceAlbedoField"), "0.3");
    child<QScrollBar>(d, "azimuthBar")->setValue(45);
    typeInto(child<QLineEdit>(d, "radiusField"), "0.5");
    typeInto(child<QLineEdit>(d, "sensorCountField"), "4");
    typeInto(child<QLineEdit>(d, c.field), c.text);
    click(child<QPushButton>(d, "okButton"));

    EXPECT_TRUE(d.isVisible()) << c.field;
    EXPECT_TRUE(recorded.warnings.empty()) << c.field;
    EXPECT_TRUE(k.isReferenceTargetPresent) << c.field;  // stored before any field is read
    EXPECT_EQ(k.targetAlbedo == 0.5, c.albedoStored) << c.field;
    EXPECT_EQ(k.referenceAlbedo == 0.3, c.referenceStored) << c.field;
    EXPECT_EQ(k.sensorAzimuthAngle == 45.0, c.referenceStored) << c.field;
    // In every case the typed radius 0.5 and count 4 stay unstored, leaving the defaults 1.0 and
    // 10.
    EXPECT_EQ(k.targetRadius, 1.0) << c.field;
    EXPECT_EQ(k.NSensor, 10) << c.field;
  }
}

TEST_F(TargetSensorDialog, TheSpacingUnitsConvertWithTheAttenuationSetting) {
  // With an attenuation c of 2, switching to metres divides the optical-depth spacing by c, so 0.5
  // becomes 0.25, and switching back multiplies it to 0.5 again.
  settings.c = 2.0;
  click(radio("metreUnit"));
  EXPECT_EQ(field("spacingField")->text(), "0.25");
  click(radio("opticalDepthUnit"));
  EXPECT_EQ(field("spacingField")->text(), "0.5");
  click(radio("metreUnit"));
  pressOk();  // 0.25 m at c = 2
  EXPECT_FALSE(dialog.isVisible());
  // The stored spacing is in optical depths whatever unit is shown: 0.25 m times 2 gives 0.5.
  EXPECT_EQ(settings.radSensorSpacing, 0.5);

  // A spacing that does not parse stays as typed.
  dialog.show();
  // A text that does not parse is left as typed when the unit changes, neither converted nor
  // cleared.
  typeInto(field("spacingField"), "half");
  click(radio("opticalDepthUnit"));
  EXPECT_EQ(field("spacingField")->text(), "half");
}

TEST_F(TargetSensorDialog, TheShapeChoiceActsAtOnceAndTheDrawingsFollowIt) {
  // The shape choice is written to settings on the click itself, without OK, and the close box
  // keeps it.
  click(radio("sphereShape"));
  EXPECT_FALSE(settings.isDisk);
  dialog.close();  // the close box keeps the choice
  EXPECT_FALSE(settings.isDisk);
  dialog.show();
  // The vertical view is grabbed with each shape so that pixel colours can be compared.
  const QImage sphere = dialog.verticalView()->grab().toImage();
  click(radio("diskShape"));
  EXPECT_TRUE(settings.isDisk);
  const QImage disk = dialog.verticalView()->grab().toImage();
  // At zenith 90 the disk stands upright; the sphere also covers the centre's sides.
  const auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; };
  // In the 100 by 100 view, (44, 50) lies six pixels left of the centre and (50, 44) six above it:
  // the sphere covers the side point, the upright disk only the one above.
  EXPECT_TRUE(isRed(sphere.pixelColor(44, 50)));
  EXPECT_FALSE(isRed(disk.pixelColor(44, 50)));
  EXPECT_TRUE(isRed(disk.pixelColor(50, 44)));
}

TEST_F(TargetSensorDialog, TheReferenceBoxShowsItsPanel) {
  QCheckBox* reference = child<QCheckBox>(dialog, "referenceBox");
  // Each click toggles the box, and the panel's visibility follows it both ways.
  click(reference);
  EXPECT_TRUE(child<QWidget>(dialog, "referencePanel")->isVisible());
  click(reference);
  EXPECT_FALSE(child<QWidget>(dialog, "referencePanel")->isVisible());
}

TEST_F(TargetSensorDialog, TheCloseBoxAppliesNothing) {
  typeInto(field("sensorCountField"), "4");
  bar("zenithBar")->setValue(30);
  dialog.close();
  EXPECT_EQ(settings, orvel::Control{});
  dialog.show();  // the settings in force again
  // Showing again reloads the fields from settings, discarding the typed count and the bar's
  // zenith, and puts the window back at its start position.
  EXPECT_EQ(field("sensorCountField")->text(), "10");
  EXPECT_EQ(field("zenithField")->text(), "90");
  EXPECT_EQ(dialog.pos(), QPoint(50, 50));
}

TEST_F(TargetSensorDialog, Screenshots) {
  // Images of the default state and of a sphere with a reference target at azimuth 135 and zenith
  // 45 are saved under the given names.
  saveScreenshot(dialog, "TargetSensorSettingDialog");
  click(child<QCheckBox>(dialog, "referenceBox"));
  click(radio("sphereShape"));
  bar("azimuthBar")->setValue(135);
  bar("zenithBar")->setValue(45);
  saveScreenshot(dialog, "TargetSensorSettingDialog-sphere-reference-45-135");
}

}  // namespace
}  // namespace orvelui
