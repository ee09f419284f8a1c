// The polar phase-function plot: its layout arithmetic (decades, rings, scale, origin)
// and the window's behaviour (title, size, placement, empty and redrawn states).

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "shared/ui/PolarPlotWindow.h"

namespace sharedui {
namespace {

// Values from 10^-2 (backwards) to 10^3 (forwards), falling smoothly with the angle.
std::vector<double> forwardPeaked(int n) {
  std::vector<double> values;
  for (int i = 0; i < n; ++i) values.push_back(std::pow(10.0, 3.0 - 5.0 * i / (n - 1.0)));
  return values;
}

TEST(PolarPlotLayout, FiveDecadesGiveFiveRingsWithTheOutermostAtTheTopDecade) {
  const PolarPlotLayout layout = layoutPolarPlot(forwardPeaked(181), 392, 300);
  EXPECT_EQ(layout.minDecade, -2);
  EXPECT_EQ(layout.maxDecade, 3);
  ASSERT_EQ(layout.ringRadii.size(), 5u);
  // The forward value 10^3 lies on the outermost ring, straight up from the origin.
  EXPECT_EQ(layout.x[0], 0);
  EXPECT_EQ(layout.y[0], layout.ringRadii.back());
  // Rings are evenly spaced, one decade each.
  for (std::size_t k = 0; k < layout.ringRadii.size(); ++k) {
    EXPECT_NEAR(layout.ringRadii[k], (k + 1) * layout.ringRadii.back() / 5.0, 1.0);
  }
}

TEST(PolarPlotLayout, OriginAndScaleFollowTheMargins) {
  // Scale S = min(300 - 40 - 20, 392 - 20 - 20) = 240; extent B = 1 (from +1 to 0 in y,
  // 2 x the largest x < 1): the forward point is S pixels above the origin.
  const PolarPlotLayout layout = layoutPolarPlot(forwardPeaked(181), 392, 300);
  EXPECT_EQ(layout.originX, 196);
  EXPECT_EQ(layout.originY, layout.y[0] + PolarPlotWindow::kUp);
  EXPECT_GT(layout.y[0], 0);
  EXPECT_LE(layout.y[0], 240);
  // The backward end lies below the origin (negative y) or on it, never above.
  EXPECT_LE(layout.y.back(), 0);
}

TEST(PolarPlotLayout, IsotropicGivesOneRingAndACircleOfNineTenthsOfIt) {
  const std::vector<double> isotropic(181, 1.0 / (4.0 * std::numbers::pi));
  const PolarPlotLayout layout = layoutPolarPlot(isotropic, 392, 300);
  ASSERT_EQ(layout.ringRadii.size(), 1u);
  const double ring = layout.ringRadii[0];
  const double expected = std::log10(1.0 / (4.0 * std::numbers::pi)) + 2.0;  // about 0.90
  // Every point of the curve is at the same distance from the origin.
  for (std::size_t i = 0; i < layout.x.size(); i += 30) {
    const double r = std::hypot(layout.x[i], layout.y[i]);
    EXPECT_NEAR(r / ring, expected, 0.02) << "point " << i;
  }
}

TEST(PolarPlotLayout, EnlargingTheWindowScalesToTheSmallerUsableSide) {
  const std::vector<double> values = forwardPeaked(91);
  const PolarPlotLayout small = layoutPolarPlot(values, 392, 300);   // S = 240 (height)
  const PolarPlotLayout tall = layoutPolarPlot(values, 392, 600);    // S = 352 (width)
  const PolarPlotLayout wide = layoutPolarPlot(values, 1000, 300);   // S = 240 (height)
  EXPECT_EQ(wide.ringRadii.back(), small.ringRadii.back());
  EXPECT_NEAR(static_cast<double>(tall.ringRadii.back()) / small.ringRadii.back(), 352.0 / 240.0, 0.01);
}

class PolarPlotWindowTest : public ::testing::Test {
 protected:
  // Pixels of the window's picture that are not white.
  static int inkedPixels(PolarPlotWindow& window) {
    const QImage picture = window.grab().toImage();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) != qRgb(255, 255, 255);
    }
    return count;
  }
  PolarPlotWindow window;
};

TEST_F(PolarPlotWindowTest, StartsHiddenEmptyTitledAndSized) {
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.isEmpty());
  EXPECT_TRUE(window.isLog());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Polar Phase Function"));
  EXPECT_EQ(window.size(), QSize(392, 300));
  EXPECT_TRUE(window.isWindow());
  PolarPlotWindow titled(QStringLiteral("Phase function of the instrument"), nullptr);
  EXPECT_EQ(titled.windowTitle(), QStringLiteral("Phase function of the instrument"));
}

TEST_F(PolarPlotWindowTest, ShowingPlacesItAndTheCloseBoxHidesIt) {
  window.move(10, 10);
  window.show();
  EXPECT_EQ(window.pos(), QPoint(400, 397));
  window.close();
  EXPECT_FALSE(window.isVisible());
  window.drawData(forwardPeaked(19));
  window.show();
  EXPECT_FALSE(window.isEmpty());
}

TEST_F(PolarPlotWindowTest, DrawsDataBlanksAfterDeleteAndDrawsAgain) {
  window.show();
  EXPECT_EQ(inkedPixels(window), 0);
  window.drawData(forwardPeaked(181));
  const int drawn = inkedPixels(window);
  EXPECT_GT(drawn, 1000);
  window.deleteData();
  EXPECT_TRUE(window.isEmpty());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(inkedPixels(window), 0);
  window.drawData(forwardPeaked(181));
  EXPECT_EQ(inkedPixels(window), drawn);
}

TEST_F(PolarPlotWindowTest, FillsUnderTheCurveInYellowAndDrawsTheAxesInBlack) {
  window.show();
  window.drawData(forwardPeaked(181));
  const QImage picture = window.grab().toImage();
  const PolarPlotLayout layout = layoutPolarPlot(window.data(), window.width(), window.height());
  // Axes through the origin and along the left edge.
  EXPECT_EQ(picture.pixel(5, layout.originY), qRgb(0, 0, 0));
  EXPECT_EQ(picture.pixel(layout.originX, 5), qRgb(0, 0, 0));
  EXPECT_EQ(picture.pixel(0, 150), qRgb(0, 0, 0));
  // Inside the forward lobe, on both sides of the vertical axis: yellow spokes.
  const int row = layout.originY - layout.y[0] / 2;
  int right = 0;
  int left = 0;
  for (int dx = 1; dx <= 10; ++dx) {
    right += picture.pixel(layout.originX + dx, row) == qRgb(255, 255, 0);
    left += picture.pixel(layout.originX - dx, row) == qRgb(255, 255, 0);
  }
  EXPECT_GE(right, 5);
  EXPECT_GE(left, 5);
  // Outside the curve, beyond the lobe's width, nothing is filled.
  EXPECT_EQ(picture.pixel(layout.originX + 150, row), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace sharedui
