// The camera image run: its pixels' directions, its distance list, its centre and
// edge, its refusals, and the same numbers on any number of threads.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvel/engine/BatchFile.h"
#include "orvel/engine/CameraView.h"
#include "orvel/engine/ImageDistances.h"
#include "orvel/engine/ImageRun.h"
#include "orvel/engine/SettingRanges.h"
#include "orvel/engine/VisibilityScene.h"

namespace orvel {
namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

double angleBetween(const Vec3& a, const Vec3& b) { return std::acos(std::clamp(dot(a, b), -1.0, 1.0)) / kDegree; }

TEST(CameraView, PixelsSpanTheFieldOfViewRightAndUpAsSeenFromTheCamera) {
  // Looking horizontally along -x (the initial line of sight), towards the surface is -z.
  const Vec3 d{-1.0, 0.0, 0.0};
  const CameraView view(d, 5, 60.0);
  EXPECT_NEAR(angleBetween(view.pixelDirection(2, 2), d), 0.0, 1e-12);  // the middle pixel
  // Up is towards the surface; right completes the frame with the line of sight.
  EXPECT_NEAR(view.up()[2], -1.0, 1e-12);
  EXPECT_NEAR(dot(view.right(), d), 0.0, 1e-12);
  EXPECT_GT(dot(view.pixelDirection(4, 2), view.right()), 0.0);  // last column: right
  EXPECT_LT(view.pixelDirection(2, 0)[2], 0.0);                  // first row: upwards
  // Column centres at atan(t (2i + 1 - n) / n), t = tan 30 degrees; the pixel's half
  // angle that of the middle pixel.
  const double t = std::tan(30.0 * kDegree);
  EXPECT_NEAR(view.columnAngles()[4], std::atan(t * 0.8) / kDegree, 1e-12);
  EXPECT_NEAR(view.rowAngles()[0], std::atan(t * 0.8) / kDegree, 1e-12);
  EXPECT_NEAR(angleBetween(view.pixelDirection(4, 2), d), view.columnAngles()[4], 1e-9);
  EXPECT_NEAR(view.pixelFov(), std::atan(t / 5), 1e-15);
  // Symmetric about the line of sight; every direction a unit vector.
  EXPECT_NEAR(angleBetween(view.pixelDirection(0, 1), d), angleBetween(view.pixelDirection(4, 3), d), 1e-12);
  EXPECT_NEAR(norm(view.pixelDirection(0, 4)), 1.0, 1e-15);
}

TEST(CameraView, LookingStraightUpOrDownStillHasAFrame) {
  for (const double z : {1.0, -1.0}) {
    const CameraView view({0.0, 0.0, z}, 3, 20.0);
    EXPECT_NEAR(norm(view.right()), 1.0, 1e-12);
    EXPECT_NEAR(norm(view.up()), 1.0, 1e-12);
    EXPECT_NEAR(angleBetween(view.pixelDirection(1, 1), {0.0, 0.0, z}), 0.0, 1e-12);
  }
}

TEST(ImageDistances, ListsAreReadOrRefusedWithTheRange) {
  EXPECT_EQ(parseImageDistances("1,2,4"), (std::vector<double>{1.0, 2.0, 4.0}));
  EXPECT_EQ(parseImageDistances(" 0.5 , 3e0"), (std::vector<double>{0.5, 3.0}));
  for (const char* bad : {"", "1,,2", "0", "-1", "1,x", "inf", "nan", "1;2", "2 3"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseImageDistances(bad), std::invalid_argument);
    const auto refusal = imageDistancesRefusal(bad);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("each greater than 0.0, separated by commas"), std::string::npos) << *refusal;
  }
  std::string many = "1";
  for (int i = 2; i <= kMaxImageDistances + 1; ++i) many += "," + std::to_string(i);
  ASSERT_TRUE(imageDistancesRefusal(many).has_value());
  EXPECT_NE(imageDistancesRefusal(many)->find("more than 32 distances"), std::string::npos);
  // Each distance's image is a file named after it: a distance named twice would lose one.
  for (const char* repeated : {"1,1", "1, 2, 1.0", "0.5,5e-1"}) {
    const auto refusal = imageDistancesRefusal(repeated);
    ASSERT_TRUE(refusal.has_value()) << repeated;
    EXPECT_NE(refusal->find("twice"), std::string::npos) << *refusal;
  }
  // The settings file and the run check the list alike.
  Control k;
  EXPECT_THROW(applySetting(k, "imageDistances", "1,0"), SettingError);
  EXPECT_EQ(k.imageDistances, "1,2,4");
  k.imageDistances = "2,-1";
  EXPECT_TRUE(checkSettingRanges(k).has_value());
}

