// The Image window: opened from the main window's menu, it runs the camera's view with
// the settings in force on a worker thread, shows the strip of images with their
// distances, a pixel's value and error under the mouse, stops on request keeping the
// images shown, and saves its picture as PNG and SVG.

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>

#include "RecordingPrompts.h"
#include "orvel/engine/ImageResults.h"
#include "orvel/ui/ImageStrip.h"
#include "orvel/ui/ImageWindow.h"
#include "orvel/ui/Orvel.h"
#include "shared/NumberText.h"
#include "uisupport/RecordedOutside.h"
#include "uisupport/WindowDriving.h"

namespace orvelui {
namespace {

class ImageWindowTest : public ::testing::Test, protected uisupport::RecordedOutside {
 protected:
  ImageWindowTest() {
    attachTo(window);
    window.setSeedSource([] { return std::uint64_t{3}; });
    orvel::Control& k = window.settings();
    k.imagePixels = 11;
    k.imageFieldOfView = 110.0;  // at 1 od the disk (45 degrees in radius) leaves water around it
    k.imageDistances = "1,2,4";
    k.imagePhotons = 150;
  }

  // Opens the window through the main window's menu item.
  ImageWindow* open() {
    for (QAction* action : window.filesButton()->menu()->actions()) {
      if (action->text() == QStringLiteral("Camera image...")) action->trigger();
    }
    return window.imageWindow();
  }

  RecordingPrompts prompts;
  Orvel window{prompts};
};

TEST_F(ImageWindowTest, RunsShowsTheStripAndTellsAPixelsValue) {
  window.show();
  ImageWindow* image = open();
  ASSERT_TRUE(image->isVisible());
  // What it will run, before it runs.
  EXPECT_EQ(image->planLabel()->text(),
            QStringLiteral("11 x 11 pixels over 110.0 degrees, 150 photons per pixel, at 1.0, 2.0 and 4.0 od"));
  QSignalSpy ended(image, &ImageWindow::runEnded);
  QTest::mouseClick(image->runButton(), Qt::LeftButton);
  EXPECT_TRUE(image->stopControl()->isVisible());
  EXPECT_EQ(image->resultLabel()->text(), QStringLiteral("seed 3"));
  ASSERT_TRUE(ended.wait(120000));
  EXPECT_TRUE(image->status().startsWith(QStringLiteral("Computing done in "))) << image->status().toStdString();
  // The seed and each distance's contrast of the centre against the edge, as `orvel
  // image` prints them.
  const orvel::ImageResults& results = *image->strip()->results();
  QString expected = QStringLiteral("seed 3   contrast of the centre against the edge:");
  for (std::size_t i = 0; i < 3; ++i) {
    const Estimate c = orvel::centreEdgeContrast(results.frames[i], results.pixels);
    expected += (i > 0 ? QStringLiteral(",  ") : QStringLiteral("  ")) +
                QString::fromStdString(numtext::formatD(results.frames[i].distance)) + QStringLiteral(" od ") +
                QString::fromStdString(numtext::formatEstimate(c.value, c.error));
  }
  EXPECT_EQ(image->resultLabel()->text(), expected);
  EXPECT_FALSE(image->stopControl()->isVisible());
  ImageStrip* strip = image->strip();
  ASSERT_FALSE(strip->isEmpty());
  ASSERT_EQ(strip->results()->frames.size(), 3u);

  // The middle of the last tile: the disk at 4 od, its middle pixel (5, 5).
  const QRect tile = strip->tileRect(2, strip->width(), strip->height());
  QTest::mouseMove(strip, QPoint(tile.left() + tile.width() / 2, tile.top() + tile.height() / 2));
  EXPECT_TRUE(QTest::qWaitFor(
      [image] { return image->hoverLabel()->text().startsWith(QStringLiteral("r = 4.0 od, pixel (5, 5): ")); }, 5000))
      << image->hoverLabel()->text().toStdString();
  EXPECT_TRUE(image->hoverLabel()->text().contains(QStringLiteral(" \u00b1 ")));
  EXPECT_TRUE(strip->hoverText(QPoint(1, 1)).isEmpty());  // the margin

  // The tiles sit side by side; in the first the disk (its middle third) is brighter than
  // the water at the tile's left and right ends.
  const QImage picture = strip->grab().toImage();
  const QRect first = strip->tileRect(0, strip->width(), strip->height());
  EXPECT_GT(tile.left(), first.right());
  const auto lightness = [&picture](QRect area) {
    double sum = 0.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) sum += picture.pixelColor(x, y).lightness();
    return sum / (area.width() * area.height());
  };
  const int third = first.width() / 3;
  const int strip10 = first.width() / 10;
  const QRect middle(first.left() + third, first.top() + third, third, third);
  const QRect sides[] = {QRect(first.left(), first.top() + third, strip10, third),
                         QRect(first.right() - strip10, first.top() + third, strip10, third)};
  EXPECT_GT(lightness(middle), 0.5 * (lightness(sides[0]) + lightness(sides[1])) + 20.0);
  uisupport::driving::saveScreenshot(*image, QStringLiteral("orvel_image_window"));

