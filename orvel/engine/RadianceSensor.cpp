/*
 * Implements a radiance sensor for backward tracing. Every photon is launched along the sensor's
 * own axis and adds a fixed weight to the launch total. A hit needs the photon's last free-path
 * step to cross the sensor's disk inside the field of view. finishTally turns the tallied weight
 * per launched weight into radiance, scaled by the direct-sun irradiance for a collimated sensor
 * or by the diffuse irradiance otherwise. A collimated sensor aimed within the tolerance cone of
 * the sun also gets an unscattered direct term.
 */
#include "orvel/engine/RadianceSensor.h"

#include <cmath>

#include "orvel/engine/Control.h"
#include "orvel/engine/HomogeneousWater.h"
#include "orvel/engine/Photon.h"
#include "shared/BasicEquations.h"

namespace orvel {

RadianceSensor::RadianceSensor(const Vec3& direction, const Vec3& center, double radius, double fov,
                               bool isCollimated, const Control& control)
    : Sensor(direction, center, radius, isCollimated, control),
      fov_(fov),
      collimationTolerance_(control.collimationTolerance) {}

Vec3 RadianceSensor::getInitialPhotonDirectionBackMC(Random&, SensorTally& sums) const {
  // Each launch adds the same initial weight to the total N that finishTally divides by; the
  // random source is not used because the direction is fixed.
  sums.totalLaunchedWeightBackMC += kInitialWeightBackMC;
  return direction_;
}

void RadianceSensor::finishTally(double Eddir, double Eddif, const HomogeneousWater&) {
  const double N = tally_.totalLaunchedWeightBackMC;
  const double W = tally_.weight;
  const double T = sun_.solarTransmittance;
  const double muW = sun_.solarWaterAngleCosine;
  const double n2 = nWater_ * nWater_;
  // Without launched photons the traced parts have no estimate: they contribute 0.
  const double perPhoton = N > 0.0 ? W / N : 0.0;
  if (isCollimated_) {
    // The tolerance is in degrees; std::cos needs radians.
    const double cosTolerance = std::cos(collimationTolerance_ * kPi / 180.0);
    if (dot(sun_.solarDirection, direction_) > cosTolerance) {
      // The solid angle of a cone of half-angle t is 2 pi (1 - cos t); for t = 0.5 degrees this is
      // 2 pi x 3.81e-5, about 2.39e-4 sr.
      const double omegaAir = kTwoPi * (1.0 - cosTolerance);  // the sun's solid angle in air
      // Refraction narrows the cone: the air solid angle is multiplied by the air cosine and
      // divided by n squared and the water cosine.
      const double omegaWater = sun_.solarAirAngleCosine * omegaAir / (n2 * muW);
      const double slant = center_[2] / muW;  // optical depths to the surface along the beam
      directUnscatteredValue_ =
          Eddir * T * (1.0 / (muW * omegaWater)) * HomogeneousWater::getTransmittance(slant);
    }
    directScatteredValue_ = Eddir * T * perPhoton / muW;
    directScatteredError_ = Eddir * T * perPhotonError() / muW;
    // passScale_ keeps the factor that turns a per-photon weight into radiance for this pass.
    passScale_ = Eddir * T / muW;
  } else {
    diffuseValue_ = Eddif * n2 * perPhoton;
    diffuseError_ = Eddif * n2 * perPhotonError();
    passScale_ = Eddif * n2;
  }
}

std::optional<Vec3> RadianceSensor::getHitPosition(const Photon& photon) const {
  const double cosIn = dot(photon.getDirection(), direction_);
  // Written as a negation, so a NaN cosine is rejected as well.
  if (!(cosIn < 0.0)) return std::nullopt;               // must travel into the sensor's face
  // fov is compared through its cosine, so it is a half-angle in radians.
  if (!(-cosIn >= std::cos(fov_))) return std::nullopt;  // within the field of view
  Vec3 oldOffset{};
  Vec3 newOffset{};
  for (int i = 0; i < 3; ++i) {
    oldOffset[i] = photon.getOldPosition()[i] - center_[i];
    newOffset[i] = photon.getNewPosition()[i] - center_[i];
  }
  // The step's ends must lie strictly on opposite sides of the sensor plane; a step ending exactly
  // on the plane gives a product of 0 and counts as a miss.
  if (!(dot(direction_, oldOffset) * dot(direction_, newOffset) < 0.0)) return std::nullopt;
  const Vec3 hit = BasicEquations::getPhotonPlaneCrossing(photon, direction_, center_);
  const Vec3 r{hit[0] - center_[0], hit[1] - center_[1], hit[2] - center_[2]};
  // Squared distances are compared, so no square root is needed.
  if (dot(r, r) > radius_ * radius_) return std::nullopt;
  return hit;
}

bool RadianceSensor::isHit(const Photon& photon) const { return getHitPosition(photon).has_value(); }

}  // namespace orvel
