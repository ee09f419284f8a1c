#pragma once
#include <QString>

#include "shared/ui/FilePrompts.h"

class QWidget;
namespace pallixui {
// Every message box, question and file chooser of the window program goes through one
// of these, so that tests can answer them.
class UserPrompts : public sharedui::FilePrompts {
 public:
  // A modal message box with the system beep.
  virtual void message(QWidget* parent, const QString& title, const QString& text) = 0;
  // A yes/no question; true for yes.
  virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
};
}  // namespace pallixui
