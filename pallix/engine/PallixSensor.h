#pragma once
// A detector of the instrument: a flat disk in the face plane z = 0, centred at
// (+center, 0, 0), whose viewing axis is tilted from +z towards -x by `tilt` radians.
//
// Angular response: Gaussian (type 0, half width at half maximum `halfFOV`) or uniform
// (type 1, acceptance half angle `halfFOV`, strict). A detector tallies the weights of
// the photons it receives; with several threads each thread tallies into its own copy
// and the copies are merged in a fixed order.
//
// Two estimators fill the tally (DetectorEstimator.h). The analog detector adds the
// weight of each photon that crosses its disk (`tally`). The local estimate adds, from
// every point where a photon is scattered or reflected, the expected weight that would
// arrive from there straight onto the disk (`viewFrom` gives its geometric part,
// `addEstimate` adds it); a photon that then crosses the disk ends without a tally
// (`absorb`), so that nothing is tallied twice. The event count is the number of
// tallies: photons the analog detector weighed, positive estimates added. Beside its
// tally a detector keeps what the medium loops' scattering cut-off left behind for it
// (`cutoff`, shared/ScatteringCutoff.h), merged and emptied with the tally.

#include <cstdint>

#include "pallix/engine/Photon.h"
#include "shared/Random.h"
#include "shared/ScatteringCutoff.h"
#include "shared/Vec3.h"

namespace pallix {

class PallixSensor {
 public:
  static constexpr int kGaussian = 0;
  static constexpr int kUniform = 1;

  // Lengths in the run's unit, angles in radians; the slant angle comes before the half
  // angle. Throws std::invalid_argument for a Gaussian detector with a half angle of 0
  // or less (its response would divide by zero) and for an unknown type.
  PallixSensor(double center, double radius, double tilt, double halfFOV, int detectorType);

  // Whether the photon's last step ends on the detector disk: the photon is at or below
  // the face (z <= 0) and its path, traced back along its direction, crosses the face
  // plane within the disk. Uses only the new position and the direction.
  bool isHit(const Photon& photon) const {
    const Vec3& p = photon.getNewPosition();
    if (p[2] > 0.0) return false;
    const Vec3& d = photon.getDirection();
    double x0 = p[0];
    double y0 = p[1];
    if (p[2] < 0.0) {
      // A step parallel to the face below it never reaches the face.
      if (d[2] == 0.0) return false;
      const double t = -p[2] / d[2];
      x0 += d[0] * t;
      y0 += d[1] * t;
    }
    const double dx = x0 - center_;
    return dx * dx + y0 * y0 <= radiusSquared_;
  }

  // Weighs the photon by the angular response, counts it, adds its weight, and ends it
  // (weight 0). A uniform detector counts only photons strictly inside its half angle.
  void tally(Photon& photon);

  // The angle between the reverse of `direction` and the viewing axis [rad].
  double getIncidentAngle(const Vec3& direction) const;

  // The angular response to a photon arriving along `direction`: Gaussian
  // exp(-ln 2 alpha^2 / halfFOV^2) at any incidence angle alpha, uniform 1 for alpha strictly
  // below the half angle and 0 otherwise (the factor `tally` applies).
  double getResponse(const Vec3& direction) const;

  // The detector as seen from `origin`, for one point drawn uniformly on its disk (two
  // uniform draws: radius, then azimuth):
  //   point       the drawn point (z = 0)
  //   direction   unit vector from `origin` to the point
  //   distance    from `origin` to the point
  //   factor      A cos(theta_n) / distance^2 x response(direction): the disk's area A
  //               times the cosine between the face normal and the path, over the squared
  //               distance (the projected solid angle the whole disk would subtend if it
  //               were seen everywhere as from this point), times the angular response.
  // Averaged over the drawn point, factor x f(direction) is the integral of
  // f x response over the solid angle the disk subtends from `origin`. The factor is 0
  // for an origin at or behind the face (z <= 0), which sees the disk edge-on.
  struct View {
    Vec3 point;
    Vec3 direction;
    double distance;
    double factor;
  };
  View viewFrom(const Vec3& origin, Random& rng) const;

  // Adds one local estimate; a positive one is counted.
  void addEstimate(double contribution) {
    if (contribution > 0.0) {
      weight_ += contribution;
      ++event_;
    }
  }

  // Ends a photon that crossed the disk after an event whose local estimate has already
  // counted that path: no tally, no count, weight 0.
  static void absorb(Photon& photon) { photon.updateWeight(0.0); }

  double getWeight() const { return weight_; }
  void setWeight(double weight) { weight_ = weight; }

  // The number of tallies: photons tallied by the analog detector (`tally`), positive
  // local estimates added (`addEstimate`).
  std::int64_t getEventCount() const { return event_; }

  // What the scattering cut-off left behind in the photons traced into this tally.
  CutoffTally& cutoff() { return cutoff_; }
  const CutoffTally& cutoff() const { return cutoff_; }

  // Adds another detector's tally (a thread's copy) to this one.
  void merge(const PallixSensor& other) {
    weight_ += other.weight_;
    event_ += other.event_;
    cutoff_ += other.cutoff_;
  }
  // The same detector with an empty tally.
  PallixSensor emptyCopy() const {
    PallixSensor copy = *this;
    copy.weight_ = 0.0;
    copy.event_ = 0;
    copy.cutoff_ = {};
    return copy;
  }

  double getCenter() const { return center_; }
  double getRadius() const { return radius_; }
  double getTilt() const { return tilt_; }
  double getHalfFOV() const { return halfFOV_; }
  int getDetectorType() const { return detectorType_; }

 private:
  double center_;
  double radius_;
  double tilt_;
  double halfFOV_;
  int detectorType_;
  double radiusSquared_;
  double sinTilt_;
  double cosTilt_;
  double gaussianExponent_;  // ln 2 / halfFOV^2 [1/rad^2], Gaussian type only
  double area_;              // pi radius^2
  double weight_ = 0.0;
  std::int64_t event_ = 0;
  CutoffTally cutoff_;
};

}  // namespace pallix
