/*
 * Holds one picture and paints it in one of four styles: `setImage` takes the picture and asks for
 * a new size and a repaint. `placement` works out where the copies go from the style and the two
 * sizes alone. `paintEvent` draws them over the window colour.
 */
#include "shared/ui/ImageLoader.h"

#include <QPainter>

namespace sharedui {

ImageLoader::ImageLoader(QWidget* parent) : QWidget(parent) {}

void ImageLoader::setImage(const QString& file) {
  QImage loaded;
  // A failed load is replaced by a null image, so the panel blanks rather than keeping the
  // previous picture.
  if (!loaded.load(file)) loaded = QImage();
  setImage(loaded);
  update();
}

void ImageLoader::setImage(const QImage& image) {
  image_ = image;  // the previous picture is released here
  // The size hint follows the picture, so this tells layouts to ask for it again.
  updateGeometry();
  update();
}

void ImageLoader::setImageStyle(int style) {
  imageStyle_ = style;
  update();
}

QSize ImageLoader::sizeHint() const { return image_.isNull() ? QSize(10, 10) : image_.size(); }

QSize ImageLoader::minimumSizeHint() const { return sizeHint(); }

ImageLoader::Placement ImageLoader::placement(int style, QSize panel, QSize picture) {
  Placement result;
  result.size = picture;
  const int w = panel.width();
  const int h = panel.height();
  const int iw = picture.width();
  const int ih = picture.height();
  // A picture with no area gets no origins, which also keeps the tiled divisions off zero.
  if (iw <= 0 || ih <= 0) return result;
  switch (style) {
    case IMAGE_TILED: {
      // Columns and rows round up so a partial copy still covers the far edges: a 100 x 50 panel
      // with a 30 x 20 picture gives 4 x 3 = 12 copies.
      const int columns = w / iw + (w % iw != 0 ? 1 : 0);
      const int rows = h / ih + (h % ih != 0 ? 1 : 0);
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) result.origins.emplace_back(column * iw, row * ih);
      }
      break;
    }
    case IMAGE_SCALED_TO_FIT:
      result.origins.emplace_back(0, 0);
      result.size = panel;
      break;
    case IMAGE_NORMAL:
      result.origins.emplace_back(0, 0);
      break;
    default:  // IMAGE_CENTERED and any other value
      result.origins.emplace_back((w - iw) / 2, (h - ih) / 2);
      break;
  }
  return result;
}

void ImageLoader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (image_.isNull()) return;
  const Placement where = placement(imageStyle_, size(), image_.size());
  for (const QPoint& origin : where.origins) painter.drawImage(QRect(origin, where.size), image_);
}

}  // namespace sharedui
