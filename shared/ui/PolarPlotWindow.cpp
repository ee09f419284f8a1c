/*
 * `layoutPolarPlot` turns an array of values, spread evenly over angles from 0 to pi, into integer
 * points of a log-radius polar curve sized to the window. The window keeps the last array and
 * redraws it on each paint, mirrored left and right, until `deleteData` blanks it.
 */
#include "shared/ui/PolarPlotWindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shared/ui/Look.h"

namespace sharedui {

PolarPlotLayout layoutPolarPlot(const std::vector<double>& values, int width, int height) {
  PolarPlotLayout layout;
  const std::size_t n = values.size();
  // Fewer than two values leave the layout empty, since the angle step divides by n - 1.
  if (n < 2) return layout;

  const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
  layout.maxDecade = static_cast<int>(std::ceil(std::log10(*largest)));
  layout.minDecade = static_cast<int>(std::floor(std::log10(*smallest)));
  const double span = layout.maxDecade - layout.minDecade;

  std::vector<double> tempX(n);
  std::vector<double> tempY(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double theta = static_cast<double>(i) * std::numbers::pi / static_cast<double>(n - 1);
    // The radius is the value's place between whole decades: with values from 0.01 to 100,
    // minDecade is -2 and span is 4, so a value of 1 lies at 0.5.
    const double r = (std::log10(values[i]) - layout.minDecade) / span;
    tempX[i] = r * std::sin(theta);
    tempY[i] = r * std::cos(theta);
  }

  const double scale = std::min(height - PolarPlotWindow::kUp - PolarPlotWindow::kDown,
                                width - PolarPlotWindow::kLeft - PolarPlotWindow::kRight);
  const auto [lowY, highY] = std::minmax_element(tempY.begin(), tempY.end());
  // The curve is drawn mirrored, so its width is twice the largest x. Dividing by the larger
  // extent fits the whole shape into a square of side `scale`.
  const double extent = std::max(*highY - *lowY, 2.0 * *std::max_element(tempX.begin(), tempX.end()));

  layout.x.resize(n);
  layout.y.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    layout.x[i] = static_cast<int>(scale * tempX[i] / extent);
    layout.y[i] = static_cast<int>(scale * tempY[i] / extent);
  }
  const int rings = layout.maxDecade - layout.minDecade;
  for (int k = 1; k <= rings; ++k) {
    layout.ringRadii.push_back(static_cast<int>(scale * (static_cast<double>(k) / rings) / extent));
  }
  layout.originX = width / 2;
  // The first value lies at angle 0, straight up, so the origin sits y[0] below the top margin and
  // the first point is drawn kUp pixels from the top.
  layout.originY = layout.y[0] + PolarPlotWindow::kUp;
  return layout;
}

PolarPlotWindow::PolarPlotWindow(QWidget* parent) : PolarPlotWindow(QStringLiteral("Polar Phase Function"), parent) {}

PolarPlotWindow::PolarPlotWindow(const QString& title, QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(title);
  resize(kClientWidth, kClientHeight);
  paintWhite(this);
}

void PolarPlotWindow::drawData(std::vector<double> values) {
  values_ = std::move(values);
  empty_ = false;
  update();
}

void PolarPlotWindow::deleteData() {
  // Only the flag changes; the array stays until the next `drawData`.
  empty_ = true;
  update();
}

void PolarPlotWindow::showEvent(QShowEvent* event) {
  // Only shows asked for by the program move the window; a show sent by the window system leaves
  // its place alone.
  if (!event->spontaneous()) move(400, 397);
  QWidget::showEvent(event);
}

void PolarPlotWindow::paintEvent(QPaintEvent*) {
  if (empty_ || values_.size() < 2) return;
  const int w = width();
  const int h = height();
  const PolarPlotLayout layout = layoutPolarPlot(values_, w, h);
  QPainter painter(this);
  const int ox = layout.originX;
  const int oy = layout.originY;
  const QPen black(Qt::black, 1.0);
  const QPen yellow(Qt::yellow, 1.0);
  // Side 1 draws the right half and -1 its mirror. The yellow spokes run from the origin to each
  // point but the last.
  for (int side : {1, -1}) {
    for (std::size_t i = 0; i + 1 < layout.x.size(); ++i) {
      const QPoint here(ox + side * layout.x[i], oy - layout.y[i]);
      const QPoint next(ox + side * layout.x[i + 1], oy - layout.y[i + 1]);
      painter.setPen(black);
      painter.drawLine(here, next);
      painter.setPen(yellow);
      painter.drawLine(QPoint(ox, oy), here);
    }
  }
  painter.setPen(black);
  for (int radius : layout.ringRadii) painter.drawEllipse(QPoint(ox, oy), radius, radius);
  painter.drawLine(0, oy, w, oy);
  painter.drawLine(ox, 0, ox, h);
  painter.drawLine(0, 0, 0, h);
}

}  // namespace sharedui
