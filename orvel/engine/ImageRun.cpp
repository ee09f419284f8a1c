/*
 * Runs the camera image mode. initialize builds a visibility scene, parses the distances, refuses
 * images that would not fit in memory, and places one camera of n x n radiance sensors per
 * distance back along the line of sight. trace then runs the diffuse pass and the collimated pass,
 * as each is enabled. Each pass is cut into items of one row of one replica of one camera; these
 * are traced through chunks::runChunks and merged into the pixel sensors, keeping per-replica
 * samples of the centre and edge pixels for their covariances. collectResults turns the sensors
 * into ImageFrames, and run calls initialize, then trace.
 */
#include "orvel/engine/ImageRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "orvel/engine/ImageDistances.h"
#include "orvel/engine/Photon.h"
#include "orvel/engine/VisibilityTracer.h"
#include "shared/AvailableMemory.h"
#include "shared/ByteCodec.h"
#include "shared/DistributedChunks.h"
#include "shared/NumberText.h"

namespace orvel {

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

// Uses a steady clock, so the elapsed time is not shifted by changes to the wall clock.
std::int64_t nowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The tallies of one replica of one row of pixels.
struct RowTally {
  std::vector<SensorTally> pixels;
  std::int64_t steps = 0;
};

// A row's tallies as bytes, for runs spread over several processes.
struct RowTallyCodec {
  // Layout: the pixel count, then the weight, launched weight and event of each pixel, then the
  // steps; decode reads them in the same order.
  void encode(const RowTally& tally, bytes::ByteWriter& out) const {
    out.put(static_cast<std::uint64_t>(tally.pixels.size()));
    for (const SensorTally& p : tally.pixels) {
      out.put(p.weight);
      out.put(p.totalLaunchedWeightBackMC);
      out.put(p.event);
    }
    out.put(tally.steps);
  }
  RowTally decode(bytes::ByteReader& in) const {
    RowTally tally;
    // The count comes first so the vector is sized before its pixels are read.
    tally.pixels.resize(in.get<std::uint64_t>());
    for (SensorTally& p : tally.pixels) {
      p.weight = in.get<double>();
      p.totalLaunchedWeightBackMC = in.get<double>();
      p.event = in.get<std::int64_t>();
    }
    tally.steps = in.get<std::int64_t>();
    return tally;
  }
};

}  // namespace

ImageRun::ImageRun(const Control& control, std::uint64_t seed, RunContext context)
    : control_(control), seed_(seed), context_(std::move(context)) {}

ImageRun::~ImageRun() = default;

const ImageResults& ImageRun::run() {
  initialize();
  trace();
  return *results_;
}

