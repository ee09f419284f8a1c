#include "shared/ui/FileDialogPrompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace sharedui {

QString saveFileDialog(QWidget* parent, const QString& title, const QString& directory, const QString& presetName) {
  QString filter;
  QString start = directory;
  if (presetName.startsWith(QStringLiteral("*."))) {
    filter = presetName.mid(2).toUpper() + QStringLiteral(" files (") + presetName + QStringLiteral(");;All files (*)");
  } else if (!presetName.isEmpty()) {
    start = QDir(directory).filePath(presetName);
  }
  QString selectedFilter;
  const QString path = QFileDialog::getSaveFileName(parent, title, start, filter, &selectedFilter);
  return withChosenSuffix(path, selectedFilter, presetName);
}

QString withChosenSuffix(const QString& path, const QString& selectedFilter, const QString& presetName) {
  if (path.isEmpty() || !presetName.startsWith(QStringLiteral("*.")) ||
      !selectedFilter.contains(QStringLiteral("(") + presetName + QStringLiteral(")")) ||
      !QFileInfo(path).suffix().isEmpty()) {
    return path;
  }
  return path + presetName.mid(1);
}

QString openFileDialog(QWidget* parent, const QString& title, const QString& directory) {
  return QFileDialog::getOpenFileName(parent, title, directory);
}

QString folderDialog(QWidget* parent, const QString& title, const QString& directory) {
  return QFileDialog::getExistingDirectory(parent, title, directory);
}

}  // namespace sharedui
