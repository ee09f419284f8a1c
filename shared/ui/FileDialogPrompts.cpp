#include "shared/ui/FileDialogPrompts.h"

#include <QDir>
#include <QFileDialog>

namespace sharedui {

QString saveFileDialog(QWidget* parent, const QString& title, const QString& directory, const QString& presetName) {
  QString filter;
  QString start = directory;
  if (presetName.startsWith(QStringLiteral("*."))) {
    filter = presetName.mid(2).toUpper() + QStringLiteral(" files (") + presetName + QStringLiteral(");;All files (*)");
  } else if (!presetName.isEmpty()) {
    start = QDir(directory).filePath(presetName);
  }
  return QFileDialog::getSaveFileName(parent, title, start, filter);
}

QString openFileDialog(QWidget* parent, const QString& title, const QString& directory) {
  return QFileDialog::getOpenFileName(parent, title, directory);
}

}  // namespace sharedui
