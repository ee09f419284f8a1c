// The instrument's phase-function dialog: its controls, the type choice with its files,
// "Get  bb/b  &  draw  p.f." with its checks, bb/b, the polar plot and the medium's
// sampling table, "O K", and the busy window that stands in for a message asking the
// user to wait.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "RecordingPrompts.h"
#include "pallix/engine/Control.h"
#include "pallix/engine/HomogeneousWater.h"
#include "pallix/engine/PhaseTables.h"
#include "pallix/ui/PhaseFunctionSetting.h"
#include "pallix/ui/PreparationProgress.h"
#include "shared/ui/PolarPlotWindow.h"
#include "uisupport/PhaseTableFile.h"
#include "uisupport/WindowDriving.h"

namespace pallixui {
namespace {

using namespace uisupport::driving;
using pallix::Control;
using uisupport::writeHenyeyGreensteinTable;

const QString kOneTerm = "One term Henyey - Greenstein";
const QString kTwoTerm = "Two term Henyey - Greenstein";
const QString kFournierForand = "Fournier - Forand";
const QString kIsotropic = "Isotropic";
const QString kPureWater = "Pure  water";
const QString kPetzold = "Average  particle (Petzold)";
const QString kImport = "Import  from  PF  file";

const QString kAngleTooSmall =
    "It will result in difficulty in drawing phase function graph.   0.001 < angle < 1.0 is appropriate.";
const QString kAngleTooLarge = "It should be less than 1.0,    0.001 < angle < 1.0 is appropriate.";
const QString kJunge = "Junge Coefficient should be within 3.5 to 5.";
const QString kRealIndex = "Real index relative to water must greater than 1.";
const QString kNotSet = "Phase function is not set.  You must click bb-ratio button.";

class PhaseDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    dialog.show();
  }
  void TearDown() override { dialog.plotWindow().hide(); }

  QLineEdit* field(const char* name) { return child<QLineEdit>(dialog, name); }
  QWidget* panel(const char* name) { return child<QWidget>(dialog, name); }
  void chooseType(const QString& name) { choose(child<QComboBox>(dialog, "typeChoice"), name); }
  // Draws and waits for a preparation on the worker thread to end.
  void draw() {
    click(child<QPushButton>(dialog, "drawButton"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog.isPreparing(); }, 120000));
  }
  void pressOk() { click(child<QPushButton>(dialog, "okButton")); }
  QString bbRatio() { return field("bbRatioField")->text(); }
  std::string path(const char* name) { return folder.filePath(name).toStdString(); }

  QTemporaryDir folder;
  Control settings;
  pallix::HomogeneousWater water;
  RecordingPrompts prompts;
  PhaseFunctionSetting dialog{nullptr, settings, prompts, water};
};

// The dialog's fixed look: title, size, modality and position, each label text, the type list in
// its order and both button texts.
TEST_F(PhaseDialog, WindowShowsEveryLabelExactly) {
  EXPECT_EQ(dialog.windowTitle(), "Phase FunctionSetting");
  EXPECT_EQ(dialog.size(), QSize(300, 234));
  // Equal minimum and maximum sizes mean the dialog cannot be resized.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.pos(), QPoint(100, 100));
  const QStringList labels = labelTexts(dialog);
  for (const char* text :
       {"Scattering  phase  function", "g ( 0, 1 ) :", "g1 :", "g2 :", "weight [ w*HG1+(1-w)*HG2 ] :",
        "Slope  ( Junge  distribution ) :", "Relative  real  ref.  index  :", "Starting forward angle (degree) :",
        "bb/b"}) {
    EXPECT_TRUE(labels.contains(text)) << text;
  }
  EXPECT_EQ(items(child<QComboBox>(dialog, "typeChoice")),
            QStringList({kOneTerm, kTwoTerm, kFournierForand, kIsotropic, kPureWater, kPetzold, kImport}));
  // The button shows a plain "&" (written "&&", as a single one marks a mnemonic).
  EXPECT_EQ(child<QPushButton>(dialog, "drawButton")->text(), "Get  bb/b  &&  draw  p.f.");
  EXPECT_EQ(child<QPushButton>(dialog, "okButton")->text(), "O K");
  EXPECT_EQ(dialog.plotWindow().windowTitle(), "Polar Phase Function");
  saveScreenshot(dialog, "PhaseFunctionSetting");

  // Moving the dialog and showing it again must put it back at (100, 100), so the position is set
  // on each show, not once.
  dialog.hide();
  dialog.move(400, 300);
  dialog.show();
  EXPECT_EQ(dialog.pos(), QPoint(100, 100));
}

