// The phase-function settings dialog: its controls, the type choice with its files,
// "Finish  PF setting" with the preview, its numbers and its checks, the display
// interval and the truncation controls, "save SPF", and "O K".

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingPrompts.h"
#include "orvel/engine/Control.h"
#include "orvel/engine/ParticlePhaseFunction.h"
#include "orvel/phase/SPFFile.h"
#include "orvel/ui/PhaseFunctionSettingDialog.h"
#include "shared/ui/FieldText.h"
#include "shared/ui/PolarPlotWindow.h"
#include "support/RunProgram.h"
#include "uisupport/PhaseTableFile.h"
#include "uisupport/WindowDriving.h"

namespace orvelui {
namespace {

using namespace uisupport::driving;
using sharedui::doubleText;
using sharedui::parseNumber;
using sharedui::singleText;
using uisupport::writeHenyeyGreensteinTable;

const QString kHenyeyGreenstein = "One term Henyey - Greenstein";
const QString kTwoTerm = "Two term Henyey - Greenstein";
const QString kFournierForand = "Fournier - Forand";
const QString kIsotropic = "Isotropic";
const QString kPetzold = "Average  particle (Petzold)";
const QString kImport = "Import  from  PF  file";

// Expected warning texts, compared verbatim with what the recorder captured, so spacing, the " | "
// and the spelling must stay exactly as the dialog produces them.
const QString kNotSet = "Phase function is not set. | You must click [Finish PF Setting] button.";
const QString kJunge = "Junge Coefficient should be within 3.5 to 5. | Try again please.";
const QString kRealIndex =
    "For all the ocean particles, it is assuemd that | real index relative to water must greater than 1.";

// Each test gets a fresh Control, a prompt recorder and a dialog built on both, so the dialog
// writes into `settings` and its warnings and file requests land in `prompts` instead of on
// screen.
class PhaseFunctionDialog : public ::testing::Test {
 protected:
  // Shown first because many checks use isVisible, which Qt reports as false for every child of a
  // hidden window, panels included.
  void SetUp() override { dialog.show(); }
  // The plot window outlives the dialog's close box, so it is hidden here to keep it from staying
  // on screen after each test.
  void TearDown() override { dialog.plotWindow().hide(); }

  QLineEdit* field(const char* name) { return child<QLineEdit>(dialog, name); }
  QComboBox* choice(const char* name) { return child<QComboBox>(dialog, name); }
  QWidget* panel(const char* name) { return child<QWidget>(dialog, name); }
  QCheckBox* box(const char* name) { return child<QCheckBox>(dialog, name); }
  // Selecting an item acts at once: pfType and the panels change on selection, before any Finish
  // or OK.
  void chooseType(const QString& name) { choose(choice("typeChoice"), name); }
  void finish() { click(child<QPushButton>(dialog, "finishButton")); }
  void pressOk() { click(child<QPushButton>(dialog, "okButton")); }
  // Reads percentField10 to percentField50 in order, so index 0 is the 10 % angle and index 4 the
  // 50 % angle.
  QStringList percentTexts() {
    QStringList texts;
    for (int k = 10; k <= 50; k += 10) texts << field(qPrintable(QString("percentField%1").arg(k)))->text();
    return texts;
  }

