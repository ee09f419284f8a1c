#include "orvel/ui/DialogPrompts.h"

#include <QDir>
#include <QFileDialog>

#include "orvel/ui/WarningDialog.h"

namespace orvelui {

void DialogPrompts::warning(QWidget* parent, const QString& line1, const QString& line2) {
  WarningDialog dialog(parent);
  dialog.setLines(line1, line2);
  dialog.setModal(true);
  dialog.exec();
}

QString DialogPrompts::saveFileName(QWidget* parent, const QString& title, const QString& directory,
                                    const QString& presetName) {
  QString filter;
  QString start = directory;
  if (presetName.startsWith(QStringLiteral("*."))) {
    filter = presetName.mid(2).toUpper() + QStringLiteral(" files (") + presetName + QStringLiteral(");;All files (*)");
  } else if (!presetName.isEmpty()) {
    start = QDir(directory).filePath(presetName);
  }
  return QFileDialog::getSaveFileName(parent, title, start, filter);
}

QString DialogPrompts::openFileName(QWidget* parent, const QString& title, const QString& directory) {
  return QFileDialog::getOpenFileName(parent, title, directory);
}

}  // namespace orvelui