// Before any choice or draw, every field holds the dialog's own starting text, and only the
// one-term panel is shown.
TEST_F(PhaseDialog, StartsWithItsOwnTextsAndTheOneTermPanel) {
  const std::vector<std::pair<const char*, const char*>> fields = {
      {"gField", "0.925"},    {"g1Field", "0.9"},        {"g2Field", "-0.2"},
      {"weightField", "0.5"}, {"jungeField", "4.0"},     {"realIndexField", "1.15"},
      {"forwardAngleField", "0.01"}, {"bbRatioField", "0.016748976535290592"}};
  // The starting bb/b is the one-term value for g 0.925: (1 - 0.855625) / 1.85 × (1/√1.855625 -
  // 1/1.925) ≈ 0.078041 × 0.21462 ≈ 0.016749, by the formula in
  // TwoTermDrawBuildsItsTableFromTheTypedParameters.
  for (const auto& [name, text] : fields) EXPECT_EQ(field(name)->text(), text) << name;
  // The field only shows bb/b; only a draw writes it.
  EXPECT_TRUE(field("bbRatioField")->isReadOnly());
  EXPECT_TRUE(panel("oneTermPanel")->isVisible());
  EXPECT_FALSE(panel("twoTermPanel")->isVisible());
  EXPECT_FALSE(panel("fournierForandPanel")->isVisible());
  // All three panels share one geometry, so whichever is shown sits in the same place.
  for (const char* name : {"oneTermPanel", "twoTermPanel", "fournierForandPanel"}) {
    EXPECT_EQ(panel(name)->geometry(), panel("oneTermPanel")->geometry()) << name;
    EXPECT_EQ(panel(name)->size(), QSize(276, 52)) << name;
  }
  // No plot appears until the first draw.
  EXPECT_FALSE(dialog.plotWindow().isVisible());
}

// Each pass draws with the type left by the previous pass (one-term on the first), then chooses
// the case's type. So every choice is made while bb/b and the plot are filled, and must empty
// both.
TEST_F(PhaseDialog, EachTypeShowsItsPanelAndClearsTheBackscatteringRatio) {
  struct Case {
    QString type;
    const char* shown;  // nullptr: no panel
  };
  const Case cases[] = {{kTwoTerm, "twoTermPanel"}, {kFournierForand, "fournierForandPanel"},
                        {kIsotropic, nullptr},      {kPureWater, nullptr},
                        {kOneTerm, "oneTermPanel"}, {kPetzold, nullptr}};
  for (const Case& c : cases) {
    draw();
    ASSERT_FALSE(bbRatio().isEmpty()) << c.type.toStdString();
    ASSERT_FALSE(dialog.plotWindow().isEmpty());
    chooseType(c.type);
    EXPECT_TRUE(bbRatio().isEmpty()) << c.type.toStdString();
    EXPECT_TRUE(dialog.plotWindow().isEmpty()) << c.type.toStdString();
    for (const char* name : {"oneTermPanel", "twoTermPanel", "fournierForandPanel"}) {
      // Only the case's own panel is visible; types without parameters show none.
      EXPECT_EQ(panel(name)->isVisible(), c.shown != nullptr && std::string(name) == c.shown)
          << c.type.toStdString() << " " << name;
    }
    // The choice alone leaves the stored type at 0; only an accepted OK stores it.
    EXPECT_EQ(settings.pfType, 0) << "choosing does not store the type";
    // Fournier - Forand and Petzold draws add normalisation messages; clearing them keeps the
    // recorded list short across passes.
    prompts.messages.clear();
  }
  chooseType(kFournierForand);
  saveScreenshot(dialog, "PhaseFunctionSetting-FournierForand");
  chooseType(kTwoTerm);
  saveScreenshot(dialog, "PhaseFunctionSetting-TwoTerm");
}

