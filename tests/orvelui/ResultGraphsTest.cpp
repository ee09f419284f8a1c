// The result graph windows: the pixel arithmetic of the points, ticks, labels and
// values, the painted markers and error bars, the radiance window's y axis, and saving
// the pictures.

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "RecordingPrompts.h"
#include "orvel/ui/GraphScale.h"
#include "orvel/ui/RadianceGraphFrame.h"
#include "orvel/ui/VisibilityGraphFrame.h"

namespace orvelui {
namespace {

using namespace graph;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GraphScale, TenSensorsHalfAnOpticalDepthApart) {
  EXPECT_DOUBLE_EQ(unitX(400, 10), 34.2);
  const int expected[] = {74, 108, 142, 176, 211, 245, 279, 313, 347, 382};
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(tickX(i, 0.5, 0.5, 10, 400), expected[i - 1]) << "tick " << i;
    // A sensor at i spacings from the target sits on tick i.
    EXPECT_EQ(distanceX(i * 0.5, 0.5, 10, 400), expected[i - 1]) << "sensor " << i;
  }
  EXPECT_EQ(distanceX(0.001, 0.5, 10, 400), 40);  // the first sensor, 1 mm from the target
}

TEST(GraphScale, ValuesMapUpwardsFromTheBottomEdge) {
  EXPECT_EQ(valueY(0.5, 0.0, 212.0, 300), 154);  // a contrast of 0.5 at h = 300
  EXPECT_EQ(valueY(0.0, 0.0, 212.0, 300), 260);
  EXPECT_EQ(valueY(1.0, 0.0, 212.0, 300), 48);
  EXPECT_EQ(valueY(kNaN, 0.0, 212.0, 300), 260);  // not a number: drawn at 0
  const double infinite = std::numeric_limits<double>::infinity();
  EXPECT_EQ(valueY(0.0, 0.0, infinite, 300), 260);  // 0 x infinity is not a number
}

TEST(GraphScale, DecimalLabels) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.5, ".5"},   {1.0, "1"},     {1.5, "1.5"},   {2.25, "2.25"}, {0.125, ".12"},  // half to even
      {0.375, ".38"}, {3.14159, "3.14"}, {10.0, "10"}, {0.0, "0"},     {0.001, "0"},
      {12.345, "12.35"},  // the double just above 12.345
      {-0.5, "-.5"},  {100.1, "100.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(decimalLabel(c.value).toStdString(), c.text) << c.value;
}

