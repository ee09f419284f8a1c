// The result graph windows: the pixel arithmetic of the points, ticks, labels and
// values, the painted markers and error bars, the radiance window's y axis, and saving
// the pictures.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "RecordingPrompts.h"
#include "orvel/engine/VisibilityRange.h"
#include "orvel/ui/GraphScale.h"
#include "orvel/ui/RadianceGraphFrame.h"
#include "orvel/ui/VisibilityGraphFrame.h"
#include "shared/NumberText.h"

namespace orvelui {
namespace {

using namespace graph;

// Stands for a missing value throughout: no distance to reach, a contrast from two zero radiances,
// no threshold, or no error on a range.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The expected pixels fit 50 + trunc(distance × 66.4) at width 400: tick 1 at 0.5 od gives 50 + 33
// = 83, and tick 10 at 5 od gives 50 + 332 = 382.
TEST(GraphScale, TenSensorsHalfAnOpticalDepthApart) {
  const XAxis axis = xAxis(0.5, 0.5, 10);
  EXPECT_DOUBLE_EQ(axis.end, 5.0);
  EXPECT_DOUBLE_EQ(axis.step, 0.5);
  EXPECT_EQ(axis.tickCount(), 10);
  // At 66.4 pixels per optical depth, one half-step tick spacing is 33.2 pixels, so truncation
  // makes most gaps 33 pixels and a few 34.
  EXPECT_DOUBLE_EQ(unitX(axis, 400), 66.4);
  const int expected[] = {83, 116, 149, 182, 216, 249, 282, 315, 348, 382};
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(tickX(i, axis, 400), expected[i - 1]) << "tick " << i;
    // A sensor at i spacings from the target sits on tick i.
    EXPECT_EQ(distanceX(i * 0.5, axis, 400), expected[i - 1]) << "sensor " << i;
  }
  // The first sensor, 1 mm from the target, clear of the y axis at x = 40.
  EXPECT_EQ(distanceX(0.001, axis, 400), 50);
}

// The axis runs to the sensors' span, or past a distance it must reach, in at most
// kMaxXTicks steps of 1, 2, 4 or 5 powers of ten of the tick unit, ending on a tick.
TEST(GraphScale, TheXAxisReachesPastWhatItMustShow) {
  // fromX, delX and nX describe the sensors as xAxis takes them, reach is the distance the axis
  // must pass, and end and step are the axis expected. For 30 sensors 0.5 apart the span is 15 od,
  // and steps of 2 end on 16 with 8 ticks.
  const struct {
    double fromX, delX;
    int nX;
    double reach;
    double end, step;
  } cases[] = {
      {0.5, 0.5, 10, 0.0, 5.0, 0.5},     // the sensors' span
      {0.5, 0.5, 10, 4.0, 5.0, 0.5},     // a range within it
      {0.5, 0.5, 10, 12.4, 14.0, 2.0},   // 12.9 with room: 26 half steps, 13 whole ones, 7 of 2
      {0.75, 0.75, 4, 0.0, 3.0, 0.75},
      {0.5, 0.5, 30, 0.0, 16.0, 2.0},    // 30 sensors: 15 od in steps of 2
      {0.1, 0.1, 10, 150.0, 160.0, 20.0},
      {0.5, 0.5, 10, kNaN, 5.0, 0.5},    // nothing to reach
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reach);
    const XAxis axis = xAxis(c.fromX, c.delX, c.nX, c.reach);
    EXPECT_NEAR(axis.end, c.end, 1e-9);
    EXPECT_NEAR(axis.step, c.step, 1e-9);
    // Checked for every case, so no chosen step may give more ticks than kMaxXTicks.
    EXPECT_LE(axis.tickCount(), kMaxXTicks);
    // In each case the last tick lands on pixel 382 whatever the end, so the axis fills the plot's
    // width.
    EXPECT_EQ(tickX(axis.tickCount(), axis, 400), 382) << "the last tick on the right edge";
  }
}

