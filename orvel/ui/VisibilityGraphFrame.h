#pragma once

#include <limits>
#include <vector>

#include "orvel/ui/ResultGraphFrame.h"
#include "shared/Estimate.h"

namespace orvelui {

// "Visibility": the contrast of the target against its background (cyan) and against the
// reference target (yellow) at each sensor's distance from the target, on a fixed scale
// from 0 to 1, each point with its standard error as an error bar. Shown at (452, 346).
class VisibilityGraphFrame : public ResultGraphFrame {
  Q_OBJECT

 public:
  VisibilityGraphFrame(QWidget* parent, UserPrompts& prompts);

  // SP1: contrasts against the background, SP2: against the reference target, point i
  // at distances[i] [optical depths]; an empty series is left out. Ticks at i fromX for
  // i = 1 ... the number of points, spaced delX apart.
  void draw(std::vector<double> distances, std::vector<Estimate> sp1, std::vector<Estimate> sp2, double fromX,
            double delX);

  // A dashed red line across the graph at this contrast (the run's contrastThreshold,
  // where the visibility range lies); none for NaN or outside 0 to 1.
  void setContrastThreshold(double threshold);
  double contrastThreshold() const { return threshold_; }

  const std::vector<Estimate>& series1() const { return sp1_; }
  const std::vector<Estimate>& series2() const { return sp2_; }
  // Marker centres of the last painting, per series (for the checks of the layout).
  const std::vector<QPoint>& markers1() const { return markers1_; }
  const std::vector<QPoint>& markers2() const { return markers2_; }

 protected:
  void paintGraph(QPainter& painter, int w, int h) const override;

 private:
  std::vector<Estimate> sp1_;
  std::vector<Estimate> sp2_;
  mutable std::vector<QPoint> markers1_;
  mutable std::vector<QPoint> markers2_;
  double threshold_ = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace orvelui