TEST(GraphScale, AxisTicksOfOneTwoOrFive) {
  const struct {
    double top;
    std::vector<double> values;
    int exponent;
    std::vector<const char*> labels;
  } cases[] = {
      {1.1, {0.2, 0.4, 0.6, 0.8, 1.0}, 0, {"0.2", "0.4", "0.6", "0.8", "1.0"}},
      {0.055, {0.01, 0.02, 0.03, 0.04, 0.05}, 0, {"0.01", "0.02", "0.03", "0.04", "0.05"}},
      {3.3e-4, {5e-5, 1e-4, 1.5e-4, 2e-4, 2.5e-4, 3e-4}, -4, {"0.5", "1.0", "1.5", "2.0", "2.5", "3.0"}},
      {22000.0, {5000, 10000, 15000, 20000}, 4, {"0.5", "1.0", "1.5", "2.0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    const AxisTicks ticks = axisTicks(c.top);
    ASSERT_EQ(ticks.values.size(), c.values.size());
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_NEAR(ticks.values[k], c.values[k], c.values[k] * 1e-9);
      EXPECT_EQ(ticks.labels[k].toStdString(), c.labels[k]);
    }
    EXPECT_EQ(ticks.exponent, c.exponent);
  }
  EXPECT_TRUE(axisTicks(0.0).values.empty());
  EXPECT_TRUE(axisTicks(kNaN).values.empty());
}

std::vector<Estimate> estimates(std::vector<double> values, double error = 0.0) {
  std::vector<Estimate> out;
  for (double v : values) out.push_back({v, error});
  return out;
}

class GraphWindows : public ::testing::Test {
 protected:
  RecordingPrompts prompts;
  VisibilityGraphFrame visibility{nullptr, prompts};
  RadianceGraphFrame radiance{nullptr, prompts};
};

TEST_F(GraphWindows, TitlesSizesAndPlaces) {
  EXPECT_EQ(visibility.windowTitle(), QStringLiteral("Visibility"));
  EXPECT_EQ(radiance.windowTitle(), QStringLiteral("Radiances: target and background"));
  EXPECT_EQ(visibility.size(), QSize(400, 300));
  EXPECT_EQ(radiance.size(), QSize(400, 300));
  visibility.show();
  radiance.show();
  EXPECT_EQ(visibility.pos(), QPoint(452, 346));
  EXPECT_EQ(radiance.pos(), QPoint(452, 20));
  visibility.close();
  EXPECT_FALSE(visibility.isVisible());
}

TEST_F(GraphWindows, NothingIsDrawnBeforeTheFirstDraw) {
  EXPECT_TRUE(visibility.isEmpty());
  const QImage picture = visibility.renderPicture();
  for (int y = 0; y < picture.height(); y += 5) {
    for (int x = 0; x < picture.width(); x += 5) ASSERT_EQ(picture.pixel(x, y), qRgb(255, 255, 255));
  }
}

// Distances of ten sensors: 1 mm from the target at c = 1, then 0.5 optical depths apart.
std::vector<double> tenDistances() {
  std::vector<double> r{0.001};
  for (int i = 1; i < 10; ++i) r.push_back(0.5 * i);
  return r;
}

TEST_F(GraphWindows, VisibilityMarkersSitOnTheirPixels) {
  std::vector<double> back(10, 0.5);
  back[3] = kNaN;  // both radiances zero
  visibility.draw(tenDistances(), estimates(back), estimates(std::vector<double>(10, 0.25)), 0.5, 0.5);
  const QImage picture = visibility.renderPicture();
  const int xs[] = {40, 74, 108, 142, 176, 211, 245, 279, 313, 347};
  for (int j = 1; j < 10; ++j) {
    const int y = j == 3 ? 260 : 154;
    EXPECT_EQ(visibility.markers1()[j], QPoint(xs[j], y)) << j;
    // The cyan square around a black centre dot.
    EXPECT_EQ(picture.pixel(xs[j] - 3, y - 3), qRgb(0, 255, 255)) << j;
    EXPECT_EQ(picture.pixel(xs[j] + 2, y + 2), qRgb(0, 255, 255)) << j;
    EXPECT_EQ(picture.pixel(xs[j], y), qRgb(0, 0, 0)) << j;
    EXPECT_EQ(visibility.markers2()[j], QPoint(xs[j], 207)) << j;
    EXPECT_EQ(picture.pixel(xs[j] - 3, 204), qRgb(255, 255, 0)) << j;
  }
  EXPECT_EQ(visibility.markers1()[0], QPoint(40, 154));
}

TEST_F(GraphWindows, ASeriesLeftOutDrawsNothing) {
  visibility.draw(tenDistances(), estimates(std::vector<double>(10, 0.5)), {}, 0.5, 0.5);
  radiance.draw(tenDistances(), estimates(std::vector<double>(10, 2.0)), {}, {}, 0.5, 0.5);
  const QImage picture = visibility.renderPicture();
  (void)radiance.renderPicture();
  EXPECT_EQ(visibility.markers1().size(), 10u);
  EXPECT_TRUE(visibility.markers2().empty());
  EXPECT_TRUE(radiance.markers(1).empty());
  EXPECT_TRUE(radiance.markers(2).empty());
  // Nothing yellow along the bottom edge.
  for (int x = 41; x < 382; ++x) EXPECT_NE(picture.pixel(x, 258), qRgb(255, 255, 0)) << x;
}

TEST_F(GraphWindows, VisibilityGridLinesAtTenths) {
  visibility.draw({0.001}, estimates({0.9}), estimates({0.1}), 0.5, 0.5);
  const QImage picture = visibility.renderPicture();
  for (int i = 1; i <= 9; ++i) {
    const int y = 260 - static_cast<int>(0.1 * i * 212);
    EXPECT_EQ(picture.pixel(200, y), qRgb(0, 0, 0)) << i;
    EXPECT_EQ(picture.pixel(200, y - 2), qRgb(255, 255, 255)) << i;
  }
}

TEST_F(GraphWindows, ADashedRedLineMarksTheContrastThreshold) {
  visibility.draw({0.001, 0.5}, estimates({0.9, 0.8}), {}, 0.5, 0.5);
  visibility.setContrastThreshold(0.25);
  const QImage picture = visibility.renderPicture();
  const int y = 260 - static_cast<int>(0.25 * 212);
  int red = 0;
  for (int x = 41; x < 360; ++x) red += picture.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
  EXPECT_GT(red, 100) << "dashed across the graph";
  EXPECT_LT(red, 319) << "with gaps";
  visibility.setContrastThreshold(std::numeric_limits<double>::quiet_NaN());
  const QImage without = visibility.renderPicture();
  for (int x = 41; x < 360; ++x) EXPECT_NE(without.pixel(x, y), qRgb(255, 0, 0)) << x;
}

TEST_F(GraphWindows, ErrorBarsSpanTheStandardError) {
  visibility.draw({0.001, 0.5}, estimates({0.0, 0.5}, 0.1), {}, 0.5, 0.5);
  const QImage picture = visibility.renderPicture();
  // 0.5 +- 0.1 spans y = 260 - 127 = 133 to 260 - 84 = 176 at x = 40 + trunc(171) = 211.
  EXPECT_EQ(picture.pixel(211, 134), QColor(Qt::darkCyan).rgb());
  EXPECT_EQ(picture.pixel(211, 175), QColor(Qt::darkCyan).rgb());
  EXPECT_EQ(picture.pixel(214, 133), QColor(Qt::darkCyan).rgb());  // cap
  EXPECT_EQ(picture.pixel(211, 130), qRgb(255, 255, 255));
}

TEST_F(GraphWindows, RadianceScaleLeavesATenthAboveTheHighestMarker) {
  radiance.draw({0.001, 1.0}, estimates({4.0, 2.0}), estimates({1.0, 1.0}), estimates({0.0, 0.0}), 1.0, 1.0);
  EXPECT_DOUBLE_EQ(radiance.largestValue(), 4.0);
  (void)radiance.renderPicture();
  // unitY = 212 / 4.4: the value 4 sits at 260 - trunc(192.7) = 68.
  EXPECT_EQ(radiance.markers(0)[0], QPoint(40, 68));
  EXPECT_EQ(radiance.markers(0)[1], QPoint(40 + 171, 260 - static_cast<int>(2.0 * 212 / 4.4)));
  EXPECT_EQ(radiance.markers(2)[0].y(), 260);
}

TEST_F(GraphWindows, AllRadiancesZeroLieOnTheBottomEdge) {
  radiance.draw({0.001, 0.5, 1.0}, estimates({0.0, 0.0, 0.0}), estimates({0.0, 0.0, 0.0}),
                estimates({0.0, 0.0, 0.0}), 0.5, 0.5);
  (void)radiance.renderPicture();
  for (int s = 0; s < 3; ++s) {
    for (const QPoint& p : radiance.markers(s)) EXPECT_EQ(p.y(), 260);
  }
}

TEST_F(GraphWindows, RadianceYAxisIsLabelledInTheRadiancesUnit) {
  radiance.draw({0.5, 1.0}, estimates({1.0e-3, 5.0e-4}), estimates({2.0e-4, 1.0e-4}), estimates({0.0, 0.0}), 0.5,
                0.5);
  const QImage picture = radiance.renderPicture();
  // Ticks at 2, 4, 6, 8, 10 x 10^-4: grid lines across the plot, tick marks left of it.
  const double unitY = 212.0 / 1.1e-3;
  for (double value : {2e-4, 4e-4, 6e-4, 8e-4, 1e-3}) {
    const int y = valueY(value, 0.0, unitY, 300);
    EXPECT_EQ(picture.pixel(38, y), qRgb(0, 0, 0)) << value;
    EXPECT_EQ(picture.pixel(120, y), qRgb(200, 200, 200)) << value;
  }
}

TEST_F(GraphWindows, SavesPngAndSvgWholeAndReportsFailures) {
  visibility.draw({0.001, 0.5}, estimates({0.4, 0.6}, 0.05), estimates({0.1, 0.2}, 0.02), 0.5, 0.5);
  QTemporaryDir folder;
  const QString png = folder.filePath(QStringLiteral("contrast"));  // ".png" is added
  const QString svg = folder.filePath(QStringLiteral("contrast.svg"));
  prompts.saveAnswers = {png, svg, folder.filePath(QStringLiteral("no/such/folder/x.png"))};
  visibility.savePictureAs();
  visibility.savePictureAs();
  ASSERT_EQ(prompts.saveRequests.size(), 2u);
  EXPECT_EQ(prompts.saveRequests[0].title, QStringLiteral("Save  Graph"));
  QImage saved(png + QStringLiteral(".png"));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), QSize(400, 300));
  EXPECT_EQ(saved, visibility.renderPicture());
  QFile svgFile(svg);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  const QByteArray text = svgFile.readAll();
  EXPECT_TRUE(text.contains("<svg"));
  EXPECT_TRUE(text.contains("Visibility"));
  EXPECT_TRUE(prompts.warnings.empty());

  visibility.savePictureAs();
  ASSERT_EQ(prompts.warnings.size(), 1u);
  EXPECT_EQ(prompts.warnings[0].line1, QStringLiteral("The picture could not be saved."));
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("no/such/folder/x.png"))));

  prompts.saveAnswers.clear();  // cancelled: nothing written, nothing said
  visibility.savePictureAs();
  EXPECT_EQ(prompts.warnings.size(), 1u);
}

}  // namespace
}  // namespace orvelui