TEST_F(PhaseDialog, DrawGivesTheBackscatteringRatioOfTypes0_3_4And2) {
  struct Case {
    QString type;
    QString bbRatio;
    QStringList messages;
    int tableType;  // the medium's sampling table afterwards; 0 for none built
  };
  // Isotropic and pure water both give 0.5, half the scattering going backward. Of these four
  // types, only Fournier - Forand leaves a sampling table (type 2) in the medium, and it warns
  // that it normalises an integral of about 22.23.
  const Case cases[] = {
      {kOneTerm, "0.016748976535290592", {}, 0},
      {kIsotropic, "0.5", {}, 0},
      {kPureWater, "0.5", {}, 0},
      {kFournierForand,
       "0.056226827160653255",
       {"Normalization error, total integral = 22.23486225684849  Phase function will be normalized."},
       2},
  };
  for (const Case& c : cases) {
    chooseType(c.type);
    // Cleared after the choice, so only the draw's own messages are compared.
    prompts.messages.clear();
    draw();
    const std::string what = c.type.toStdString();
    EXPECT_EQ(bbRatio(), c.bbRatio) << what;
    EXPECT_EQ(prompts.messageTexts(), c.messages) << what;
    for (const auto& m : prompts.messages) EXPECT_EQ(m.title, "Phase FunctionSetting") << what;
    EXPECT_TRUE(dialog.plotWindow().isVisible()) << what;
    // The plot gets 181 samples whatever the type.
    EXPECT_EQ(dialog.plotWindow().data().size(), 181u) << what;
    if (c.tableType != 0) {
      ASSERT_NE(water.getPhaseTable(), nullptr) << what;
      // The table must have been built for this type and the parameters the medium now holds, with
      // an empty file name for a type not read from a file.
      EXPECT_TRUE(water.getPhaseTable()->isBuiltFor(c.tableType, water.getPhaseParameters(), "")) << what;
    } else {
      EXPECT_EQ(water.getPhaseTable(), nullptr) << what;
    }
  }
  // The Fournier - Forand plot: forward scattering far above backward.
  EXPECT_GT(dialog.plotWindow().data().front(), 1000 * dialog.plotWindow().data().back());
  saveScreenshot(dialog.plotWindow(), "PhaseFunctionSetting-PolarPlot-FournierForand");
  // The draw stored the parameters and handed them to the medium.
  EXPECT_EQ(settings.JungeCoeff, 4.0);
  EXPECT_EQ(settings.realIndex, 1.15);
  EXPECT_EQ(settings.forwardAngle, 0.01);
  EXPECT_EQ(water.getPhaseParameters().JungeCoeff, 4.0);
  EXPECT_EQ(water.getPhaseParameters().realIndex, 1.15);
}

TEST_F(PhaseDialog, NoMessageAsksTheUserToWaitForALongPreparation) {
  for (const QString& type : {kFournierForand, kPetzold}) {
    chooseType(type);
    draw();
  }
  for (const QString& text : prompts.messageTexts()) EXPECT_FALSE(text.contains("long time")) << text.toStdString();
  // Exactly two messages, Fournier - Forand's and Petzold's normalisation notices; the busy window
  // takes the place of any request to wait.
  EXPECT_EQ(prompts.messageTexts().size(), 2);  // the two normalisation messages
}

