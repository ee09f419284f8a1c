#pragma once
// The camera's view: a radiance image of the target through the water, from a camera on
// the line of sight at each of the distances imageDistances (optical depths from the
// target, measured as the sensor arrays' distances are).
//
// The scene is that of a visibility run with the same settings (VisibilityScene.h: sun
// and sky through the flat surface, water and phase function, bottom, target and
// reference objects). Each camera sees imagePixels x imagePixels pixels over the full
// field of view imageFieldOfView (CameraView.h); every pixel is a backward radiance
// sensor of its own direction and of the pixel's field of view, at the camera's place,
// traced by the photon kernel of the visibility run (VisibilityTracer.h) with
// imagePhotons photons in the diffuse-sky pass and as many in the direct-sun pass, and
// finished as the arrays' radiance sensors are. So a pixel looking along the line of
// sight at the distance of a target-viewing sensor has that sensor's expected radiance.
//
// Work and errors. The photons of a pixel are split into kReplicas replicas; one unit
// of work traces one replica of one row of pixels of one camera in one pass, and the
// units are merged in a fixed order on any number of threads and processes
// (shared/DistributedChunks.h), each pixel's replicas being independent chunks for its
// standard error (ChunkStatistics.h). Replica k of pixel p of camera f in pass s draws
// from the stream Random::stream(seed, {kImageStreamKey, s, f, P, k}), so the same seed
// gives the same image, byte for byte, on any number of threads or ranks.
//
// Correlated sampling (isCorrelatedSampling, the default): P is the same for every
// pixel of a camera (kSharedPixelStreams), so photon j of every pixel draws the same
// random numbers: the same free paths, scattering angles and surface draws about its
// own direction, until a photon meets the target where its neighbour does not. Each
// pixel is traced exactly as on a stream of its own, so each keeps its expected value
// and its standard error; what changes is that neighbouring pixels' errors move
// together, so the image is smooth where the scene is and the differences between
// pixels (the disk against the water) are more precise than the pixels themselves. The
// covariance of the centre's and the edge's means comes from their paired replicas
// (ChunkCovariance.h). Off: P = p, every pixel on its own streams, covariances 0.
//
// Host. As VisibilityRun: progress (units of work merged, of all) on the calling
// thread, a stop request polled at every photon step and at every row of pixels while
// the cameras are built and their tallies finished (RunStopped, nothing handed back),
// warnings of the set-up through the context's sinks.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "orvel/engine/CameraView.h"
#include "orvel/engine/Control.h"
#include "orvel/engine/ImageResults.h"
#include "orvel/engine/RadianceSensor.h"
#include "orvel/engine/VisibilityScene.h"
#include "shared/ChunkCovariance.h"
#include "shared/RunContext.h"

namespace orvel {

class ImageRun {
 public:
  // Independent chunks of every pixel's photons in each pass: its replicas for the
  // standard error.
  static constexpr int kReplicas = 20;
  // First word of the random streams' keys (the visibility run's keys begin with the pass).
  static constexpr std::uint64_t kImageStreamKey = 0x696d616765ULL;
  // The pixel word of the key of every pixel under correlated sampling.
  static constexpr std::uint64_t kSharedPixelStreams = ~std::uint64_t{0};

  // Takes the run's copy of `control`; nothing is built yet.
  ImageRun(const Control& control, std::uint64_t seed, RunContext context = {});
  ~ImageRun();
  ImageRun(const ImageRun&) = delete;
  ImageRun& operator=(const ImageRun&) = delete;

  // Builds the scene and the cameras: throws VisibilityRunError (or the failing part's
  // error) for settings a run refuses, a distance list that is not one, a camera outside
  // the water, or images that would need more memory than the system has available
  // (estimatedMemoryBytes, checked before anything large is allocated). A stop request
  // ends it within a row of pixels (RunStopped).
  void initialize();
  // Traces both passes and keeps the results. RunStopped when the host asks to stop.
  void trace();
  // initialize, then trace.
  const ImageResults& run();

  // The memory a run of `control` with `distances` cameras holds for its images [bytes]:
  // per pixel of every camera, its radiance sensor, its value and standard error in the
  // results, and the image files made of them (NetCDF and picture).
  static std::uint64_t estimatedMemoryBytes(const Control& control, std::size_t distances);

  // Units of work of the whole run (the progress total).
  std::int64_t totalWork() const;
  const std::optional<ImageResults>& results() const { return results_; }

 private:
  struct Camera {
    double distance;                    // [optical depth]
    std::vector<RadianceSensor> pixels; // row-major, row 0 at the top
    // The replicas of the centre's and the edge's pixels (regionPixels_), per pass, and
    // each one's pass scale, for their covariances.
    std::vector<std::array<std::vector<ChunkSample>, 2>> regionSamples;
    std::vector<std::array<double, 2>> regionScales;
  };
  void tracePass(int pass);
  ImageResults collectResults() const;
  // The covariance of the totals of region pixels a and b of `camera`.
  double regionCovariance(const Camera& camera, std::size_t a, std::size_t b) const;

  Control control_;
  std::uint64_t seed_;
  RunContext context_;
  std::unique_ptr<VisibilityScene> scene_;
  std::optional<CameraView> view_;
  std::vector<Camera> cameras_;
  std::vector<int> regionPixels_;  // the centre's pixels, then the edge's
  std::size_t centreCount_ = 0;
  std::int64_t done_ = 0;
  std::int64_t photons_ = 0;
  std::int64_t startMilliseconds_ = 0;
  std::optional<ImageResults> results_;
};

}  // namespace orvel
