// The scaled side view of a channel: the scale and placement of the drawing, and the
// lines of the LED, the detector and the edges of their beams.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "pallix/engine/Control.h"
#include "pallix/ui/ChannelGeometry.h"

namespace pallixui {
namespace {

// The direction of a line from its first to its second point [degree from the face,
// counter-clockwise, screen y pointing down].
double directionDegrees(const DrawnLine& line) {
  return std::atan2(line.from.y() - line.to.y(), line.to.x() - line.from.x()) * 180.0 / std::numbers::pi;
}

TEST(DrawingFrame, ScalesByTheSmallerSideOfThePanelAndTheTubeHeight) {
  struct Case {
    int w, h;
    double radius, tubeHeight;
    double scale;
    int housingWidth;
  };
  const Case cases[] = {
      {320, 270, 4.3, 15.0, 260.0 / 15.0, 149},  // the editors' panel: wider than high
      {200, 400, 4.3, 15.0, 190.0 / 15.0, 108},  // higher than wide
      {210, 210, 5.0, 10.0, 20.0, 200},          // square: the width decides
  };
  for (const Case& c : cases) {
    const DrawingFrame frame = drawingFrame(c.w, c.h, c.radius, c.tubeHeight);
    const std::string what = std::to_string(c.w) + " x " + std::to_string(c.h);
    EXPECT_DOUBLE_EQ(frame.scale, c.scale) << what;
    EXPECT_EQ(frame.housingWidth, c.housingWidth) << what;
    EXPECT_EQ(frame.housingHeight, c.h - 10) << what;
  }
}

TEST(DrawingFrame, PlacesTheFaceCentreAtTheBottomMiddleAndTruncatesTowardsZero) {
  const DrawingFrame frame = drawingFrame(320, 270, 4.3, 15.0);
  EXPECT_EQ(frame.at(0.0, 0.0), QPoint(160, 265));
  EXPECT_EQ(frame.at(0.0, 15.0), QPoint(160, 5));  // the tube's height: the housing is h - 10 high
  // 17.33 px per cm: 1 cm is 17 pixels either way, 0.05 cm is no pixel either way.
  EXPECT_EQ(frame.at(1.0, 1.0), QPoint(177, 248));
  EXPECT_EQ(frame.at(-1.0, 0.0), QPoint(143, 265));
  EXPECT_EQ(frame.at(-0.05, 0.05), QPoint(160, 265));
}

TEST(ElementGeometry, ReadsMillimetresAsCentimetresAndTenthsOfADegree) {
  const pallix::Control settings;
  const ElementGeometry led = elementGeometry(settings, kAChannel.led);
  EXPECT_DOUBLE_EQ(led.centre, 2.5);
  EXPECT_DOUBLE_EQ(led.halfWidth, 0.6);
  EXPECT_DOUBLE_EQ(led.theta, 10.0);
  EXPECT_DOUBLE_EQ(led.phi, 8.0);
  const ElementGeometry detector = elementGeometry(settings, kBetaChannel.sensor);
  EXPECT_DOUBLE_EQ(detector.centre, 2.4);
  EXPECT_DOUBLE_EQ(detector.halfWidth, 1.0);
  EXPECT_DOUBLE_EQ(detector.theta, 19.0);
  EXPECT_DOUBLE_EQ(detector.phi, 4.6);
}

TEST(ElementLines, DrawTheLedOnTheLeftAndTheDetectorOnTheRightWithTheirEdgesUpToTheTube) {
  const DrawingFrame frame = drawingFrame(320, 270, 4.3, 15.0);
  const std::vector<DrawnLine> lines = elementLines(frame, 15.0, {2.5, 0.6, 10.0, 8.0}, {2.5, 1.0, 9.0, 4.6});
  ASSERT_EQ(lines.size(), 6u);
  // LED: two edges, then the element.
  EXPECT_EQ(lines[0].from, QPoint(107, 262));  // from the upper end at 90 - 10 + 8 = 88 degrees
  EXPECT_EQ(lines[0].to, QPoint(116, 5));
  EXPECT_EQ(lines[1].from, QPoint(127, 265));  // from the lower end at 90 - 10 - 8 = 72 degrees
  EXPECT_EQ(lines[1].to, QPoint(211, 5));
  EXPECT_EQ(lines[2].from, QPoint(107, 262));
  EXPECT_EQ(lines[2].to, QPoint(127, 265));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].colour, kLedColour) << i;
  EXPECT_EQ(lines[0].style, LineStyle::FineDashed);
  EXPECT_EQ(lines[1].style, LineStyle::FineDashed);
  EXPECT_EQ(lines[2].style, LineStyle::Wide);
  // Detector: its element lies right of the axis, from the face up, its edges lean left.
  for (int i = 3; i < 6; ++i) EXPECT_EQ(lines[i].colour, kDetectorColour) << i;
  EXPECT_EQ(lines[5].style, LineStyle::Wide);
  EXPECT_GT(lines[5].from.x(), 160);
  EXPECT_EQ(lines[5].from.y(), 265);
  EXPECT_GT(lines[5].to.x(), lines[5].from.x());
  EXPECT_LT(lines[5].to.y(), 265);
  EXPECT_EQ(lines[3].from, lines[5].from);  // from the lower end ...
  EXPECT_EQ(lines[4].from, lines[5].to);    // ... and from the upper end
  EXPECT_NEAR(directionDegrees(lines[3]), 90.0 + 9.0 + 4.6, 0.5);
  EXPECT_NEAR(directionDegrees(lines[4]), 90.0 + 9.0 - 4.6, 0.5);
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(lines[i].to.y(), 5) << i;
}

TEST(ElementLines, ASlantEqualToTheHalfAngleDrawsThatEdgeVertical) {
  const DrawingFrame frame = drawingFrame(320, 270, 4.3, 15.0);
  // 0.1 * 80 is not exactly 8 in binary; the test allows for that.
  const double halfAngle = 0.1 * 80;
  const std::vector<DrawnLine> lines =
      elementLines(frame, 15.0, {2.5, 0.6, 8.0, halfAngle}, {2.5, 1.0, 8.0, halfAngle});
  EXPECT_EQ(lines[0].from.x(), lines[0].to.x());  // the LED's first edge
  EXPECT_EQ(lines[4].from.x(), lines[4].to.x());  // the detector's edge from its upper end
  EXPECT_NE(lines[1].from.x(), lines[1].to.x());
  EXPECT_NE(lines[3].from.x(), lines[3].to.x());
}

TEST(ElementLines, AHalfAngleOf0DrawsBothEdgesAlongTheElementsAxis) {
  const DrawingFrame frame = drawingFrame(320, 270, 4.3, 15.0);
  for (double slant : {5.0, 19.0, 45.0}) {
    const std::vector<DrawnLine> lines = elementLines(frame, 15.0, {2.4, 0.35, slant, 0.0}, {2.4, 1.0, slant, 0.0});
    EXPECT_NEAR(directionDegrees(lines[0]), 90.0 - slant, 0.6) << slant;
    EXPECT_NEAR(directionDegrees(lines[1]), 90.0 - slant, 0.6) << slant;
    EXPECT_NEAR(directionDegrees(lines[3]), 90.0 + slant, 0.6) << slant;
    EXPECT_NEAR(directionDegrees(lines[4]), 90.0 + slant, 0.6) << slant;
  }
}

}  // namespace
}  // namespace pallixui
