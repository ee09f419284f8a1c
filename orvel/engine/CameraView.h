#pragma once
// The camera's view: the directions of the pixels of a square image.
//
// The camera looks along the line of sight d. Its image plane is the plane at unit
// distance in front of it, with the axes `right` = d x up and `up` = right x d, "up"
// being the way to the surface (-z); for a camera looking straight up or down, `right`
// is +y. An image of n x n pixels over the full field of view F spans the square
// |u|, |v| <= t = tan(F / 2) of that plane (a pinhole camera): pixel (column i, row j),
// row 0 at the top, has its centre at
//   u_i = t ((2 i + 1) / n - 1),   v_j = t (1 - (2 j + 1) / n)
// and looks along (d + u_i right + v_j up) / |...|. Its field of view is the half angle
// of the central pixel, atan(t / n); as for every radiance sensor of the program, the
// pixel's photons start along its centre direction.

#include <vector>

#include "shared/Vec3.h"

namespace orvel {

class CameraView {
 public:
  // `lineOfSight` a unit vector; `pixels` per side (at least 1); `fieldOfView` the full
  // angle across the image [degree], in (0, 180).
  CameraView(const Vec3& lineOfSight, int pixels, double fieldOfView);

  int pixels() const { return pixels_; }
  // Unit direction of pixel (column, row), row 0 at the top.
  Vec3 pixelDirection(int column, int row) const;
  // The pixel's field-of-view half angle [radian].
  double pixelFov() const { return pixelFov_; }
  // The angle of each column's centre from the line of sight, atan(u_i), positive to the
  // right, and of each row's centre, atan(v_j), positive upwards (row 0 first) [degree].
  std::vector<double> columnAngles() const;
  std::vector<double> rowAngles() const;

  const Vec3& right() const { return right_; }
  const Vec3& up() const { return up_; }

 private:
  double planeCoordinate(int index) const;  // t ((2 index + 1) / n - 1)

  Vec3 lineOfSight_;
  Vec3 right_;
  Vec3 up_;
  int pixels_;
  double halfWidth_;  // t
  double pixelFov_;
};

}  // namespace orvel
