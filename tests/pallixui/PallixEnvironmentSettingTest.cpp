// The environment dialog: its controls, the distribution lists that write at once, and
// "O K" with its order of stores, its silent stop at a field that does not read and its
// refusal of a value outside the setting's range.

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RecordingPrompts.h"
#include "pallix/SettingsInput.h"
#include "pallix/engine/Control.h"
#include "pallix/ui/PallixEnvironmentSetting.h"
#include "uisupport/WindowDriving.h"

namespace pallixui {
namespace {

using namespace uisupport::driving;
using pallix::Control;

// The dialog is shown in SetUp because it reads the settings when shown; a dialog built on other
// settings is checked separately below.
class EnvironmentDialog : public ::testing::Test {
 protected:
  void SetUp() override { dialog.show(); }

  QLineEdit* field(const char* name) { return child<QLineEdit>(dialog, name); }
  QComboBox* choice(const char* name) { return child<QComboBox>(dialog, name); }
  void pressOk() { click(child<QPushButton>(dialog, "okButton")); }

  Control settings;
  RecordingPrompts prompts;
  PallixEnvironmentSetting dialog{nullptr, settings, prompts};
};

TEST_F(EnvironmentDialog, WindowShowsEveryLabelExactly) {
  EXPECT_EQ(dialog.windowTitle(), "MC Environment Setting");
  EXPECT_EQ(dialog.size(), QSize(300, 536));
  // Equal minimum and maximum sizes keep the dialog at its fixed 300 by 536.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_TRUE(dialog.isModal());
  const QStringList labels = labelTexts(dialog);
  for (const char* text :
       {"Number  of  photon  tracing :", "Minimum  photon  energy :", "Maximum multiple scattering :",
        "Atten.  coeff. ( c )  in [ 1/m ] :", "Single  scattering  albedo :", "A-side Housing Height [ cm ] :",
        "Diffuser  Radius [ cm ] :", "Diffuser albedo :", "Bottom  plate  albedo :", "# of repetition for beta :",
        "LED  Source", "Detector", "Starting distance [cm]:", "Ending distance [cm]:", "Interval [cm]:"}) {
    EXPECT_TRUE(labels.contains(text)) << text;
  }
  QStringList headings;
  // Group titles in findChildren order: the first group has no title, the other two head the
  // source-detector and calibration parts.
  for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) headings << group->title();
  EXPECT_EQ(headings, QStringList({"", "Source - Detector  Characteristics",
                                   "Beta - Calibration  ( Labmertion  diffuser )"}));
  const QStringList distributions = {"Gaussian Distribution", "Uniform Distribution"};
  EXPECT_EQ(items(choice("sourceChoice")), distributions);
  EXPECT_EQ(items(choice("detectorChoice")), distributions);
  EXPECT_EQ(child<QPushButton>(dialog, "okButton")->text(), "O K");

  // The bottom plate's label alone is in a muted blue-grey; the others are in the usual text colour.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    const QColor colour = label->palette().color(QPalette::WindowText);
    // Only this label has its own palette colour, checked as blue above red and unlike the
    // dialog's text colour.
    if (label->text() == "Bottom  plate  albedo :") {
      EXPECT_GT(colour.blue(), colour.red());
      EXPECT_NE(colour, dialog.palette().color(QPalette::WindowText));
    } else {
      EXPECT_EQ(colour, dialog.palette().color(QPalette::WindowText)) << label->text().toStdString();
    }
  }
  saveScreenshot(dialog, "PallixEnvironmentSetting");
}

// The dialog shows the settings in force (the radius 4.3 cm and first calibration distance
// 2 cm that a run uses, not the texts "5" and "3" of its first design), at every showing.
TEST_F(EnvironmentDialog, ShowsTheSettingsInForce) {
  // The defaults of a fresh Control as the fields show them, floating values with at least one
  // decimal and counts without.
  const std::vector<std::pair<const char*, const char*>> fields = {
      {"photonsField", "1000000"},    {"minWeightField", "1.0E-7"},     {"maxScatteringField", "5"},
      {"attenuationField", "1.0"},    {"albedoField", "0.7"},           {"heightField", "15.0"},
      {"radiusField", "4.3"},         {"diffuserAlbedoField", "1.0"},   {"bottomPlateAlbedoField", "0.0"},
      {"betaRepetitionField", "10"},  {"startDistanceField", "2.0"},    {"endDistanceField", "14.0"},
      {"intervalField", "0.5"}};
  for (const auto& [name, text] : fields) EXPECT_EQ(field(name)->text(), text) << name;
  EXPECT_EQ(choice("sourceChoice")->currentText(), "Gaussian Distribution");
  EXPECT_EQ(choice("detectorChoice")->currentText(), "Gaussian Distribution");

  // A second dialog on other settings shows those, so the texts come from the Control it was
  // given, not from fixed defaults.
  Control other;
  other.pallixRadius = 7.5;
  other.Nphoton = 42;
  other.detectorType = 1;
  PallixEnvironmentSetting second(nullptr, other, prompts);
  second.show();
  EXPECT_EQ(child<QLineEdit>(second, "radiusField")->text(), "7.5");
  EXPECT_EQ(child<QLineEdit>(second, "photonsField")->text(), "42");
  EXPECT_EQ(child<QComboBox>(second, "detectorChoice")->currentText(), "Uniform Distribution");
  // Showing the list as Uniform writes the detector type back unchanged, 1 staying 1.
  EXPECT_EQ(other.detectorType, 1);
}

