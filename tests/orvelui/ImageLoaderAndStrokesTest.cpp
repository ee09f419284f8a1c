// The image panel (placement of the picture in each style, the blank panel) and the
// named line styles (widths, ends, and dashes of 4 pixels whatever the width).

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/ui/ImageLoader.h"
#include "shared/ui/Strokes.h"

namespace sharedui {
namespace {

// Centring puts the picture's top-left corner at half the leftover space: (228 - 100) / 2 = 64
// across and (316 - 50) / 2 = 133 down, and the picture keeps its own size.
TEST(ImageLoaderPlacement, CentredPictureInTheLogoPanel) {
  const auto where = ImageLoader::placement(ImageLoader::IMAGE_CENTERED, QSize(228, 316), QSize(100, 50));
  ASSERT_EQ(where.origins.size(), 1u);
  EXPECT_EQ(where.origins[0], QPoint(64, 133));
  EXPECT_EQ(where.size, QSize(100, 50));
  // Any other style value is drawn centred too.
  EXPECT_EQ(ImageLoader::placement(17, QSize(228, 316), QSize(100, 50)).origins[0], QPoint(64, 133));
}

// Tiles start at the panel's top-left and are listed row by row, left to right. The count rounds
// up, so a 250-wide panel needs 3 columns of 100, with the last one cut off.
TEST(ImageLoaderPlacement, TiledCoversThePanelRowByRow) {
  const auto where = ImageLoader::placement(ImageLoader::IMAGE_TILED, QSize(250, 200), QSize(100, 100));
  const std::vector<QPoint> expected = {{0, 0}, {100, 0}, {200, 0}, {0, 100}, {100, 100}, {200, 100}};
  EXPECT_EQ(where.origins, expected);  // 3 columns, 2 rows
  // An exact multiple needs no extra column.
  EXPECT_EQ(ImageLoader::placement(ImageLoader::IMAGE_TILED, QSize(200, 100), QSize(100, 100)).origins.size(), 2u);
}

// Both styles draw from the corner. Scaled stretches the picture to the whole panel, while normal
// keeps the picture's own size.
TEST(ImageLoaderPlacement, ScaledAndNormal) {
  const auto scaled = ImageLoader::placement(ImageLoader::IMAGE_SCALED_TO_FIT, QSize(228, 316), QSize(100, 50));
  EXPECT_EQ(scaled.origins, std::vector<QPoint>{QPoint(0, 0)});
  EXPECT_EQ(scaled.size, QSize(228, 316));
  const auto normal = ImageLoader::placement(ImageLoader::IMAGE_NORMAL, QSize(228, 316), QSize(100, 50));
  EXPECT_EQ(normal.origins, std::vector<QPoint>{QPoint(0, 0)});
  EXPECT_EQ(normal.size, QSize(100, 50));
}

TEST(ImageLoader, WithoutAPictureIsTenByTenAndBlank) {
  ImageLoader panel;
  EXPECT_EQ(panel.imageStyle(), ImageLoader::IMAGE_CENTERED);
  EXPECT_EQ(panel.sizeHint(), QSize(10, 10));
  EXPECT_EQ(panel.minimumSizeHint(), QSize(10, 10));
  // Checking every seventh pixel of the 60 by 40 grab is enough to show that nothing but the
  // palette's window colour was painted.
  panel.resize(60, 40);
  const QImage picture = panel.grab().toImage();
  const QRgb background = panel.palette().window().color().rgb();
  for (int y = 0; y < picture.height(); y += 7) {
    for (int x = 0; x < picture.width(); x += 7) EXPECT_EQ(picture.pixel(x, y), background);
  }
}

TEST(ImageLoader, LoadsAPictureFileAndDrawsItCentred) {
  QTemporaryDir folder;
  QImage red(100, 50, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString file = folder.filePath(QStringLiteral("picture.gif"));
  // The PNG data is saved under a .gif name, so the picture loads even though its content and
  // extension disagree.
  ASSERT_TRUE(red.save(folder.filePath(QStringLiteral("picture.png"))));
  ASSERT_TRUE(QFile::rename(folder.filePath(QStringLiteral("picture.png")), file));
  ImageLoader panel;
  panel.resize(228, 316);
  panel.setImage(file);
  ASSERT_TRUE(panel.hasImage());
  EXPECT_EQ(panel.sizeHint(), QSize(100, 50));
  const QImage picture = panel.grab().toImage();
  // The corners of a 100 by 50 picture drawn at (64, 133) are (64, 133) and (163, 182), and the
  // pixels just outside them are not red.
  EXPECT_EQ(picture.pixel(64, 133), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(163, 182), qRgb(255, 0, 0));
  EXPECT_NE(picture.pixel(63, 133), qRgb(255, 0, 0));
  EXPECT_NE(picture.pixel(64, 183), qRgb(255, 0, 0));
}

TEST(ImageLoader, AMissingFileLeavesThePanelBlank) {
  ImageLoader panel;
  panel.setImage(QStringLiteral("no/such/picture.gif"));
  EXPECT_FALSE(panel.hasImage());
  EXPECT_EQ(panel.sizeHint(), QSize(10, 10));
}

// Lengths of the drawn and skipped runs along a horizontal line drawn with `pen`.
std::vector<int> runsAlongLine(const QPen& pen) {
  // The line sits on y = 20.5, so a 1-pixel pen covers row 20 exactly and that row is read back.
  QImage image(200, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setPen(pen);
    painter.drawLine(QPointF(20, 20.5), QPointF(180, 20.5));
  }
  std::vector<int> runs;
  bool inked = false;
  int length = 0;
  for (int x = 20; x < 180; ++x) {
    const bool here = qGray(image.pixel(x, 20)) < 128;
    // A run is recorded only when the ink changes after the first pixel. The final run is never
    // pushed, so a solid line gives an empty vector.
    if (x > 20 && here != inked) {
      runs.push_back(length);
      length = 0;
    }
    inked = here;
    ++length;
  }
  return runs;
}

// This pairs a named pen with the width and dash kind the test expects it to have.
struct StrokeCase {
  const char* name;
  QPen pen;
  double width;
  bool dashed;
};

TEST(Strokes, WidthsEndsAndDashes) {
  const StrokeCase cases[] = {
      {"veryFineStroke", Strokes::veryFineStroke(), 1.0, false},
      {"fineStroke", Strokes::fineStroke(), 2.0, false},
      {"mediumStroke", Strokes::mediumStroke(), 5.0, false},
      {"wideStroke", Strokes::wideStroke(), 8.0, false},
      {"veryFineDashedStroke", Strokes::veryFineDashedStroke(), 1.0, true},
      {"fineDashedStroke", Strokes::fineDashedStroke(), 2.0, true},
      {"mediumDashedStroke", Strokes::mediumDashedStroke(), 5.0, true},
      {"wideDashedStroke", Strokes::wideDashedStroke(), 8.0, true},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.pen.widthF(), c.width);
    EXPECT_EQ(c.pen.joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(c.pen.capStyle(), c.dashed ? Qt::FlatCap : Qt::SquareCap);
    EXPECT_EQ(c.pen.miterLimit(), c.dashed ? 2.0 : 10.0);
    // Only the dashed pens reach the run-length check below.
    const std::vector<int> runs = runsAlongLine(c.pen);
    if (!c.dashed) {
      EXPECT_TRUE(runs.empty()) << "a solid line has no gaps";
      continue;
    }
    // Every inner run (drawn or skipped) is 4 pixels long, whatever the width.
    ASSERT_GE(runs.size(), 10u);
    // The first and last recorded runs are skipped because the line's ends can cut them short.
    // Only the inner runs must each measure 4 pixels.
    for (std::size_t k = 1; k + 1 < runs.size(); ++k) EXPECT_EQ(runs[k], 4) << "run " << k;
  }
  // The overload that takes a colour must give a pen of that colour.
  EXPECT_EQ(Strokes::fineStroke(Qt::red).color(), QColor(Qt::red));
}

}  // namespace
}  // namespace sharedui
