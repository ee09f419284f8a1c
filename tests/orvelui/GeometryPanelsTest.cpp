// The two geometry drawings of the target-and-sensor dialog, read back pixel by pixel:
// which way the sensor line points, how the target lies across it, the sun, the sea
// surface and the axes.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "orvel/engine/Control.h"
#include "orvel/ui/XYpanel.h"
#include "orvel/ui/XZpanel.h"
#include "uisupport/WindowDriving.h"

namespace orvelui {
namespace {

constexpr double kRadian = 3.141592653589793 / 180.0;

using ColourTest = std::function<bool(QColor)>;
const ColourTest isBlue = [](QColor c) { return c.blue() > 200 && c.red() < 90 && c.green() < 90; };
const ColourTest isRed = [](QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; };
const ColourTest isOrange = [](QColor c) { return c.red() > 200 && c.green() > 150 && c.green() < 230 && c.blue() < 90; };
const ColourTest isBlack = [](QColor c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; };

bool colourAt(const QImage& image, QPointF at, const ColourTest& test) {
  const QPoint pixel(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
  return image.rect().contains(pixel) && test(image.pixelColor(pixel));
}

// How many of the pixels from `centre` + from*direction to `centre` + to*direction
// (one per pixel of distance) pass `test`.
int countAlong(const QImage& image, QPointF centre, QPointF direction, int from, int to, const ColourTest& test) {
  int count = 0;
  for (int t = from; t <= to; ++t) count += colourAt(image, centre + t * direction, test) ? 1 : 0;
  return count;
}

// The sensor line runs from the centre in `direction` (dashed: some of its pixels are
// blue), and not the other way.
void expectSensorLine(const QImage& image, QPointF centre, QPointF direction, int length, const std::string& what) {
  EXPECT_GE(countAlong(image, centre, direction, 12, length - 2, isBlue), (length - 14) / 3) << what;
  EXPECT_EQ(countAlong(image, centre, -direction, 12, length - 2, isBlue), 0) << what;
}

// A disk is a red line across the centre along `across`, 16 pixels long and 8 wide.
void expectDiskAcross(const QImage& image, QPointF centre, QPointF across, QPointF along, const std::string& what) {
  EXPECT_TRUE(colourAt(image, centre + 6 * across, isRed)) << what;
  EXPECT_TRUE(colourAt(image, centre - 6 * across, isRed)) << what;
  EXPECT_FALSE(colourAt(image, centre + 7 * along, isRed)) << what;
  EXPECT_FALSE(colourAt(image, centre - 7 * along, isRed)) << what;
}

void expectSphere(const QImage& image, QPointF centre, const std::string& what) {
  for (QPointF offset : {QPointF(5, 0), QPointF(-5, 0), QPointF(0, 5), QPointF(0, -5), QPointF(4, 4)}) {
    EXPECT_TRUE(colourAt(image, centre + offset, isRed)) << what;
  }
  EXPECT_FALSE(colourAt(image, centre + QPointF(11, 0), isRed)) << what;
}

TEST(XZpanel, TheSensorLinePointsUpRightOrDownWithTheZenithAngleAndTheDiskCrossesIt) {
  struct Case {
    int zenith;
    QPointF direction;  // towards the sensors, screen y down
  };
  const double r = std::sqrt(0.5);
  const Case cases[] = {{0, {0, -1}}, {45, {r, -r}}, {90, {1, 0}}, {135, {r, r}}, {180, {0, 1}}};
  orvel::Control settings;
  XZpanel panel(settings, nullptr);
  ASSERT_EQ(panel.size(), QSize(100, 100));
  const QPointF centre(50, 50);
  for (const Case& c : cases) {
    panel.setAngle(c.zenith * kRadian);
    EXPECT_DOUBLE_EQ(panel.theta(), c.zenith * kRadian);
    const QImage image = panel.grab().toImage();
    const std::string what = "zenith " + std::to_string(c.zenith);
    expectSensorLine(image, centre, c.direction, 45, what);
    const QPointF across(c.direction.y(), -c.direction.x());
    expectDiskAcross(image, centre, across, c.direction, what);
  }
}

TEST(XZpanel, DrawsTheSurfaceAlongTheTopAndTheVerticalThroughTheCentre) {
  orvel::Control settings;
  XZpanel panel(settings, nullptr);
  panel.setAngle(90 * kRadian);
  const QImage image = panel.grab().toImage();
  // Both lines dashed: about half of their pixels are black.
  const int surface = countAlong(image, {0, 0}, {1, 0}, 0, 99, isBlack);
  EXPECT_GT(surface, 35);
  EXPECT_LT(surface, 65);
  const int vertical = countAlong(image, {50, 60}, {0, 1}, 0, 39, isBlack);
  EXPECT_GT(vertical, 12);
  EXPECT_LT(vertical, 28);
  EXPECT_EQ(countAlong(image, {0, 20}, {1, 0}, 0, 45, isBlack), 0);
}

TEST(XZpanel, DrawsASphereWhenTheSettingsSaySphere) {
  orvel::Control settings;
  settings.isDisk = false;
  XZpanel panel(settings, nullptr);
  panel.setAngle(90 * kRadian);
  expectSphere(panel.grab().toImage(), {50, 50}, "sphere");
  settings.isDisk = true;  // read when painting
  const QImage disk = panel.grab().toImage();
  EXPECT_FALSE(colourAt(disk, {45, 50}, isRed));
}

TEST(XYpanel, TheSensorLineFollowsTheAzimuthClockwiseFromTheRight) {
  struct Case {
    int zenith;
    int phi;            // the drawn azimuth: the viewing azimuth + 180
    QPointF direction;  // screen y down
    int length;         // sin(zenith) * 49
  };
  const double r = std::sqrt(0.5);
  const Case cases[] = {{90, 0, {1, 0}, 49},   {90, 90, {0, 1}, 49},  {90, 180, {-1, 0}, 49},
                        {90, 270, {0, -1}, 49}, {90, 45, {r, r}, 49}, {30, 180, {-1, 0}, 24}};
  orvel::Control settings;
  XYpanel panel(settings, nullptr);
  ASSERT_EQ(panel.size(), QSize(120, 100));
  const QPointF centre(60, 50);
  for (const Case& c : cases) {
    panel.setAngles(c.zenith * kRadian, c.phi * kRadian);
    EXPECT_DOUBLE_EQ(panel.theta(), c.zenith * kRadian);
    EXPECT_DOUBLE_EQ(panel.phi(), c.phi * kRadian);
    const QImage image = panel.grab().toImage();
    const std::string what = "zenith " + std::to_string(c.zenith) + " azimuth " + std::to_string(c.phi);
    expectSensorLine(image, centre, c.direction, c.length, what);
    // No blue beyond the line's end.
    EXPECT_EQ(countAlong(image, centre, c.direction, c.length + 4, c.length + 9, isBlue), 0) << what;
    // The disk lies across the sensor line.
    const QPointF across(-c.direction.y(), c.direction.x());
    expectDiskAcross(image, centre, across, c.direction, what);
  }
}

TEST(XYpanel, LookingStraightDownOrUpDrawsNoSensorLine) {
  orvel::Control settings;
  XYpanel panel(settings, nullptr);
  for (int zenith : {0, 180}) {
    panel.setAngles(zenith * kRadian, 0.0);
    const QImage image = panel.grab().toImage();
    int blue = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) blue += isBlue(image.pixelColor(x, y)) ? 1 : 0;
    }
    EXPECT_EQ(blue, 0) << zenith;
  }
}

TEST(XYpanel, DrawsTheSunOnTheRightAndTheDashedCircle) {
  orvel::Control settings;
  XYpanel panel(settings, nullptr);
  panel.setAngles(90 * kRadian, 270 * kRadian);
  const QImage image = panel.grab().toImage();
  // The sun's box starts at the circle's right end (60 + 49) and is 12 wide.
  EXPECT_TRUE(colourAt(image, {115, 50}, isOrange));
  EXPECT_TRUE(colourAt(image, {112, 47}, isOrange));
  EXPECT_FALSE(colourAt(image, {115, 58}, isOrange));
  EXPECT_FALSE(colourAt(image, {5, 50}, isOrange));
  // The circle of diameter 98, dashed: a good part of it is black.
  int onCircle = 0;
  for (int degree = 0; degree < 360; degree += 5) {
    const QPointF at(60 + 49 * std::cos(degree * kRadian), 50 + 49 * std::sin(degree * kRadian));
    onCircle += colourAt(image, at, isBlack) ? 1 : 0;
  }
  EXPECT_GE(onCircle, 18);
  // The horizontal diameter, left of the centre.
  EXPECT_GT(countAlong(image, {60, 50}, {-1, 0}, 12, 45, isBlack), 8);
}

TEST(XYpanel, DrawsASphereWhenTheSettingsSaySphere) {
  orvel::Control settings;
  settings.isDisk = false;
  XYpanel panel(settings, nullptr);
  panel.setAngles(90 * kRadian, 0.0);
  expectSphere(panel.grab().toImage(), {60, 50}, "sphere");
}

}  // namespace
}  // namespace orvelui
