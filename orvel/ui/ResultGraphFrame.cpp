#include "orvel/ui/ResultGraphFrame.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QShortcut>
#include <QShowEvent>
#include <QSvgGenerator>

#include "orvel/ui/GraphPainting.h"
#include "orvel/ui/UserPrompts.h"

namespace orvelui {

ResultGraphFrame::ResultGraphFrame(QWidget* parent, UserPrompts& prompts, const QString& title, QPoint screenPosition)
    : QWidget(parent, Qt::Window), prompts_(prompts), screenPosition_(screenPosition) {
  setWindowTitle(title);
  resize(kClientWidth, kClientHeight);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, &ResultGraphFrame::savePictureAs);
  setToolTip(QStringLiteral("Right-click or Ctrl+S to save the picture as PNG or SVG"));
}

void ResultGraphFrame::markDrawn() {
  empty_ = false;
  update();
}

void ResultGraphFrame::paintEvent(QPaintEvent*) {
  if (empty_) return;
  QPainter painter(this);
  painter.setFont(graph::graphFont(font()));
  paintGraph(painter, width(), height());
}

void ResultGraphFrame::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) move(screenPosition_);
  QWidget::showEvent(event);
}

void ResultGraphFrame::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* save = menu.addAction(QStringLiteral("Save  picture  (PNG or SVG)..."));
  save->setEnabled(!empty_);
  if (menu.exec(event->globalPos()) == save) savePictureAs();
}

QImage ResultGraphFrame::renderPicture() const {
  QImage image(size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  if (!empty_) {
    QPainter painter(&image);
    painter.setFont(graph::graphFont(font()));
    paintGraph(painter, width(), height());
  }
  return image;
}

QString ResultGraphFrame::savePicture(const QString& path) const {
  QString target = path;
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool svg = suffix == QStringLiteral("svg");
  if (suffix.isEmpty()) target += QStringLiteral(".png");

  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (svg) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(size());
    generator.setViewBox(QRect(QPoint(0, 0), size()));
    generator.setTitle(windowTitle());
    QPainter painter;
    if (!painter.begin(&generator)) {
      file.cancelWriting();
      return QStringLiteral("the SVG picture could not be started");
    }
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    painter.setFont(graph::graphFont(font()));
    if (!empty_) paintGraph(painter, width(), height());
    painter.end();
  } else if (!renderPicture().save(&file, "PNG")) {
    file.cancelWriting();
    return QStringLiteral("the PNG picture could not be written");
  }
  if (!file.commit()) return file.errorString();
  return QString();
}

void ResultGraphFrame::savePictureAs() {
  const QString path = prompts_.saveFileName(this, QStringLiteral("Save  Graph"), QStringLiteral("."),
                                             QStringLiteral("*.png"));
  if (path.isEmpty()) return;
  const QString failure = savePicture(path);
  if (!failure.isEmpty()) prompts_.warning(this, QStringLiteral("The picture could not be saved."), failure);
}

}  // namespace orvelui
