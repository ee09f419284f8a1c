#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <vector>

#include "orvel/ui/GraphScale.h"

class QPainter;

namespace orvelui {

class UserPrompts;

// What the two result graph windows share: a plain top-level window of 400 x 300 client
// pixels that draws its picture from its data, scaled to its current size, with one
// point per sensor at the sensor's distance from the target (distance 0 a little right
// of the y axis, so that the sensor nearest the target is not drawn on it), shows itself
// at a fixed screen position, hides on its close box, and saves its picture as PNG or SVG
// (right-click menu, or Ctrl+S) through the program's file chooser.
class ResultGraphFrame : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 400;
  static constexpr int kClientHeight = 300;

  ResultGraphFrame(QWidget* parent, UserPrompts& prompts, const QString& title, QPoint screenPosition);

  // Nothing is drawn until the first draw.
  bool isEmpty() const { return empty_; }
  // The x axis of the data (GraphScale.h).
  graph::XAxis axis() const;

  // The picture at the window's current size.
  QImage renderPicture() const;
  // Writes the picture to `path`, as SVG when it ends in ".svg" and as PNG otherwise
  // (".png" is added to a name without one), completely or not at all. Returns the
  // reason when it fails, or an empty string.
  QString savePicture(const QString& path) const;

 public slots:
  // Asks for a file name ("Save  Graph", preset "*.png"; a name ending in ".svg" gives
  // SVG) and saves; a failure is shown as a warning.
  void savePictureAs();

 protected:
  // Draws the whole picture for a w x h client area (the background is already painted).
  virtual void paintGraph(QPainter& painter, int w, int h) const = 0;
  // Keeps the x axis of the data just handed over and asks for a repaint: the sensors'
  // distances from the target [optical depths], and ticks at i fromX for i = 1 ... the
  // number of sensors, spaced delX apart.
  void markDrawn(std::vector<double> distances, double fromX, double delX);

  int pointCount() const { return static_cast<int>(distances_.size()); }
  // A distance [optical depth] the x axis must reach (0: the sensors' own span).
  void setReach(double reach);
  // x of every point in a window w pixels wide.
  std::vector<int> pointXs(int w) const;
  // The plot rectangle and the x axis.
  void paintFrame(QPainter& painter, int w, int h) const;

  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The picture over its white background: nothing before the first draw.
  void paintPicture(QPainter& painter) const;

  UserPrompts& prompts_;
  QPoint screenPosition_;
  bool empty_ = true;
  std::vector<double> distances_;
  double fromX_ = 0.0;
  double delX_ = 1.0;
  double reach_ = 0.0;
};

}  // namespace orvelui