TEST(ImageRun, CentreAndEdgeAreTheMiddleAndTheSidesOfTheMiddleRows) {
  // Odd: the middle pixel, and the two ends of the middle row; even: the middle 2 x 2,
  // and the ends of the two middle rows.
  EXPECT_EQ(centrePixels(3), (std::vector<int>{4}));
  EXPECT_EQ(edgePixels(3), (std::vector<int>{3, 5}));
  EXPECT_EQ(centrePixels(4), (std::vector<int>{5, 6, 9, 10}));
  EXPECT_EQ(edgePixels(4), (std::vector<int>{4, 7, 8, 11}));
  EXPECT_EQ(edgePixels(5), (std::vector<int>{10, 14}));
  EXPECT_TRUE(std::isnan(centreEdgeContrast(ImageFrame{}, 2).value));
}

Control tinyImage() {
  Control k;
  k.imagePixels = 3;
  k.imageFieldOfView = 90.0;
  k.imageDistances = "1,2";
  k.imagePhotons = 60;
  return k;
}

TEST(ImageRun, TheSameSeedGivesTheSameImagesOnAnyNumberOfThreads) {
  const auto images = [](int threads) {
    RunContext context;
    context.threads = threads;
    ImageRun run(tinyImage(), 5, context);
    return run.run();
  };
  const ImageResults one = images(1);
  const ImageResults two = images(2);
  ASSERT_EQ(one.frames.size(), 2u);
  for (std::size_t f = 0; f < 2; ++f) {
    EXPECT_EQ(one.frames[f].value, two.frames[f].value);
    EXPECT_EQ(one.frames[f].error, two.frames[f].error);
  }
  EXPECT_EQ(one.frames[1].distance, 2.0);
  EXPECT_EQ(one.tracedPhotons, 2 * 2 * 9 * 60);
  // Another seed, other numbers.
  ImageRun other(tinyImage(), 6);
  EXPECT_NE(other.run().frames[0].value, one.frames[0].value);
}

TEST(ImageRun, TheCentreAndTheEdgeAreTheMeansOfTheirPixels) {
  for (const bool correlated : {true, false}) {
    SCOPED_TRACE(correlated);
    Control k = tinyImage();
    k.imagePixels = 4;
    k.isCorrelatedSampling = correlated;
    ImageRun run(k, 9);
    const ImageFrame& frame = run.run().frames[0];
    const auto mean = [&frame](const std::vector<int>& pixels) {
      double sum = 0.0;
      double variance = 0.0;
      for (const int p : pixels) {
        sum += frame.value[static_cast<std::size_t>(p)];
        variance += frame.error[static_cast<std::size_t>(p)] * frame.error[static_cast<std::size_t>(p)];
      }
      return Estimate{sum / 4.0, std::sqrt(variance) / 4.0};
    };
    EXPECT_NEAR(frame.centre.value, mean(centrePixels(4)).value, 1e-15);
    EXPECT_NEAR(frame.edge.value, mean(edgePixels(4)).value, 1e-15);
    if (!correlated) {
      // Pixels on streams of their own: independent.
      EXPECT_NEAR(frame.centre.error, mean(centrePixels(4)).error, 1e-15);
      EXPECT_EQ(frame.centreEdgeCovariance, 0.0);
    } else {
      // Pixels on one stream: the middle four move together.
      EXPECT_GT(frame.centre.error, mean(centrePixels(4)).error);
      EXPECT_NE(frame.centreEdgeCovariance, 0.0);
    }
  }
}

TEST(ImageRun, RefusesACameraOutOfTheWaterAndABadList) {
  Control k = tinyImage();
  k.sensorZenithAngle = 0.0;  // looking down: the cameras stand above the target
  k.imageDistances = "2,6";   // 6 od above a target 5 m deep, c = 1 /m
  ImageRun run(k, 1);
  try {
    run.initialize();
    FAIL() << "a camera above the surface was accepted";
  } catch (const VisibilityRunError& error) {
    EXPECT_NE(std::string(error.what()).find("the camera at 6.0 optical depths"), std::string::npos) << error.what();
  }
  k.imageDistances = "1,x";
  ImageRun bad(k, 1);
  EXPECT_THROW(bad.initialize(), std::exception);
}

TEST(ImageRun, StopsOnRequestAndHandsBackNothing) {
  // A stop while the cameras are built (a large image takes seconds) ends the run there;
  // one while it traces, there.
  for (const bool whileBuilt : {true, false}) {
    std::stop_source source;
    RunContext context;
    context.stop = source.get_token();
    ImageRun run(tinyImage(), 1, context);
    if (whileBuilt) {
      source.request_stop();
      EXPECT_THROW(run.initialize(), RunStopped);
      continue;
    }
    run.initialize();
    source.request_stop();
    EXPECT_THROW(run.trace(), RunStopped);
    EXPECT_FALSE(run.results().has_value());
  }
}

}  // namespace
}  // namespace orvel