TEST_F(EnvironmentDialog, OkWithoutAnEditChangesNothing) {
  const Control before = settings;
  pressOk();
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messageTexts().join("\n").toStdString();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // settingsText renders every setting as text, so this comparison catches any setting that an OK
  // without edits would alter.
  EXPECT_EQ(pallixcli::settingsText(settings), pallixcli::settingsText(before));
}

// Each field with a text of its own, the setting it writes, and that setting's value
// before OK: the fields in the order OK stores them.
struct Store {
  const char* field;
  QString typed;
  std::function<double(const Control&)> setting;
  double typedValue;
};

// Built once and returned by reference; the order is the one OK reads and stores in, photons first
// and maximum scattering last, which the stop test relies on.
const std::vector<Store>& storesInOrder() {
  static const std::vector<Store> stores = {
      {"photonsField", "2500", [](const Control& k) { return static_cast<double>(k.Nphoton); }, 2500},
      {"minWeightField", "1e-5", [](const Control& k) { return k.minWeight; }, 1e-5},
      {"albedoField", "0.85", [](const Control& k) { return k.w0; }, 0.85},
      {"attenuationField", "2.5", [](const Control& k) { return k.c; }, 2.5},
      {"radiusField", "3.5", [](const Control& k) { return k.pallixRadius; }, 3.5},
      {"heightField", "12", [](const Control& k) { return k.aHeight; }, 12},
      {"startDistanceField", "4", [](const Control& k) { return k.startDiffuser; }, 4},
      {"diffuserAlbedoField", "0.9", [](const Control& k) { return k.diffuserAlbedo; }, 0.9},
      {"bottomPlateAlbedoField", "0.05", [](const Control& k) { return k.bottomPlateAlbedo; }, 0.05},
      {"endDistanceField", "10", [](const Control& k) { return k.endDiffuser; }, 10},
      {"intervalField", "0.25", [](const Control& k) { return k.intervalDiffuser; }, 0.25},
      {"betaRepetitionField", "4", [](const Control& k) { return static_cast<double>(k.betaRepetition); }, 4},
      {"maxScatteringField", "7", [](const Control& k) { return static_cast<double>(k.nMaxScat); }, 7}};
  return stores;
}

TEST_F(EnvironmentDialog, OkStoresEveryTypedValue) {
  for (const Store& s : storesInOrder()) typeInto(field(s.field), s.typed);
  pressOk();
  EXPECT_FALSE(dialog.isVisible());
  // Exact equality holds because each typed text and its literal are read to the same nearest
  // double.
  for (const Store& s : storesInOrder()) EXPECT_EQ(s.setting(settings), s.typedValue) << s.field;
  EXPECT_TRUE(prompts.messages.empty());
}

TEST(EnvironmentDialogStops, AtAFieldThatDoesNotReadKeepingWhatWasStoredBeforeIt) {
  // Letters (or a fraction in a count) in each field in turn: the fields OK reads before
  // it are stored, it and every field after it leave their settings as they were, the
  // dialog stays open, and nothing is said.
  const std::vector<Store>& stores = storesInOrder();
  // Each stop gets fresh settings, prompts and dialog, so stores made in one pass cannot show up
  // in the next.
  for (std::size_t stop = 0; stop < stores.size(); ++stop) {
    Control settings;
    const Control before = settings;
    RecordingPrompts prompts;
    PallixEnvironmentSetting dialog(nullptr, settings, prompts);
    dialog.show();
    for (const Store& s : stores) typeInto(child<QLineEdit>(dialog, s.field), s.typed);
    // A count given "2.5" is a number but not a whole one; the other fields get letters.
    const bool count = stores[stop].field == std::string("photonsField") ||
                       stores[stop].field == std::string("betaRepetitionField") ||
                       stores[stop].field == std::string("maxScatteringField");
    typeInto(child<QLineEdit>(dialog, stores[stop].field), count ? "2.5" : "abc");
    click(child<QPushButton>(dialog, "okButton"));

    EXPECT_TRUE(dialog.isVisible()) << stores[stop].field;
    EXPECT_TRUE(prompts.messages.empty()) << stores[stop].field;
    for (std::size_t i = 0; i < stores.size(); ++i) {
      // For a stop at the radius, index 4, photons, weight, albedo and attenuation hold their
      // typed values, while the radius and every later field keep the defaults.
      const double expected = i < stop ? stores[i].typedValue : stores[i].setting(before);
      EXPECT_EQ(stores[i].setting(settings), expected) << "stop at " << stores[stop].field << ", " << stores[i].field;
    }
  }
}

