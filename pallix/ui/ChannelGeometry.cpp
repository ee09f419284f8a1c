/*
 * Turns slider-held settings into element geometry in centimetres and degrees, fixes the pixel
 * frame of a side view, and computes the LED and detector lines for the panels to paint. A caller
 * makes a frame with drawingFrame, converts each element with elementGeometry, and passes both to
 * elementLines. Nothing is painted here, so the results can be compared directly.
 */
#include "pallix/ui/ChannelGeometry.h"

#include <cmath>
#include <numbers>

namespace pallixui {
namespace {

constexpr double kRadian = std::numbers::pi / 180.0;
// A slant and a half angle this close count as equal (the half angle's step is 0.1 degree).
constexpr double kSameAngle = 1e-9;

// Truncation toward zero, so a point left of or below the centre rounds toward the centre.
int truncated(double value) { return static_cast<int>(std::trunc(value)); }

// The edge from (x, z) at `alpha` degrees from the face up to the height H, drawn
// vertical when `vertical`.
DrawnLine edge(const DrawingFrame& frame, double tubeHeight, double x, double z, double alpha, bool vertical,
               const QColor& colour) {
  // The vertical case avoids tan(90 degrees), which is the edge angle whenever the slant equals
  // the half angle.
  const double endX = vertical ? x : x + (tubeHeight - z) / std::tan(alpha * kRadian);
  return {frame.at(x, z), frame.at(endX, tubeHeight), colour, LineStyle::FineDashed};
}

}  // namespace

ElementGeometry elementGeometry(const pallix::Control& settings, const ElementSettings& element) {
  // Centre in mm times 0.1 gives cm; diameter in mm halved and times 0.1 gives the half width in
  // cm; the half angle in 0.1 degree times 0.1 gives degrees; the slant is already in degrees.
  // Example: centre 20 gives 2.0 cm.
  return {0.1 * settings.*element.center.value, 0.5 * 0.1 * settings.*element.diameter.value,
          static_cast<double>(settings.*element.theta.value), 0.1 * settings.*element.fov.value};
}

QPoint DrawingFrame::at(double x, double z) const {
  // z is subtracted because pixel rows grow downward. The face (z = 0) lies at h/2 +
  // housingHeight/2, which is 150 + 145 = 295 for h = 300.
  return {width / 2 + truncated(scale * x), height / 2 + housingHeight / 2 - truncated(scale * z)};
}

DrawingFrame drawingFrame(int width, int height, double radius, double tubeHeight) {
  DrawingFrame frame;
  frame.width = width;
  frame.height = height;
  // The smaller side minus 10. Example: w 200, h 300, H 15 give q 190, a scale of 12.67 px/cm and,
  // for R 5, a housing trunc(190 * 10 / 15) = 126 pixels wide.
  const int q = height - 10 >= width - 10 ? width - 10 : height - 10;
  frame.scale = q / tubeHeight;
  frame.housingWidth = truncated(q * 2.0 * radius / tubeHeight);
  frame.housingHeight = height - 10;
  return frame;
}

std::vector<DrawnLine> elementLines(const DrawingFrame& frame, double tubeHeight, const ElementGeometry& led,
                                    const ElementGeometry& detector) {
  std::vector<DrawnLine> lines;
  {
    const double c = led.centre;
    const double r = led.halfWidth;
    const double t = led.theta * kRadian;
    const double upperX = -c - r * std::cos(t);
    const double upperZ = 2.0 * r * std::sin(t);
    const double lowerX = -c + r * std::cos(t);
    const bool sameAngles = std::abs(led.theta - led.phi) < kSameAngle;
    // Edges are pushed before the wide element line so that the element paints over them.
    lines.push_back(edge(frame, tubeHeight, upperX, upperZ, 90.0 - led.theta + led.phi, sameAngles, kLedColour));
    lines.push_back(edge(frame, tubeHeight, lowerX, 0.0, 90.0 - led.theta - led.phi, false, kLedColour));
    lines.push_back({frame.at(upperX, upperZ), frame.at(lowerX, 0.0), kLedColour, LineStyle::Wide});
  }
  {
    const double c = detector.centre;
    const double r = detector.halfWidth;
    const double t = detector.theta * kRadian;
    const double lowerX = c - r * std::cos(t);
    const double upperX = c + r * std::cos(t);
    const double upperZ = 2.0 * r * std::sin(t);
    const bool sameAngles = std::abs(detector.theta - detector.phi) < kSameAngle;
    // Mirrored angles above 90 degrees give a negative tangent, so the detector's edges lean left
    // toward the axis. Example: theta 30 and phi 10 give 130 and 110 degrees.
    lines.push_back(edge(frame, tubeHeight, lowerX, 0.0, 90.0 + detector.theta + detector.phi, false, kDetectorColour));
    lines.push_back(
        edge(frame, tubeHeight, upperX, upperZ, 90.0 + detector.theta - detector.phi, sameAngles, kDetectorColour));
    lines.push_back({frame.at(lowerX, 0.0), frame.at(upperX, upperZ), kDetectorColour, LineStyle::Wide});
  }
  return lines;
}

}  // namespace pallixui