TEST_F(PhaseDialog, TwoTermDrawBuildsItsTableFromTheTypedParameters) {
  chooseType(kTwoTerm);
  typeInto(field("g1Field"), "0.8");
  typeInto(field("g2Field"), "-0.3");
  typeInto(field("weightField"), "0.7");
  draw();
  // bb/b of one Henyey - Greenstein term. The two-term value mixes by weight: here 0.7 × bbHG(0.8)
  // + 0.3 × bbHG(-0.3), within 1e-15.
  const auto bbHG = [](double g) { return (1 - g * g) / (2 * g) * (1 / std::sqrt(1 + g * g) - 1 / (1 + g)); };
  EXPECT_NEAR(field("bbRatioField")->text().toDouble(), 0.7 * bbHG(0.8) + 0.3 * bbHG(-0.3), 1e-15);
  ASSERT_NE(water.getPhaseTable(), nullptr);
  pallix::PhaseParameters p;
  p.g1 = 0.8;
  p.g2 = -0.3;
  p.g12Weight = 0.7;
  // Type 1 table built for exactly the typed g1, g2 and weight.
  EXPECT_TRUE(water.getPhaseTable()->isBuiltFor(1, p, ""));
  EXPECT_TRUE(prompts.messages.empty());
}

// No fixture: each case builds its own settings, medium, prompts and dialog, so a value stored by
// an accepted case cannot reach the next.
TEST(PhaseDialogChecks, ApplyWhateverTheTypeAndStopTheDrawBeforeAnythingChanges) {
  struct Case {
    const char* field;
    QString typed;
    QString message;  // empty: accepted
  };
  // Boundaries as the checks draw them: forward angle 0.001 and 0.999 pass while 0.0009 and 1.0
  // fail; Junge 3.5 passes while 3.4 and 5.1 fail; real index 1.0 fails and 1.01 passes; g lies in
  // the open (-1, 1), the weight in the closed [0, 1].
  const Case cases[] = {
      {"forwardAngleField", "0.0009", kAngleTooSmall},
      {"forwardAngleField", "0.001", ""},
      {"forwardAngleField", "1.0", kAngleTooLarge},
      {"forwardAngleField", "0.999", ""},
      {"jungeField", "3.4", kJunge},
      {"jungeField", "5.1", kJunge},
      {"jungeField", "3.5", ""},
      {"realIndexField", "1.0", kRealIndex},
      {"realIndexField", "1.01", ""},
      {"gField", "1.0", "setting g: 1.0 must be in (-1.0, 1.0)"},
      {"gField", "-0.99", ""},
      {"g1Field", "-1.0", "setting g1: -1.0 must be in (-1.0, 1.0)"},
      {"weightField", "1.5", "setting g12Weight: 1.5 must be in [0.0, 1.0]"},
  };
  // Repeated under isotropic, whose choice shows no parameter panel: the checks still refuse the
  // same texts.
  for (const QString& type : {kOneTerm, kIsotropic}) {
    for (const Case& c : cases) {
      Control settings;
      pallix::HomogeneousWater water;
      RecordingPrompts prompts;
      PhaseFunctionSetting dialog(nullptr, settings, prompts, water);
      dialog.show();
      choose(child<QComboBox>(dialog, "typeChoice"), type);
      typeInto(child<QLineEdit>(dialog, c.field), c.typed);
      const QString bbBefore = child<QLineEdit>(dialog, "bbRatioField")->text();
      // Clicked without waiting for a preparation; for these two types an accepted draw has filled
      // bb/b by the time the click returns.
      click(child<QPushButton>(dialog, "drawButton"));
      const std::string what = type.toStdString() + ", " + c.field + " = " + c.typed.toStdString();
      if (c.message.isEmpty()) {
        EXPECT_TRUE(prompts.messages.empty()) << what << ": " << prompts.messageTexts().join("|").toStdString();
        EXPECT_FALSE(child<QLineEdit>(dialog, "bbRatioField")->text().isEmpty()) << what;
      } else {
        EXPECT_EQ(prompts.messageTexts(), QStringList({c.message})) << what;
        // A refused draw leaves bb/b, the hidden plot, the medium's parameters and the stored
        // settings all as they were, so every check runs before anything is written.
        EXPECT_EQ(child<QLineEdit>(dialog, "bbRatioField")->text(), bbBefore) << what;
        EXPECT_FALSE(dialog.plotWindow().isVisible()) << what;
        const pallix::PhaseParameters& handed = water.getPhaseParameters();  // still the medium's own
        EXPECT_EQ(handed.g, pallix::PhaseParameters().g) << what;
        EXPECT_EQ(handed.JungeCoeff, pallix::PhaseParameters().JungeCoeff) << what;
        EXPECT_EQ(handed.forwardAngle, pallix::PhaseParameters().forwardAngle) << what;
        EXPECT_EQ(settings.g, Control().g) << what;
        EXPECT_EQ(settings.forwardAngle, Control().forwardAngle) << what;
        EXPECT_EQ(settings.JungeCoeff, Control().JungeCoeff) << what;
        EXPECT_EQ(settings.realIndex, Control().realIndex) << what;
      }
      // The plot is a window of its own; it is hidden before the dialog goes out of scope.
      dialog.plotWindow().hide();
    }
  }
}

