#pragma once
// The file choosers of the running programs: Qt's file dialogs.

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
// Qt's folder chooser, starting in `directory`.
QString folderDialog(QWidget* parent, const QString& title, const QString& directory);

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
