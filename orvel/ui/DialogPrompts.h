#pragma once

#include "orvel/ui/UserPrompts.h"
#include "shared/ui/FileDialogPrompts.h"

namespace orvelui {

// The prompts of the running program: the modal WarningDialog and Qt's file dialogs. A
// preset name of the form "*.ext" becomes the chooser's file filter.
class DialogPrompts : public sharedui::FileDialogPrompts<UserPrompts> {
 public:
  void warning(QWidget* parent, const QString& line1, const QString& line2) override;
};

}  // namespace orvelui
