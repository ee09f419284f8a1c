/*
 * Builds the geometry for medium, k and calibration runs from the control's integer slider values.
 * Each run kind checks the detector estimator first. An `Element` groups one LED's or detector's
 * four sliders and turns them into a source or sensor, scaling mm by a factor the caller picks. A
 * medium run scales by c so lengths are in attenuation lengths, while k and calibration runs use
 * cm, where housing settings pass unscaled.
 */
#include "pallix/engine/RunSetup.h"

#include <numbers>
#include <stdexcept>
#include <string>

#include "pallix/engine/DetectorEstimator.h"

namespace pallix {
namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// One LED or detector: centre and diameter [mm], slant [degree], half angle [0.1 degree];
// `mmToRunUnit` converts mm to the run's length unit.
struct Element {
  int centerMm;
  int diameterMm;
  int thetaDegrees;
  int fovTenthDegrees;

  // The diameter is halved to a radius, and the half angle goes from tenths of a degree to
  // radians: 75 gives 7.5 degrees, about 0.131 rad.
  PallixLEDSource led(double mmToRunUnit, int type) const {
    return PallixLEDSource(mmToRunUnit * centerMm, mmToRunUnit * diameterMm / 2.0, radians(thetaDegrees),
                           radians(0.1 * fovTenthDegrees), type);
  }
  PallixSensor sensor(double mmToRunUnit, int type) const {
    return PallixSensor(mmToRunUnit * centerMm, mmToRunUnit * diameterMm / 2.0, radians(thetaDegrees),
                        radians(0.1 * fovTenthDegrees), type);
  }
};

Element aLEDElement(const Control& c) {
  return {c.AcenterLEDSliderValue, c.AdiameterLEDSliderValue, c.AthetaLEDSliderValue, c.AfovLEDSliderValue};
}
Element aSensorElement(const Control& c) {
  return {c.AcenterSensorSliderValue, c.AdiameterSensorSliderValue, c.AthetaSensorSliderValue,
          c.AfovSensorSliderValue};
}
Element betaLEDElement(const Control& c) {
  return {c.BcenterLEDSliderValue, c.BdiameterLEDSliderValue, c.BthetaLEDSliderValue, c.BfovLEDSliderValue};
}
Element betaSensorElement(const Control& c) {
  return {c.BcenterSensorSliderValue, c.BdiameterSensorSliderValue, c.BthetaSensorSliderValue,
          c.BfovSensorSliderValue};
}

// The detector estimator must be one of the two.
void checkEstimator(const Control& c) {
  // Any estimator type other than the two known ones stops the set-up before any object is built.
  if (c.estimatorType != kAnalogDetector && c.estimatorType != kLocalEstimate)
    throw std::invalid_argument("Unknown detector estimator " + std::to_string(c.estimatorType) +
                                " (0 analog, 1 local estimate).");
}

}  // namespace

MediumRunSetup initializePallix(const Control& control, HomogeneousWater& water, const LineSink& warning) {
  // The estimator is checked before `water` is changed, so an unknown estimator leaves the water
  // as it was.
  checkEstimator(control);
  // c, w0, the phase-function type and parameters, and a sampling table built for them.
  water.setForRun(control, warning);
  // Attenuation lengths: mm -> 0.001 m x c, cm -> 0.01 m x c.
  const double mm = 0.001 * control.c;
  const double cm = 0.01 * control.c;
  return MediumRunSetup{
      MediumLoopLimits{control.minWeight, control.nMaxScat, control.w0, control.isCutoffRoulette},
      AHousingBoundary(cm * control.pallixRadius, cm * control.aHeight, control.diffuserAlbedo,
                       control.bottomPlateAlbedo),
      BetaHousingBoundary(cm * control.pallixRadius, control.bottomPlateAlbedo),
      aLEDElement(control).led(mm, control.sourceType),
      aSensorElement(control).sensor(mm, control.detectorType),
      betaLEDElement(control).led(mm, control.sourceType),
      betaSensorElement(control).sensor(mm, control.detectorType),
  };
}

KRunSetup initializeForK(const Control& control) {
  checkEstimator(control);
  // The housing's cm settings are passed as they are, and only the elements' mm values are divided
  // by 10.
  constexpr double mm = 0.1;  // mm -> cm
  return KRunSetup{
      control.aHeight,
      AHousingBoundary(control.pallixRadius, control.aHeight, control.diffuserAlbedo, control.bottomPlateAlbedo),
      aLEDElement(control).led(mm, control.sourceType),
      aSensorElement(control).sensor(mm, control.detectorType),
  };
}

CalibrationSetup initializeForBetaCalibration(const Control& control, double distance) {
  checkEstimator(control);
  constexpr double mm = 0.1;  // mm -> cm
  return CalibrationSetup{
      control.minWeight,
      BetaCalibrationHousingBoundary(kCalibrationFacePlateRadius, distance, control.diffuserAlbedo,
                                     control.bottomPlateAlbedo),
      betaLEDElement(control).led(mm, control.sourceType),
      betaSensorElement(control).sensor(mm, control.detectorType),
  };
}

}  // namespace pallix
