#pragma once
#include <QString>
class QWidget;
namespace pallixui {
// Every message box, question and file chooser of the window program goes through one
// of these, so that tests can answer them.
class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // A modal message box with the system beep.
  virtual void message(QWidget* parent, const QString& title, const QString& text) = 0;
  // A yes/no question; true for yes.
  virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
  // File choosers; an empty string when cancelled.
  virtual QString saveFileName(QWidget* parent, const QString& title, const QString& directory, const QString& presetName) = 0;
  virtual QString openFileName(QWidget* parent, const QString& title, const QString& directory) = 0;
};
}  // namespace pallixui
