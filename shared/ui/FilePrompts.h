#pragma once
// The file choosers of a window program, behind an interface so that tests can answer
// them. Each program's own prompts (its message boxes) extend this interface.

#include <QString>

class QWidget;

namespace sharedui {

class FilePrompts {
 public:
  virtual ~FilePrompts() = default;
  // A save-file chooser; an empty string when cancelled.
  virtual QString saveFileName(QWidget* parent, const QString& title, const QString& directory,
                               const QString& presetName) = 0;
  // An open-file chooser; an empty string when cancelled.
  virtual QString openFileName(QWidget* parent, const QString& title, const QString& directory) = 0;
  // A folder chooser (a new folder may be made in it); an empty string when cancelled.
  virtual QString folderName(QWidget* parent, const QString& title, const QString& directory) = 0;
};

}  // namespace sharedui
