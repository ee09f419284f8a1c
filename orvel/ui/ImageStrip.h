#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

#include "orvel/ImagePicture.h"
#include "orvel/engine/ImageResults.h"

class QPainter;

namespace orvelui {

// The strip of a camera image run's images: one square tile per distance, side by
// side, on one scale (the tone mapping of the command line's pictures, ImagePicture.h),
// the distance under each, and the colour bar with its labels at the right. Moving the
// mouse over a pixel tells its value and standard error (`hovered`).
class ImageStrip : public QWidget {
  Q_OBJECT

 public:
  explicit ImageStrip(QWidget* parent = nullptr);

  void setResults(const orvel::ImageResults& results);
  bool isEmpty() const { return !results_.has_value(); }
  const std::optional<orvel::ImageResults>& results() const { return results_; }

  // The tile of frame `frame` in a strip of w x h pixels.
  QRect tileRect(std::size_t frame, int w, int h) const;
  // What the pixel under `point` shows: "r = 2.0 od, pixel (3, 4): 0.01230 ± 0.00045
  // W/m^2/nm/sr" (column and row from the top left, from 0); empty off the images.
  QString hoverText(QPoint point) const;
  // Draws the whole strip for a w x h area (the background is already painted).
  void paintStrip(QPainter& painter, int w, int h) const;

 signals:
  void hovered(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  std::optional<orvel::ImageResults> results_;
  orvelcli::ToneScale scale_;
};

}  // namespace orvelui
