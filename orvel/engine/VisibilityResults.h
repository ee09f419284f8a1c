#pragma once
// What a finished visibility run hands to its reports (console, saved report file).
//
// The reports need plain numbers only, so the driver copies them out of its sensors,
// targets and photon once the run is over; the reports never see the engine objects.
// Filling it after a run:
//
//   VisibilityResults r;
//   r.control = run;                      // the run's own copy of the settings, with the
//                                         // aWater / bWater the run computed
//   r.bbRatio = hw.spf.getBbRatio();      // of the run's phase function (mixture)
//   r.elapsedSeconds = ...;               // whole seconds, once known (0 until then)
//   for each i < run.NSensor:
//     r.radTarget.push_back(radTargetSensor[i].getValue());   // likewise the other five
//   lambertianCones / scatteringCones: only when the matching test was on (see below).
//
// Each per-sensor vector has exactly `control.NSensor` entries, element i belonging to
// sensor i of the array (nearest the target first), or is empty: an empty vector reads
// as all zeros, which is what an array that did not run contributes. Any other length
// is a programming error and the report functions raise std::invalid_argument.

#include <array>
#include <cstdint>
#include <vector>

#include "orvel/engine/Control.h"
#include "orvel/engine/SensorArrayId.h"
#include "shared/Estimate.h"
#include "shared/ScatteringCutoff.h"

namespace orvel {

// One sensor after the run: its three parts and their sum, each with its standard error
// from the spread between the run's chunks of photons. The two passes trace independent
// photons, so their errors add in quadrature.
struct SensorResult {
  Estimate directScattered;    // direct sun scattered into the sensor
  Estimate directUnscattered;  // direct sun seen without scattering: closed form, error 0
  Estimate diffuse;            // diffuse sky light
  Estimate total;              // the sum of the three, getValue() of the sensor
  std::int64_t photons = 0;    // photons traced from the sensor, both passes
  std::int64_t events = 0;     // tally events, both passes
  // The scattering cut-off (maxScatEvents, VisibilityTracer.h): the weight it abandoned
  // per photon launched in each pass (0 for a pass that did not run, and with Russian
  // roulette beyond it), and the estimate M of what that weight would still have added
  // to `total`, both passes, in its units (infinite when it cannot be bounded).
  double abandonedWeightDiffuse = 0.0;
  double abandonedWeightDirect = 0.0;
  double cutoffMissing = 0.0;

  // cutoffMissing / total: the share of the estimate the cut-off leaves out (0 when
  // nothing was left out).
  double cutoffShare() const { return cutoffMissing == 0.0 ? 0.0 : cutoffMissing / total.value; }
};

// Whether what the cut-off left out of a sensor's total could move it by more than a
// fifth of its standard error (shared/ScatteringCutoff.h).
inline bool isCutoffSignificant(const SensorResult& sensor) {
  return isCutoffSignificant(sensor.cutoffMissing, sensor.total);
}

// One cone of the disk target's Lambertian reflection test (printed only when
// `control.isLambertianTest` and `control.isTargetPresent`).
struct LambertianCone {
  double angle = 0.0;      // polar angle of the cone axis from the disk normal [degree]
  long long photons = 0;   // reflections counted in the cone (printed when isLambertianPhotons)
  double weight = 0.0;     // summed weight x theta (printed when isLambertianPhotons is false)
};

// One cone of the photon's scattering-direction test (printed only when `control.isSPFTest`).
struct ScatteringCone {
  double angle = 0.0;      // scattering angle of the cone axis [degree]
  long long photons = 0;   // scatterings counted in the cone over the whole run
  double spf = 0.0;        // the run's phase function at `angle` (hw.getSPF(angle in radians)) [1/sr]
};

struct VisibilityResults {
  // The settings the run was built from (its copy taken at the start), including the
  // pure-water aWater and bWater the run computed for its wavelength. The reports read
  // every setting from here, never from the process-wide record.
  Control control;

  // Backscattering ratio bb/b of the run's phase function (hw.spf.getBbRatio()).
  double bbRatio = 0.0;

  // Duration of the run in whole seconds.
  long long elapsedSeconds = 0;

  // The run's random seed.
  std::uint64_t seed = 0;

  // Photons traced in the whole run, every array and pass.
  std::int64_t tracedPhotons = 0;

  // getValue() of every sensor (diffuse-sky plus direct-sun result), per array:
  std::vector<double> radTarget;           // radTargetSensor: target-viewing radiance L_t
  std::vector<double> radOppositeTarget;   // radOppositeTargetSensor: looking away, L_op
  std::vector<double> radBackGround;       // radBackGroundSensor: background radiance L_b
  std::vector<double> radReferenceTarget;  // radReferenceTargetSensor: reference radiance L_r
  std::vector<double> irradTarget;         // irradTargetSensor: irradiance facing the target E
  std::vector<double> irradOppositeTarget; // irradOppositeTargetSensor: facing away, E_op

  // Every sensor with its standard errors, per array (indexed by SensorArrayId), nearest
  // the target first; empty for an array that was not traced.
  std::array<std::vector<SensorResult>, kSensorArrayCount> sensors;

  // Per array, the covariance of each sensor's total with the total of the target-viewing
  // radiance sensor at the same place, from the paired chunks of correlated sampling
  // (VisibilityRun.h); empty (0) for arrays traced with streams of their own.
  std::array<std::vector<double>, kSensorArrayCount> covarianceWithTarget;

  // Test histograms, in cone order; empty when the test was off.
  std::vector<LambertianCone> lambertianCones;  // from the target disk
  std::vector<ScatteringCone> scatteringCones;  // from the photon
};

}  // namespace orvel
