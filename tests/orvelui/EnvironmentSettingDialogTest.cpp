// The environment settings dialog: its controls, the live clear-sky display, the
// controls that act at once, and OK with its order of stores, its warnings and its
// silent stop at a field that is not a number.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordingPrompts.h"
#include "orvel/engine/Control.h"
#include "orvel/ui/EnvironmentSettingDialog.h"
#include "uisupport/WindowDriving.h"

namespace orvelui {
namespace {

using namespace uisupport::driving;

// Fixture for one default-constructed Control, a prompt recorder and a dialog bound to both; the
// dialog is declared last so that settings and prompts are constructed before it takes them.
class EnvironmentDialog : public ::testing::Test {
 protected:
  // Showing in SetUp is what makes the panel and box visibility checks meaningful; each show
  // reloads the fields from the settings in force, as EveryShowingStartsFromTheSettingsInForce
  // checks.
  void SetUp() override { dialog.show(); }

  // These helpers look up a child of the fixture's dialog by type and object name; tests that
  // build their own dialog call child on it directly.
  QLineEdit* field(const char* name) { return child<QLineEdit>(dialog, name); }
  QCheckBox* box(const char* name) { return child<QCheckBox>(dialog, name); }
  QRadioButton* radio(const char* name) { return child<QRadioButton>(dialog, name); }
  QComboBox* choice(const char* name) { return child<QComboBox>(dialog, name); }
  QWidget* panel(const char* name) { return child<QWidget>(dialog, name); }
  // OK is only ever reached through this click on the button named okButton, so the dialog's click
  // handling is what is tested.
  void pressOk() { click(child<QPushButton>(dialog, "okButton")); }

