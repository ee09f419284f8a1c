// The three small dialogs (warning, exit confirmation, end of run) and the test window.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "orvel/engine/Control.h"
#include "orvel/ui/Debugging.h"
#include "orvel/ui/MCdoneDialog.h"
#include "orvel/ui/QuitDialog.h"
#include "orvel/ui/WarningDialog.h"

namespace orvelui {
namespace {

// The texts of the labels of `dialog`, in creation order.
QStringList labelTexts(const QWidget& dialog) {
  QStringList texts;
  // findChildren searches recursively, so labels inside nested widgets count too; the equality
  // checks below rely on the order it returns, so creating a dialog's labels in another order
  // fails them.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// Every label of `dialog` is bold and centred.
void expectBoldCentredLabels(const QWidget& dialog) {
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    // Each failure message carries the label's text, so a report names which label lost its bold
    // font or its centring.
    EXPECT_TRUE(label->font().bold()) << label->text().toStdString();
    EXPECT_EQ(label->alignment(), Qt::AlignCenter) << label->text().toStdString();
  }
}

// Fixture that gives each dialog a visible owner of fixed size and place, so the centring check
// has a known reference.
class SmallDialogs : public ::testing::Test {
 protected:
  SmallDialogs() {
    // Size and place are set before show() so the owner's frame is settled before any dialog
    // positions itself over it.
    owner.resize(428, 400);
    owner.move(20, 20);
    owner.show();
  }
  // The dialog's centre lies on its owner's centre (within a pixel).
  void expectCentredOverOwner(const QWidget& dialog) {
    // Both rectangles are frame geometries, so window decorations enter both sides alike; the
    // one-pixel allowance absorbs integer rounding, since odd sizes such as 337 have no
    // whole-pixel centre.
    const QPoint offset = dialog.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 1);
    EXPECT_LE(std::abs(offset.y()), 1);
  }
  QWidget owner;
};

TEST_F(SmallDialogs, WarningShowsItsTwoLinesCentredOverItsParent) {
  WarningDialog warning(&owner);
  warning.setLines(QStringLiteral("L T0 sensor is too far away."),
                   QStringLiteral("must be closer than sensor spacing in [o.d]."));
  // Modality is set before show() so it applies to this showing; the test still expects the modal
  // warning to close through its OK button.
  warning.setModal(true);
  warning.show();
  EXPECT_EQ(warning.windowTitle(), QStringLiteral("Warning!"));
  EXPECT_EQ(warning.size(), QSize(500, 120));
  EXPECT_EQ(labelTexts(warning), QStringList({QStringLiteral("L T0 sensor is too far away."),
                                              QStringLiteral("must be closer than sensor spacing in [o.d].")}));
  EXPECT_EQ(warning.line1(), QStringLiteral("L T0 sensor is too far away."));
  EXPECT_EQ(warning.okButton()->text(), QStringLiteral("O K"));
  expectBoldCentredLabels(warning);
  expectCentredOverOwner(warning);
  // The spy is attached before the click so it counts the single finished() emission that the OK
  // button triggers.
  QSignalSpy closed(&warning, &QDialog::finished);
  QTest::mouseClick(warning.okButton(), Qt::LeftButton);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(warning.isVisible());
}

TEST_F(SmallDialogs, QuitAsksInBoldWithYesAndNo) {
  QuitDialog quit(&owner);
  quit.show();
  // Unlike the warning, the quit dialog is modal without being told so; only a non-empty title is
  // required, not its wording.
  EXPECT_EQ(quit.size(), QSize(337, 135));
  EXPECT_TRUE(quit.isModal());
  EXPECT_FALSE(quit.windowTitle().isEmpty());
  EXPECT_EQ(labelTexts(quit), QStringList{QStringLiteral("Do you really want to exit Orvel?")});
  expectBoldCentredLabels(quit);
  expectCentredOverOwner(quit);
  QSignalSpy accepted(&quit, &QDialog::accepted);
  QSignalSpy rejected(&quit, &QDialog::rejected);
  QTest::mouseClick(quit.noButton(), Qt::LeftButton);
  EXPECT_EQ(rejected.count(), 1);
  // Clicking No hid the dialog, so it is shown again before Yes can be clicked; both spies keep
  // their counts, so rejected stays at one while accepted reaches one.
  quit.show();
  QTest::mouseClick(quit.yesButton(), Qt::LeftButton);
  EXPECT_EQ(accepted.count(), 1);
}

TEST_F(SmallDialogs, CompletionNoticeIsNotModal) {
  MCdoneDialog done(&owner);
  done.show();
  EXPECT_EQ(done.windowTitle(), QStringLiteral("Monte  Carlo  Computing"));
  // 267 by 119 is the plain size; the caution test below expects the dialog to grow beyond it.
  EXPECT_EQ(done.size(), QSize(267, 119));
  // The notice does not block its owner, unlike QuitDialog.
  EXPECT_FALSE(done.isModal());
  EXPECT_EQ(labelTexts(done), QStringList{QStringLiteral("MC  computing  done.")});
  EXPECT_EQ(done.okButton()->text(), QStringLiteral("O K"));
  expectBoldCentredLabels(done);
  expectCentredOverOwner(done);
  QTest::mouseClick(done.okButton(), Qt::LeftButton);
  EXPECT_FALSE(done.isVisible());
}

TEST_F(SmallDialogs, CompletionNoticeShowsACautionBetweenTheNoticeAndOk) {
  // The second constructor argument adds a word-wrapped label named caution, and the dialog grows
  // past its plain height of 119 to fit it.
  MCdoneDialog done(&owner, QStringLiteral("Note: a caution about the results."));
  done.show();
  const auto* caution = done.findChild<QLabel*>(QStringLiteral("caution"));
  ASSERT_NE(caution, nullptr);
  EXPECT_TRUE(caution->isVisible());
  EXPECT_TRUE(caution->wordWrap());
  EXPECT_GT(done.height(), 119);
  // OK sits wholly below the caution and still inside the dialog, so the added label pushes the
  // button down rather than overlapping it.
  EXPECT_GT(done.okButton()->y(), caution->geometry().bottom());
  EXPECT_LE(done.okButton()->geometry().bottom(), done.height());
}

TEST_F(SmallDialogs, CompletionNoticeShowsTheVisibilityRangeAboveTheCaution) {
  // A third argument adds a visibilityRange label, which must end no lower than the caution
  // begins.
  MCdoneDialog done(&owner, QStringLiteral("Note: a caution."),
                    QStringLiteral("Visibility range (C_back = 0.01): 9.1 \u00b1 0.4 od = 9.1 \u00b1 0.4 m"));
  done.show();
  const auto* range = done.findChild<QLabel*>(QStringLiteral("visibilityRange"));
  const auto* caution = done.findChild<QLabel*>(QStringLiteral("caution"));
  ASSERT_NE(range, nullptr);
  ASSERT_NE(caution, nullptr);
  EXPECT_TRUE(range->wordWrap());
  EXPECT_LE(range->geometry().bottom(), caution->geometry().top());
  EXPECT_GT(done.okButton()->y(), caution->geometry().bottom());
  EXPECT_LE(done.okButton()->geometry().bottom(), done.height());
}

// Fixture that pairs a Debugging window with the Control it edits; settings is declared first, so
// it is built before the window that is given it and destroyed after it.
class TestWindow : public ::testing::Test {
 protected:
  // Clicking OK is how every test here writes the controls back to settings and closes the window.
  void ok() { QTest::mouseClick(window.okButton(), Qt::LeftButton); }
  orvel::Control settings;
  Debugging window{nullptr, settings};
};

TEST_F(TestWindow, TitleSizePlaceAndInitialStates) {
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Debugging  Options"));
  EXPECT_EQ(window.size(), QSize(388, 184));
  // Unlike the small dialogs, this window has no owner and opens at a fixed screen position.
  EXPECT_EQ(window.pos(), QPoint(50, 50));
  EXPECT_EQ(window.photonTracing()->text(), QStringLiteral("display photon tracing"));
  EXPECT_EQ(window.lambertian()->text(), QStringLiteral("Lambertian target reflection"));
  EXPECT_EQ(window.photons()->text(), QStringLiteral("photons"));
  EXPECT_EQ(window.weights()->text(), QStringLiteral("weights"));
  EXPECT_EQ(window.scattering()->text(), QStringLiteral("scattering phase function"));
  EXPECT_EQ(window.okButton()->text(), QStringLiteral("OK"));
  EXPECT_TRUE(labelTexts(window).contains(QStringLiteral("Full angle [degree]")));
  QStringList angles;
  // The items are read one by one so the exact order is checked; with a default Control the
  // selection is 3.
  for (int i = 0; i < window.fullAngle()->count(); ++i) angles << window.fullAngle()->itemText(i);
  EXPECT_EQ(angles, QStringList({"1", "2", "3", "5", "6", "10", "15"}));
  EXPECT_EQ(window.fullAngle()->currentText(), QStringLiteral("3"));
  EXPECT_FALSE(window.photonTracing()->isChecked());
  EXPECT_FALSE(window.lambertian()->isChecked());
  // Of the Lambertian radio pair, photons starts checked even though the Lambertian test itself is
  // off.
  EXPECT_TRUE(window.photons()->isChecked());
  EXPECT_FALSE(window.scattering()->isChecked());
  // Reading order: tracing, Lambertian with its radio pair under it, scattering, OK.
  EXPECT_LT(window.photonTracing()->y(), window.lambertian()->y());
  EXPECT_LT(window.lambertian()->y(), window.photons()->y());
  EXPECT_EQ(window.photons()->y(), window.weights()->y());
  EXPECT_LT(window.photons()->y(), window.scattering()->y());
  EXPECT_LT(window.scattering()->y(), window.okButton()->y());
}

TEST_F(TestWindow, OkWithNothingChangedKeepsTheSwitchesInForceAndCloses) {
  // Settings are changed before show() because showing loads the controls from them, as the two
  // checks after show() confirm.
  settings.isPhotonDebug = true;
  settings.isSPFTest = true;
  settings.testAngle = 15.0;
  const orvel::Control before = settings;
  window.show();
  EXPECT_TRUE(window.photonTracing()->isChecked());
  EXPECT_EQ(window.fullAngle()->currentText(), QStringLiteral("15"));
  ok();
  // Control supports ==, so the whole struct is compared with the copy: OK with untouched controls
  // writes back exactly what it loaded.
  EXPECT_EQ(settings, before);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(TestWindow, LambertianCountingIsWrittenOnlyWhileTheTestIsChecked) {
  window.show();
  window.lambertian()->setChecked(true);
  window.weights()->setChecked(true);
  ok();
  EXPECT_TRUE(settings.isLambertianTest);
  EXPECT_TRUE(settings.isLambertianWeights);
  // Checking weights unchecked photons, so the pair is written as weights true, photons false.
  EXPECT_FALSE(settings.isLambertianPhotons);

  window.show();
  window.lambertian()->setChecked(false);
  window.photons()->setChecked(true);
  // With the test unchecked, OK leaves both counting flags alone: the weights choice from the
  // first round survives even though photons is now checked.
  ok();
  EXPECT_FALSE(settings.isLambertianTest);
  EXPECT_TRUE(settings.isLambertianWeights) << "kept while the test is off";
  EXPECT_FALSE(settings.isLambertianPhotons);
}

TEST_F(TestWindow, SwitchesAndAngleAreWritten) {
  const struct {
    const char* angle;
    double degrees;
  } angles[] = {{"1", 1.0}, {"6", 6.0}, {"10", 10.0}, {"15", 15.0}};
  // The same window is shown and confirmed once per angle, so each round also shows that the
  // switches stay checked while only the angle changes.
  for (const auto& a : angles) {
    window.show();
    window.photonTracing()->setChecked(true);
    window.scattering()->setChecked(true);
    // setCurrentText selects the matching item; each text is a whole number, so the stored double
    // can be compared exactly.
    window.fullAngle()->setCurrentText(QString::fromLatin1(a.angle));
    ok();
    EXPECT_TRUE(settings.isPhotonDebug);
    EXPECT_TRUE(settings.isSPFTest);
    EXPECT_EQ(settings.testAngle, a.degrees);
  }
  // The controls keep their state between showings.
  window.show();
  // The last round left 15 selected, and showing again keeps it rather than resetting to 3.
  EXPECT_TRUE(window.photonTracing()->isChecked());
  EXPECT_EQ(window.fullAngle()->currentText(), QStringLiteral("15"));
}

}  // namespace
}  // namespace orvelui
