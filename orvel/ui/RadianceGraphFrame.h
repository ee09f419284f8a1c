#pragma once

#include <QString>

#include <vector>

#include "orvel/ui/ResultGraphFrame.h"
#include "shared/Estimate.h"

namespace orvelui {

// "Radiances: target and background": the radiances of the target (black), background
// (cyan) and reference (yellow, with a reference disk) sensors at each sensor's distance from the target, on a
// scale from 0 to 1.1 times the largest, with a y axis labelled in the radiances' unit
// (W/m^2/nm/sr) and each point's standard error as an error bar. Shown at (452, 20).
class RadianceGraphFrame : public ResultGraphFrame {
  Q_OBJECT

 public:
  RadianceGraphFrame(QWidget* parent, UserPrompts& prompts);

  // SP1 target, SP2 background, SP3 reference radiances, point i at distances[i]
  // [optical depths]; an empty series is left out. Ticks as in VisibilityGraphFrame.
  void draw(std::vector<double> distances, std::vector<Estimate> sp1, std::vector<Estimate> sp2,
            std::vector<Estimate> sp3, double fromX, double delX);

  const std::vector<Estimate>& series(int index) const { return series_[index]; }
  const std::vector<QPoint>& markers(int series) const { return markers_[series]; }

  // "Radiances ( target: black,   background : cyan,   reference : yellow )", naming
  // only the series drawn (no reference without a reference disk).
  QString caption() const;

  // The largest value of the three series (each scanned over its whole length).
  double largestValue() const;

 protected:
  void paintGraph(QPainter& painter, int w, int h) const override;

 private:
  std::vector<Estimate> series_[3];
  mutable std::vector<QPoint> markers_[3];
};

}  // namespace orvelui
