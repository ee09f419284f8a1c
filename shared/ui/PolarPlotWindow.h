#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace sharedui {

// Pixel layout of one drawing of a phase function on the logarithmic polar diagram, for a
// window of the given client size. Computed by layoutPolarPlot; the window paints it.
struct PolarPlotLayout {
  int originX = 0;            // the origin (forward end of the curve is UP pixels below the top)
  int originY = 0;
  std::vector<int> x;         // pixel offsets of the curve points from the origin, right half
  std::vector<int> y;         // (upwards positive)
  std::vector<int> ringRadii; // one ring per decade, innermost first; the last is the top decade
  int minDecade = 0;          // floor(log10(smallest value))
  int maxDecade = 0;          // ceil(log10(largest value))
};

// The layout of `values` (value i at angle i*pi/(n-1), 0 to 180 degrees) in a W x H client
// area. Every value must be positive and not all in the same power of ten (not checked).
PolarPlotLayout layoutPolarPlot(const std::vector<double>& values, int width, int height);

// A small top-level window that draws a phase function as a polar diagram on a logarithmic
// radial scale, forward direction up, mirrored about the vertical axis, one ring per decade.
// Closing it hides it; showing it places it at screen position (400, 397).
class PolarPlotWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kUp = 40;
  static constexpr int kDown = 20;
  static constexpr int kLeft = 20;
  static constexpr int kRight = 20;
  static constexpr int kClientWidth = 392;
  static constexpr int kClientHeight = 300;

  // Titled "Polar Phase Function", 392 x 300 client pixels, hidden and empty.
  explicit PolarPlotWindow(QWidget* parent = nullptr);
  PolarPlotWindow(const QString& title, QWidget* parent);

  // Keeps a copy of the values (at evenly spaced angles from 0 to 180 degrees inclusive),
  // marks the window not empty and repaints.
  void drawData(std::vector<double> values);
  // Marks the window empty (it then draws nothing) and repaints; the window stays open.
  void deleteData();

  bool isEmpty() const { return empty_; }
  bool isLog() const { return true; }
  const std::vector<double>& data() const { return values_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<double> values_;
  bool empty_ = true;
};

}  // namespace sharedui