  // PNG and SVG through the file chooser.
  QTemporaryDir dir;
  prompts.saveAnswers = {dir.filePath(QStringLiteral("strip.png")), dir.filePath(QStringLiteral("strip.svg"))};
  image->savePictureAs();
  image->savePictureAs();
  EXPECT_EQ(QImage(dir.filePath(QStringLiteral("strip.png"))).size(), strip->size());
  QFile svg(dir.filePath(QStringLiteral("strip.svg")));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<svg"));
  EXPECT_TRUE(prompts.warnings.empty());
}

TEST_F(ImageWindowTest, StopsALongRunPromptlyKeepingTheImagesShown) {
  window.show();
  ImageWindow* image = open();
  QSignalSpy ended(image, &ImageWindow::runEnded);
  image->runImage();
  ASSERT_TRUE(ended.wait(120000));
  const std::vector<double> shown = image->strip()->results()->frames[0].value;

  const QString shownResult = image->resultLabel()->text();
  window.settings().imagePhotons = 50'000'000;  // hours
  // The plan follows the settings in force when the window is shown again.
  image->hide();
  image->show();
  EXPECT_TRUE(image->planLabel()->text().contains(QStringLiteral(", 50000000 photons per pixel, ")))
      << image->planLabel()->text().toStdString();
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "stop control");
    image->runImage();
    ASSERT_TRUE(QTest::qWaitFor([image] { return image->status().contains(QStringLiteral(" %")); }, 30000))
        << "built, tracing";
    const auto asked = std::chrono::steady_clock::now();
    if (escape) {
      QTest::keyClick(image, Qt::Key_Escape);
    } else {
      QTest::mouseClick(image->stopControl(), Qt::LeftButton);
    }
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), 3.0);
    EXPECT_EQ(image->status(), QStringLiteral("Computing stopped.   The previous images are kept."));
    EXPECT_EQ(image->resultLabel()->text(), shownResult) << "that of the images kept";
    EXPECT_EQ(image->strip()->results()->frames[0].value, shown);
    EXPECT_TRUE(image->runButton()->isEnabled());
    EXPECT_FALSE(image->isRunning());
  }
}

TEST_F(ImageWindowTest, ARefusedRunSaysWhy) {
  window.settings().sensorZenithAngle = 0.0;  // looking down: a camera 9 od above a target 5 m deep
  window.settings().imageDistances = "9";
  ImageWindow* image = open();
  QSignalSpy ended(image, &ImageWindow::runEnded);
  image->runImage();
  ASSERT_TRUE(ended.wait(30000));
  EXPECT_TRUE(image->status().contains(QStringLiteral("outside the water"))) << image->status().toStdString();
  EXPECT_TRUE(image->strip()->isEmpty());
}

}  // namespace
}  // namespace orvelui
