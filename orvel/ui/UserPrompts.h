#pragma once
#include <QString>
class QWidget;
namespace orvelui {
// Every message box and file chooser of the window program goes through one of these,
// so that tests can answer them.
class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // The two-line warning dialog (title "Warning!", button "O K", system beep), modal over `parent`.
  virtual void warning(QWidget* parent, const QString& line1, const QString& line2) = 0;
  // A save-file chooser; an empty string when cancelled.
  virtual QString saveFileName(QWidget* parent, const QString& title, const QString& directory, const QString& presetName) = 0;
  // An open-file chooser; an empty string when cancelled.
  virtual QString openFileName(QWidget* parent, const QString& title, const QString& directory) = 0;
};
}  // namespace orvelui
