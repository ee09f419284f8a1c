#include "pallix/engine/PallixSensor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "shared/SinCos.h"

namespace pallix {

PallixSensor::PallixSensor(double center, double radius, double tilt, double halfFOV, int detectorType)
    : center_(center),
      radius_(radius),
      tilt_(tilt),
      halfFOV_(halfFOV),
      detectorType_(detectorType),
      radiusSquared_(radius * radius),
      sinTilt_(std::sin(tilt)),
      cosTilt_(std::cos(tilt)),
      gaussianExponent_(0.0),
      area_(std::numbers::pi * radius * radius) {
  if (detectorType != kGaussian && detectorType != kUniform) {
    throw std::invalid_argument("Unknown detector type " + std::to_string(detectorType) +
                                " (0 Gaussian, 1 Uniform).");
  }
  if (detectorType == kGaussian) {
    if (!(halfFOV > 0.0)) {
      throw std::invalid_argument(
          "A Gaussian detector needs a half angle (fov) above 0: its response is undefined at 0.");
    }
    gaussianExponent_ = std::numbers::ln2 / (halfFOV * halfFOV);
  }
}

double PallixSensor::getIncidentAngle(const Vec3& d) const {
  // Viewing axis v = (-sin tilt, 0, cos tilt); the photon arrives against it. Rounding can
  // push the cosine just outside [-1, 1], so it is clamped before the arc cosine.
  const double cosIncident = -(-sinTilt_ * d[0] + cosTilt_ * d[2]);
  return std::acos(std::clamp(cosIncident, -1.0, 1.0));
}

double PallixSensor::getResponse(const Vec3& direction) const {
  const double incidentAngle = getIncidentAngle(direction);
  if (detectorType_ == kGaussian) return std::exp(-gaussianExponent_ * incidentAngle * incidentAngle);
  return incidentAngle < halfFOV_ ? 1.0 : 0.0;
}

void PallixSensor::tally(Photon& photon) {
  const double response = getResponse(photon.getDirection());
  if (detectorType_ == kGaussian || response > 0.0) {
    photon.updateWeight(response);
    ++event_;
    weight_ += photon.getWeight();
  }
  photon.updateWeight(0.0);
}

PallixSensor::View PallixSensor::viewFrom(const Vec3& origin, Random& rng) const {
  // A point uniform over the disk: r = radius sqrt(xi1), azimuth 2 pi xi2.
  const double r = radius_ * std::sqrt(rng.uniform());
  const SinCos azimuth = sinCosOfTurn(rng.uniform());
  View view;
  view.point = {center_ + r * azimuth.cos, r * azimuth.sin, 0.0};
  const Vec3 path = minus(view.point, origin);
  view.distance = norm(path);
  view.direction = scaled(path, 1.0 / view.distance);
  if (!(origin[2] > 0.0)) {
    view.factor = 0.0;
    return view;
  }
  // cos(theta_n) = origin z / distance: the path's cosine with the face normal.
  const double cosNormal = origin[2] / view.distance;
  view.factor = area_ * cosNormal / (view.distance * view.distance) * getResponse(view.direction);
  return view;
}

}  // namespace pallix
