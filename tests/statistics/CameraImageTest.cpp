// The camera's pixels are radiance sensors: a pixel looking along the line of sight
// agrees with the target-viewing sensor at the camera's distance, the contrast of the
// image's centre against its edge with C_back, and the pixels' standard errors are
// honest.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orvel/engine/ImageRun.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRun.h"
#include "shared/NumberText.h"
#include "statistics/SpreadOverSeeds.h"

namespace orvel {
namespace {

double combined(const Estimate& a, const Estimate& b) { return std::hypot(a.error, b.error); }

// The target-viewing array's sensors 0.5 od apart, as many as reach `distance`.
Control arrayReaching(Control k, double distance) {
  k.radSensorSpacing = 0.5;
  k.NSensor = static_cast<int>(std::lround(distance / 0.5)) + 1;
  return k;
}

struct Scene {
  const char* name;
  double distance;
  void (*set)(Control&);
};

TEST(CameraImage, OnePixelAgreesWithTheRadianceSensorAtItsDistance) {
  const Scene scenes[] = {
      {"default water, 2 od", 2.0, [](Control&) {}},
      {"black disk, 1 od", 1.0, [](Control& k) { k.targetAlbedo = 0.0; }},
      {"looking up at the disk from below, over a bottom, 1.5 od", 1.5,
       [](Control& k) {
         k.sensorZenithAngle = 180.0;  // from below the disk, looking up at it
         k.targetDepth = 3.0;
         k.isBottomInfinite = false;
         k.bottomDepth = 6.0;
       }},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    Control k;
    scene.set(k);
    k.Nphoton = 6000;
    k.isBackGroundRadianceSensor = false;
    const Control arrays = arrayReaching(k, scene.distance);
    VisibilityRun run(arrays, 11);
    const std::vector<ReportRow> rows = reportRows(run.run());
    const Estimate sensor = rows.back().lTarget;

    Control camera = k;
    camera.imagePixels = 1;
    camera.imageFieldOfView = 2.0 * k.sensorFOV;  // the pixel's half angle is the sensor's
    camera.imageDistances = numtext::formatD(scene.distance);
    camera.imagePhotons = 6000;
    ImageRun image(camera, 12);
    const ImageResults& results = image.run();
    EXPECT_NEAR(results.pixelFov, k.sensorFOV, 1e-9);
    const Estimate pixel = results.frames.at(0).pixel(1, 0, 0);
    EXPECT_GT(pixel.value, 0.0);
    EXPECT_LT(std::fabs(pixel.value - sensor.value), 3.0 * combined(pixel, sensor))
        << "pixel " << pixel.value << " +- " << pixel.error << ", sensor " << sensor.value << " +- " << sensor.error;
  }
}

TEST(CameraImage, CentreAgainstEdgeAgreesWithCBack) {
  // With the sun overhead the water's horizontal radiance is the same in every azimuth,
  // so the edge pixels of the middle row, looking sideways, expect what the background
  // sensor beside the target sees; the centre pixel is the target-viewing sensor.
  for (const double distance : {1.0, 3.0}) {
    SCOPED_TRACE(distance);
    Control k;
    k.solarZenithAngle = 0.0;
    k.Nphoton = 6000;
    const Control arrays = arrayReaching(k, distance);
    VisibilityRun run(arrays, 21);
    const Estimate cBack = reportRows(run.run()).back().cBack;

    Control camera = k;
    camera.imagePixels = 3;
    camera.imageFieldOfView = 2.0 * (std::atan(1.0 / distance) * 180.0 / 3.141592653589793) + 40.0;
    camera.imageDistances = numtext::formatD(distance);
    camera.imagePhotons = 6000;
    ImageRun image(camera, 22);
    const ImageResults& results = image.run();
    const Estimate c = centreEdgeContrast(results.frames.at(0), 3);
    EXPECT_LT(std::fabs(c.value - cBack.value), 3.0 * combined(c, cBack))
        << "image " << c.value << " +- " << c.error << ", C_back " << cBack.value << " +- " << cBack.error;
  }
}

TEST(CameraImage, PixelsSharingTheirStreamsKeepTheirExpectedValues) {
  // Correlated sampling against every pixel on its own streams: the images' rows,
  // pooled over seeds, agree within their errors; and the shared streams make
  // neighbouring pixels move together.
  Control k;
  k.imagePixels = 7;
  k.imageFieldOfView = 110.0;
  k.imageDistances = "1.5";
  k.imagePhotons = 1500;
  const auto pooledRows = [&k](bool correlated, std::vector<Estimate>& neighbourDifferences) {
    Control c = k;
    c.isCorrelatedSampling = correlated;
    std::vector<Estimate> rows(7);
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      ImageRun image(c, seed * 31 + (correlated ? 0 : 7));
      const ImageFrame& frame = image.run().frames.at(0);
      for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 7; ++column) {
          const Estimate p = frame.pixel(7, column, row);
          rows[static_cast<std::size_t>(row)].value += p.value / 21.0;
          rows[static_cast<std::size_t>(row)].error += p.error * p.error / 441.0;
        }
      }
      // Two neighbours in the water at the edge of the middle row.
      neighbourDifferences.push_back(frame.pixel(7, 0, 3) - frame.pixel(7, 1, 3));
    }
    for (Estimate& e : rows) e.error = std::sqrt(e.error);
    return rows;
  };
  std::vector<Estimate> sharedDifferences, ownDifferences;
  const std::vector<Estimate> shared = pooledRows(true, sharedDifferences);
  const std::vector<Estimate> own = pooledRows(false, ownDifferences);
  for (std::size_t row = 0; row < 7; ++row) {
    SCOPED_TRACE(row);
    // The pixels of a row are correlated with shared streams: their pooled error is
    // larger than the independent sum says, at most by the square root of the 7 pixels.
    const double spread = std::hypot(shared[row].error * std::sqrt(7.0), own[row].error);
    EXPECT_LT(std::fabs(shared[row].value - own[row].value), 3.0 * spread)
        << shared[row].value << " vs " << own[row].value;
  }
  double sharedSpread = 0.0, ownSpread = 0.0;
  for (std::size_t i = 0; i < 3; ++i) {
    sharedSpread += std::fabs(sharedDifferences[i].value);
    ownSpread += std::fabs(ownDifferences[i].value);
  }
  EXPECT_LT(sharedSpread, 0.5 * ownSpread) << "neighbours on shared streams should differ less";
}

TEST(CameraImage, PixelErrorsAreHonestOverSeedsAndPixels) {
  // No target and the sun overhead: every pixel of the middle row sees the same
  // horizontal radiance, so their spread over seeds and pixels measures the error.
  Control k;
  k.isTargetPresent = false;
  k.isCorrelatedSampling = false;  // independent pixels
  k.solarZenithAngle = 0.0;
  k.imagePixels = 9;
  k.imageFieldOfView = 60.0;
  k.imageDistances = "1";
  k.imagePhotons = 2000;
  std::vector<Estimate> middleRow;
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    ImageRun image(k, seed * 101);
    const ImageResults& results = image.run();
    for (int column = 0; column < 9; ++column) middleRow.push_back(results.frames.at(0).pixel(9, column, 4));
  }
  const SpreadOverSeeds spread(middleRow);
  const double ratio = spread.spread / spread.meanError;
  // 36 estimates: the ratio of an honest error lies within about +-0.25 of 1.
  EXPECT_GT(ratio, 0.7) << "errors too large";
  EXPECT_LT(ratio, 1.4) << "errors too small";
}

}  // namespace
}  // namespace orvel
