#pragma once

#include "pallix/ui/UserPrompts.h"
#include "shared/ui/FileDialogPrompts.h"

class QMessageBox;

namespace pallixui {

// The prompts of the running program: Qt's message and question boxes and file dialogs.
// A message box beeps before it shows; a question does not (the exit beeps before it
// asks). A preset name of the form "*.ext" becomes the save chooser's file filter; any
// other preset name is the file name it starts with.
class DialogPrompts : public sharedui::FileDialogPrompts<UserPrompts> {
 public:
  void message(QWidget* parent, const QString& title, const QString& text) override;
  bool question(QWidget* parent, const QString& title, const QString& text) override;

  // The boxes message() and question() show, built but not shown (the caller owns them).
  static QMessageBox* messageBox(QWidget* parent, const QString& title, const QString& text);
  static QMessageBox* questionBox(QWidget* parent, const QString& title, const QString& text);
};

}  // namespace pallixui