// The attenuation is the fourth store, so the three fields before it are written and every later
// one is left alone.
TEST_F(EnvironmentDialog, LettersAsTheAttenuationStoreThePhotonsTheWeightAndTheAlbedoOnly) {
  typeInto(field("photonsField"), "3000");
  typeInto(field("minWeightField"), "1e-6");
  typeInto(field("albedoField"), "0.5");
  typeInto(field("attenuationField"), "abc");
  pressOk();
  EXPECT_EQ(settings.Nphoton, 3000);
  EXPECT_EQ(settings.minWeight, 1e-6);
  EXPECT_EQ(settings.w0, 0.5);
  // The attenuation keeps its default 1.0 and the later radius and start distance keep 4.3 and
  // 2.0.
  EXPECT_EQ(settings.c, 1.0);
  EXPECT_EQ(settings.pallixRadius, 4.3);
  EXPECT_EQ(settings.startDiffuser, 2.0);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(prompts.messages.empty());
  // Corrected, the same OK goes through.
  typeInto(field("attenuationField"), "2");
  // The earlier stores are written again with the same values, and this time every field reads, so
  // the dialog closes.
  pressOk();
  EXPECT_EQ(settings.c, 2.0);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(EnvironmentDialogStops, AtAValueOutsideItsRangeWithAMessageNamingTheField) {
  struct Case {
    const char* field;
    QString typed;
    QString text;
  };
  const Case cases[] = {
      {"attenuationField", "-1", "Atten.  coeff. ( c )  in [ 1/m ] is out of range.\nsetting c: -1.0 must be in [0.001, 1000.0]"},
      {"albedoField", "1.5", "Single  scattering  albedo is out of range.\nsetting w0: 1.5 must be in [0.0, 1.0]"},
      {"photonsField", "0", "Number  of  photon  tracing is out of range.\nsetting Nphoton: 0 must be at least 1"},
      {"betaRepetitionField", "0",
       "# of repetition for beta is out of range.\nsetting betaRepetition: 0 must be at least 1"}};
  for (const Case& c : cases) {
    Control settings;
    RecordingPrompts prompts;
    PallixEnvironmentSetting dialog(nullptr, settings, prompts);
    dialog.show();
    // Photons are read first, so 777 is stored in every case except the one where the photons
    // field itself is out of range.
    typeInto(child<QLineEdit>(dialog, "photonsField"), "777");
    typeInto(child<QLineEdit>(dialog, c.field), c.typed);
    click(child<QPushButton>(dialog, "okButton"));
    EXPECT_EQ(prompts.messageTexts(), QStringList({c.text})) << c.field;
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, "MC Environment Setting");
    // The message is parented to the dialog, not to the main window.
    EXPECT_EQ(prompts.messages[0].parent, &dialog);
    EXPECT_TRUE(dialog.isVisible()) << c.field;
    // Maximum scattering is the last field read, so its default 5 stays whenever an earlier field
    // stops OK.
    EXPECT_EQ(settings.nMaxScat, 5) << c.field;  // the last field is never reached
    EXPECT_EQ(settings.Nphoton, c.field == std::string("photonsField") ? 1000000 : 777) << c.field;
  }
}

TEST_F(EnvironmentDialog, TheDistributionListsAndTheEstimatorBoxWriteAtOnceAndTheCloseBoxStoresNothingElse) {
  QCheckBox* local = child<QCheckBox>(dialog, "localEstimateBox");
  EXPECT_TRUE(local->isChecked());  // the default estimator
  // Unchecking sets the estimator type to 0; checking it again later sets 1.
  local->click();
  EXPECT_EQ(settings.estimatorType, 0);
  // Typed but never confirmed with OK, so the close below must leave the radius at 4.3.
  typeInto(field("radiusField"), "6");
  choose(choice("detectorChoice"), "Uniform Distribution");
  EXPECT_EQ(settings.detectorType, 1);
  EXPECT_EQ(settings.sourceType, 0);
  choose(choice("sourceChoice"), "Uniform Distribution");
  EXPECT_EQ(settings.sourceType, 1);

  // Closing stores no field text; the distribution lists already wrote theirs when chosen.
  dialog.close();  // the close box
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(settings.detectorType, 1);
  EXPECT_EQ(settings.sourceType, 1);
  EXPECT_EQ(settings.pallixRadius, 4.3);

  // The next showing shows the settings in force, and the lists write back too.
  dialog.show();
  // Showing again refills the fields from the settings, dropping the unconfirmed "6".
  EXPECT_EQ(field("radiusField")->text(), "4.3");
  choose(choice("sourceChoice"), "Gaussian Distribution");
  EXPECT_EQ(settings.sourceType, 0);
  EXPECT_EQ(settings.detectorType, 1);
  EXPECT_EQ(settings.estimatorType, 0);
  local->click();
  EXPECT_EQ(settings.estimatorType, 1);
}

TEST_F(EnvironmentDialog, AValueChangedElsewhereIsShownAndKept) {
  pressOk();
  // A value written outside the dialog while it is hidden must appear when it shows again and
  // survive the next OK.
  settings.w0 = 0.9;  // a sweep leaves its last w0
  dialog.show();
  EXPECT_EQ(field("albedoField")->text(), "0.9");
  pressOk();
  EXPECT_EQ(settings.w0, 0.9);
}

}  // namespace
}  // namespace pallixui
