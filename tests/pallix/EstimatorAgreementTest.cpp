// The local estimate and the analog detector measure the same thing. On geometries and
// albedos where the analog detector catches enough photons to reach about 2 % in a
// million photons (wide fields of view, a large detector, turbid water, phase functions
// with a strong backward lobe), full runs of the two estimators agree within three
// combined standard errors: the beta channel (with a black and a reflecting face
// plate), the a channel (with and without the forced flight after the diffuser), the k
// run and a calibration distance. The seeds are fixed: the test is deterministic.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "pallix/engine/DetectorEstimator.h"
#include "pallix/engine/Runs.h"

namespace pallix {
namespace {

// A flat weighting over 2 to 14 cm: beta is then the detected fraction over a constant.
WeightingInput flatWeighting() {
  WeightingInput input;
  input.load = WeightingLoad::Loaded;
  for (int i = 0; i < 25; ++i) {
    input.table.distance.push_back(2.0 + 0.5 * i);
    input.table.weighting.push_back(1.0);
    input.table.relative.push_back(1.0);
  }
  return input;
}

enum class Quantity { Beta, E, K, W };

struct Case {
  const char* what;
  Quantity quantity;
  std::function<void(Control&)> settings;
  std::int64_t analogPhotons;
  std::int64_t localPhotons;
};

Estimate measure(const Case& c, int estimator, std::uint64_t seed) {
  RunSettings s;
  c.settings(s.control);
  s.control.estimatorType = estimator;
  s.control.Nphoton = estimator == kAnalogDetector ? c.analogPhotons : c.localPhotons;
  s.seed = seed;
  RunContext context;
  context.threads = 2;
  switch (c.quantity) {
    case Quantity::Beta:
      s.channelA = false;
      s.channelBeta = true;
      return runSingle(s, flatWeighting(), context).beta->beta;
    case Quantity::E:
      s.k = 1e-3;  // E is the detected weight per photon over k
      return runSingle(s, {}, context).a->E;
    case Quantity::K:
      return runK(s, context).k;
    case Quantity::W:
      s.control.startDiffuser = 6.5;  // a calibration has two distances or more
      s.control.endDiffuser = 7.0;
      return runCalibration(s, context).points.at(0).W;
  }
  return {};
}

// Wide beta elements: both fields of view at their 10 degrees, the detector 45 mm across.
void wideBeta(Control& c) {
  c.BfovLEDSliderValue = 100;
  c.BfovSensorSliderValue = 100;
  c.BdiameterSensorSliderValue = 45;
}

TEST(EstimatorAgreement, LocalEstimateAndAnalogDetectorAgreeWithinThreeStandardErrors) {
  const Case cases[] = {
      {"beta: isotropic scattering, c = 10/m, w0 = 0.9, uniform LED and detector", Quantity::Beta,
       [](Control& c) {
         wideBeta(c);
         c.pfType = 3;
         c.c = 10.0;
         c.w0 = 0.9;
         c.sourceType = 1;
         c.detectorType = 1;
       },
       1000000, 400000},
      {"beta: pure water, c = 5/m, w0 = 0.5, Gaussian elements", Quantity::Beta,
       [](Control& c) {
         wideBeta(c);
         c.pfType = 4;
         c.c = 5.0;
         c.w0 = 0.5;
       },
       1000000, 400000},
      {"beta: Henyey-Greenstein g = 0.6, c = 10/m, w0 = 0.8, slants of 30 degrees (a short overlap)",
       Quantity::Beta,
       [](Control& c) {
         wideBeta(c);
         c.g = 0.6;
         c.c = 10.0;
         c.w0 = 0.8;
         c.BthetaLEDSliderValue = 30;
         c.BthetaSensorSliderValue = 30;
       },
       1000000, 400000},
      {"beta: isotropic, c = 10/m, w0 = 0.7, a face plate of albedo 0.8, uniform detector", Quantity::Beta,
       [](Control& c) {
         wideBeta(c);
         c.pfType = 3;
         c.c = 10.0;
         c.w0 = 0.7;
         c.bottomPlateAlbedo = 0.8;
         c.detectorType = 1;
       },
       1000000, 400000},
      {"a channel: c = 5/m, w0 = 0.8, uniform detector of 10 degrees", Quantity::E,
       [](Control& c) {
         c.c = 5.0;
         c.w0 = 0.8;
         c.detectorType = 1;
         c.AfovSensorSliderValue = 100;
       },
       2000000, 200000},
      {"a channel: c = 3/m, w0 = 0.9, a face plate of albedo 0.5 (no forced flight)", Quantity::E,
       [](Control& c) {
         c.c = 3.0;
         c.w0 = 0.9;
         c.bottomPlateAlbedo = 0.5;
         c.AfovSensorSliderValue = 100;
       },
       2000000, 200000},
      {"k run at the initial settings", Quantity::K, [](Control&) {}, 2000000, 200000},
      {"calibration at 6.5 cm at the initial settings", Quantity::W, [](Control&) {}, 1000000, 200000},
  };
  for (const Case& c : cases) {
    const Estimate analog = measure(c, kAnalogDetector, 11);
    const Estimate local = measure(c, kLocalEstimate, 12);
    ASSERT_GT(analog.value, 0.0) << c.what;
    // The analog detector is near its 2 % here, the local estimate well below it.
    EXPECT_LT(analog.relativeError(), 0.03) << c.what;
    EXPECT_LT(local.relativeError(), analog.relativeError()) << c.what;
    const double combined = std::hypot(analog.error, local.error);
    EXPECT_NEAR(local.value, analog.value, 3 * combined)
        << c.what << ": analog " << analog.value << " +- " << analog.error << ", local " << local.value << " +- "
        << local.error;
  }
}

}  // namespace
}  // namespace pallix
