#pragma once
// Driving the window programs' windows and dialogs as a user would: typing into fields,
// clicking buttons, choosing list items and moving sliders with the keyboard, reading
// the labels a window shows, and saving pictures of the windows for a look.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

// Failure messages show texts as texts (one copy per test file: internal linkage).
static inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace uisupport::driving {

// The child of `parent` named `name`, of type W; a failure when there is none.
template <class W>
W* child(const QWidget& parent, const QString& name) {
  W* found = parent.findChild<W*>(name);
  EXPECT_NE(found, nullptr) << "no " << name.toStdString();
  return found;
}

// Processes events until `condition()` holds, at most `timeoutMs` milliseconds. Use as
// ASSERT_TRUE(waitUntil(...)) << what was seen: Qt's QTRY_ macros end a failing wait with
// a `return` from the test body, which gtest counts as a pass.
template <class Condition>
::testing::AssertionResult waitUntil(Condition condition, int timeoutMs = 5000) {
  if (QTest::qWaitFor(condition, timeoutMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the awaited state did not come within " << timeoutMs << " ms";
}

// Replaces the text of `field` as typing does: select all, then type (or delete).
inline void typeInto(QLineEdit* field, const QString& text) {
  field->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(field, Qt::Key_Delete);
  } else {
    QTest::keyClicks(field, text);
  }
}

// Clicks a button; check boxes and radio buttons on their indicator.
inline void click(QAbstractButton* button) {
  if (qobject_cast<QPushButton*>(button) != nullptr) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
  }
}

// Chooses the item `text` of a closed list with the arrow keys, as the keyboard does
// (each step is a user's choice of the item it lands on).
inline void choose(QComboBox* choice, const QString& text) {
  const int target = choice->findText(text, Qt::MatchExactly);
  ASSERT_GE(target, 0) << "no item " << text.toStdString();
  while (choice->currentIndex() < target) QTest::keyClick(choice, Qt::Key_Down);
  while (choice->currentIndex() > target) QTest::keyClick(choice, Qt::Key_Up);
}

// Moves a slider with a key: Home to its left end, End to its right end, Left and Right
// by one step.
inline void press(QSlider* slider, Qt::Key key) { QTest::keyClick(slider, key); }

// The texts of every label of `widget`, shown or not.
inline QStringList labelTexts(const QWidget& widget) {
  QStringList texts;
  for (const QLabel* label : widget.findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// The items of a list.
inline QStringList items(const QComboBox* choice) {
  QStringList texts;
  for (int i = 0; i < choice->count(); ++i) texts << choice->itemText(i);
  return texts;
}

// Saves a picture of `widget` as <screenshots>/<name>.png and returns its path.
inline std::string saveScreenshot(QWidget& widget, const QString& name) {
  const QString folder = QStringLiteral(SUITE_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  const QString path = folder + "/" + name + ".png";
  EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
  return path.toStdString();
}

// Runs in the folder `folder` while it lives (the working directory comes back after).
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace uisupport::driving
