/*
 * Sets up a pinhole camera around a line of sight and maps pixel indices to unit view directions
 * and to angles. The constructor fixes a right axis perpendicular to both the line of sight and
 * −z, and an up axis perpendicular to right and the sight. Pixel centres sit evenly across an
 * image plane at distance 1 whose half-width is tan(fieldOfView/2).
 */
#include "orvel/engine/CameraView.h"

#include <cmath>
#include <stdexcept>

namespace orvel {

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 normalized(const Vec3& v) {
  // A zero vector gives a zero norm and so NaN components.
  const double norm = std::sqrt(dot(v, v));
  return {v[0] / norm, v[1] / norm, v[2] / norm};
}

}  // namespace

CameraView::CameraView(const Vec3& lineOfSight, int pixels, double fieldOfView)
    : lineOfSight_(normalized(lineOfSight)), pixels_(pixels) {
  if (pixels < 1) throw std::invalid_argument("a camera image needs at least one pixel per side");
  if (!(fieldOfView > 0.0 && fieldOfView < 180.0))
    throw std::invalid_argument("a camera's field of view must lie between 0 and 180 degrees");
  const Vec3 towardsSurface{0.0, 0.0, -1.0};
  const Vec3 side = cross(lineOfSight_, towardsSurface);
  // Looking straight along ±z makes the cross product vanish, so the y axis is taken instead. For
  // the sight (1,0,0), right is (0,1,0) and up is (0,0,−1).
  right_ = dot(side, side) > 1e-18 ? normalized(side) : Vec3{0.0, 1.0, 0.0};
  up_ = normalized(cross(right_, lineOfSight_));
  halfWidth_ = std::tan(0.5 * fieldOfView * kDegree);
  // The angle, seen from the centre, of half a pixel's width on the image plane.
  pixelFov_ = std::atan(halfWidth_ / pixels_);
}

double CameraView::planeCoordinate(int index) const {
  // With 4 pixels, index 0 gives −0.75·halfWidth and index 3 gives +0.75·halfWidth: the pixel
  // centres.
  return halfWidth_ * ((2.0 * index + 1.0) / pixels_ - 1.0);
}

Vec3 CameraView::pixelDirection(int column, int row) const {
  const double u = planeCoordinate(column);
  // Negated so that row 0 lies on the +up side.
  const double v = -planeCoordinate(row);
  return normalized({lineOfSight_[0] + u * right_[0] + v * up_[0], lineOfSight_[1] + u * right_[1] + v * up_[1],
                     lineOfSight_[2] + u * right_[2] + v * up_[2]});
}

std::vector<double> CameraView::columnAngles() const {
  std::vector<double> angles;
  for (int i = 0; i < pixels_; ++i) angles.push_back(std::atan(planeCoordinate(i)) / kDegree);
  return angles;
}

std::vector<double> CameraView::rowAngles() const {
  std::vector<double> angles;
  for (int j = 0; j < pixels_; ++j) angles.push_back(std::atan(-planeCoordinate(j)) / kDegree);
  return angles;
}

}  // namespace orvel
