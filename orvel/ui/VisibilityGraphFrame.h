#pragma once

#include <vector>

#include "orvel/ui/ResultGraphFrame.h"
#include "shared/Estimate.h"

namespace orvelui {

// "Visibility": the contrast of the target against its background (cyan) and against the
// reference target (yellow) at each sensor, on a fixed scale from 0 to 1, each point with
// its standard error as an error bar. Shown at (452, 346).
class VisibilityGraphFrame : public ResultGraphFrame {
  Q_OBJECT

 public:
  VisibilityGraphFrame(QWidget* parent, UserPrompts& prompts);

  // SP1: contrasts against the background, SP2: against the reference target; `bands`
  // points, the ticks at i fromX for i = 1 ... bands, spaced delX apart.
  void draw(std::vector<Estimate> sp1, std::vector<Estimate> sp2, double fromX, double delX, int bands);

  // Marker centres of the last painting, per series (for the checks of the layout).
  const std::vector<QPoint>& markers1() const { return markers1_; }
  const std::vector<QPoint>& markers2() const { return markers2_; }

 protected:
  void paintGraph(QPainter& painter, int w, int h) const override;

 private:
  std::vector<Estimate> sp1_;
  std::vector<Estimate> sp2_;
  double fromX_ = 0.0;
  double delX_ = 1.0;
  int nX_ = 0;
  mutable std::vector<QPoint> markers1_;
  mutable std::vector<QPoint> markers2_;
};

}  // namespace orvelui
