#include "shared/ui/FileDialogPrompts.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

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
  FolderChooser dialog(parent, title, directory);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.chosen();
}

FolderChooser::FolderChooser(QWidget* parent, const QString& title, const QString& directory)
    : QFileDialog(parent, title, directory) {
  setOption(QFileDialog::DontUseNativeDialog);
  setFileMode(QFileDialog::Directory);
  setOption(QFileDialog::ShowDirsOnly);
  setAcceptMode(QFileDialog::AcceptOpen);
  setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
  setLabelText(QFileDialog::FileName, QStringLiteral("Folder:"));
  // Qt enables its accept button only for a folder that exists: a typed name of a new
  // folder enables it too, once Qt has updated it, and Return in the name field accepts.
  auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (box != nullptr && name != nullptr) {
    QPushButton* button = box->button(QDialogButtonBox::Open);
    const auto enable = [button, name] {
      if (button != nullptr && !name->text().trimmed().isEmpty()) button->setEnabled(true);
    };
    connect(name, &QLineEdit::textChanged, this, enable, Qt::QueuedConnection);
    connect(this, &QFileDialog::currentChanged, this, enable, Qt::QueuedConnection);
    connect(this, &QFileDialog::directoryEntered, this, enable, Qt::QueuedConnection);
    connect(name, &QLineEdit::returnPressed, this, &FolderChooser::accept);
  }
}

void FolderChooser::accept() {
  // The name typed (resolved against the folder shown), else the folder picked, else the
  // folder shown. (A folder picked in the list puts its name in the name field.)
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QString typed = name != nullptr ? name->text().trimmed() : QString();
  if (typed == QStringLiteral("~") || typed.startsWith(QStringLiteral("~/"))) typed.replace(0, 1, QDir::homePath());
  QString path = typed;
  if (path.isEmpty()) {
    const QStringList files = selectedFiles();
    path = files.isEmpty() ? directory().absolutePath() : files.first();
  }
  path = QDir::cleanPath(directory().absoluteFilePath(path));
  const QFileInfo info(path);
  if (info.exists() && !info.isDir()) return;  // a file of that name: not a folder
  chosen_ = path;
  done(QDialog::Accepted);
}

}  // namespace sharedui