void ImageRun::initialize() {
  startMilliseconds_ = nowMilliseconds();
  // Clears the previous results and cameras so a second run starts from nothing.
  results_.reset();
  cameras_.clear();
  // The scene of a visibility run with these settings; its sensor arrays are not traced,
  // so one sensor each is enough.
  Control sceneControl = control_;
  sceneControl.NSensor = 1;
  scene_ = std::make_unique<VisibilityScene>(sceneControl, seed_, context_.warning);
  std::vector<double> distances;
  try {
    distances = parseImageDistances(control_.imageDistances);
  } catch (const std::invalid_argument& error) {
    // A refused list ends the run with the same message.
    throw VisibilityRunError(error.what());
  }
  // 1024 x 1024 pixels hold some 300 MB per distance: refused with the figure when they
  // cannot fit, before they are allocated.
  const std::uint64_t needed = estimatedMemoryBytes(control_, distances.size());
  // When the available memory cannot be read, the check is skipped.
  if (const auto available = availableMemoryBytes(); available && needed > *available) {
    const auto gigabytes = [](std::uint64_t bytes) {
      return numtext::formatS(static_cast<double>(bytes) / 1e9);
    };
    throw VisibilityRunError(
        "the images need about " + gigabytes(needed) + " GB of memory (" + std::to_string(distances.size()) +
        (distances.size() == 1 ? " distance" : " distances") + " of " + std::to_string(control_.imagePixels) +
        " x " + std::to_string(control_.imagePixels) + " pixels), more than the " + gigabytes(*available) +
        " GB available: take fewer imagePixels or imageDistances");
  }
  view_.emplace(scene_->getViewDirection(), control_.imagePixels, control_.imageFieldOfView);

  // Engine lengths are metres times cp, which can differ from control_.c, so distances given in
  // optical depths of c are converted below.
  const double cp = scene_->getEngineAttenuation();
  const Vec3& d = scene_->getViewDirection();
  const Vec3& target = scene_->getTargetCenter();
  // Distances as the arrays' sensors have them: from the disk's centre, or from the
  // sphere's surface, in optical depths of c.
  const double surfaceOffset = control_.isDisk ? 0.0 : control_.targetRadius * cp;
  const double radius = control_.radSensorRadius * 0.001 * cp;
  const int n = control_.imagePixels;
  regionPixels_ = centrePixels(n);
  centreCount_ = regionPixels_.size();
  for (const int p : edgePixels(n)) regionPixels_.push_back(p);
  for (const double r : distances) {
    // r optical depths of c are r / c metres, hence r cp / c engine units: with c = 0.5, cp = 0.25
    // and r = 2, the camera sits 1 engine unit beyond surfaceOffset.
    const double along = surfaceOffset + r * cp / control_.c;
    // The camera centre lies back from the target, against the view direction d.
    const Vec3 centre{target[0] - along * d[0], target[1] - along * d[1], target[2] - along * d[2]};
    // Every camera must lie inside the water; its depth is reported in metres by dividing by cp.
    if (!scene_->getBoundary().isWithinBoundary(centre)) {
      throw VisibilityRunError("the camera at " + numtext::formatD(r) + " optical depths from the target lies outside "
                               "the water, at depth " + numtext::formatS(centre[2] / cp) + " m");
    }
    // For each centre or edge pixel, a camera keeps two lists of replica samples and two scales,
    // one of each per pass.
    Camera camera{r, {}, std::vector<std::array<std::vector<ChunkSample>, 2>>(regionPixels_.size()),
                  std::vector<std::array<double, 2>>(regionPixels_.size(), {0.0, 0.0})};
    camera.pixels.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row) {
      // Polled once per row so that a large image can be stopped while its sensors are being
      // built.
      if (context_.isStopRequested()) throw RunStopped();
      // Pixels are stored row-major from row 0, matching ImageFrame's index row x pixels + column.
      for (int column = 0; column < n; ++column)
        camera.pixels.emplace_back(view_->pixelDirection(column, row), centre, radius, view_->pixelFov(), false,
                                   sceneControl);
    }
    cameras_.push_back(std::move(camera));
  }
}

std::uint64_t ImageRun::estimatedMemoryBytes(const Control& control, std::size_t distances) {
  // The sensor; the value and error of the results (2 doubles); the NetCDF file's value
  // and error (2 doubles) and the picture's pixel (3 bytes) while the files are made.
  constexpr std::uint64_t kPerPixel = sizeof(RadianceSensor) + 4 * sizeof(double) + 3;
  // A negative pixel count is treated as 0 rather than wrapping to a huge unsigned number.
  const auto n = static_cast<std::uint64_t>(std::max(control.imagePixels, 0));
  return static_cast<std::uint64_t>(distances) * n * n * kPerPixel;
}

std::int64_t ImageRun::totalWork() const {
  // Each pass has cameras x replicas x rows items, the count it hands to runChunks, so progress
  // across both passes ends at this total.
  const std::int64_t passes = int{control_.isDiffuseMode} + int{control_.isCollimatedMode};
  return passes * static_cast<std::int64_t>(cameras_.size()) * kReplicas * control_.imagePixels;
}

void ImageRun::trace() {
  // scene_ exists only after initialize.
  if (!scene_) throw std::logic_error("an image run traced before it was built");
  results_.reset();
  done_ = 0;
  photons_ = 0;
  // The pass index, 0 for diffuse and 1 for collimated, selects the random streams and the slot in
  // regionSamples and regionScales.
  if (control_.isDiffuseMode) tracePass(0);
  if (control_.isCollimatedMode) {
    for (Camera& camera : cameras_) {
      if (context_.isStopRequested()) throw RunStopped();
      // Every pixel is switched to the collimated mode before the second pass adds to it.
      for (RadianceSensor& pixel : camera.pixels) pixel.initializeToNewMode(true);
    }
    tracePass(1);
  }
  ImageResults results = collectResults();
  // Measured from the start of initialize, so the time spent building the cameras is counted.
  results.elapsedSeconds = (nowMilliseconds() - startMilliseconds_) / 1000;
  results.tracedPhotons = photons_;
  results_ = std::move(results);
}