TEST_F(PhaseDialog, AFieldThatDoesNotReadEndsTheDrawAndOkSilently) {
  // "minus" does not read as a number. Both the draw and OK then end without a message; the dialog
  // stays open and g2 keeps its default.
  typeInto(field("g2Field"), "minus");
  draw();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_FALSE(dialog.plotWindow().isVisible());
  pressOk();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(settings.g2, Control().g2);
}

TEST_F(PhaseDialog, OkAtOnceAcceptsTheInitialSettingAndClosesTheDialogAndThePlot) {
  // Values put into the settings after the dialog was built are replaced by the dialog's starting
  // one-term setting when OK comes at once.
  settings.bbRatio = 0.3;
  settings.pfType = 3;
  pressOk();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(settings.pfType, 0);
  EXPECT_EQ(settings.bbRatio, 0.016748976535290592);
  EXPECT_EQ(settings.g, 0.925);
  EXPECT_EQ(settings.JungeCoeff, 4.0);
  EXPECT_EQ(settings.realIndex, 1.15);
}

TEST_F(PhaseDialog, OkRefusesToCloseUntilTheChosenTypeIsDrawn) {
  chooseType(kFournierForand);
  pressOk();
  // Fournier - Forand has no bb/b until drawn, so OK shows the not-set message and stores nothing.
  EXPECT_EQ(prompts.messageTexts(), QStringList({kNotSet}));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(settings.pfType, 0);  // nothing is stored by a refused OK
  EXPECT_EQ(settings.bbRatio, Control().bbRatio);

  draw();
  prompts.messages.clear();
  // Parameters changed after the draw are stored with the bb/b shown.
  typeInto(field("jungeField"), "4.5");
  pressOk();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.plotWindow().isVisible());
  EXPECT_EQ(settings.pfType, 2);
  EXPECT_EQ(settings.bbRatio, 0.056226827160653255);
  EXPECT_EQ(settings.JungeCoeff, 4.5);
}

// Choosing Petzold reads its file without a message; the draw then normalises an integral of about
// 0.963 and leaves a type 5 table naming the Petzold file.
TEST_F(PhaseDialog, PetzoldIsReadWhenChosenAndNormalisedWhenDrawn) {
  chooseType(kPetzold);
  EXPECT_TRUE(prompts.messages.empty());
  draw();
  EXPECT_EQ(prompts.messageTexts(),
            QStringList({"Normalization error, total integral = 0.9630201608023022  Phase function will be normalized."}));
  EXPECT_EQ(bbRatio(), "0.01880971983910784");
  ASSERT_NE(water.getPhaseTable(), nullptr);
  EXPECT_EQ(water.getPhaseTable()->pfType, 5);
  EXPECT_EQ(water.getPhaseTable()->file, pallix::petzoldFileName());
  saveScreenshot(dialog.plotWindow(), "PhaseFunctionSetting-PolarPlot-Petzold");
  pressOk();
  EXPECT_EQ(settings.pfType, 5);
  EXPECT_EQ(settings.bbRatio, 0.01880971983910784);
}