TEST(GraphScale, ValuesMapUpwardsFromTheBottomEdge) {
  EXPECT_EQ(valueY(0.5, 0.0, 212.0, 300), 154);  // a contrast of 0.5 at h = 300
  EXPECT_EQ(valueY(0.0, 0.0, 212.0, 300), 260);
  EXPECT_EQ(valueY(1.0, 0.0, 212.0, 300), 48);
  EXPECT_EQ(valueY(kNaN, 0.0, 212.0, 300), 260);  // not a number: drawn at 0
  const double infinite = std::numeric_limits<double>::infinity();
  EXPECT_EQ(valueY(0.0, 0.0, infinite, 300), 260);  // 0 x infinity is not a number
}

// Labels drop a leading zero, keep at most two decimals and no trailing zeros, and show anything
// below a hundredth as "0". 0.125 and 0.375 are exact binary ties, so they test the tie rule,
// while 12.345 is not a tie.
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

// Each case gives the top of the data, the tick values expected below it in steps of 1, 2 or 5
// times a power of ten, and a shared exponent that scales the labels. For 3.3e-4 the step is 5e-5
// and the exponent −4, so 1.5e-4 is labelled "1.5". Unlike decimalLabel, these labels keep a
// trailing ".0".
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
      // The tolerance is relative, because the values run from 5e-5 to 20000.
      EXPECT_NEAR(ticks.values[k], c.values[k], c.values[k] * 1e-9);
      EXPECT_EQ(ticks.labels[k].toStdString(), c.labels[k]);
    }
    EXPECT_EQ(ticks.exponent, c.exponent);
  }
  // A top of zero or NaN yields no ticks at all.
  EXPECT_TRUE(axisTicks(0.0).values.empty());
  EXPECT_TRUE(axisTicks(kNaN).values.empty());
}

// Pairs every value with the same standard error, which is zero unless given.
std::vector<Estimate> estimates(std::vector<double> values, double error = 0.0) {
  std::vector<Estimate> out;
  for (double v : values) out.push_back({v, error});
  return out;
}

// prompts is declared first, so it is built before the two frames that take it; neither frame has
// a parent.
class GraphWindows : public ::testing::Test {
 protected:
  RecordingPrompts prompts;
  VisibilityGraphFrame visibility{nullptr, prompts};
  RadianceGraphFrame radiance{nullptr, prompts};
};

// The pixel arithmetic in the later tests rests on the 400 × 300 size checked here; the positions
// are those after show().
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

// Sampled at every fifth pixel in both directions, the picture before any draw is plain white.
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
  const int xs[] = {50, 83, 116, 149, 182, 216, 249, 282, 315, 348};
  for (int j = 1; j < 10; ++j) {
    const int y = j == 3 ? 260 : 154;
    // markers1 holds the pixel positions of the first estimate series passed to draw, and markers2
    // those of the second.
    EXPECT_EQ(visibility.markers1()[j], QPoint(xs[j], y)) << j;
    // The cyan square around a black centre dot.
    EXPECT_EQ(picture.pixel(xs[j] - 3, y - 3), qRgb(0, 255, 255)) << j;
    EXPECT_EQ(picture.pixel(xs[j] + 2, y + 2), qRgb(0, 255, 255)) << j;
    EXPECT_EQ(picture.pixel(xs[j], y), qRgb(0, 0, 0)) << j;
    EXPECT_EQ(visibility.markers2()[j], QPoint(xs[j], 207)) << j;
    EXPECT_EQ(picture.pixel(xs[j] - 3, 204), qRgb(255, 255, 0)) << j;
  }
  EXPECT_EQ(visibility.markers1()[0], QPoint(50, 154));
}

// Empty vectors leave their series out: no markers are made for them, and no yellow shows on row
// 258, which lies inside a 3-pixel square centred on the bottom edge at 260.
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

// Grid line i lies at 260 − trunc(0.1·i × 212), for example i = 5 at 154; at x 200 the line is
// black and the row two above it white.
TEST_F(GraphWindows, VisibilityGridLinesAtTenths) {
  visibility.draw({0.001}, estimates({0.9}), estimates({0.1}), 0.5, 0.5);
  const QImage picture = visibility.renderPicture();
  for (int i = 1; i <= 9; ++i) {
    const int y = 260 - static_cast<int>(0.1 * i * 212);
    EXPECT_EQ(picture.pixel(200, y), qRgb(0, 0, 0)) << i;
    EXPECT_EQ(picture.pixel(200, y - 2), qRgb(255, 255, 255)) << i;
  }
}