void ImageRun::tracePass(int pass) {
  const VisibilityScene& scene = *scene_;
  const VisibilityTracer tracer(scene);
  const std::int64_t n = control_.imagePixels;
  const std::int64_t photons = control_.imagePhotons;
  const std::int64_t cameras = static_cast<std::int64_t>(cameras_.size());
  const std::int64_t total = totalWork();
  // Unit of work `item`: camera, then replica, then row (the row varies fastest).
  const auto unpack = [n](std::int64_t item) {
    const std::int64_t row = item % n;
    const std::int64_t replica = (item / n) % kReplicas;
    const std::int64_t camera = item / (n * kReplicas);
    return std::array<std::int64_t, 3>{camera, replica, row};
  };

  const auto work = [&](std::int64_t item, const RunSinks& sinks) {
    const auto [f, k, row] = unpack(item);
    // Replica k traces photons [k N / R, (k + 1) N / R) of every pixel of the row.
    const std::int64_t first = photons * k / kReplicas;
    const std::int64_t count = photons * (k + 1) / kReplicas - first;
    RowTally result;
    result.pixels.resize(static_cast<std::size_t>(n));
    VisibilityTracer::ChunkTally tally;
    Photon photon;
    photon.setSinks(sinks);
    StopPoll stop(context_.stop);
    const Camera& camera = cameras_[static_cast<std::size_t>(f)];
    for (std::int64_t column = 0; column < n; ++column) {
      const std::int64_t p = row * n + column;
      // With correlated sampling every pixel of a camera draws the same stream, so the pixels'
      // results are correlated. The stream depends only on the seed, pass, camera, pixel and
      // replica, not on which process runs the item or in what order.
      const std::uint64_t streamPixel = control_.isCorrelatedSampling ? kSharedPixelStreams : static_cast<std::uint64_t>(p);
      Random rng = Random::stream(seed_, {kImageStreamKey, static_cast<std::uint64_t>(pass),
                                          static_cast<std::uint64_t>(f), streamPixel, static_cast<std::uint64_t>(k)});
      // The sums restart for each pixel, but the steps keep adding up across the row's pixels.
      tally.sums = {};
      tracer.runSingleSensor(camera.pixels[static_cast<std::size_t>(p)], first, count, rng, photon, tally, stop);
      result.pixels[static_cast<std::size_t>(column)] = tally.sums;
    }
    result.steps = tally.steps;
    return result;
  };
  const auto merge = [&](std::int64_t item, RowTally&& tally) {
    const auto [f, k, row] = unpack(item);
    Camera& camera = cameras_[static_cast<std::size_t>(f)];
    for (std::int64_t column = 0; column < n; ++column)
      camera.pixels[static_cast<std::size_t>(row * n + column)].addTally(tally.pixels[static_cast<std::size_t>(column)]);
    for (std::size_t i = 0; i < regionPixels_.size(); ++i) {
      const int p = regionPixels_[i];
      // Only region pixels in this item's row are taken; p % n gives their column.
      if (p / n != row) continue;
      const SensorTally& sums = tally.pixels[static_cast<std::size_t>(p % n)];
      // One sample per replica, holding the launched weight and the weight, for chunkCovariance.
      camera.regionSamples[i][static_cast<std::size_t>(pass)].push_back({sums.totalLaunchedWeightBackMC, sums.weight});
    }
    context_.reportProgress(++done_, total);
  };
  chunks::runChunks(cameras * kReplicas * n, context_, work, merge, RowTallyCodec{});
  // Counts N photons for every pixel of every camera in this pass.
  photons_ += cameras * n * n * photons;

  const IncidentRadiance& light = scene.getIncidentRadiance();
  for (Camera& camera : cameras_) {
    if (context_.isStopRequested()) throw RunStopped();
    for (RadianceSensor& pixel : camera.pixels) pixel.finishTally(light.getDirectEd(), light.getDiffuseEd(), scene.getWater());
    // The scale read after finishTally weights this pass's samples when covariances are formed.
    for (std::size_t i = 0; i < regionPixels_.size(); ++i)
      camera.regionScales[i][static_cast<std::size_t>(pass)] =
          camera.pixels[static_cast<std::size_t>(regionPixels_[i])].getPassScale();
  }
}