  orvel::Control settings;
  RecordingPrompts prompts;
  // Declared after `settings` and `prompts` so that both are constructed before the dialog that
  // holds on to them.
  PhaseFunctionSettingDialog dialog{nullptr, settings, prompts};
};

TEST_F(PhaseFunctionDialog, WindowShowsEveryLabelExactly) {
  EXPECT_EQ(dialog.windowTitle(), "Phase  Function  Setting");
  EXPECT_EQ(dialog.size(), QSize(300, 400));
  // Equal minimum and maximum sizes mean the user cannot resize the dialog.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.pos(), QPoint(50, 50));
  const QStringList labels = labelTexts(dialog);
  // Labels are matched with contains, so their order does not matter, but trailing and doubled
  // spaces such as "Must  " must match exactly.
  for (const char* text :
       {"Scattering  function ", "( non - water  component )", "g ( 0, 1 ) :", "g1 :", "g2 :",
        "weight [ w*HG1 + (1-w)*HG2 ] :", "Slope  of  Junge  distribution :", "Real index (relative to water) :",
        "display angle  interval :", "Percent", "Scattering", "Angle", "[degree]", "10 %", "20 %", "30 %", "40 %",
        "50 %", "bb/b  :", "Must  ", "click  above  button", "before  hit  OK  !", "Forward Cut Ratio:"}) {
    EXPECT_TRUE(labels.contains(text)) << text;
  }
  EXPECT_EQ(box("waterBox")->text(), "Include  water  scattering");
  EXPECT_EQ(box("truncationBox")->text(), "PF  truncation");
  EXPECT_EQ(child<QPushButton>(dialog, "finishButton")->text(), "Finish  PF setting");
  EXPECT_EQ(child<QPushButton>(dialog, "saveButton")->text(), "save SPF");
  EXPECT_EQ(child<QPushButton>(dialog, "okButton")->text(), "O K");
  EXPECT_EQ(items(choice("typeChoice")),
            QStringList({kHenyeyGreenstein, kTwoTerm, kFournierForand, kIsotropic, "Pure  water", kPetzold, kImport}));
  // The interval is the step in degrees between plotted angles; the interval test later turns each
  // choice into 180 / step + 1 angles.
  EXPECT_EQ(items(choice("intervalChoice")), QStringList({"0.1", "1", "2", "5", "10"}));
  EXPECT_EQ(items(choice("cutRatioChoice")),
            QStringList({"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"}));
  EXPECT_EQ(dialog.plotWindow().windowTitle(), "Polar Phase Function");
}

TEST_F(PhaseFunctionDialog, StartsWithTheInitialContents) {
  EXPECT_TRUE(box("waterBox")->isChecked());
  // Water scattering starts checked and cannot be toggled here, so every preview mixes the
  // particles with water.
  EXPECT_FALSE(box("waterBox")->isEnabled());
  EXPECT_EQ(choice("typeChoice")->currentText(), kHenyeyGreenstein);
  const std::vector<std::pair<const char*, const char*>> fields = {
      {"gField", "0.925"},     {"g1Field", "0.9"},         {"g2Field", "-0.2"},
      {"weightField", "0.5"},  {"jungeField", "4.0"},      {"realIndexField", "1.15"},
      {"bbRatioField", "0.016748976535290592"}};
  for (const auto& [name, text] : fields) EXPECT_EQ(field(name)->text(), text) << name;
  // Unlike the five percent-angle fields, the bb/b field can be edited.
  EXPECT_FALSE(field("bbRatioField")->isReadOnly());
  EXPECT_EQ(percentTexts(), QStringList({"", "", "", "", ""}));
  for (int k = 10; k <= 50; k += 10) EXPECT_TRUE(field(qPrintable(QString("percentField%1").arg(k)))->isReadOnly());
  EXPECT_TRUE(panel("oneTermPanel")->isVisible());
  EXPECT_FALSE(panel("twoTermPanel")->isVisible());
  EXPECT_FALSE(panel("fournierForandPanel")->isVisible());
  EXPECT_EQ(panel("oneTermPanel")->geometry().size(), QSize(276, 52));
  EXPECT_EQ(choice("intervalChoice")->currentText(), "1");
  EXPECT_FALSE(box("truncationBox")->isChecked());  // truncation is off in force
  EXPECT_EQ(choice("cutRatioChoice")->currentText(), "0.5");
  EXPECT_FALSE(choice("cutRatioChoice")->isEnabled());
  EXPECT_FALSE(dialog.plotWindow().isVisible());
  EXPECT_EQ(dialog.preview(), nullptr);
}

TEST_F(PhaseFunctionDialog, OkAtOnceAcceptsTheInitialBackscatteringRatio) {
  // A value different from the field's, so that the next check proves OK copies the field's text
  // rather than keeping the old setting.
  settings.bbRatio = 0.3;
  pressOk();
  EXPECT_TRUE(prompts.warnings.empty());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(settings.bbRatio, 0.016748976535290592);
  EXPECT_EQ(settings.pfType, 0);
  EXPECT_EQ(settings.g, 0.925);
  // The truncation box shows the truncation in force: OK leaves it off.
  EXPECT_FALSE(settings.isPFtruncated);
  // The cut ratio is stored from its box even though truncation stays off.
  EXPECT_EQ(settings.initialForwardScat, 0.5);
}

TEST_F(PhaseFunctionDialog, EachTypeShowsItsParameterPanel) {
  struct Case {
    QString type;
    int pfType;
    const char* visiblePanel;  // none for types without parameters
  };
  // pfType is the item's position in the type box: 0 to 4 here, with Petzold at 5 and Import at 6
  // in later tests. The cases end on one-term Henyey-Greenstein so the dialog finishes where it
  // started.
  const Case cases[] = {{kTwoTerm, 1, "twoTermPanel"},
                        {kFournierForand, 2, "fournierForandPanel"},
                        {kIsotropic, 3, nullptr},
                        {"Pure  water", 4, nullptr},
                        {kHenyeyGreenstein, 0, "oneTermPanel"}};
  for (const Case& c : cases) {
    chooseType(c.type);
    EXPECT_EQ(settings.pfType, c.pfType) << c.type.toStdString();  // at once
    for (const char* name : {"oneTermPanel", "twoTermPanel", "fournierForandPanel"}) {
      // A panel is visible only when it is the one the case names, so Isotropic and Pure water
      // show none of the three.
      EXPECT_EQ(panel(name)->isVisible(), c.visiblePanel != nullptr && std::string(name) == c.visiblePanel)
          << c.type.toStdString() << " " << name;
    }
  }
}

TEST_F(PhaseFunctionDialog, FinishPreviewsTheMixtureTheRunWouldUse) {
  finish();
  EXPECT_TRUE(prompts.warnings.empty());
  // One-term Henyey-Greenstein (g = 0.925) with pure water at 550 nm, c = 1, w0 = 0.7.
  const std::optional<double> bb = parseNumber(field("bbRatioField")->text());
  ASSERT_TRUE(bb);
  EXPECT_NEAR(*bb, 0.0181, 5e-5);
  // The field must equal doubleText of the number it parses to, so bb/b is written in that form;
  // the angles below must likewise match singleText.
  EXPECT_EQ(doubleText(*bb), field("bbRatioField")->text());  // the shortest exact form
  const double expected[] = {2.12, 3.27, 4.42, 5.74, 7.38};
  const QStringList angles = percentTexts();
  for (int k = 0; k < 5; ++k) {
    const std::optional<double> angle = parseNumber(angles[k]);
    ASSERT_TRUE(angle) << k;
    EXPECT_NEAR(*angle, expected[k], 0.005) << k;
    EXPECT_EQ(singleText(*angle), angles[k]) << k;  // single precision
  }
  // The preview is shown in the polar plot.
  const sharedui::PolarPlotWindow& plot = dialog.plotWindow();
  EXPECT_TRUE(plot.isVisible());
  EXPECT_FALSE(plot.isEmpty());
  // 181 values match the default interval "1": angles 0 to 180 in one-degree steps, 180 / 1 + 1 =
  // 181.
  ASSERT_EQ(plot.data().size(), 181u);
  // With g = 0.925 the forward end exceeds the backward end by more than a factor of 1000.
  EXPECT_GT(plot.data().front(), 1000 * plot.data().back());
  ASSERT_NE(dialog.preview(), nullptr);
  // The preview's bb/b equals the number parsed from the field, so the displayed text round-trips
  // exactly.
  EXPECT_EQ(dialog.preview()->getBbRatio(), *bb);
  // The settings follow the fields.
  EXPECT_EQ(settings.g, 0.925);
  EXPECT_FALSE(settings.isPFtruncated);
}

TEST_F(PhaseFunctionDialog, ParametersReachThePreviewAndTheSettings) {
  chooseType(kTwoTerm);
  typeInto(field("g1Field"), "0.8");
  typeInto(field("g2Field"), "-0.3");
  typeInto(field("weightField"), "0.9");
  finish();
  EXPECT_EQ(settings.g1, 0.8);
  EXPECT_EQ(settings.g2, -0.3);
  EXPECT_EQ(settings.g12Weight, 0.9);
  // Kept so the Fournier-Forand result can be compared with it; different types must give
  // different bb/b values.
  const double twoTerm = field("bbRatioField")->text().toDouble();
  chooseType(kFournierForand);
  typeInto(field("jungeField"), "3.8");
  typeInto(field("realIndexField"), "1.1");
  finish();
  EXPECT_EQ(settings.JungeCoeff, 3.8);
  EXPECT_EQ(settings.realIndex, 1.1);
  const double fournierForand = field("bbRatioField")->text().toDouble();
  EXPECT_GT(twoTerm, 0.0);
  EXPECT_GT(fournierForand, 0.0);
  EXPECT_NE(twoTerm, fournierForand);
  pressOk();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(settings.pfType, 2);
  // OK stores the bb/b of the last Finish together with the type chosen at that moment.
  EXPECT_EQ(settings.bbRatio, fournierForand);
}

TEST_F(PhaseFunctionDialog, ChoosingATypeEmptiesBbAndOkRefusesUntilFinish) {
  finish();
  ASSERT_FALSE(dialog.plotWindow().isEmpty());
  chooseType(kIsotropic);
  EXPECT_EQ(settings.pfType, 3);
  // Choosing a type empties bb/b and clears the plot; OK then refuses with kNotSet and leaves the
  // dialog open until Finish fills the field again.
  EXPECT_TRUE(field("bbRatioField")->text().isEmpty());
  EXPECT_TRUE(dialog.plotWindow().isEmpty());

  pressOk();
  EXPECT_EQ(prompts.warningTexts(), QStringList({kNotSet}));
  EXPECT_TRUE(dialog.isVisible());

  finish();  // water and isotropic particles both scatter half backwards
  const std::optional<double> bb = parseNumber(field("bbRatioField")->text());
  ASSERT_TRUE(bb);
  EXPECT_NEAR(*bb, 0.5, 2e-3);
  pressOk();
  EXPECT_FALSE(dialog.isVisible());
  // Unlike the close box, OK hides the plot window along with the dialog.
  EXPECT_FALSE(dialog.plotWindow().isVisible());  // closed with the dialog
  EXPECT_EQ(settings.pfType, 3);
  EXPECT_EQ(settings.bbRatio, *bb);
}

TEST_F(PhaseFunctionDialog, ChangedParametersWithoutFinishKeepThePreviousBb) {
  typeInto(field("gField"), "0.5");
  pressOk();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(settings.g, 0.5);
  // Only a type change empties bb/b, so after a new g without Finish, OK still stores the initial
  // bb/b text.
  EXPECT_EQ(settings.bbRatio, 0.016748976535290592);
}

TEST_F(PhaseFunctionDialog, JungeSlopeAndRealIndexAreCheckedWhateverTheType) {
  struct Case {
    const char* junge;
    const char* realIndex;
    std::optional<QString> warning;
  };
  // Both limits 3.5 and 5.0 pass while 3.4 and 5.1 fail; the index must exceed 1, so 1.0 fails and
  // 1.01 passes. The last case breaks both rules but yields only the Junge warning, so the slope
  // is checked first and the check stops there.
  const Case cases[] = {{"3.4", "1.15", kJunge},       {"5.1", "1.15", kJunge},   {"3.5", "1.15", std::nullopt},
                        {"5.0", "1.15", std::nullopt}, {"4.0", "1.0", kRealIndex}, {"4.0", "0.9", kRealIndex},
                        {"4.0", "1.01", std::nullopt}, {"3.0", "0.5", kJunge}};
  for (const Case& c : cases) {
    // A fresh Control, recorder and dialog for each case, so no warning or stored value carries
    // over from the case before.
    orvel::Control k;
    RecordingPrompts recorded;
    PhaseFunctionSettingDialog d(nullptr, k, recorded);
    d.show();
    // The type stays one-term Henyey-Greenstein: the Fournier-Forand fields are hidden.
    typeInto(child<QLineEdit>(d, "jungeField"), c.junge);
    typeInto(child<QLineEdit>(d, "realIndexField"), c.realIndex);
    click(child<QPushButton>(d, "finishButton"));
    const std::string what = std::string(c.junge) + " " + c.realIndex;
    if (c.warning) {
      EXPECT_EQ(recorded.warningTexts(), QStringList({*c.warning})) << what;
      // A refused Finish builds no preview and plots nothing.
      EXPECT_EQ(d.preview(), nullptr) << what;
      EXPECT_TRUE(d.plotWindow().isEmpty()) << what;
    } else {
      EXPECT_TRUE(recorded.warnings.empty()) << what;
      EXPECT_NE(d.preview(), nullptr) << what;
    }
    // Values outside the settings' ranges are not stored.
    EXPECT_EQ(k.JungeCoeff, c.warning ? orvel::Control().JungeCoeff : parseNumber(c.junge).value()) << what;
    // Each case's Finish may have shown the plot window; it is hidden before the dialog goes out
    // of scope.
    d.plotWindow().hide();
  }
}

// OK stores no value a run would refuse: the slope and the index have one range, checked
// in the dialog's words.
TEST_F(PhaseFunctionDialog, OkRefusesAJungeSlopeOrRealIndexOutsideTheirRanges) {
  typeInto(field("jungeField"), "6");
  // Both values are out of range, yet only the Junge warning appears; the dialog stays open and
  // neither setting changes.
  typeInto(field("realIndexField"), "0.5");
  pressOk();
  EXPECT_EQ(prompts.warningTexts(), QStringList({kJunge}));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(settings.JungeCoeff, orvel::Control().JungeCoeff);
  EXPECT_EQ(settings.realIndex, orvel::Control().realIndex);
}

// Finish and OK copy the six parameter fields in order; one that does not parse ends
// the action silently there, with the fields before it copied.
TEST_F(PhaseFunctionDialog, AFieldThatDoesNotParseEndsFinishAndOkSilently) {
  // The six fields in the order Finish and OK copy them; `stored` lists the Control members in the
  // same order, so index i pairs a field with its member.
  const std::vector<std::pair<const char*, double>> fields = {{"gField", 0.5},     {"g1Field", 0.7},
                                                              {"g2Field", -0.1},   {"weightField", 0.6},
                                                              {"jungeField", 3.9}, {"realIndexField", 1.2}};
  const auto stored = [](const orvel::Control& k) {
    return std::vector<double>{k.g, k.g1, k.g2, k.g12Weight, k.JungeCoeff, k.realIndex};
  };
  // Runs every position of the unparsable field twice, once ending with Finish and once with OK.
  for (const bool viaOk : {false, true}) {
    for (std::size_t bad = 0; bad < fields.size(); ++bad) {
      orvel::Control k;
      const std::vector<double> before = stored(k);
      RecordingPrompts recorded;
      PhaseFunctionSettingDialog d(nullptr, k, recorded);
      d.show();
      choose(child<QComboBox>(d, "typeChoice"), kTwoTerm);  // OK stores the type first
      // A first Finish fills bb/b, so the later check can see that the failed action left that
      // text untouched.
      click(child<QPushButton>(d, "finishButton"));
      const QString bbBefore = child<QLineEdit>(d, "bbRatioField")->text();
      // Clears the plot so that an empty plot afterwards shows the failed action drew nothing.
      d.plotWindow().deleteData();
      for (std::size_t i = 0; i < fields.size(); ++i) {
        typeInto(child<QLineEdit>(d, fields[i].first), i == bad ? "x" : QString::number(fields[i].second));
      }
      // Reset so that, with OK, finding 1 again proves OK wrote the chosen two-term type before it
      // stopped at the bad field.
      k.pfType = 0;
      click(child<QPushButton>(d, viaOk ? "okButton" : "finishButton"));

      const std::string what = std::string(viaOk ? "OK, " : "Finish, ") + fields[bad].first;
      EXPECT_TRUE(recorded.warnings.empty()) << what;
      EXPECT_TRUE(d.isVisible()) << what;
      EXPECT_TRUE(d.plotWindow().isEmpty()) << what;
      EXPECT_EQ(child<QLineEdit>(d, "bbRatioField")->text(), bbBefore) << what;
      const std::vector<double> now = stored(k);
      for (std::size_t i = 0; i < fields.size(); ++i) {
        // Fields before the bad one hold their typed values; the bad one and those after it keep
        // the defaults. For example, with bad = 2 (g2Field), g = 0.5 and g1 = 0.7 are stored,
        // while g2, the weight, the slope and the index keep their defaults.
        EXPECT_EQ(now[i], i < bad ? fields[i].second : before[i]) << what << " field " << fields[i].first;
      }
      if (viaOk) {
        EXPECT_EQ(k.pfType, 1) << what;
      }
      d.plotWindow().hide();
    }
  }
}

TEST_F(PhaseFunctionDialog, FinishEmptiesThePercentAnglesEvenWhenItStops) {
  finish();
  ASSERT_FALSE(percentTexts().front().isEmpty());
  // An unparsable g makes the second Finish stop, yet the angles from the first Finish are gone:
  // they are cleared before the fields are read.
  typeInto(field("gField"), "?");
  finish();
  EXPECT_EQ(percentTexts(), QStringList({"", "", "", "", ""}));
}

TEST_F(PhaseFunctionDialog, TheDisplayIntervalSetsTheNumberOfPlottedAngles) {
  struct Case {
    const char* interval;
    int angles;
  };
  // Each count is 180 / step + 1: 19 for 10, 1801 for 0.1, 37 for 5, 91 for 2. The last case
  // restores the default "1".
  const Case cases[] = {{"10", 19}, {"0.1", 1801}, {"5", 37}, {"2", 91}, {"1", 181}};
  for (const Case& c : cases) {
    choose(choice("intervalChoice"), c.interval);
    // The angle count is stored as soon as the interval is chosen; the following Finish plots that
    // many values.
    EXPECT_EQ(settings.nSPFdisplayAngles, c.angles) << c.interval;  // at once
    finish();
    EXPECT_EQ(dialog.plotWindow().data().size(), static_cast<std::size_t>(c.angles)) << c.interval;
  }
}

TEST_F(PhaseFunctionDialog, TruncationBoxEnablesTheRatioAndLeavesTheNumbersAlone) {
  // The box shows the truncation in force: off at first.
  EXPECT_FALSE(box("truncationBox")->isChecked());
  EXPECT_FALSE(choice("cutRatioChoice")->isEnabled());
  finish();
  const QString bb = field("bbRatioField")->text();
  const QStringList angles = percentTexts();
  EXPECT_FALSE(settings.isPFtruncated);
  EXPECT_FALSE(dialog.preview()->isTruncated());

  // Checking the box enables the ratio choice; Finish then marks both the settings and the preview
  // as truncated, while bb/b and the percent angles stay identical to the untruncated ones.
  click(box("truncationBox"));
  EXPECT_TRUE(choice("cutRatioChoice")->isEnabled());
  finish();
  EXPECT_TRUE(settings.isPFtruncated);
  EXPECT_TRUE(dialog.preview()->isTruncated());
  EXPECT_EQ(field("bbRatioField")->text(), bb);
  EXPECT_EQ(percentTexts(), angles);

  click(box("truncationBox"));
  // Two clicks turn the box off and on again, so it ends checked with the ratio choice enabled.
  click(box("truncationBox"));
  EXPECT_TRUE(choice("cutRatioChoice")->isEnabled());
  choose(choice("cutRatioChoice"), "0.3");
  finish();
  EXPECT_TRUE(settings.isPFtruncated);
  // Finish stores the chosen ratio as initialForwardScat.
  EXPECT_EQ(settings.initialForwardScat, 0.3);
  EXPECT_EQ(field("bbRatioField")->text(), bb);
  EXPECT_EQ(percentTexts(), angles);
}

TEST_F(PhaseFunctionDialog, PetzoldIsReadFromThePhaseFunctionFolder) {
  chooseType(kPetzold);
  // No warning means the Petzold table was read when the type was chosen; the expected bb/b then
  // lies within 0.01 of 0.02.
  EXPECT_TRUE(prompts.warnings.empty()) << prompts.warningTexts().join("\n").toStdString();
  EXPECT_EQ(settings.pfType, 5);
  finish();
  EXPECT_FALSE(field("bbRatioField")->text().isEmpty());
  EXPECT_NEAR(field("bbRatioField")->text().toDouble(), 0.02, 0.01);
}

TEST_F(PhaseFunctionDialog, AnImportedFileReachesTheRun) {
  testsupport::TempDir folder;
  writeHenyeyGreensteinTable(folder / "mine.txt");
  const QString picked = QString::fromStdString((folder / "mine.txt").string());
  // Queues the path the recorder hands back at the next open request, standing in for the user's
  // choice.
  prompts.openAnswers.push_back(picked);
  chooseType(kImport);
  ASSERT_EQ(prompts.openRequests.size(), 1u);
  EXPECT_EQ(prompts.openRequests[0].title, "Load Phase Function File");
  // The file dialog opens in ".", the working directory.
  EXPECT_EQ(prompts.openRequests[0].directory, ".");
  EXPECT_TRUE(prompts.warnings.empty()) << prompts.warningTexts().join("\n").toStdString();
  EXPECT_EQ(dialog.userFile(), picked);
  EXPECT_EQ(settings.pfType, 6);
  // A file outside the phaseFunction folder is stored by its full path.
  EXPECT_EQ(settings.userPFfile, (folder / "mine.txt").string());

  finish();
  EXPECT_FALSE(field("bbRatioField")->text().isEmpty());
  pressOk();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(settings.pfType, 6);
  // The run builds its phase function from the file the setting names.
  EXPECT_NO_THROW(orvel::makeParticlePhaseFunction(settings, kDropLines));
}

TEST_F(PhaseFunctionDialog, AFileInThePhaseFunctionFolderIsNamedBareForTheRun) {
  testsupport::TempDir folder;
  std::filesystem::create_directories(folder / "phaseFunction");
  writeHenyeyGreensteinTable(folder / "phaseFunction" / "mine.txt");
  writeHenyeyGreensteinTable(folder / "elsewhere.txt");
  const WorkingDirectory inFolder(folder.path());
  prompts.openAnswers.push_back(QString::fromStdString((folder / "phaseFunction" / "mine.txt").string()));
  chooseType(kImport);
  // A file in the phaseFunction folder under the working directory is stored by its bare name.
  EXPECT_EQ(settings.userPFfile, "mine.txt");
  // Choosing the type again asks again.
  prompts.openAnswers.push_back(QString::fromStdString((folder / "elsewhere.txt").string()));
  // Emitting activated with the current index runs the import again although the selection does
  // not change, so a second open request follows.
  choice("typeChoice")->activated(choice("typeChoice")->currentIndex());
  EXPECT_EQ(prompts.openRequests.size(), 2u);
  EXPECT_EQ(settings.userPFfile, "elsewhere.txt");  // the run finds it in the working folder
}

TEST_F(PhaseFunctionDialog, ImportProblems) {
  testsupport::TempDir folder;
  {
    std::ofstream broken(folder / "broken.txt");
    // A few lines that the reader rejects as a phase-function table.
    broken << "title\nmany\nheadings\n0 1\n";
  }
  // A prior value, so the checks below can show that no failing import overwrites userPFfile.
  settings.userPFfile = "before.txt";

  // Cancelled: nothing read, nothing warned; Finish has no table to preview.
  chooseType(kImport);
  EXPECT_EQ(prompts.openRequests.size(), 1u);
  EXPECT_TRUE(prompts.warnings.empty());
  EXPECT_EQ(settings.pfType, 6);
  EXPECT_EQ(settings.userPFfile, "before.txt");
  EXPECT_TRUE(dialog.userFile().isEmpty());

  // A file that cannot be opened: silently nothing.
  const QString missing = QString::fromStdString((folder / "missing.txt").string());
  prompts.openAnswers.push_back(missing);
  // Index 6 is the Import item; activating it runs the file request directly.
  choice("typeChoice")->activated(6);
  EXPECT_TRUE(prompts.warnings.empty());
  // The dialog remembers the chosen path even when the file cannot be opened, yet the settings
  // keep the old file.
  EXPECT_EQ(dialog.userFile(), missing);
  EXPECT_EQ(settings.userPFfile, "before.txt");

  // A file that is not a table: the warning names it.
  const QString broken = QString::fromStdString((folder / "broken.txt").string());
  prompts.openAnswers.push_back(broken);
  choice("typeChoice")->activated(6);
  EXPECT_EQ(prompts.warningTexts(), QStringList({"Error in reading phase function file. | " + broken}));
  EXPECT_EQ(settings.userPFfile, "before.txt");

  // Finish with no usable table ends silently.
  prompts.warnings.clear();
  finish();
  EXPECT_TRUE(prompts.warnings.empty());
  EXPECT_TRUE(field("bbRatioField")->text().isEmpty());
  EXPECT_FALSE(dialog.plotWindow().isVisible());
}

TEST_F(PhaseFunctionDialog, SaveSpfWritesThePreviewsTableOnlyAfterAFinish) {
  testsupport::TempDir folder;
  const WorkingDirectory inFolder(folder.path());
  // Before any Finish there is no preview, so saving writes no file.
  click(child<QPushButton>(dialog, "saveButton"));
  EXPECT_FALSE(std::filesystem::exists(folder / "SPF.txt"));

  finish();
  click(child<QPushButton>(dialog, "saveButton"));
  ASSERT_TRUE(std::filesystem::exists(folder / "SPF.txt"));
  std::ifstream in(folder / "SPF.txt");
  std::stringstream text;
  text << in.rdbuf();
  // The saved file equals formatSPFfile of the current preview; its first line is the
  // tab-separated header checked next.
  EXPECT_EQ(text.str(), formatSPFfile(*dialog.preview()));
  EXPECT_EQ(text.str().substr(0, text.str().find('\n')), "radian\tdegree\tspf\tcumulSPF");
  EXPECT_TRUE(prompts.warnings.empty());
}

TEST_F(PhaseFunctionDialog, TheCloseBoxKeepsWhatFinishWroteAndThePlot) {
  typeInto(field("gField"), "0.8");
  finish();
  typeInto(field("gField"), "0.6");
  // The close box hides only the dialog: the plot stays visible and g keeps the 0.8 from Finish,
  // not the later 0.6.
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.plotWindow().isVisible());
  EXPECT_EQ(settings.g, 0.8);
  EXPECT_EQ(settings.bbRatio, 0.016748976535290592);  // written by OK only
  // Showing the dialog again reloads its fields from the settings, so g reads 0.8 and bb/b is
  // empty.
  dialog.show();  // the settings in force: g of the finished setting, whose bb/b is not in force
  EXPECT_EQ(field("gField")->text(), "0.8");
  EXPECT_TRUE(field("bbRatioField")->text().isEmpty());
}

TEST_F(PhaseFunctionDialog, Screenshots) {
  // Images of four states: untouched, finished with its polar plot, two-term, and Fournier-Forand
  // with truncation switched on. Nothing in them is asserted.
  saveScreenshot(dialog, "PhaseFunctionSettingDialog");
  finish();
  saveScreenshot(dialog, "PhaseFunctionSettingDialog-finished");
  saveScreenshot(dialog.plotWindow(), "PhaseFunctionSettingDialog-polarPlot");
  chooseType(kTwoTerm);
  saveScreenshot(dialog, "PhaseFunctionSettingDialog-twoTerm");
  chooseType(kFournierForand);
  click(box("truncationBox"));
  saveScreenshot(dialog, "PhaseFunctionSettingDialog-fournierForand-untruncated");
}

}  // namespace
}  // namespace orvelui