  // Starts at the Control defaults; several tests compare it with orvel::Control{} afterwards, so
  // any store the dialog makes shows up as an inequality.
  orvel::Control settings;
  // Collects warnings instead of showing them; tests read each warning's parent, line1 and line2,
  // and warningTexts, whose entries join the two lines with " | ".
  RecordingPrompts prompts;
  EnvironmentSettingDialog dialog{nullptr, settings, prompts};
};

// Every label and button text is compared exactly, including its doubled spaces; equal minimum and
// maximum sizes mean the window cannot be resized from 300 by 600.
TEST_F(EnvironmentDialog, WindowShowsEveryLabelExactly) {
  EXPECT_EQ(dialog.windowTitle(), "Environment  Setting");
  EXPECT_EQ(dialog.size(), QSize(300, 600));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_TRUE(dialog.isModal());
  const QStringList labels = labelTexts(dialog);
  // Only membership is checked, not order, and the failure message streams the text so a missing
  // label is named.
  for (const char* text :
       {"Number  of  photon  tracing :", "Min photon weight :", "Max scattering events:",
        "Incident  radiance  distribution :", "Sun half-angle [degree]:", "Wavelength [ nm ] :",
        "Solar  zenith  angle :", "Cloud :", "Ed_total [ W/m2/nm ] :", "Ed_sky / Ed_total :",
        "Ed_total  [  W / m2 / nm  ] :", "Ratio  [ Ed_sky / Ed_total ] :", "coeff. C  for   [ Lo(1+C*cos) ] :",
        "Water", "Attenuation ( c )  [1/m] :", "SSA ( = b/c ) :", "Bottom", "Abedo [ 0,  1 ] :",
        "Is  target  present?", "Sensors", "( All sensors at the same side of target )",
        "Target - Viewing direction", "Sensor  Array", "Opposite direction",
        "Initial  Target-Sensor  distance [ mm ] :"}) {
    EXPECT_TRUE(labels.contains(text)) << text;
  }
  // contains alone would pass with one copy, so the count pins down that two labels carry this
  // text.
  EXPECT_EQ(labels.count("Sensor  Array"), 2);
  EXPECT_EQ(child<QPushButton>(dialog, "atmosphereButton")->text(), "Atmosphere  setting");
  EXPECT_EQ(child<QPushButton>(dialog, "okButton")->text(), "OK");
  EXPECT_EQ(box("infiniteBottomBox")->text(), "Infinitely  deep");
  EXPECT_EQ(radio("opticalDepthUnit")->text(), "[ o.d. ]");
  EXPECT_EQ(radio("metreUnit")->text(), "[ m ]");
  EXPECT_EQ(box("targetRadianceBox")->text(), "Target  radiance");
  EXPECT_EQ(box("backgroundRadianceBox")->text(), "Background  radiance");
  EXPECT_EQ(box("irradianceBox")->text(), "Irradiance");
  EXPECT_EQ(box("oppositeRadianceBox")->text(), "add");
  EXPECT_EQ(box("oppositeIrradianceBox")->text(), "add");
  // The zenith list holds five angles, and the cloud list runs from 0 to 1 in eleven steps of 0.1.
  EXPECT_EQ(items(choice("zenithChoice")), QStringList({"0", "30", "45", "60", "75"}));
  EXPECT_EQ(items(choice("cloudChoice")),
            QStringList({"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}));
  EXPECT_EQ(items(choice("modelChoice")),
            QStringList({"Solar  Radiation  Model (G-C & H-C)", "Simple  Model (input Ed & Cardioidal)"}));
}

// The dialog shows the initial settings; the simple model's inputs and the first
// distance show the values in force (1.3701702, 0.2687917, 0.0, 1.0), not the texts "1",
// "1", "0" and "1" that did not match them.
TEST_F(EnvironmentDialog, StartsWithTheInitialContents) {
  // Expected texts are compared as strings, so the formatting of each default matters, for example
  // "1.0E-10" for the minimum weight and "20.0" for the depth.
  const std::vector<std::pair<const char*, const char*>> fields = {
      {"photonsField", "20000"},       {"minWeightField", "1.0E-10"},    {"maxScatteringField", "30"},
      {"sunHalfAngleField", "0.5"},    {"wavelengthField", "550"},       {"edTotalDisplay", "1.3701702"},
      {"skyRatioDisplay", "0.2687917"}, {"simpleTotalField", "1.3701702"}, {"simpleRatioField", "0.2687917"},
      {"cardioidCoeffField", "0.0"},   {"attenuationField", "1.0"},      {"albedoField", "0.7"},
      {"depthField", "20.0"},          {"bottomAlbedoField", "1.0"},     {"firstDistanceField", "1.0"}};
  for (const auto& [name, text] : fields) EXPECT_EQ(field(name)->text(), text) << name;
  // Both clear-sky displays are output only; their initial texts are the solar model's result for
  // zenith 30 and cloud 0, which the clear-sky test reproduces by choosing 30 again.
  EXPECT_TRUE(field("edTotalDisplay")->isReadOnly());
  EXPECT_TRUE(field("skyRatioDisplay")->isReadOnly());
  EXPECT_EQ(choice("zenithChoice")->currentText(), "30");
  EXPECT_EQ(choice("cloudChoice")->currentText(), "0");
  EXPECT_EQ(choice("modelChoice")->currentIndex(), 0);
  // Model index 0 shows only the solar panel, and the checked infinite-bottom box keeps the depth
  // panel hidden.
  EXPECT_TRUE(panel("solarPanel")->isVisible());
  EXPECT_FALSE(panel("simplePanel")->isVisible());
  EXPECT_FALSE(panel("depthPanel")->isVisible());
  EXPECT_TRUE(box("infiniteBottomBox")->isChecked());
  EXPECT_TRUE(radio("metreUnit")->isChecked());
  EXPECT_TRUE(radio("targetYes")->isChecked());
  // Of the five sensor boxes, only target radiance and background radiance start checked.
  const std::vector<std::pair<const char*, bool>> boxes = {{"targetRadianceBox", true},
                                                           {"oppositeRadianceBox", false},
                                                           {"backgroundRadianceBox", true},
                                                           {"irradianceBox", false},
                                                           {"oppositeIrradianceBox", false}};
  for (const auto& [name, checked] : boxes) EXPECT_EQ(box(name)->isChecked(), checked) << name;
}

// A second dialog bound to another Control shows that Control's values and reads them again on
// each show: 2.5e-8 shows as "2.5E-8" at construction, and after the change to 1e-3 the next show
// gives "0.001".
TEST_F(EnvironmentDialog, EveryShowingStartsFromTheSettingsInForce) {
  orvel::Control other;
  other.minWeight = 2.5e-8;
  EnvironmentSettingDialog second(nullptr, other, prompts);
  EXPECT_EQ(child<QLineEdit>(second, "minWeightField")->text(), "2.5E-8");
  other.minWeight = 1e-3;
  // The combo box still shows "40.0" as its current text, so showing never snaps an angle to the
  // nearest list item.
  other.solarZenithAngle = 40.0;  // not among the list's items: shown all the same
  second.show();
  EXPECT_EQ(child<QLineEdit>(second, "minWeightField")->text(), "0.001");
  EXPECT_EQ(child<QComboBox>(second, "zenithChoice")->currentText(), "40.0");
}

// Moving the hidden dialog to (300, 200) does not stick; the next show puts it back at (50, 50).
TEST_F(EnvironmentDialog, AppearsAtItsPlaceWheneverShown) {
  EXPECT_EQ(dialog.pos(), QPoint(50, 50));
  dialog.hide();
  dialog.move(300, 200);
  dialog.show();
  EXPECT_EQ(dialog.pos(), QPoint(50, 50));
}

// Nphoton is set to 5 before OK, so the equality with Control{} proves that OK with untouched
// fields writes every default back, gives no warning and accepts.
TEST_F(EnvironmentDialog, OkWithTheInitialContentsStoresTheInitialSettings) {
  settings.Nphoton = 5;  // something OK must overwrite
  pressOk();
  EXPECT_EQ(settings, orvel::Control{});
  EXPECT_TRUE(prompts.warnings.empty()) << prompts.warningTexts().join("\n").toStdString();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Every field is given a non-default value, and each sensor box is toggled once: background
// radiance goes from on to off, and the other three go from off to on.
TEST_F(EnvironmentDialog, OkStoresWhatWasTyped) {
  typeInto(field("photonsField"), "3000");
  typeInto(field("minWeightField"), "1e-6");
  typeInto(field("maxScatteringField"), "12");
  typeInto(field("sunHalfAngleField"), "0.25");
  typeInto(field("wavelengthField"), "480");
  choose(choice("zenithChoice"), "60");
  choose(choice("cloudChoice"), "0.4");
  typeInto(field("albedoField"), "0.9");
  click(box("infiniteBottomBox"));
  typeInto(field("depthField"), "12.5");
  typeInto(field("bottomAlbedoField"), "0.25");
  click(box("oppositeRadianceBox"));
  click(box("backgroundRadianceBox"));
  click(box("irradianceBox"));
  click(box("oppositeIrradianceBox"));
  typeInto(field("firstDistanceField"), "2.5");
  pressOk();

  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(settings.Nphoton, 3000);
  EXPECT_EQ(settings.minWeight, 1e-6);
  EXPECT_EQ(settings.maxScatEvents, 12);
  // The sun half-angle field is stored in collimationTolerance, not under a name of its own.
  EXPECT_EQ(settings.collimationTolerance, 0.25);
  EXPECT_EQ(settings.wavelength, 480);
  EXPECT_EQ(settings.solarZenithAngle, 60.0);
  EXPECT_EQ(settings.cloudCover, 0.4);
  EXPECT_EQ(settings.w0, 0.9);
  EXPECT_FALSE(settings.isBottomInfinite);
  EXPECT_EQ(settings.bottomDepth, 12.5);
  EXPECT_EQ(settings.bottomAlbedo, 0.25);
  EXPECT_TRUE(settings.isTargetViewingRadianceSensor);
  EXPECT_TRUE(settings.isOppositeTargetViewingRadianceSensor);
  EXPECT_FALSE(settings.isBackGroundRadianceSensor);
  EXPECT_TRUE(settings.isTargetViewingIrradianceSensor);
  EXPECT_TRUE(settings.isOppositeTargetViewingIrradianceSensor);
  EXPECT_EQ(settings.LT0distance, 2.5);
  // A cloud cover of 0.4 lies strictly between 0 and 1, so OK turns on both the diffuse and the
  // collimated passes.
  EXPECT_TRUE(settings.isDiffuseMode);
  EXPECT_TRUE(settings.isCollimatedMode);
  // Only the change of w0 is warned about (water is included).
  EXPECT_EQ(prompts.warningTexts(),
            QStringList({"w0 = b/c  was changed.   Total Phase Function | must be changed for Multiple-component case."}));
}

// The display is recomputed as soon as a choice changes, with no OK; returning to 30 must give the
// initial strings exactly.
TEST_F(EnvironmentDialog, TheClearSkyDisplayFollowsZenithAngleAndCloudCover) {
  QLineEdit* total = field("edTotalDisplay");
  QLineEdit* ratio = field("skyRatioDisplay");
  choose(choice("zenithChoice"), "60");
  EXPECT_NE(total->text(), "1.3701702");
  EXPECT_NE(ratio->text(), "0.2687917");
  // Back at the initial angle the model gives the initial display again.
  choose(choice("zenithChoice"), "30");
  EXPECT_EQ(total->text(), "1.3701702");
  EXPECT_EQ(ratio->text(), "0.2687917");
  // Full cloud cover: all the light comes from the sky.
  choose(choice("cloudChoice"), "1");
  // A cloud cover of 1 makes the ratio exactly "1.0", and the total falls below the clear-sky
  // value of 1.3701702.
  EXPECT_EQ(ratio->text(), "1.0");
  EXPECT_LT(total->text().toDouble(), 1.3701702);
}

// Typing 450 leaves the display alone; the wavelength field is read only when a choice changes,
// here cloud to 0.1.
TEST_F(EnvironmentDialog, TheDisplayReadsTheWavelengthOnlyWhenAChoiceChanges) {
  QLineEdit* total = field("edTotalDisplay");
  typeInto(field("wavelengthField"), "450");
  EXPECT_EQ(total->text(), "1.3701702");  // typing alone does not refresh
  choose(choice("cloudChoice"), "0.1");
  const QString at450 = total->text();
  EXPECT_NE(at450, "1.3701702");

  // A wavelength that does not parse, or lies outside the model's tables, keeps the
  // display as it was.
  for (const char* wavelength : {"4x0", "", "900", "349"}) {
    typeInto(field("wavelengthField"), wavelength);
    // The cloud choice flips between 0.1 and 0.2 so that every round really changes the index;
    // choosing the item already current would not change it and would trigger no refresh.
    choose(choice("cloudChoice"), choice("cloudChoice")->currentText() == "0.1" ? "0.2" : "0.1");
    // at450 was computed for cloud 0.1, yet it still holds after cloud becomes 0.2; a failed
    // wavelength read skips the whole refresh instead of recomputing with the old wavelength.
    EXPECT_EQ(total->text(), at450) << wavelength;
  }
}

// With full cloud cover, OK keeps only the diffuse pass and turns off the collimated one.
TEST_F(EnvironmentDialog, CloudCoverOneRunsOnlyTheSkyPass) {
  choose(choice("cloudChoice"), "1");
  pressOk();
  EXPECT_EQ(settings.cloudCover, 1.0);
  EXPECT_TRUE(settings.isDiffuseMode);
  EXPECT_FALSE(settings.isCollimatedMode);
}

// The model choice writes inRadType as soon as it is made; reject leaves it stored, so it is the
// one setting that outlives a cancelled dialog.
TEST_F(EnvironmentDialog, TheModelChoiceSwitchesPanelsAndTheSettingAtOnce) {
  choose(choice("modelChoice"), "Simple  Model (input Ed & Cardioidal)");
  EXPECT_EQ(settings.inRadType, 1);
  EXPECT_FALSE(panel("solarPanel")->isVisible());
  EXPECT_TRUE(panel("simplePanel")->isVisible());
  dialog.reject();  // the close box: the choice stays in the settings
  EXPECT_EQ(settings.inRadType, 1);
  dialog.show();
  choose(choice("modelChoice"), "Solar  Radiation  Model (G-C & H-C)");
  EXPECT_EQ(settings.inRadType, 0);
  EXPECT_TRUE(panel("solarPanel")->isVisible());
  EXPECT_FALSE(panel("simplePanel")->isVisible());
}

// Cases trace where the simple model's sky ratio switches passes off: 0.99999995 (5e-8 below 1)
// counts as 1, giving only the diffuse pass, and 5e-8 counts as 0, giving only the collimated one,
// while 2e-7 gives both.
TEST_F(EnvironmentDialog, TheSimpleModelsRatioDecidesThePasses) {
  struct Case {
    const char* ratio;
    bool diffuse;
    bool collimated;
  };
  const Case cases[] = {{"1", true, false},          {"0", false, true},   {"0.5", true, true},
                        {"0.99999995", true, false}, {"5e-8", false, true}, {"2e-7", true, true}};
  choose(choice("modelChoice"), "Simple  Model (input Ed & Cardioidal)");
  for (const Case& c : cases) {
    // Each successful OK hides the dialog, so it is shown again; the simple model stays selected
    // because inRadType was stored when it was chosen.
    dialog.show();
    typeInto(field("simpleRatioField"), c.ratio);
    pressOk();
    EXPECT_FALSE(dialog.isVisible()) << c.ratio;
    EXPECT_EQ(settings.isDiffuseMode, c.diffuse) << c.ratio;
    EXPECT_EQ(settings.isCollimatedMode, c.collimated) << c.ratio;
  }
}

// A total of 1, a ratio of 1 and C of 0 are stored as typed, and a ratio of 1 gives the diffuse
// pass alone.
TEST_F(EnvironmentDialog, TheSimpleModelStoresItsInputs) {
  choose(choice("modelChoice"), "Simple  Model (input Ed & Cardioidal)");
  typeInto(field("simpleTotalField"), "1");
  typeInto(field("simpleRatioField"), "1");
  typeInto(field("cardioidCoeffField"), "0");
  pressOk();  // total 1, ratio 1, C 0
  EXPECT_EQ(settings.cardioidalTotalEd, 1.0);
  EXPECT_EQ(settings.cardioidalSkyEdToTotalEd, 1.0);
  EXPECT_EQ(settings.cardioidalCoeff, 0.0);
  EXPECT_TRUE(settings.isDiffuseMode);
  EXPECT_FALSE(settings.isCollimatedMode);

  dialog.show();
  typeInto(field("simpleTotalField"), "2.5");
  typeInto(field("simpleRatioField"), "0.3");
  typeInto(field("cardioidCoeffField"), "1.5");
  // With the simple model selected, the solar panel's cloud choice is not stored: cloudCover stays
  // 0, and the passes follow the simple ratio of 0.3, which turns both on.
  choose(choice("cloudChoice"), "1");  // the solar panel's cloud is not the simple model's
  pressOk();
  EXPECT_EQ(settings.cardioidalTotalEd, 2.5);
  EXPECT_EQ(settings.cardioidalSkyEdToTotalEd, 0.3);
  EXPECT_EQ(settings.cardioidalCoeff, 1.5);
  EXPECT_EQ(settings.cloudCover, 0.0);
  EXPECT_TRUE(settings.isDiffuseMode);
  EXPECT_TRUE(settings.isCollimatedMode);
}

// Raising c from 1.0 to 2.0 with the default Control gives two warnings in a fixed order, geometry
// first and phase function second; OK still stores c and closes.
TEST_F(EnvironmentDialog, ChangingTheAttenuationWarnsTwiceWithWaterIncludedThenCloses) {
  typeInto(field("attenuationField"), "2.0");
  pressOk();
  EXPECT_EQ(prompts.warningTexts(),
            QStringList({"Attenuation(c) was changed.   Geometrical integrity | must be checked by opening "
                         "[Sensor-Target] window.",
                         "Attenuation(c) was changed.   Total Phase Function | must be changed for "
                         "Multiple-component case."}));
  // Every warning is parented to the dialog itself.
  for (const auto& w : prompts.warnings) EXPECT_EQ(w.parent, &dialog);
  EXPECT_EQ(settings.c, 2.0);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(EnvironmentDialog, WaterChangeWarningsDependOnWhatChangedAndOnWater) {
  struct Case {
    bool waterIncluded;
    const char* attenuation;
    const char* albedo;
    QStringList expectedFirstLines;
  };
  // Only first lines are compared, which is enough to tell the three warnings apart.
  const QString cLine1 = "Attenuation(c) was changed.   Geometrical integrity";
  const QString cLine2 = "Attenuation(c) was changed.   Total Phase Function";
  const QString w0Line = "w0 = b/c  was changed.   Total Phase Function";
  // Changes are judged by value, so "1" and "0.70" count as no change; a change of c always warns
  // about geometry, while the phase-function lines for c and for w0 appear only with water
  // included, c's before w0's.
  const std::vector<Case> cases = {
      {true, "1.0", "0.7", {}},
      {true, "1", "0.70", {}},  // the same values typed differently: no change
      {true, "1.5", "0.7", {cLine1, cLine2}},
      {false, "1.5", "0.7", {cLine1}},
      {true, "1.0", "0.8", {w0Line}},
      {false, "1.0", "0.8", {}},
      {true, "1.5", "0.8", {cLine1, cLine2, w0Line}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh Control and dialog so that isWaterIncluded is set before the dialog
    // reads it and no warnings carry over between cases.
    orvel::Control k;
    k.isWaterIncluded = c.waterIncluded;
    RecordingPrompts recorded;
    EnvironmentSettingDialog d(nullptr, k, recorded);
    d.show();
    typeInto(child<QLineEdit>(d, "attenuationField"), c.attenuation);
    typeInto(child<QLineEdit>(d, "albedoField"), c.albedo);
    click(child<QPushButton>(d, "okButton"));
    QStringList firstLines;
    for (const auto& w : recorded.warnings) firstLines << w.line1;
    EXPECT_EQ(firstLines, c.expectedFirstLines) << c.attenuation << " " << c.albedo << " " << c.waterIncluded;
    EXPECT_FALSE(d.isVisible());
  }
}

// 600 mm with the stored c of 1 is 0.6 o.d., beyond the spacing of 0.5, so OK warns and stays
// open. The new c, w0 and depth typed here stay unstored.
TEST_F(EnvironmentDialog, AFirstSensorBeyondTheSpacingIsRefused) {
  typeInto(field("firstDistanceField"), "600");  // 0.6 o.d. at c = 1, spacing 0.5
  typeInto(field("attenuationField"), "3.0");
  typeInto(field("albedoField"), "0.5");
  click(box("infiniteBottomBox"));
  typeInto(field("depthField"), "7");
  pressOk();
  EXPECT_EQ(prompts.warningTexts(),
            QStringList({"L T0 sensor is too far away. | must be closer than sensor spacing in [o.d]."}));
  EXPECT_TRUE(dialog.isVisible());
  // Stored up to the distance; the water and the bottom wait for an OK that passes.
  EXPECT_EQ(settings.LT0distance, 600.0);
  EXPECT_EQ(settings.c, 1.0);
  EXPECT_EQ(settings.w0, 0.7);
  EXPECT_TRUE(settings.isBottomInfinite);
  EXPECT_EQ(settings.bottomDepth, 20.0);

  // With a single sensor there is no spacing to keep.
  settings.NSensor = 1;
  prompts.warnings.clear();
  pressOk();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(settings.c, 3.0);
  EXPECT_EQ(settings.bottomDepth, 7.0);
}

// The distance is stored and checked before c in OK's order, so the check uses the previous c. The
// same 400 mm passes at c = 1 but fails once c = 2 has been stored.
TEST_F(EnvironmentDialog, TheFirstSensorCheckUsesTheAttenuationBeforeThisOk) {
  // 400 mm is 0.4 o.d. at the old c = 1 (below the spacing 0.5), 0.8 at the new c = 2.
  typeInto(field("firstDistanceField"), "400");
  typeInto(field("attenuationField"), "2");
  pressOk();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(settings.c, 2.0);
  // ASSERT ends the test before front() could be called on an empty vector.
  ASSERT_FALSE(prompts.warnings.empty());
  EXPECT_EQ(prompts.warnings.front().line1, "Attenuation(c) was changed.   Geometrical integrity");

  // The next OK sees c = 2: now the same distance is too far.
  dialog.show();
  prompts.warnings.clear();
  pressOk();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(prompts.warningTexts(),
            QStringList({"L T0 sensor is too far away. | must be closer than sensor spacing in [o.d]."}));
}

// OK stores field by field; a field that does not parse ends OK there, silently, with
// the settings before it stored and the ones after it untouched.
TEST_F(EnvironmentDialog, AFieldThatDoesNotParseStopsOkThereSilently) {
  // Each predicate is true only once OK has written the value typed for that store, since the
  // typed values differ from the defaults.
  struct Store {
    const char* what;
    std::function<bool(const orvel::Control&)> stored;
  };
  // In the order OK stores them, each with the value typed below.
  const std::vector<Store> stores = {
      {"Nphoton", [](const orvel::Control& k) { return k.Nphoton == 3000; }},
      {"minWeight", [](const orvel::Control& k) { return k.minWeight == 1e-9; }},
      {"maxScatEvents", [](const orvel::Control& k) { return k.maxScatEvents == 40; }},
      {"solarZenithAngle", [](const orvel::Control& k) { return k.solarZenithAngle == 45.0; }},
      {"wavelength", [](const orvel::Control& k) { return k.wavelength == 500; }},
      {"collimationTolerance", [](const orvel::Control& k) { return k.collimationTolerance == 0.3; }},
      {"bottomAlbedo", [](const orvel::Control& k) { return k.bottomAlbedo == 0.5; }},
      {"incident light", [](const orvel::Control& k) { return k.cloudCover == 1.0 && !k.isCollimatedMode; }},
      {"sensor flags", [](const orvel::Control& k) { return !k.isBackGroundRadianceSensor; }},
      {"LT0distance", [](const orvel::Control& k) { return k.LT0distance == 2.0; }},
      {"c", [](const orvel::Control& k) { return k.c == 1.25; }},
      {"w0", [](const orvel::Control& k) { return k.w0 == 0.8; }},
      {"isBottomInfinite", [](const orvel::Control& k) { return !k.isBottomInfinite; }},
      {"bottomDepth", [](const orvel::Control& k) { return k.bottomDepth == 30.0; }},
  };
  // Each case names the field to spoil, the text that fails to parse, and the index of the first
  // store that must not happen; for example, "0,3" in the sun half-angle field gives 5, so Nphoton
  // through wavelength are stored and collimationTolerance onwards are not.
  struct Case {
    const char* field;
    const char* text;
    std::size_t firstNotStored;  // index into `stores`
  };
  // Parsing is strict: "3000.0" is refused for the integer photon count, and an embedded space, a
  // trailing unit, a decimal comma, a doubled sign or an empty text are each refused too;
  // bottomAlbedo (index 6) is stored before the incident light and the sensors.
  const Case cases[] = {
      {"photonsField", "3 000", 0},        {"photonsField", "3000.0", 0},   {"minWeightField", "1e-9x", 1},
      {"maxScatteringField", "", 2},       {"wavelengthField", "500nm", 4}, {"sunHalfAngleField", "0,3", 5},
      {"bottomAlbedoField", "half", 6},    {"firstDistanceField", "2 mm", 9}, {"attenuationField", "c", 10},
      {"albedoField", "--0.8", 11},        {"depthField", "deep", 13},
  };
  // Each case gets a fresh dialog, fills every field with a valid non-default value, then
  // overwrites one field with bad text.
  for (const Case& c : cases) {
    orvel::Control k;
    RecordingPrompts recorded;
    EnvironmentSettingDialog d(nullptr, k, recorded);
    d.show();
    typeInto(child<QLineEdit>(d, "photonsField"), "3000");
    typeInto(child<QLineEdit>(d, "minWeightField"), "1e-9");
    typeInto(child<QLineEdit>(d, "maxScatteringField"), "40");
    choose(child<QComboBox>(d, "zenithChoice"), "45");
    typeInto(child<QLineEdit>(d, "wavelengthField"), "500");
    typeInto(child<QLineEdit>(d, "sunHalfAngleField"), "0.3");
    // Cloud 1 is what lets the incident-light predicate check both cloudCover and a collimated
    // pass turned off.
    choose(child<QComboBox>(d, "cloudChoice"), "1");
    click(child<QCheckBox>(d, "backgroundRadianceBox"));
    typeInto(child<QLineEdit>(d, "firstDistanceField"), "2");
    typeInto(child<QLineEdit>(d, "attenuationField"), "1.25");
    typeInto(child<QLineEdit>(d, "albedoField"), "0.8");
    click(child<QCheckBox>(d, "infiniteBottomBox"));
    typeInto(child<QLineEdit>(d, "depthField"), "30");
    typeInto(child<QLineEdit>(d, "bottomAlbedoField"), "0.5");
    // This last typing replaces the valid value typed above for the same field.
    typeInto(child<QLineEdit>(d, c.field), c.text);
    click(child<QPushButton>(d, "okButton"));

    const std::string label = std::string(c.field) + " = \"" + c.text + "\"";
    // The stop is silent and does not close the dialog; the settings stored before the bad field
    // stay stored.
    EXPECT_TRUE(d.isVisible()) << label;
    for (std::size_t i = 0; i < stores.size(); ++i) {
      // Stores before firstNotStored must hold the typed values, and the rest must still hold
      // their defaults.
      EXPECT_EQ(stores[i].stored(k), i < c.firstNotStored) << label << ": " << stores[i].what;
    }
    // Other warnings, such as those about a changed c, may appear; only an out-of-range warning
    // would be wrong here.
    for (const auto& w : recorded.warnings) {
      EXPECT_FALSE(w.line1.contains("out of range")) << label << ": " << w.line1.toStdString();
    }
  }
}

// Values that parse but lie outside the setting's range produce exactly one warning and leave the
// dialog open.
TEST_F(EnvironmentDialog, AValueOutsideItsSettingsRangeIsRefusedWithAWarning) {
  struct Case {
    const char* field;
    const char* text;
    const char* line1;
    const char* line2;
  };
  // line1 repeats the field's label as the dialog shows it; line2 names the setting, quotes the
  // typed text and gives the allowed bound or interval.
  const Case cases[] = {
      {"photonsField", "0", "Number  of  photon  tracing is out of range.", "setting Nphoton: \"0\" must be at least 1"},
      {"albedoField", "1.5", "SSA ( = b/c ) is out of range.", "setting w0: \"1.5\" must be in [0.0, 1.0]"},
      {"attenuationField", "0", "Attenuation ( c )  [1/m] is out of range.", "setting c: \"0\" must be in [0.001, 1000.0]"},
      {"bottomAlbedoField", "-0.1", "Abedo [ 0,  1 ] is out of range.",
       "setting bottomAlbedo: \"-0.1\" must be in [0.0, 1.0]"},
  };
  for (const Case& c : cases) {
    orvel::Control k;
    RecordingPrompts recorded;
    EnvironmentSettingDialog d(nullptr, k, recorded);
    d.show();
    typeInto(child<QLineEdit>(d, c.field), c.text);
    click(child<QPushButton>(d, "okButton"));
    // ASSERT keeps the warnings[0] reads below within bounds.
    ASSERT_EQ(recorded.warnings.size(), 1u) << c.field;
    EXPECT_EQ(recorded.warnings[0].line1, c.line1);
    EXPECT_EQ(recorded.warnings[0].line2, c.line2);
    EXPECT_TRUE(d.isVisible()) << c.field;
  }
}

// The unit buttons convert the depth field using the attenuation field's current text, not the
// stored c. 20 m at c = 1.5 becomes 30.0 o.d., and 30 / 1.5 gives back 20.0 m.
TEST_F(EnvironmentDialog, TheBottomDepthUnitsConvertWithTheAttenuationField) {
  click(box("infiniteBottomBox"));
  EXPECT_TRUE(panel("depthPanel")->isVisible());
  typeInto(field("attenuationField"), "1.5");
  click(radio("opticalDepthUnit"));
  EXPECT_EQ(field("depthField")->text(), "30.0");
  click(radio("metreUnit"));
  EXPECT_EQ(field("depthField")->text(), "20.0");

  // A field that does not parse leaves the depth as it is.
  typeInto(field("attenuationField"), "one");
  click(radio("opticalDepthUnit"));
  EXPECT_EQ(field("depthField")->text(), "20.0");
  typeInto(field("attenuationField"), "2");
  typeInto(field("depthField"), "ten");
  click(radio("metreUnit"));
  EXPECT_EQ(field("depthField")->text(), "ten");
}

// The depth is typed as 30 o.d. and is stored in metres using the c from this same OK: 30 / 2 = 15
// m.
TEST_F(EnvironmentDialog, ADepthInOpticalDepthsIsStoredInMetresWithTheNewAttenuation) {
  click(box("infiniteBottomBox"));
  typeInto(field("attenuationField"), "2");
  click(radio("opticalDepthUnit"));  // 20 m -> 40 o.d.
  EXPECT_EQ(field("depthField")->text(), "40.0");
  typeInto(field("depthField"), "30");
  pressOk();
  EXPECT_EQ(settings.c, 2.0);
  EXPECT_FALSE(settings.isBottomInfinite);
  EXPECT_EQ(settings.bottomDepth, 15.0);
}

// The depth of 33 set after the show is never overwritten: the 12 typed while finite is dropped
// once the box is checked again.
TEST_F(EnvironmentDialog, AnInfiniteBottomKeepsTheStoredDepth) {
  settings.bottomDepth = 33.0;
  click(box("infiniteBottomBox"));
  typeInto(field("depthField"), "12");
  click(box("infiniteBottomBox"));
  EXPECT_FALSE(panel("depthPanel")->isVisible());
  pressOk();
  EXPECT_TRUE(settings.isBottomInfinite);
  EXPECT_EQ(settings.bottomDepth, 33.0);
}

// Choosing No clears all four target-related boxes and their settings at once and hides the two
// target radiance boxes; the irradiance box and the checked background box stay visible.
TEST_F(EnvironmentDialog, NoTargetClearsTheTargetSensorsAtOnceAndYesShowsThemCleared) {
  click(box("oppositeRadianceBox"));
  click(box("irradianceBox"));
  click(box("oppositeIrradianceBox"));
  // Setting these flags directly, apart from the boxes, shows that No clears the settings
  // themselves, not only the check marks.
  settings.isTargetViewingRadianceSensor = settings.isOppositeTargetViewingRadianceSensor = true;
  settings.isTargetViewingIrradianceSensor = settings.isOppositeTargetViewingIrradianceSensor = true;

  click(radio("targetNo"));
  for (const char* name : {"targetRadianceBox", "oppositeRadianceBox", "irradianceBox", "oppositeIrradianceBox"}) {
    EXPECT_FALSE(box(name)->isChecked()) << name;
  }
  EXPECT_FALSE(settings.isTargetViewingRadianceSensor);
  EXPECT_FALSE(settings.isOppositeTargetViewingRadianceSensor);
  EXPECT_FALSE(settings.isTargetViewingIrradianceSensor);
  EXPECT_FALSE(settings.isOppositeTargetViewingIrradianceSensor);
  // isTargetPresent keeps its stored true until OK.
  EXPECT_TRUE(settings.isTargetPresent);  // written by OK only
  EXPECT_FALSE(box("targetRadianceBox")->isVisible());
  EXPECT_FALSE(box("oppositeRadianceBox")->isVisible());
  EXPECT_TRUE(box("irradianceBox")->isVisible());
  EXPECT_TRUE(box("backgroundRadianceBox")->isVisible());
  EXPECT_TRUE(box("backgroundRadianceBox")->isChecked());

  // Choosing Yes again shows the radiance boxes, but still unchecked.
  click(radio("targetYes"));
  EXPECT_TRUE(box("targetRadianceBox")->isVisible());
  EXPECT_TRUE(box("oppositeRadianceBox")->isVisible());
  EXPECT_FALSE(box("targetRadianceBox")->isChecked());
  EXPECT_FALSE(box("oppositeRadianceBox")->isChecked());

  // OK with No stores the target's absence, keeps target radiance off and keeps the background
  // sensor on.
  click(radio("targetNo"));
  pressOk();
  EXPECT_FALSE(settings.isTargetPresent);
  EXPECT_FALSE(settings.isTargetViewingRadianceSensor);
  EXPECT_TRUE(settings.isBackGroundRadianceSensor);
}

// close discards the typed values: the settings stay at their defaults, no warnings are raised,
// and the next show reloads 20000 and 1.0.
TEST_F(EnvironmentDialog, TheCloseBoxAppliesNothing) {
  typeInto(field("photonsField"), "5");
  typeInto(field("attenuationField"), "4");
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(settings, orvel::Control{});
  EXPECT_TRUE(prompts.warnings.empty());
  dialog.show();  // the settings in force again
  EXPECT_EQ(field("photonsField")->text(), "20000");
  EXPECT_EQ(field("attenuationField")->text(), "1.0");
}

// Captures the default layout and one with the simple model, a finite bottom and no target;
// nothing is asserted.
TEST_F(EnvironmentDialog, Screenshots) {
  saveScreenshot(dialog, "EnvironmentSettingDialog");
  choose(choice("modelChoice"), "Simple  Model (input Ed & Cardioidal)");
  click(box("infiniteBottomBox"));
  click(radio("targetNo"));
  saveScreenshot(dialog, "EnvironmentSettingDialog-simple-finite-noTarget");
}

}  // namespace
}  // namespace orvelui
