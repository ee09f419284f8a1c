#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

namespace sharedui {

// A panel that shows one picture loaded from a file (the logo of a main window). A file
// that is missing or cannot be read leaves the panel blank, without a message.
class ImageLoader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int IMAGE_TILED = 0;          // repeat the picture over the panel
  static constexpr int IMAGE_CENTERED = 1;       // the picture at its own size, centred
  static constexpr int IMAGE_SCALED_TO_FIT = 2;  // the picture stretched to the panel
  static constexpr int IMAGE_NORMAL = 3;         // the picture at its own size, top-left

  explicit ImageLoader(QWidget* parent = nullptr);

  // Loads the picture in `file` (relative to the working directory, or absolute) and
  // shows it in place of the one held; an unreadable file gives an empty picture.
  void setImage(const QString& file);
  // Shows `image` in place of the one held (an empty image blanks the panel).
  void setImage(const QImage& image);

  const QImage& image() const { return image_; }
  bool hasImage() const { return !image_.isNull(); }
  int imageStyle() const { return imageStyle_; }
  void setImageStyle(int style);

  // The picture's size, or 10 x 10 without a picture.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Where copies of an iw x ih picture are drawn in a W x H panel in `style` (top-left
  // corners, row by row), and at what size (the picture's own, or the panel's when scaled).
  struct Placement {
    std::vector<QPoint> origins;
    QSize size;
  };
  static Placement placement(int style, QSize panel, QSize picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  int imageStyle_ = IMAGE_CENTERED;
};

}  // namespace sharedui
