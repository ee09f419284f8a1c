/*
 * Pictures are painted through a `PaintPicture` callback onto a white ground, into an RGB32 image
 * for PNG or an SVG generator for SVG. They are written through a save file that replaces the
 * target only on commit.
 */
#include "shared/ui/PictureSaving.h"

#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QShortcut>
#include <QSvgGenerator>
#include <QWidget>

namespace sharedui {

QImage renderPicture(QSize size, const PaintPicture& paint) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter);
  painter.end();
  return image;
}

QString savePicture(const QString& path, QSize size, const QString& title, const PaintPicture& paint) {
  QString target = path;
  // The suffix is compared in lower case, so "plot.SVG" is SVG. "plot" becomes "plot.png", while
  // "plot.jpg" keeps its name but holds PNG data.
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool svg = suffix == QStringLiteral("svg");
  if (suffix.isEmpty()) target += QStringLiteral(".png");

  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (svg) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(size);
    // The view box matches the size, so the painter's coordinates are the same pixels the PNG
    // would use.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator)) {
      // Cancelling drops the unfinished output and leaves any existing file at the target
      // untouched.
      file.cancelWriting();
      return QStringLiteral("the SVG picture could not be started");
    }
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    paint(painter);
    painter.end();
  } else if (!renderPicture(size, paint).save(&file, "PNG")) {
    file.cancelWriting();
    return QStringLiteral("the PNG picture could not be written");
  }
  if (!file.commit()) return file.errorString();
  return QString();
}

void offerPictureSaving(QWidget* window, const std::function<void()>& save) {
  auto* shortcut = new QShortcut(QKeySequence::Save, window);
  // The shortcut is the window's child and the window is the connection's context, so both end
  // with the window.
  QObject::connect(shortcut, &QShortcut::activated, window, save);
  window->setToolTip(QStringLiteral("Right-click or Ctrl+S to save the picture as PNG or SVG"));
}

bool pictureMenuChosen(QWidget* window, QPoint globalPos, bool canSave) {
  QMenu menu(window);
  QAction* save = menu.addAction(QStringLiteral("Save  picture  (PNG or SVG)..."));
  save->setEnabled(canSave);
  // `exec` blocks until the menu closes and returns the action picked, or null when none was.
  return menu.exec(globalPos) == save;
}

}  // namespace sharedui
