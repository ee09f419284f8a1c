#pragma once
// The file choosers of a window program, behind an interface so that tests can answer
// them. Each program's own prompts (its message boxes) extend this interface.

#include <QDir>
#include <QFileInfo>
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

// A folder the user chose, as the window names it in "Results saved in ...": relative to
// the working folder when inside it, else absolute, with the platform's separators.
inline QString shownFolder(const QString& chosen) {
  const QString absolute = QFileInfo(chosen).absoluteFilePath();
  const QString relative = QDir::current().relativeFilePath(absolute);
  const bool inside = !relative.isEmpty() && relative != QStringLiteral(".") &&
                      !relative.startsWith(QStringLiteral("..")) && !QDir::isAbsolutePath(relative);
  return QDir::toNativeSeparators(inside ? relative : absolute);
}

}  // namespace sharedui