// The threshold 0.25 maps to y 207. Along the 319 columns from 41 to 359, the red count must
// exceed 100 but stay under 319, which is what a dashed line gives; a NaN threshold leaves that
// row without red.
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
  // Only the second point's bar, at x 216, is checked.
  visibility.draw({0.001, 0.5}, estimates({0.0, 0.5}, 0.1), {}, 0.5, 0.5);
  const QImage picture = visibility.renderPicture();
  // 0.5 +- 0.1 spans y = 260 - 127 = 133 to 260 - 84 = 176 at x = 50 + trunc(166) = 216.
  EXPECT_EQ(picture.pixel(216, 134), QColor(Qt::darkCyan).rgb());
  EXPECT_EQ(picture.pixel(216, 175), QColor(Qt::darkCyan).rgb());
  // The cap runs sideways from the bar's top end at y 133 and reaches x 219; the white pixel at y
  // 130 shows the bar stops there.
  EXPECT_EQ(picture.pixel(219, 133), QColor(Qt::darkCyan).rgb());  // cap
  EXPECT_EQ(picture.pixel(216, 130), qRgb(255, 255, 255));
}

// largestValue is the largest value of all three series, 4.0. The y scale then covers 4.4, a tenth
// more, which gives 212 / 4.4 ≈ 48.2 pixels per unit.
TEST_F(GraphWindows, RadianceScaleLeavesATenthAboveTheHighestMarker) {
  radiance.draw({0.001, 1.0}, estimates({4.0, 2.0}), estimates({1.0, 1.0}), estimates({0.0, 0.0}), 1.0, 1.0);
  EXPECT_DOUBLE_EQ(radiance.largestValue(), 4.0);
  (void)radiance.renderPicture();
  // unitY = 212 / 4.4: the value 4 sits at 260 - trunc(192.7) = 68.
  EXPECT_EQ(radiance.markers(0)[0], QPoint(50, 68));
  // The value 2.0 lies at 260 − trunc(96.4) = 164, and distance 1.0 lies 166 pixels right of x 50.
  EXPECT_EQ(radiance.markers(0)[1], QPoint(50 + 166, 260 - static_cast<int>(2.0 * 212 / 4.4)));
  EXPECT_EQ(radiance.markers(2)[0].y(), 260);
}

// With every radiance zero the largest value is 0, yet every marker of every series must lie on
// the bottom edge at 260.
TEST_F(GraphWindows, AllRadiancesZeroLieOnTheBottomEdge) {
  radiance.draw({0.001, 0.5, 1.0}, estimates({0.0, 0.0, 0.0}), estimates({0.0, 0.0, 0.0}),
                estimates({0.0, 0.0, 0.0}), 0.5, 0.5);
  (void)radiance.renderPicture();
  for (int s = 0; s < 3; ++s) {
    for (const QPoint& p : radiance.markers(s)) EXPECT_EQ(p.y(), 260);
  }
}

// The largest value 1e-3 plus a tenth gives a top of 1.1e-3, whose ticks step by 2 up to 10 ×
// 10^-4, like those of 1.1 in the axisTicks test. Each tick has a black mark at x 38, left of the
// axis at 40, and a grey (200) grid line at x 120.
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

// The queued answers are used in order: the first has no suffix and gets ".png", the second is
// written as SVG, and the third names a folder that does not exist. The two successful saves leave
// two requests and no warning.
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
  // The saved PNG must match the rendered picture pixel for pixel.
  EXPECT_EQ(saved, visibility.renderPicture());
  QFile svgFile(svg);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  const QByteArray text = svgFile.readAll();
  EXPECT_TRUE(text.contains("<svg"));
  EXPECT_TRUE(text.contains("Visibility"));
  EXPECT_TRUE(prompts.warnings.empty());

  // The third answer fails: it gives one warning with the fixed first line, and no file is left
  // behind.
  visibility.savePictureAs();
  ASSERT_EQ(prompts.warnings.size(), 1u);
  EXPECT_EQ(prompts.warnings[0].line1, QStringLiteral("The picture could not be saved."));
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("no/such/folder/x.png"))));

  prompts.saveAnswers.clear();  // cancelled: nothing written, nothing said
  visibility.savePictureAs();
  EXPECT_EQ(prompts.warnings.size(), 1u);
}

