/*
 * Implements the direction geometry and air-water optics. It converts between angles and direction
 * cosines and offers several forms of the rotation by a deflection and an azimuth. It also finds
 * the crossing of a ray with a plane and gives Snell refraction and Fresnel reflectance. Degrees
 * are turned into radians through kDegree at the boundary of each degree-based call.
 * FresnelReflectance relies on SnellAngle returning NaN to detect total internal reflection, and
 * the string overloads map names through interfaceFromName.
 */
#include "shared/BasicEquations.h"

#include <cmath>
#include <numbers>

namespace BasicEquations {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;  // radians per degree
constexpr double kTolerance = detail::kDirectionTolerance;

}  // namespace

void detail::checkNorm(const Vec3& v, const LineSink& warning) {
  // The message is written only when a warning sink is set.
  if (std::fabs(norm(v) - 1.0) >= kTolerance && warning) warning("norm of the direction vector is not 1.0");
}

Interface interfaceFromName(std::string_view name) {
  if (name == "AIR_TO_WATER") return Interface::AirToWater;
  if (name == "WATER_TO_AIR") return Interface::WaterToAir;
  return Interface::None;
}

Vec3 anglesToDirectionCosine(double theta, double phi) {
  const double t = theta * kDegree;
  const double p = phi * kDegree;
  return {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
}

std::array<double, 2> getAnglesFromDirectionVector(const Vec3& direction, const LineSink& warning) {
  detail::checkNorm(direction, warning);
  const double c = direction[2];  // the raw z component, not divided by the norm
  // The poles are tested before the general case, so z = 0.99999995 gives (0, 0) and its azimuth
  // is dropped.
  if (std::fabs(c - 1.0) <= kTolerance) return {0.0, 0.0};
  if (std::fabs(c + 1.0) <= kTolerance) return {kPi, 0.0};
  if (std::fabs(c) < 1.0) {
    double phi = std::atan2(direction[1], direction[0]);
    // atan2 gives (-pi, pi]; adding 2 pi for negative y maps, for example, (0, -1, 0) from -pi/2
    // to 3 pi/2.
    if (direction[1] < 0.0) {
      phi += 2.0 * kPi;
      // A tiny negative atan2 rounds up to 2 pi, which lies outside [0, 2 pi).
      if (phi >= 2.0 * kPi) phi = 0.0;
    }
    return {std::acos(c), phi};
  }
  // |c| >= 1 away from the poles: only a vector that is not of unit length gets here.
  return c > 0.0 ? std::array<double, 2>{0.0, 0.0} : std::array<double, 2>{kPi, 0.0};
}

Vec3 computeDirection(double oldTheta, double oldPhi, double newTheta, double newPhi) {
  const double st0 = std::sin(oldTheta), ct0 = std::cos(oldTheta);
  const double sp0 = std::sin(oldPhi), cp0 = std::cos(oldPhi);
  const double st = std::sin(newTheta), ct = std::cos(newTheta);
  const double sp = std::sin(newPhi), cp = std::cos(newPhi);
  // new = cos(newTheta) e_r + sin(newTheta) cos(newPhi) e_theta + sin(newTheta) sin(newPhi) e_phi,
  // in the frame built from the old angles.
  return {st0 * cp0 * ct + ct0 * cp0 * st * cp - sp0 * st * sp,
          st0 * sp0 * ct + ct0 * sp0 * st * cp + cp0 * st * sp,  //
          ct0 * ct - st0 * st * cp};
}

Vec3 rotateDirection(const Vec3& direction, double theta, double phi, const LineSink& warning) {
  // The sines and cosines are taken once here, and the inline overload does the rest.
  return rotateDirection(direction, std::cos(theta), std::sin(theta), std::cos(phi), std::sin(phi), warning);
}

Vec3 computeNewDirectionCosine(const Vec3& oldDC, double theta, double phi) {
  const double ux = oldDC[0], uy = oldDC[1], uz = oldDC[2];
  const double mu = std::cos(theta);
  // The nonnegative root is the sine only for theta in [0, pi].
  const double sinTheta = std::sqrt(1.0 - mu * mu);  // theta in [0, pi]
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  // Squared horizontal length; equals 1 - uz^2 for a unit vector but keeps its precision
  // next to the z axis.
  const double rho2 = ux * ux + uy * uy;
  // rho2 below 1e-14 means a horizontal length below 1e-7, where dividing by it would lose
  // precision.
  if (rho2 < kTolerance * kTolerance) {
    // Along the z axis: the cone about +z or -z.
    return {sinTheta * cosPhi, sinTheta * sinPhi, uz >= 0.0 ? mu : -mu};
  }
  // For a unit vector, s = sin(theta) / sqrt(1 - uz^2).
  const double s = sinTheta / std::sqrt(rho2);
  return {ux * mu - (uy * sinPhi + ux * uz * cosPhi) * s,  //
          uy * mu + (ux * sinPhi - uy * uz * cosPhi) * s,  //
          uz * mu + rho2 * cosPhi * s};
}

Vec3 getPhotonPlaneCrossing(const Vec3& oldPosition, const Vec3& direction, const Vec3& planeDirection,
                            const Vec3& planeCenter) {
  const Vec3 toCenter{planeCenter[0] - oldPosition[0], planeCenter[1] - oldPosition[1],
                      planeCenter[2] - oldPosition[2]};
  // t is the signed multiple of direction that reaches the plane: from (0, 0, 0) along (0, 0, 1)
  // to the plane z = 2 with normal (0, 0, 1), t = 2, giving (0, 0, 2).
  const double t = dot(planeDirection, toCenter) / dot(planeDirection, direction);
  return {oldPosition[0] + t * direction[0], oldPosition[1] + t * direction[1], oldPosition[2] + t * direction[2]};
}

double SnellAngle(double incidentAngle, Interface direction, double nWater) {
  // Water to air needs n sin i <= 1; with n = 1.34 this fails above about 48.3 degrees, where asin
  // returns NaN.
  const double s = std::sin(incidentAngle * kDegree);
  switch (direction) {
    case Interface::AirToWater:
      return std::asin(s / nWater) / kDegree;
    case Interface::WaterToAir:
      return std::asin(nWater * s) / kDegree;  // NaN beyond the critical angle
    case Interface::None:
      break;
  }
  return 0.0;
}

double SnellAngle(double incidentAngle, std::string_view direction, double nWater) {
  return SnellAngle(incidentAngle, interfaceFromName(direction), nWater);
}

double FresnelReflectance(double incidentAngle, double transmittedAngle, double nWater) {
  // Tested exactly because at i = 0 both ratios below are 0/0; with n = 1.34, r = 0.34 / 2.34 and
  // r^2 is about 0.0211.
  if (incidentAngle == 0.0) {
    const double r = (nWater - 1.0) / (nWater + 1.0);
    return r * r;
  }
  if (std::isnan(transmittedAngle)) return 1.0;  // total internal reflection
  const double p = (incidentAngle + transmittedAngle) * kDegree;
  const double m = (incidentAngle - transmittedAngle) * kDegree;
  // sinRatio is the s-polarised amplitude and tanRatio the p-polarised one; the result averages
  // their squares.
  const double sinRatio = std::sin(m) / std::sin(p);
  const double tanRatio = std::tan(m) / std::tan(p);
  return 0.5 * (sinRatio * sinRatio + tanRatio * tanRatio);
}

double incidentAngleToFresenelReflectance(double inAngle, Interface in, double nWater) {
  // Returning 0 here skips SnellAngle, which would give a transmission angle of 0 for no
  // interface.
  if (in == Interface::None) return 0.0;
  return FresnelReflectance(inAngle, SnellAngle(inAngle, in, nWater), nWater);
}

double incidentAngleToFresenelReflectance(double inAngle, std::string_view in, double nWater) {
  return incidentAngleToFresenelReflectance(inAngle, interfaceFromName(in), nWater);
}

double computeDistance(const Vec3& oldP, const Vec3& newP) {
  const double dx = oldP[0] - newP[0], dy = oldP[1] - newP[1], dz = oldP[2] - newP[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::array<double, 2> getAnglesFromDirectionVectorOldOne(const Vec3& direction) {
  // Unlike getAnglesFromDirectionVector, z is divided by the length, and phi stays in (-pi, pi].
  const double c = direction[2] / norm(direction);
  double theta;
  if (std::fabs(c) < 1.0) {
    theta = std::acos(c);
  } else {
    theta = c > 0.0 ? 0.0 : kPi;
  }
  return {theta, std::atan2(direction[1], direction[0])};
}

Vec3 getNewDirection(double alpha, double beta, double gamma, double theta, double phi, Random& rng) {
  const double ct = std::cos(theta);
  const double cp = std::cos(phi);
  const double st = std::sqrt(1.0 - ct * ct);
  const double sinPhiSize = std::sqrt(1.0 - cp * cp);
  // Only cos phi fixes the magnitude, so phi and -phi are equally likely; each call draws exactly
  // one uniform number.
  const double sp = rng.uniform() < 0.5 ? sinPhiSize : -sinPhiSize;
  // With gamma near +-1, t would be near 0 in the divisions below, so the cone about the z axis is
  // used instead.
  if (1.0 - std::fabs(gamma) < kTolerance) {
    return {st * cp, st * sp, gamma > 0.0 ? ct : -ct};
  }
  const double t = std::sqrt(1.0 - gamma * gamma);
  return {alpha * ct + st * (cp * beta + alpha * gamma * sp) / t,  //
          beta * ct + st * (beta * gamma * sp - alpha * cp) / t,  //
          gamma * ct - t * st * sp};
}

}  // namespace BasicEquations
