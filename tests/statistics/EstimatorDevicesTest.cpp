// The devices that shrink the visibility run's errors change the errors, not the
// expected values: sunward sampling in the direct-sun pass (sunwardSamplingShare),
// splitting where the paired photons part (targetSplitCount) and target reflections
// drawn partly about the sun (targetSunwardShare), with correlated sampling on, agree
// with the plain estimator (independent streams, no device) within their errors over
// seeds and geometries; and the errors they report are honest.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "PairedScenes.h"
#include "SpreadOverSeeds.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRun.h"

namespace orvel {
namespace {

Control plain(Control k) {
  k.isCorrelatedSampling = false;
  k.sunwardSamplingShare = 0.0;
  k.targetSplitCount = 1;
  k.targetSunwardShare = 0.0;
  return k;
}

Control withDevices(Control k, double share, int split) {
  k.isCorrelatedSampling = true;
  k.sunwardSamplingShare = share;
  k.targetSplitCount = split;
  return k;
}

// Every column of the report at every sensor, pooled over `seeds` runs: the mean and the
// standard error of that mean from the reported errors.
std::vector<std::vector<Estimate>> pooledColumns(const Control& k, int seeds, std::uint64_t salt) {
  std::vector<std::vector<Estimate>> sums;
  for (int seed = 1; seed <= seeds; ++seed) {
    VisibilityRun run(k, static_cast<std::uint64_t>(seed) * 7919u + salt);
    const std::vector<ReportRow> rows = reportRows(run.run());
    sums.resize(rows.size(), std::vector<Estimate>(8));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const ReportRow& r = rows[i];
      const Estimate columns[] = {r.lTarget, r.lOpTarget, r.e, r.eOp, r.lBack, r.lRef, r.cBack, r.cRef};
      for (std::size_t c = 0; c < 8; ++c) {
        sums[i][c].value += columns[c].value / seeds;
        sums[i][c].error += columns[c].error * columns[c].error;
      }
    }
  }
  for (auto& row : sums) {
    for (Estimate& e : row) e.error = std::sqrt(e.error) / seeds;
  }
  return sums;
}

void expectAgreement(const Control& a, const Control& b, int seeds, const std::string& what) {
  static const char* const kColumns[] = {"L_target", "L_op_tar", "E", "E_op", "L_back", "L_ref", "C_back", "C_ref"};
  const auto x = pooledColumns(a, seeds, 1);
  const auto y = pooledColumns(b, seeds, 2);
  for (std::size_t i = 0; i < x.size(); ++i) {
    for (std::size_t c = 0; c < 8; ++c) {
      const double combined = std::hypot(x[i][c].error, y[i][c].error);
      if (combined == 0.0) {
        EXPECT_EQ(x[i][c].value, y[i][c].value) << what << " " << kColumns[c] << " sensor " << i;
        continue;
      }
      EXPECT_LT(std::fabs(x[i][c].value - y[i][c].value), 4.0 * combined)
          << what << " " << kColumns[c] << " sensor " << i << ": " << x[i][c].value << " against " << y[i][c].value
          << " +- " << combined;
    }
  }
}

TEST(EstimatorDevices, AgreeWithThePlainEstimatorOverGeometries) {
  std::vector<PairedScene> scenes = pairedScenes();
  scenes.push_back({"default scene", [](Control&) {}});
  scenes.push_back({"looking down at the target", [](Control& k) { k.sensorZenithAngle = 0.0; }});
  for (const PairedScene& g : scenes) {
    Control k;
    k.Nphoton = 4000;
    k.NSensor = 3;
    k.radSensorSpacing = 1.5;
    // Every array, so that every array's tracing is checked.
    k.isOppositeTargetViewingRadianceSensor = true;
    k.isTargetViewingIrradianceSensor = true;
    k.isOppositeTargetViewingIrradianceSensor = true;
    g.set(k);
    expectAgreement(plain(k), withDevices(k, 0.1, 4), 4, g.name);
  }
}

TEST(EstimatorDevices, SunwardSamplingKeepsTheSunPassOfForwardPeaks) {
  // The path radiance of the direct-sun pass alone, where the forward peak makes the
  // plain local estimate heavy: closed-form and tabulated phase-function kernels, and the
  // largest share allowed, to a precision of about 2 %.
  const PairedScene phaseFunctions[] = {
      {"Henyey-Greenstein alone (closed form)", [](Control& k) { k.isWaterIncluded = false; }},
      {"Henyey-Greenstein with water (tabulated)", [](Control&) {}},
      {"Fournier-Forand (tabulated)", [](Control& k) { k.pfType = 2; }},
  };
  for (const PairedScene& g : phaseFunctions) {
    Control k;
    k.isDiffuseMode = false;
    k.isTargetPresent = false;
    k.isBackGroundRadianceSensor = false;
    k.isTargetViewingIrradianceSensor = true;
    k.NSensor = 1;
    k.Nphoton = 60000;
    g.set(k);
    for (const double share : {0.1, 0.5}) {
      expectAgreement(plain(k), withDevices(k, share, 1), 4, std::string(g.name) + " share " + std::to_string(share));
    }
  }
}

TEST(EstimatorDevices, TargetReflectionsDrawnAboutTheSunKeepTheExpectedValues) {
  // The direct-sun pass alone (the only one the device changes), sensors from the target
  // to 3 od, where the light the target reflects is most of L_t: each object whose
  // reflections it draws (disk, sphere, reference disk, a face turned from the sun), a
  // moderate and a large share against no device, every other device as by default.
  std::vector<PairedScene> scenes = pairedScenes();
  scenes.push_back({"default scene", [](Control&) {}});
  scenes.push_back({"sun behind the target", [](Control& k) { k.sensorAzimuthAngle = 0.0; }});
  for (const PairedScene& g : scenes) {
    Control k;
    k.isDiffuseMode = false;
    k.Nphoton = 4000;
    k.NSensor = 3;
    k.radSensorSpacing = 1.5;
    g.set(k);
    for (const double share : {0.1, 0.6}) {
      Control device = k;
      device.targetSunwardShare = share;
      expectAgreement(plain(k), device, 4, std::string(g.name) + " share " + std::to_string(share));
    }
  }
}

TEST(EstimatorDevices, ContrastErrorsAreHonestAndSmallerThanThePlainEstimators) {
  // C_back at 3 optical depths over 40 seeds with both devices: the spread of the
  // estimates matches the reported error (from 20 chunks, as few as keep the chunk
  // error's own spread and skew small).
  Control k;
  k.Nphoton = 10000;
  k.NSensor = 2;
  k.radSensorSpacing = 3.0;
  std::vector<Estimate> devices, plainRuns;
  for (int seed = 1; seed <= 40; ++seed) {
    devices.push_back(reportRows(VisibilityRun(withDevices(k, 0.1, 4), static_cast<std::uint64_t>(seed)).run())[1].cBack);
  }
  for (int seed = 1; seed <= 5; ++seed) {
    plainRuns.push_back(reportRows(VisibilityRun(plain(k), static_cast<std::uint64_t>(seed)).run())[1].cBack);
  }
  const SpreadOverSeeds d(devices);
  RecordProperty("spread_over_error", std::to_string(d.spread / d.meanError));
  EXPECT_GT(d.spread / d.meanError, 0.75);
  EXPECT_LT(d.spread / d.meanError, 1.3);
  EXPECT_LT(2.0 * d.meanError, SpreadOverSeeds(plainRuns).meanError) << "the devices at least halve the error";
}

}  // namespace
}  // namespace orvel
