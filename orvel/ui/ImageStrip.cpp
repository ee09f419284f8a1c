/*
 * Shows an image run's frames side by side as square false-colour tiles with one colour bar, and
 * reports the value under the mouse. setResults stores the results and their tone scale, which
 * every tile and the bar share; tileRect is the one layout used by painting and by hit-testing, so
 * hover positions match what is drawn. paintEvent clears to white and paints the strip; each mouse
 * move emits hovered with the pixel's text or an empty string.
 */
#include "orvel/ui/ImageStrip.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "shared/NumberText.h"

namespace orvelui {

namespace {

constexpr int kMargin = 10;
constexpr int kGap = 12;        // between tiles
constexpr int kCaption = 22;    // under the tiles
constexpr int kBarWidth = 16;
constexpr int kBarArea = 110;   // the colour bar and its labels

QColor colourOf(double fraction) {
  const auto c = orvelcli::toneColour(fraction);
  return {c[0], c[1], c[2]};
}

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

ImageStrip::ImageStrip(QWidget* parent) : QWidget(parent) {
  // Tracking makes mouseMoveEvent fire without a button held, so hovering alone updates the text.
  setMouseTracking(true);
  setMinimumSize(300, 160);
}

void ImageStrip::setResults(const orvel::ImageResults& results) {
  results_ = results;
  scale_ = orvelcli::toneScale(results);
  update();
}

QRect ImageStrip::tileRect(std::size_t frame, int w, int h) const {
  const int count = results_ ? std::max<int>(1, static_cast<int>(results_->frames.size())) : 1;
  // E.g. 3 frames at 800 x 300: across = (800 - 20 - 110 - 24) / 3 = 215, the height allows 300 -
  // 20 - 22 = 258, so the tiles are 215 square at x 10, 237 and 464.
  const int across = (w - 2 * kMargin - kBarArea - (count - 1) * kGap) / count;
  const int side = std::max(1, std::min(across, h - 2 * kMargin - kCaption));
  return {kMargin + static_cast<int>(frame) * (side + kGap), kMargin, side, side};
}

QString ImageStrip::hoverText(QPoint point) const {
  if (!results_) return {};
  const int n = results_->pixels;
  for (std::size_t f = 0; f < results_->frames.size(); ++f) {
    const QRect tile = tileRect(f, width(), height());
    if (!tile.contains(point)) continue;
    // Integer scaling maps the tile's pixels onto n cells; the clamp keeps the index within 0 ...
    // n - 1.
    const int column = std::clamp((point.x() - tile.left()) * n / tile.width(), 0, n - 1);
    const int row = std::clamp((point.y() - tile.top()) * n / tile.height(), 0, n - 1);
    const orvel::ImageFrame& frame = results_->frames[f];
    const Estimate p = frame.pixel(n, column, row);
    return QStringLiteral("r = %1 od, pixel (%2, %3): %4 W/m^2/nm/sr")
        .arg(text(numtext::formatD(frame.distance)))
        .arg(column)
        .arg(row)
        .arg(text(numtext::formatEstimate(p.value, p.error)));
  }
  return {};
}

void ImageStrip::paintStrip(QPainter& painter, int w, int h) const {
  if (!results_) return;
  const int n = results_->pixels;
  QRect last;
  for (std::size_t f = 0; f < results_->frames.size(); ++f) {
    const QRect tile = tileRect(f, w, h);
    const orvel::ImageFrame& frame = results_->frames[f];
    for (int row = 0; row < n; ++row) {
      // Cell edges come from row * height / n, so neighbouring cells share edges and fill the tile
      // without gaps even when the side is not a multiple of n.
      const int y0 = tile.top() + row * tile.height() / n;
      const int y1 = tile.top() + (row + 1) * tile.height() / n;
      for (int column = 0; column < n; ++column) {
        const int x0 = tile.left() + column * tile.width() / n;
        const int x1 = tile.left() + (column + 1) * tile.width() / n;
        const double v = frame.pixel(n, column, row).value;
        // A non-finite value is painted gray instead of through the tone scale.
        painter.fillRect(x0, y0, x1 - x0, y1 - y0, std::isfinite(v) ? colourOf(scale_.fraction(v)) : QColor(Qt::gray));
      }
    }
    painter.setPen(Qt::black);
    painter.drawText(QRect(tile.left(), tile.bottom() + 4, tile.width(), kCaption - 4), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("r = %1 od").arg(text(numtext::formatD(frame.distance))));
    last = tile;
  }
  // The colour bar, high at the top, with its labels.
  const int barX = last.right() + kGap + 4;
  for (int y = 0; y < last.height(); ++y)
    painter.fillRect(barX, last.top() + y, kBarWidth, 1, colourOf(1.0 - (y + 0.5) / last.height()));
  painter.setPen(Qt::black);
  painter.drawRect(barX, last.top(), kBarWidth, last.height() - 1);
  const int labelX = barX + kBarWidth + 4;
  const QFontMetrics metrics = painter.fontMetrics();
  // Labels: the high end at the top, the mid-point of low and high at the centre, the low end at
  // the bottom.
  painter.drawText(labelX, last.top() + metrics.ascent(), text(orvelcli::scaleLabel(scale_.high)));
  painter.drawText(labelX, last.center().y() + metrics.ascent() / 2,
                   text(orvelcli::scaleLabel(0.5 * (scale_.low + scale_.high))));
  painter.drawText(labelX, last.bottom(), text(orvelcli::scaleLabel(scale_.low)));
  painter.drawText(QRect(barX - 20, last.bottom() + 4, kBarArea, kCaption - 4), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("W/m^2/nm/sr"));
}

void ImageStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  paintStrip(painter, width(), height());
}

void ImageStrip::mouseMoveEvent(QMouseEvent* event) {
  // A move outside every tile, or before any results, emits an empty string.
  emit hovered(hoverText(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

}  // namespace orvelui
