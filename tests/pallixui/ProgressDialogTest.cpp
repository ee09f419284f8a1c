// The progress dialog every run opens: its look, Cancel (also by the close box and
// Escape while the run goes on), the normal end at 100 % and OK.

#include <QApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "pallix/ui/ProgressDialog.h"
#include "uisupport/WindowDriving.h"

namespace pallixui {
namespace {

TEST(ProgressDialog, LooksAsDescribedAndStartsAtZero) {
  QWidget owner;
  auto* dialog = new ProgressDialog(&owner, 100);
  dialog->show();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Progress"));
  EXPECT_EQ(dialog->size(), QSize(300, 120));
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->parentWidget(), &owner);
  QProgressBar* bar = dialog->progressBar();
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_TRUE(bar->isTextVisible());
  EXPECT_EQ(bar->text(), QStringLiteral("0%"));
  EXPECT_EQ(ProgressDialog::barColour(), QColor(0, 0, 139)) << "dark blue";
  EXPECT_EQ(dialog->okButton()->text(), QStringLiteral("OK"));
  EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
  EXPECT_FALSE(dialog->okButton()->isEnabled());
  EXPECT_TRUE(dialog->cancelButton()->isEnabled());
  EXPECT_FALSE(dialog->isCanceled());
  // 20 pixels at the top, left and right, 5 at the bottom; the buttons 10 pixels below the bar.
  EXPECT_EQ(bar->geometry().topLeft(), QPoint(20, 20));
  EXPECT_EQ(bar->width(), 300 - 40);
  EXPECT_EQ(dialog->okButton()->y(), bar->geometry().bottom() + 1 + 10);
  EXPECT_EQ(dialog->okButton()->geometry().bottom() + 1, 120 - 5);
  // Centred on the screen.
  const QRect screen = dialog->screen()->availableGeometry();
  EXPECT_NEAR(dialog->frameGeometry().center().x(), screen.center().x(), 2);
  EXPECT_NEAR(dialog->frameGeometry().center().y(), screen.center().y(), 2);

  dialog->setProgress(37);
  EXPECT_EQ(bar->text(), QStringLiteral("37%"));
  // Filled in dark blue up to 37 % of its width, white beyond.
  const QImage picture = bar->grab().toImage();
  const int y = bar->height() / 2 + bar->height() / 4;  // below the text
  EXPECT_EQ(picture.pixelColor(static_cast<int>(bar->width() * 0.30), y), ProgressDialog::barColour());
  EXPECT_EQ(picture.pixelColor(static_cast<int>(bar->width() * 0.45), y), QColor(Qt::white));
  delete dialog;
}

// Every way of cancelling sets the flag once, asks the run to stop and leaves the dialog
// open until the run has stopped (dispose).
TEST(ProgressDialog, CancelAsksTheRunToStopAndTheDialogWaitsForIt) {
  const struct {
    const char* how;
    void (*cancel)(ProgressDialog&);
  } ways[] = {
      {"Cancel button", [](ProgressDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }},
      {"close box", [](ProgressDialog& d) { d.close(); }},
      {"Escape", [](ProgressDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    QWidget owner;
    auto* dialog = new ProgressDialog(&owner, 100);
    dialog->show();
    QSignalSpy asked(dialog, &ProgressDialog::cancelRequested);
    QSignalSpy destroyed(dialog, &QObject::destroyed);
    way.cancel(*dialog);
    EXPECT_TRUE(dialog->isCanceled());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    way.cancel(*dialog);
    EXPECT_EQ(asked.size(), 1) << "asked once";
    dialog->dispose();  // the run has stopped
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(uisupport::driving::waitUntil([&destroyed] { return destroyed.size() == 1; }));  // deletes itself once closed
  }
}

TEST(ProgressDialog, TheNormalEndWaitsAtHundredPercentForOK) {
  QWidget owner;
  auto* dialog = new ProgressDialog(&owner, 100);
  dialog->show();
  dialog->setProgress(88);
  QSignalSpy asked(dialog, &ProgressDialog::cancelRequested);
  dialog->finish();
  EXPECT_TRUE(dialog->isFinished());
  EXPECT_EQ(dialog->progressBar()->value(), 100);
  EXPECT_EQ(dialog->progressBar()->text(), QStringLiteral("100%"));
  EXPECT_TRUE(dialog->okButton()->isEnabled());
  EXPECT_FALSE(dialog->cancelButton()->isEnabled());
  dialog->cancel();
  EXPECT_FALSE(dialog->isCanceled()) << "nothing to cancel after the end";
  EXPECT_TRUE(asked.isEmpty());
  QTest::qWait(50);
  EXPECT_TRUE(dialog->isVisible());
  QSignalSpy destroyed(dialog, &QObject::destroyed);
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  ASSERT_TRUE(uisupport::driving::waitUntil([&destroyed] { return destroyed.size() == 1; }));
}

}  // namespace
}  // namespace pallixui
