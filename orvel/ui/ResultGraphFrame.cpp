/*
 * Base of the result graphs. A subclass stores its series and calls markDrawn, which keeps the
 * x-axis data and schedules a repaint. paintEvent and the picture functions both call the
 * subclass's paintGraph with the same font, so a saved picture matches the window at its current
 * size.
 */
#include "orvel/ui/ResultGraphFrame.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QShowEvent>

#include "orvel/ui/GraphPainting.h"
#include "orvel/ui/GraphScale.h"
#include "orvel/ui/UserPrompts.h"
#include "shared/ui/Look.h"
#include "shared/ui/PictureSaving.h"

namespace orvelui {

ResultGraphFrame::ResultGraphFrame(QWidget* parent, UserPrompts& prompts, const QString& title, QPoint screenPosition)
    : QWidget(parent, Qt::Window), prompts_(prompts), screenPosition_(screenPosition) {
  setWindowTitle(title);
  resize(kClientWidth, kClientHeight);
  sharedui::paintWhite(this);
  sharedui::offerPictureSaving(this, [this] { savePictureAs(); });
}

void ResultGraphFrame::markDrawn(std::vector<double> distances, double fromX, double delX) {
  distances_ = std::move(distances);
  fromX_ = fromX;
  delX_ = delX;
  empty_ = false;
  update();
}

void ResultGraphFrame::setReach(double reach) {
  reach_ = reach;
  update();
}

graph::XAxis ResultGraphFrame::axis() const { return graph::xAxis(fromX_, delX_, pointCount(), reach_); }

std::vector<int> ResultGraphFrame::pointXs(int w) const {
  const graph::XAxis x = axis();
  std::vector<int> xs;
  xs.reserve(distances_.size());
  // One x per distance, in the same order, so x i belongs to point i of each series.
  for (double r : distances_) xs.push_back(graph::distanceX(r, x, w));
  return xs;
}

void ResultGraphFrame::paintFrame(QPainter& painter, int w, int h) const {
  graph::paintFrameAndXAxis(painter, w, h, axis());
}

void ResultGraphFrame::paintEvent(QPaintEvent*) {
  // Before the first draw nothing is painted over the background.
  if (empty_) return;
  QPainter painter(this);
  painter.setFont(graph::graphFont(font()));
  paintGraph(painter, width(), height());
}

void ResultGraphFrame::showEvent(QShowEvent* event) {
  // Program-driven shows put it back at its fixed position; a restore after minimizing leaves it
  // where the user moved it.
  if (!event->spontaneous()) move(screenPosition_);
  QWidget::showEvent(event);
}

void ResultGraphFrame::contextMenuEvent(QContextMenuEvent* event) {
  // The last argument tells the menu whether there is a picture yet.
  if (sharedui::pictureMenuChosen(this, event->globalPos(), !empty_)) savePictureAs();
}

void ResultGraphFrame::paintPicture(QPainter& painter) const {
  painter.setFont(graph::graphFont(font()));
  if (!empty_) paintGraph(painter, width(), height());
}

QImage ResultGraphFrame::renderPicture() const {
  return sharedui::renderPicture(size(), [this](QPainter& painter) { paintPicture(painter); });
}

QString ResultGraphFrame::savePicture(const QString& path) const {
  return sharedui::savePicture(path, size(), windowTitle(), [this](QPainter& painter) { paintPicture(painter); });
}

void ResultGraphFrame::savePictureAs() {
  const QString path = prompts_.saveFileName(this, QStringLiteral("Save  Graph"), QStringLiteral("."),
                                             QStringLiteral("*.png"));
  // With no name chosen, nothing is saved.
  if (path.isEmpty()) return;
  const QString failure = savePicture(path);
  if (!failure.isEmpty()) prompts_.warning(this, QStringLiteral("The picture could not be saved."), failure);
}

}  // namespace orvelui
