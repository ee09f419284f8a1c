#pragma once
// The file choosers of the running programs: Qt's file dialogs.

#include <QFileDialog>
#include <QString>

#include <concepts>

#include "shared/ui/FilePrompts.h"

class QWidget;

namespace sharedui {

// Qt's save-file dialog. A preset name of the form "*.ext" becomes the dialog's file
// filter ("EXT files (*.ext)" and "All files (*)"), and a name chosen under that filter
// without a suffix gets ".ext" (withChosenSuffix); any other preset name is the file
// name it starts with, in `directory`.
QString saveFileDialog(QWidget* parent, const QString& title, const QString& directory, const QString& presetName);
// `path` as chosen under the save dialog's filter `selectedFilter`: with ".ext" added when
// the filter is the preset's "*.ext" one and the file name has no suffix of its own.
QString withChosenSuffix(const QString& path, const QString& selectedFilter, const QString& presetName);
// Qt's open-file dialog, starting in `directory`.
QString openFileDialog(QWidget* parent, const QString& title, const QString& directory);
// A folder chooser starting in `directory` (FolderChooser): the folder chosen, or the
// new folder whose name was typed; an empty string when cancelled.
QString folderDialog(QWidget* parent, const QString& title, const QString& directory);

// Qt's file dialog choosing a folder that may not exist yet: a folder picked in the list,
// or a name typed in the name field, is the answer, whether such a folder exists or not
// (the caller makes it). Qt's own folder chooser refuses a name it cannot find, and the
// desktop's native ones may answer the folder shown in place of the name typed; this one
// is Qt's widget dialog, the same on every desktop.
class FolderChooser : public QFileDialog {
  Q_OBJECT

 public:
  FolderChooser(QWidget* parent, const QString& title, const QString& directory);
  // The answer of the last accept (absolute), or an empty string.
  QString chosen() const { return chosen_; }

 public slots:
  void accept() override;

 private:
  QString chosen_;
};

// A program's prompts interface (derived from FilePrompts) with its file choosers
// answered by Qt's file dialogs; the program's running prompts add its message boxes.
template <std::derived_from<FilePrompts> Prompts>
class FileDialogPrompts : public Prompts {
 public:
  QString saveFileName(QWidget* parent, const QString& title, const QString& directory,
                       const QString& presetName) override {
    return saveFileDialog(parent, title, directory, presetName);
  }
  QString openFileName(QWidget* parent, const QString& title, const QString& directory) override {
    return openFileDialog(parent, title, directory);
  }
  QString folderName(QWidget* parent, const QString& title, const QString& directory) override {
    return folderDialog(parent, title, directory);
  }
};

}  // namespace sharedui
