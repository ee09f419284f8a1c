#pragma once
#include <QString>

#include "shared/ui/FilePrompts.h"

class QWidget;
namespace orvelui {
// Every message box and file chooser of the window program goes through one of these,
// so that tests can answer them.
class UserPrompts : public sharedui::FilePrompts {
 public:
  // The two-line warning dialog (title "Warning!", button "O K", system beep), modal over `parent`.
  virtual void warning(QWidget* parent, const QString& line1, const QString& line2) = 0;
};
}  // namespace orvelui
