#pragma once

#include <QString>

#include <limits>
#include <optional>
#include <vector>

#include "orvel/ui/ResultGraphFrame.h"
#include "shared/Estimate.h"

namespace orvel {
struct VisibilityRange;
}

namespace orvelui {

// The visibility range as the Visibility graph marks it.
struct RangeMark {
  // At `distance` [optical depth] with its standard error `error` (0 or NaN: none): a red
  // line across the plot in a light red band of +- error. With `beyond`, the range lies
  // past `distance` (the last sensor) and is no number: the band runs from there to the
  // plot's right edge.
  double distance = std::numeric_limits<double>::quiet_NaN();
  double error = 0.0;
  bool beyond = false;
  // The legend's words ("range 8.5 ± 0.4 od").
  QString label;
};

// The mark of a run's visibility range: a band past the last sensor when it lies beyond
// it, none when it was not determined otherwise.
std::optional<RangeMark> rangeMarkOf(const orvel::VisibilityRange& range);

// "Visibility": the contrast of the target against its background (cyan) and against the
// reference target (yellow) at each sensor's distance from the target, on a fixed scale
// from 0 to 1, each point with its standard error as an error bar; the y axis captioned
// "Contrast", the contrast threshold as a dashed red line, the visibility range marked
// (RangeMark), and a legend of what is drawn. Shown at (452, 346).
class VisibilityGraphFrame : public ResultGraphFrame {
  Q_OBJECT

 public:
  VisibilityGraphFrame(QWidget* parent, UserPrompts& prompts);

  // SP1: contrasts against the background, SP2: against the reference target, point i
  // at distances[i] [optical depths]; an empty series is left out. Ticks at multiples
  // of fromX (GraphScale.h xAxis), the sensors delX apart. Clears the range mark.
  void draw(std::vector<double> distances, std::vector<Estimate> sp1, std::vector<Estimate> sp2, double fromX,
            double delX);

  // A dashed red line across the graph at this contrast (the run's contrastThreshold,
  // where the visibility range lies); none for NaN or outside 0 to 1.
  void setContrastThreshold(double threshold);
  double contrastThreshold() const { return threshold_; }

  // Marks the visibility range (none: no mark); the x axis reaches past it.
  void setRangeMark(std::optional<RangeMark> mark);
  const std::optional<RangeMark>& rangeMark() const { return mark_; }

  const std::vector<Estimate>& series1() const { return sp1_; }
  const std::vector<Estimate>& series2() const { return sp2_; }
  // Marker centres of the last painting, per series (for the checks of the layout).
  const std::vector<QPoint>& markers1() const { return markers1_; }
  const std::vector<QPoint>& markers2() const { return markers2_; }
  // The legend's rectangle at the last painting (empty without a legend).
  QRect legendRect() const { return legend_; }

 protected:
  void paintGraph(QPainter& painter, int w, int h) const override;

 private:
  std::vector<Estimate> sp1_;
  std::vector<Estimate> sp2_;
  mutable std::vector<QPoint> markers1_;
  mutable std::vector<QPoint> markers2_;
  mutable QRect legend_;
  double threshold_ = std::numeric_limits<double>::quiet_NaN();
  std::optional<RangeMark> mark_;
};

}  // namespace orvelui
