// The w0 sweep dialog: its controls and place, "O K" arming the sweep, and the stop at a
// field that does not read or a value outside its range, which leaves the sweep unarmed.

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "RecordingPrompts.h"
#include "pallix/engine/Control.h"
#include "pallix/engine/RunPlan.h"
#include "pallix/ui/BatchRunSetting.h"
#include "uisupport/WindowDriving.h"

namespace pallixui {
namespace {

using namespace uisupport::driving;
using pallix::Control;

// As in the other editor tests, the dialog is declared last so that settings and prompts exist
// before it is built over them.
class BatchDialog : public ::testing::Test {
 protected:
  void SetUp() override { dialog.show(); }

  QLineEdit* field(const char* name) { return child<QLineEdit>(dialog, name); }
  void pressOk() { click(child<QPushButton>(dialog, "okButton")); }

  Control settings;
  RecordingPrompts prompts;
  BatchRunSetting dialog{nullptr, settings, prompts};
};

TEST_F(BatchDialog, WindowShowsItsLabelsAndAppearsAt50_50) {
  EXPECT_EQ(dialog.windowTitle(), "Batch run Setting");
  EXPECT_EQ(dialog.size(), QSize(300, 183));
  // Equal minimum and maximum sizes make the dialog fixed in size.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_FALSE(dialog.isModal());
  EXPECT_EQ(child<QGroupBox>(dialog, "rangeGroup")->title(), "w0 ( = b/c )  range");
  const QStringList labels = labelTexts(dialog);
  for (const char* text : {"Starting w0 :", "Ending w0 :", "Interval :"}) EXPECT_TRUE(labels.contains(text)) << text;
  EXPECT_EQ(child<QPushButton>(dialog, "okButton")->text(), "O K");
  EXPECT_EQ(field("startField")->text(), "0.1");
  EXPECT_EQ(field("endField")->text(), "0.9");
  EXPECT_EQ(field("intervalField")->text(), "0.1");

  EXPECT_EQ(dialog.pos(), QPoint(50, 50));
  dialog.hide();
  dialog.move(300, 200);
  dialog.show();
  EXPECT_EQ(dialog.pos(), QPoint(50, 50));
  saveScreenshot(dialog, "BatchRunSetting");
}

TEST_F(BatchDialog, OkWithTheInitialTextsArmsASweepOfNineValuesFrom0_1To0_9) {
  ASSERT_FALSE(settings.isBatchRun);
  // A start of 0.3 set beforehand shows that OK stores the field's text rather than keeping the
  // setting.
  settings.startw0 = 0.3;  // something OK must overwrite
  pressOk();
  EXPECT_TRUE(settings.isBatchRun);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(settings.startw0, 0.1);
  EXPECT_EQ(settings.endw0, 0.9);
  EXPECT_EQ(settings.intervalw0, 0.1);
  // From 0.1 to 0.9 in steps of 0.1 gives nine values. Both ends are compared exactly, so the
  // series must reproduce 0.1 and 0.9 without rounding drift.
  const std::int64_t n = pallix::valueCount(settings.startw0, settings.endw0, settings.intervalw0);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(pallix::seriesValue(settings.startw0, settings.endw0, settings.intervalw0, 0), 0.1);
  EXPECT_EQ(pallix::seriesValue(settings.startw0, settings.endw0, settings.intervalw0, n - 1), 0.9);
}

TEST_F(BatchDialog, OkStoresWhatWasTyped) {
  typeInto(field("startField"), "0.2");
  // Blanks around the text are accepted: " 0.8 " stores 0.8.
  typeInto(field("endField"), " 0.8 ");
  typeInto(field("intervalField"), "0.3");
  pressOk();
  EXPECT_TRUE(settings.isBatchRun);
  EXPECT_EQ(settings.startw0, 0.2);
  EXPECT_EQ(settings.endw0, 0.8);
  EXPECT_EQ(settings.intervalw0, 0.3);
}

TEST(BatchDialogStops, AtAFieldThatDoesNotReadOrIsOutOfRangeWithoutArmingTheSweep) {
  struct Case {
    const char* field;
    QString typed;
    int storedBefore;  // how many of start, end, interval keep the typed values
    QString message;   // empty: nothing is said
  };
  // The fields are read in order (start, end, interval), and each is stored as soon as it reads
  // and lies in range. Take "0.9.1" in the end field: the start of 0.3 is already stored, while
  // the end keeps 0.9. A text that does not read shows nothing; a value out of range shows one
  // message.
  const Case cases[] = {
      {"startField", "x", 0, ""},
      {"endField", "0.9.1", 1, ""},
      {"intervalField", "", 2, ""},
      {"startField", "-0.1", 0, "Starting w0 is out of range.\nsetting startw0: -0.1 must be in [0.0, 1.0]"},
      {"endField", "1.2", 1, "Ending w0 is out of range.\nsetting endw0: 1.2 must be in [0.0, 1.0]"},
      {"intervalField", "0", 2, "Interval is out of range.\nsetting intervalw0: 0.0 must be in (0.0, 1.0]"}};
  for (const Case& c : cases) {
    Control settings;
    RecordingPrompts prompts;
    BatchRunSetting dialog(nullptr, settings, prompts);
    dialog.show();
    typeInto(child<QLineEdit>(dialog, "startField"), "0.3");
    typeInto(child<QLineEdit>(dialog, "endField"), "0.6");
    // All three fields get valid values first, so only c.field is bad.
    typeInto(child<QLineEdit>(dialog, "intervalField"), "0.15");
    typeInto(child<QLineEdit>(dialog, c.field), c.typed);
    click(child<QPushButton>(dialog, "okButton"));

    const std::string what = std::string(c.field) + " = \"" + c.typed.toStdString() + "\"";
    EXPECT_FALSE(settings.isBatchRun) << what;
    // The dialog stays open for the value to be corrected.
    EXPECT_TRUE(dialog.isVisible()) << what;
    EXPECT_EQ(prompts.messageTexts(), c.message.isEmpty() ? QStringList() : QStringList({c.message})) << what;
    EXPECT_EQ(settings.startw0, c.storedBefore > 0 ? 0.3 : 0.1) << what;
    EXPECT_EQ(settings.endw0, c.storedBefore > 1 ? 0.6 : 0.9) << what;
    // The interval is read last and every case stops at or before it, so it always keeps its
    // initial 0.1.
    EXPECT_EQ(settings.intervalw0, 0.1) << what;
  }
}

TEST_F(BatchDialog, TheCloseBoxStoresNothingAndTheNextShowingShowsTheRangeInForce) {
  typeInto(field("startField"), "0.5");
  dialog.close();
  EXPECT_FALSE(settings.isBatchRun);
  EXPECT_EQ(settings.startw0, 0.1);
  settings.endw0 = 0.75;
  dialog.show();
  EXPECT_EQ(field("startField")->text(), "0.1");
  EXPECT_EQ(field("endField")->text(), "0.75");
}

}  // namespace
}  // namespace pallixui
