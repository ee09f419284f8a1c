#pragma once

#include <vector>

#include "orvel/ui/ResultGraphFrame.h"
#include "shared/Estimate.h"

namespace orvelui {

// "Radiances: target and background": the raw radiance tallies of the target (black),
// background (cyan) and reference (yellow) sensors, on a scale from 0 to 1.1 times the
// largest, with a y axis labelled in the tallies' own values and each point's standard
// error as an error bar. Shown at (452, 20).
class RadianceGraphFrame : public ResultGraphFrame {
  Q_OBJECT

 public:
  RadianceGraphFrame(QWidget* parent, UserPrompts& prompts);

  // SP1 target, SP2 background, SP3 reference tallies; `bands` points.
  void draw(std::vector<Estimate> sp1, std::vector<Estimate> sp2, std::vector<Estimate> sp3, double fromX,
            double delX, int bands);

  const std::vector<QPoint>& markers(int series) const { return markers_[series]; }

  // The largest value of the three series (each scanned over its whole length).
  double largestValue() const;

 protected:
  void paintGraph(QPainter& painter, int w, int h) const override;

 private:
  std::vector<Estimate> series_[3];
  double fromX_ = 0.0;
  double delX_ = 1.0;
  int nX_ = 0;
  mutable std::vector<QPoint> markers_[3];
};

}  // namespace orvelui