// The chooser's answer comes from the recorded prompts, and the request is for the working
// directory ".". The draw must equal drawPhaseFunction of type 6 on the same read table, compared
// exactly.
TEST_F(PhaseDialog, AnImportedFileIsReadWhenPickedAndDrawnAsTheMediumsTable) {
  const std::string file = path("hg08.txt");
  writeHenyeyGreensteinTable(file);
  prompts.openAnswers.push_back(QString::fromStdString(file));
  chooseType(kImport);
  ASSERT_EQ(prompts.openRequests.size(), 1u);
  EXPECT_EQ(prompts.openRequests[0].directory, ".");
  EXPECT_EQ(dialog.userFile(), QString::fromStdString(file));
  EXPECT_TRUE(prompts.messages.empty());

  draw();
  const pallix::PhaseFileTable read = pallix::readInstrumentPFfile(file, false, kDropLines);
  const pallix::PhaseFunctionDrawing expected =
      pallix::drawPhaseFunction(6, pallix::PhaseParameters{}, &read);
  EXPECT_EQ(bbRatio().toDouble(), expected.bbRatio);
  ASSERT_NE(water.getPhaseTable(), nullptr);
  // Held as shared pointers so the second draw's table can be told apart from the first by
  // identity.
  const std::shared_ptr<const pallix::PhaseTable> first = water.getPhaseTable();
  EXPECT_EQ(first->pfType, 6);
  EXPECT_EQ(first->file, file);

  // A second draw builds the same table again.
  draw();
  const std::shared_ptr<const pallix::PhaseTable> second = water.getPhaseTable();
  // A new table object, with x, y and yPF equal to the first one's.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->x, first->x);
  EXPECT_EQ(second->y, first->y);
  EXPECT_EQ(second->yPF, first->yPF);

  pressOk();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(settings.pfType, 6);
  EXPECT_EQ(settings.userFile, file);
}

TEST_F(PhaseDialog, AnImportThatFailsLeavesNoTableToDraw) {
  // Three ways an import fails: the chooser cancelled (empty answer), a missing file, and a file
  // that does not read.
  struct Case {
    std::string answer;  // what the file chooser answers
    const char* content;  // nullptr: no file is written
    QStringList messages;
  };
  const std::string missing = path("gone.txt");
  const std::string broken = path("broken.txt");
  const Case cases[] = {
      {"", nullptr, {}},  // cancelled
      {missing, nullptr, {"I/O error in reading phase function!"}},
      {broken, "title\nthree\nangle value\n0 1\n", {QString::fromStdString("I/O error whenn loading file " + broken),
                                                    "Error reading phase function file."}},
  };
  for (const Case& c : cases) {
    // The temporary stream writes the content and closes at the end of the statement, before the
    // chooser's answer is used.
    if (c.content != nullptr) std::ofstream(c.answer) << c.content;
    prompts.messages.clear();
    prompts.openAnswers.push_back(QString::fromStdString(c.answer));
    // Petzold's file is read first, so a failed import must not leave that table behind to be
    // drawn.
    chooseType(kPetzold);  // a file type read before: it must not stay behind
    chooseType(kImport);
    EXPECT_EQ(prompts.messageTexts(), c.messages) << c.answer;
    prompts.messages.clear();
    draw();
    // Whatever the failure, a draw says the file is not read, leaves bb/b empty, and OK keeps
    // refusing.
    EXPECT_EQ(prompts.messageTexts(), QStringList({"Phase function file is not read."})) << c.answer;
    EXPECT_TRUE(bbRatio().isEmpty()) << c.answer;
    prompts.messages.clear();
    pressOk();
    EXPECT_EQ(prompts.messageTexts(), QStringList({kNotSet})) << c.answer;
    EXPECT_TRUE(dialog.isVisible());
  }
  // After all three failures the stored type and user file are untouched.
  EXPECT_EQ(settings.pfType, 0);
  EXPECT_TRUE(settings.userFile.empty());
}

TEST_F(PhaseDialog, TheCloseBoxChangesNothing) {
  // The close box drops the typed g: the settings keep 0.925, and showing the dialog again refills
  // the field from them.
  typeInto(field("gField"), "0.8");
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(settings.g, 0.925);
  dialog.show();  // the settings in force again
  EXPECT_EQ(field("gField")->text(), "0.925");
}