// Covariance of two centre or edge pixels: the squared error when both are the same pixel, 0 for
// different pixels on independent streams, and otherwise the per-pass sum of both scales times the
// covariance of their replica samples.
double ImageRun::regionCovariance(const Camera& camera, std::size_t a, std::size_t b) const {
  if (a == b) {
    const double error = camera.pixels[static_cast<std::size_t>(regionPixels_[a])].getError();
    return error * error;
  }
  if (!control_.isCorrelatedSampling) return 0.0;  // independent streams
  double covariance = 0.0;
  for (std::size_t pass = 0; pass < 2; ++pass) {
    const std::vector<ChunkSample>& sa = camera.regionSamples[a][pass];
    const std::vector<ChunkSample>& sb = camera.regionSamples[b][pass];
    // A pass that did not run has no samples and adds nothing.
    if (sa.empty() || sb.empty()) continue;
    covariance += camera.regionScales[a][pass] * camera.regionScales[b][pass] * chunkCovariance(sa, sb);
  }
  return covariance;
}

ImageResults ImageRun::collectResults() const {
  ImageResults r;
  r.control = control_;
  // aWater and bWater come from the scene's settings, which hold the values for its wavelength.
  r.control.aWater = scene_->getControl().aWater;
  r.control.bWater = scene_->getControl().bWater;
  r.seed = seed_;
  r.pixels = control_.imagePixels;
  // Converts from radians to degrees.
  r.pixelFov = view_->pixelFov() / kDegree;
  r.columnAngles = view_->columnAngles();
  r.rowAngles = view_->rowAngles();
  for (const Camera& camera : cameras_) {
    if (context_.isStopRequested()) throw RunStopped();
    ImageFrame frame;
    frame.distance = camera.distance;
    frame.value.reserve(camera.pixels.size());
    frame.error.reserve(camera.pixels.size());
    for (const RadianceSensor& pixel : camera.pixels) {
      frame.value.push_back(pixel.getValue());
      frame.error.push_back(pixel.getError());
    }
    // Means of the centre's and the edge's pixels, with the covariances of their sums.
    const auto sum = [&](std::size_t from, std::size_t to) {
      double total = 0.0;
      for (std::size_t i = from; i < to; ++i) total += frame.value[static_cast<std::size_t>(regionPixels_[i])];
      return total;
    };
    const auto covarianceOfSums = [&](std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
      double total = 0.0;
      for (std::size_t a = a0; a < a1; ++a)
        for (std::size_t b = b0; b < b1; ++b) total += regionCovariance(camera, a, b);
      return total;
    };
    // The first c entries of regionPixels_ are the centre and the rest are the edge: 4 pixels per
    // side gives 4 of each.
    const std::size_t c = centreCount_;
    const std::size_t e = regionPixels_.size();
    const auto nc = static_cast<double>(c);
    const auto ne = static_cast<double>(e - c);
    // The variance of the mean is the sum of all pairwise covariances over nc squared; max keeps a
    // small negative sum out of the square root.
    frame.centre = {sum(0, c) / nc, std::sqrt(std::max(covarianceOfSums(0, c, 0, c), 0.0)) / nc};
    frame.edge = {sum(c, e) / ne, std::sqrt(std::max(covarianceOfSums(c, e, c, e), 0.0)) / ne};
    // The covariance of the two means is the sum of cross covariances over nc ne; the contrast's
    // error uses it.
    frame.centreEdgeCovariance = covarianceOfSums(0, c, c, e) / (nc * ne);
    r.frames.push_back(std::move(frame));
  }
  return r;
}

}  // namespace orvel
