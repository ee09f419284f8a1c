/*
 * Checks a default-built Control in two independent tests: one pins the initial values that runs
 * read (flags, photon count, scattering limits, geometry, phase function names, estimator), the
 * other checks that each geometry slider's value lies within its own minimum and maximum.
 */
#include "pallix/engine/Control.h"

#include <gtest/gtest.h>

#include "pallix/engine/DetectorEstimator.h"

namespace pallix {
namespace {

TEST(ControlTest, InitialValuesOfSettingsThatRunsDependOn) {
  const Control c;
  // All three run-kind flags start false, so a default Control describes a plain run.
  EXPECT_FALSE(c.isRunForK || c.isRunForBetaCalibration || c.isBatchRun);
  EXPECT_EQ(c.Nphoton, 1000000);
  EXPECT_EQ(c.nMaxScat, 5);
  EXPECT_DOUBLE_EQ(c.minWeight, 1e-7);
  EXPECT_DOUBLE_EQ(c.w0, 0.7);
  EXPECT_EQ(c.pfType, 0);
  EXPECT_DOUBLE_EQ(c.pallixRadius, 4.3);
  EXPECT_DOUBLE_EQ(c.startDiffuser, 2.0);
  // The names are compared with their double spaces exactly, so a change in spacing fails here.
  EXPECT_EQ(c.pfName[4], "Pure  water");
  EXPECT_EQ(c.pfName[6], "Import  from  PF  file");
  EXPECT_EQ(c.betaScatteringAngleDegrees(), 142);
  EXPECT_EQ(c.estimatorType, kLocalEstimate);
}

TEST(ControlTest, GeometryValuesLieWithinTheirSliderBounds) {
  const Control c;
  // One row per slider lets a single loop check all sixteen value, minimum and maximum triples.
  struct Field {
    int value, min, max;
  };
  const Field fields[] = {
      {c.AthetaLEDSliderValue, c.AthetaLEDSliderMin, c.AthetaLEDSliderMax},
      {c.AthetaSensorSliderValue, c.AthetaSensorSliderMin, c.AthetaSensorSliderMax},
      {c.BthetaLEDSliderValue, c.BthetaLEDSliderMin, c.BthetaLEDSliderMax},
      {c.BthetaSensorSliderValue, c.BthetaSensorSliderMin, c.BthetaSensorSliderMax},
      {c.AcenterLEDSliderValue, c.AcenterLEDSliderMin, c.AcenterLEDSliderMax},
      {c.AcenterSensorSliderValue, c.AcenterSensorSliderMin, c.AcenterSensorSliderMax},
      {c.BcenterLEDSliderValue, c.BcenterLEDSliderMin, c.BcenterLEDSliderMax},
      {c.BcenterSensorSliderValue, c.BcenterSensorSliderMin, c.BcenterSensorSliderMax},
      {c.AdiameterLEDSliderValue, c.AdiameterLEDSliderMin, c.AdiameterLEDSliderMax},
      {c.AdiameterSensorSliderValue, c.AdiameterSensorSliderMin, c.AdiameterSensorSliderMax},
      {c.BdiameterLEDSliderValue, c.BdiameterLEDSliderMin, c.BdiameterLEDSliderMax},
      {c.BdiameterSensorSliderValue, c.BdiameterSensorSliderMin, c.BdiameterSensorSliderMax},
      {c.AfovLEDSliderValue, c.AfovLEDSliderMin, c.AfovLEDSliderMax},
      {c.AfovSensorSliderValue, c.AfovSensorSliderMin, c.AfovSensorSliderMax},
      {c.BfovLEDSliderValue, c.BfovLEDSliderMin, c.BfovLEDSliderMax},
      {c.BfovSensorSliderValue, c.BfovSensorSliderMin, c.BfovSensorSliderMax},
  };
  // Both bounds are inclusive: a value equal to its minimum or maximum passes.
  for (const Field& f : fields) {
    EXPECT_LE(f.min, f.value);
    EXPECT_LE(f.value, f.max);
  }
  // Read through the class name, so this bound is a static member.
  EXPECT_EQ(Control::AfovSensorSliderMin, 0);  // a half angle of 0 is a legal setting
}

}  // namespace
}  // namespace pallix
