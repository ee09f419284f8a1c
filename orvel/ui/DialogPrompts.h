#pragma once

#include "orvel/ui/UserPrompts.h"

namespace orvelui {

// The prompts of the running program: the modal WarningDialog and Qt's file dialogs. A
// preset name of the form "*.ext" becomes the chooser's file filter.
class DialogPrompts : public UserPrompts {
 public:
  void warning(QWidget* parent, const QString& line1, const QString& line2) override;
  QString saveFileName(QWidget* parent, const QString& title, const QString& directory,
                       const QString& presetName) override;
  QString openFileName(QWidget* parent, const QString& title, const QString& directory) override;
};

}  // namespace orvelui