// Starts `work` and waits on the window thread's event loop for `done`; returns what the
// work threw.
std::exception_ptr prepare(QWidget& owner, const std::function<void()>& work, int delayMs = kProgressDelayMs) {
  // Both are captured by reference; the end callback sets them, and qWaitFor keeps the event loop
  // running until it has.
  bool ended = false;
  std::exception_ptr thrown;
  startPreparation(&owner, "Preparing", "Working ...", work, [&](std::exception_ptr failure) {
    ended = true;
    thrown = failure;
  }, delayMs);
  // startPreparation returns before the end callback has run, so a caller must keep its event loop
  // running to hear of the end.
  EXPECT_FALSE(ended) << "startPreparation returns before the work has ended";
  EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 60000));
  return thrown;
}

TEST(PreparationProgress, RunsTheWorkOffTheWindowThreadAndShowsTheBusyWindowMeanwhile) {
  QWidget owner;
  owner.show();
  // workThread starts equal to the window thread, so a work that never ran fails the check below.
  const std::thread::id windowThread = std::this_thread::get_id();
  std::thread::id workThread = windowThread;
  bool busyShown = false;
  QTimer look;
  look.setSingleShot(true);
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* busy = qobject_cast<QProgressDialog*>(w); busy != nullptr && busy->isVisible()) {
        busyShown = true;
        EXPECT_EQ(busy->windowTitle(), "Preparing");
        EXPECT_EQ(busy->labelText(), "Working ...");
        saveScreenshot(*busy, "PhaseFunctionSetting-BusyWindow");
      }
    }
  });
  // Fires at 150 ms, within the 600 ms the work sleeps; with a delay of 0 the busy window should
  // be showing by then.
  look.start(150);
  EXPECT_FALSE(prepare(owner, [&] {
    workThread = std::this_thread::get_id();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  }, 0));
  EXPECT_NE(workThread, windowThread);
  EXPECT_TRUE(busyShown);
  // Pending deferred deletions are carried out first, so only progress dialogs still alive are
  // checked and each must be hidden.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QProgressDialog*>(w) != nullptr) {
      EXPECT_FALSE(w->isVisible());
    }
  }
}

TEST(PreparationProgress, ShowsNothingForShortWorkAndHandsBackItsFailure) {
  QWidget owner;
  int runs = 0;
  // With the default delay, short work runs once and no busy window is left showing.
  EXPECT_FALSE(prepare(owner, [&] { ++runs; }));
  EXPECT_EQ(runs, 1);
  // What the work throws comes back as the exception_ptr passed to the end callback and rethrows
  // as the same type.
  const std::exception_ptr failure = prepare(owner, [] { throw std::runtime_error("refused"); });
  ASSERT_TRUE(failure);
  EXPECT_THROW(std::rethrow_exception(failure), std::runtime_error);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QProgressDialog*>(w) != nullptr) {
      EXPECT_FALSE(w->isVisible());
    }
  }
}

// While a long preparation goes on, the dialog takes no second one and no OK.
TEST_F(PhaseDialog, ALongPreparationHoldsTheDialogUntilItEnds) {
  chooseType(kFournierForand);
  // The dialog is disabled while the preparation runs.
  dialog.drawAndPrepare();  // returns at once: the window thread has not heard of the end
  EXPECT_TRUE(dialog.isPreparing());
  EXPECT_FALSE(dialog.isEnabled());
  // A second draw and an OK during the preparation both return without effect; the dialog stays
  // open.
  dialog.drawAndPrepare();  // ignored
  dialog.applyAndClose();   // ignored
  EXPECT_TRUE(dialog.isVisible());
  // After the end, the dialog is enabled again, bb/b is filled and the plot is shown.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog.isPreparing(); }, 120000));
  EXPECT_TRUE(dialog.isEnabled());
  EXPECT_FALSE(bbRatio().isEmpty());
  EXPECT_TRUE(dialog.plotWindow().isVisible());
}

}  // namespace
}  // namespace pallixui