// The range's mark: a red line at r* in a light red band of +- its error, the x axis
// reaching past it; past the last sensor, a band from there to the right edge. draw
// clears it.
TEST_F(GraphWindows, TheVisibilityRangeIsMarkedAndTheAxisReachesIt) {
  const QRgb red = qRgb(255, 0, 0);
  const QRgb band = qRgb(255, 214, 214);
  // Counts the pixels of one colour in a column over the plot rows 49 to 259.
  const auto column = [](const QImage& picture, int x, QRgb colour) {
    int count = 0;
    for (int y = 49; y < 260; ++y) count += picture.pixel(x, y) == colour ? 1 : 0;
    return count;
  };
  visibility.draw(tenDistances(), estimates({0.9, 0.7, 0.5, 0.4, 0.3, 0.2, 0.15, 0.1, 0.08, 0.06}), {}, 0.5, 0.5);
  visibility.setContrastThreshold(0.02);
  // The range 12.4 ± 0.3 must fit on the axis, so its end grows from 5 to 14, as in the reach case
  // of the xAxis test. The band spans 12.1 to 12.7, so 12.6 is inside it and 12.9 outside.
  visibility.setRangeMark(RangeMark{12.4, 0.3, false, QStringLiteral("range 12.4 ± 0.3 od")});
  const XAxis axis = visibility.axis();
  EXPECT_DOUBLE_EQ(axis.end, 14.0) << "past 12.4 + 0.3";
  QImage picture = visibility.renderPicture();
  const int x = distanceX(12.4, axis, 400);
  EXPECT_GT(column(picture, x, red), 150) << "the line at r*, legend and grid aside";
  EXPECT_GT(column(picture, distanceX(12.6, axis, 400), band), 150) << "inside the band";
  EXPECT_EQ(column(picture, distanceX(12.9, axis, 400), band), 0) << "outside the band";
  // The markers follow the new axis: the last sensor, at 4.5, is placed by distanceX on that axis.
  EXPECT_EQ(visibility.markers1()[9].x(), distanceX(4.5, axis, 400));

  // Beyond the last sensor: no number, a band from the last sensor on.
  visibility.setRangeMark(RangeMark{4.5, kNaN, true, QStringLiteral("range beyond 4.5 od")});
  // A mark beyond the last sensor needs no reach, so the axis stays at the sensors' 5. The last
  // sensor then sits at 50 + trunc(4.5 × 66.4) = 348, so column 370 lies in the band that runs to
  // the right edge, and column 300 lies outside it.
  EXPECT_DOUBLE_EQ(visibility.axis().end, 5.0);
  picture = visibility.renderPicture();
  EXPECT_LT(column(picture, 370, red), 3) << "no line: the threshold's dash at most";
  EXPECT_GT(column(picture, 370, band), 100);
  EXPECT_EQ(column(picture, 300, band), 0);

  // A new draw drops the mark, and the axis returns to the sensors' span.
  visibility.draw(tenDistances(), estimates(std::vector<double>(10, 0.5)), {}, 0.5, 0.5);
  EXPECT_FALSE(visibility.rangeMark().has_value());
  EXPECT_DOUBLE_EQ(visibility.axis().end, 5.0);
}

