#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "pallix/engine/RunResults.h"

class QPainter;

namespace pallixui {

class UserPrompts;

// The pixel layout of a w0 sweep's plot in a w x h area: one panel per swept channel (K
// above beta), each with its values against w0, error bars of one standard error, and
// its axis ticks. Computed by layoutSweepPlot; the window paints it.
struct SweepPlotLayout {
  struct Tick {
    double value = 0.0;
    double pixel = 0.0;  // x for the w0 axis, y for a value axis
    QString label;
  };
  struct Point {
    double w0 = 0.0;
    double value = 0.0;
    double error = 0.0;
    QPointF centre;                // where the marker is drawn
    std::optional<double> barLow;  // pixel y of value - error and value + error, when the
    std::optional<double> barHigh; // error is a finite number above 0
    bool unreliable = false;       // drawn hollow (ResultText's rule)
  };
  struct Panel {
    QString caption;  // "K [1/m]" or "beta [1/(m sr)]"
    QRect plot;       // the plot rectangle
    std::vector<Tick> yTicks;
    std::vector<Point> points;  // the points with a finite value, in the order of w0
    int missing = 0;            // points left out because their value is not finite
  };
  QString title;  // "c = 1.0 1/m,   N = 100000 photons per point"
  std::vector<Tick> xTicks;
  std::vector<Panel> panels;  // K first when the a channel was swept
};

SweepPlotLayout layoutSweepPlot(const pallix::SweepResult& sweep, int width, int height);

// A top-level window with the plot of the last completed w0 sweep: K and beta against w0
// with error bars. Its close box hides it. Right-click or Ctrl+S saves the picture as PNG
// or SVG through the program's file chooser.
class SweepPlotWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 440;
  static constexpr int kClientHeight = 400;

  SweepPlotWindow(QWidget* parent, UserPrompts& prompts);

  void draw(const pallix::SweepResult& sweep);
  bool isEmpty() const { return !sweep_.has_value(); }
  const std::optional<pallix::SweepResult>& sweep() const { return sweep_; }
  // The layout at the window's current size.
  SweepPlotLayout layout() const;

  // The picture at the window's current size.
  QImage renderPicture() const;
  // Writes the picture to `path`, as SVG when it ends in ".svg" and as PNG otherwise
  // (".png" is added to a name without a suffix), completely or not at all. Returns the
  // reason when it fails, or an empty string.
  QString savePicture(const QString& path) const;

 public slots:
  // Asks for a file name ("Save  Graph", preset "*.png"; a name ending in ".svg" gives
  // SVG) and saves; a failure is shown in a message box.
  void savePictureAs();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void paint(QPainter& painter, int w, int h) const;

  UserPrompts& prompts_;
  std::optional<pallix::SweepResult> sweep_;
};

}  // namespace pallixui