// The legend names what is drawn, in a corner free of markers; the y axis is captioned.
TEST_F(GraphWindows, TheLegendKeepsClearOfTheMarkersAndTheYAxisIsCaptioned) {
  // entries is the number of legend lines each case needs: the contrasts, plus the reference, the
  // threshold and the range when present, giving 4, 2 and 1.
  const struct {
    const char* name;
    std::vector<double> contrasts;
    bool reference;
    bool threshold;
    bool mark;
    int entries;
  } cases[] = {
      {"falling contrasts", {0.9, 0.7, 0.5, 0.3, 0.2, 0.1, 0.05, 0.03, 0.02, 0.01}, true, true, true, 4},
      {"high everywhere", std::vector<double>(10, 0.95), false, true, false, 2},
      {"the background alone", std::vector<double>(10, 0.1), false, false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    visibility.draw(tenDistances(), estimates(c.contrasts),
                    c.reference ? estimates(std::vector<double>(10, 0.2)) : std::vector<Estimate>{}, 0.5, 0.5);
    visibility.setContrastThreshold(c.threshold ? 0.02 : kNaN);
    if (c.mark) visibility.setRangeMark(RangeMark{4.2, 0.1, false, QStringLiteral("range 4.2 ± 0.1 od")});
    const QImage picture = visibility.renderPicture();
    QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
    // &c − cases is the case's index, so the pictures are numbered 0 to 2.
    const QString name = QStringLiteral("visibility-legend-%1.png").arg(&c - cases);
    picture.save(QDir(QStringLiteral(SUITE_SCREENSHOT_DIR)).filePath(name));
    const QRect legend = visibility.legendRect();
    ASSERT_FALSE(legend.isEmpty());
    // The height must be at least 11 pixels per entry and under 16 per entry plus one spare line.
    EXPECT_GE(legend.height(), c.entries * 11) << "one line per entry";
    EXPECT_LT(legend.height(), (c.entries + 1) * 16);
    // The rectangle spans x 40 to 382 and y 48 to 260, the plot area the other tests draw in.
    EXPECT_TRUE(QRect(40, 48, 343, 213).contains(legend)) << "inside the plot";
    // The legend, grown by the 3 pixels a marker square reaches, may contain no marker of either
    // series.
    for (const auto* markers : {&visibility.markers1(), &visibility.markers2()})
      for (const QPoint& p : *markers) EXPECT_FALSE(legend.adjusted(-3, -3, 3, 3).contains(p)) << p.x() << "," << p.y();
    // "Contrast", read upwards, left of the tick labels (x < 15) at the plot's middle height.
    int dark = 0;
    // More than 40 dark pixels in the 15 leftmost columns, rows 120 to 189, show that the caption
    // is drawn there.
    for (int y = 120; y < 190; ++y)
      for (int x = 0; x < 15; ++x) dark += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 40);
  }
}

// The caption lists only the series passed non-empty, and it starts with the target in each case.
TEST_F(GraphWindows, TheRadianceCaptionNamesTheSeriesDrawn) {
  const struct {
    bool background, reference;
    const char* caption;
  } cases[] = {
      {true, true, "Radiances ( target: black,   background : cyan,   reference : yellow )"},
      {true, false, "Radiances ( target: black,   background : cyan )"},
      {false, false, "Radiances ( target: black )"},
  };
  for (const auto& c : cases) {
    radiance.draw({0.5, 1.0}, estimates({2.0, 1.0}), c.background ? estimates({1.0, 0.5}) : std::vector<Estimate>{},
                  c.reference ? estimates({0.5, 0.2}) : std::vector<Estimate>{}, 0.5, 0.5);
    EXPECT_EQ(radiance.caption().toStdString(), c.caption);
  }
}

// A determined range gives a mark at its optical depth with its error, labelled through
// formatEstimate; a range beyond the last sensor gives a band from lastDistance with a fixed
// label; an undetermined one, carrying only a reason, gives no mark at all.
TEST(RangeMarks, FollowTheRunsVisibilityRange) {
  orvel::VisibilityRange within;
  within.determined = true;
  within.threshold = 0.02;
  within.opticalDepth = {8.4567, 0.4123};
  const std::optional<RangeMark> mark = rangeMarkOf(within);
  ASSERT_TRUE(mark.has_value());
  // Exact equality: the mark keeps the numbers unrounded, and only the label is formatted.
  EXPECT_EQ(mark->distance, 8.4567);
  EXPECT_EQ(mark->error, 0.4123);
  EXPECT_FALSE(mark->beyond);
  EXPECT_EQ(mark->label, QStringLiteral("range ") +
                             QString::fromStdString(numtext::formatEstimate(8.4567, 0.4123)) + QStringLiteral(" od"));

  // Beyond the last sensor: no number, a band from that sensor on.
  orvel::VisibilityRange beyond;
  beyond.beyond = true;
  beyond.lastDistance = 4.5;
  const std::optional<RangeMark> past = rangeMarkOf(beyond);
  ASSERT_TRUE(past.has_value());
  EXPECT_TRUE(past->beyond);
  EXPECT_EQ(past->distance, 4.5);
  EXPECT_EQ(past->label, QStringLiteral("range beyond 4.5 od"));

  orvel::VisibilityRange undetermined;
  undetermined.reason = "the reference array did not run";
  EXPECT_FALSE(rangeMarkOf(undetermined).has_value());
}

}  // namespace
}  // namespace orvelui
