#pragma once
// The visibility range measured where it lies: sensors placed along the line of sight
// where they are needed and photons put where they shrink the range's error most, until
// the range is known to a stated relative standard error or a limit is reached.
//
// The search traces pairs of radiance sensors, the target-viewing one and the background
// one at the same distance, on the scene of a visibility run (VisibilityScene.h) with
// every device of the run (correlated sampling, sunward sampling, splitting where the
// pair parts, the sun's cone-averaged estimate), in both passes the settings enable.
// The search follows the signed contrast C = (L_t - L_b) / (L_t + L_b) (CrossingFit.h),
// or -C for a target darker than its background (C < 0 at the nearest sensor).
// Sensors stand on a grid of kGridStep optical depths, so that a sensor met again in a
// later round goes on with its next chunks.
//
//  1. A coarse look: sensors every 1 od, four at a time outwards, kCoarseChunks chunks
//     each (half as many for a precision coarser than 1 %), until one sensor's C is
//     below the threshold by two of its standard errors and a nearer one above it by
//     two (more chunks where that is not yet clear).
//  2. Rounds about the crossing: a window of sensors every 0.5 od within about one e-fold
//     of the contrast on either side of the current estimate; each gets
//     minimumChunks(precision) chunks, then the round's chunks go one block at a time to
//     the sensor where they shrink the predicted variance of the range most
//     (predictedCrossingVariance, with the per-photon variance of C as a smooth function
//     of distance), no sensor taking more than half of the window's chunks (so that the
//     range never rests on one sensor's chunks alone, and the slope stays measured). The
//     range is fitted from the window's sensors (CrossingFit.h) after every round. A round is
//     about as large as the photons the error still asks for (at most doubling them).
//  3. The search ends when the relative standard error is at or below `precision`, or
//     before a round that would pass `maxPhotons` or (by the rate so far) `timeLimit`.
//
// Reproducible. Chunk k of the sensor at grid place g in pass p draws from the streams of
// its own key {p, array, kRangeSensorTag + g, k}; the chunks of a round are merged in
// order and every decision is made from merged numbers, so a seed gives the same
// sensors, photons and range on any number of threads and MPI ranks. A time limit is the
// one thing read from a clock: the elapsed time travels with the chunks' results, so
// every rank takes the same decision, but a run it stopped may stop elsewhere the next
// time (the report says when it did).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orvel/engine/Control.h"
#include "orvel/engine/CrossingFit.h"
#include "shared/Estimate.h"
#include "shared/RunContext.h"

namespace orvel {

class VisibilityScene;

struct RangeLimits {
  double precision = 0.01;  // relative standard error wanted
  double timeLimit = 0.0;   // seconds; 0: none
  std::int64_t maxPhotons = 0;  // photons traced in all; 0: none
};

// One sensor pair the search placed.
struct RangeSensor {
  int place = 0;             // grid place: r = place x kGridStep
  double r = 0.0;            // distance from the target [od]
  std::int64_t chunks = 0;   // chunks of each pass
  std::int64_t photons = 0;  // photons traced from each of the two sensors, both passes
  Estimate lTarget;          // L_t [W/m^2/nm/sr]
  Estimate lBack;            // L_b
  Estimate contrast;         // signed C = (L_t - L_b) / (L_t + L_b)
  Estimate cBack;            // C_back = |C|
  bool fitted = false;       // among the sensors of the final fit
  bool unresolved = false;   // contrastsToPrecision: C within two standard errors of 0
};

struct RangeRound {
  int round = 0;
  std::int64_t photons = 0;  // traced so far
  double r = 0.0;            // the range after it [od] (NaN before the crossing was bracketed)
  double error = 0.0;
  double seconds = 0.0;      // elapsed after it
};

struct RangeResult {
  Control control;
  std::uint64_t seed = 0;
  bool determined = false;
  std::string reason;      // why not, when not determined
  Estimate opticalDepth;   // the range [od]
  Estimate metres;         // [m]
  double threshold = 0.0;
  RangeLimits limits;
  double precisionReached = 0.0;  // error / range
  // "precision", "time limit", "photon limit", "rounds" or "" when not determined
  // (contrastsToPrecision: what ended its rounds; precisionReached is then the largest
  // relative standard error of C_back over the sensors that are not unresolved)
  std::string stoppedBy;
  std::int64_t photons = 0;       // traced in all, both arrays and passes
  double seconds = 0.0;
  CrossingFit fit;
  std::vector<RangeSensor> sensors;  // by distance
  std::vector<RangeRound> rounds;
};

class RangeSearch {
 public:
  static constexpr double kGridStep = 0.25;          // od
  static constexpr int kCoarseChunks = 8;
  static constexpr int kMinChunks = 16;
  static constexpr int kFewestChunks = 8;
  static constexpr double kFarthest = 100.0;         // od searched at most
  static constexpr std::uint64_t kRangeSensorTag = 0x72616e6765000000ULL;
  static constexpr std::uint64_t kRunSensorTag = 0x7072656369000000ULL;

  RangeSearch(const Control& control, std::uint64_t seed, RangeLimits limits, RunContext context = {});
  ~RangeSearch();
  RangeSearch(const RangeSearch&) = delete;
  RangeSearch& operator=(const RangeSearch&) = delete;

  // Builds the scene (throws VisibilityRunError as a run does, and when the settings
  // trace no target-viewing or background radiance array).
  void initialize();
  // The search; RunStopped when the host asks it to stop.
  const RangeResult& run();
  const RangeResult& result() const { return result_; }

  // C_back at the sensor pairs at `distances` (od), each to a relative standard error of
  // at most `precision`, or until a limit: `orvel run --precision`. The same rounds and
  // streams as the search (the pairs keyed by their index under kRunSensorTag): a first
  // round of minimumChunks(precision) chunks at every sensor, then rounds that give each
  // sensor whose relative error e is above the precision about the chunks its error asks
  // for, n ((e / P)^2 - 1) x 1.1, at most doubling its chunks, so that the photons go
  // to the sensors whose error is furthest from P. It ends, after at least two rounds,
  // when every sensor is at or below the precision, or before a round that would pass a
  // limit. A sensor whose C is within two standard errors of 0 after the second round
  // is unresolved: no number of photons gives it a relative error, so it gets no more.
  // No range is fitted.
  const RangeResult& contrastsToPrecision(const std::vector<double>& distances);

  // The chunks every sensor of the window about the crossing gets first, and a quarter of
  // the first round: kMinChunks for a precision of 1 % or finer, fewer (as 1 / P^2, at
  // least kFewestChunks) for a coarser one, so that a coarse range is cheap.
  static std::int64_t minimumChunks(double precision);

  // Traces, for each (place, count) in turn, `count` more chunks of each pass of the
  // sensor pair at that grid place, and merges them in that order.
  void trace(const std::vector<std::pair<int, int>>& chunksToAdd);

 private:
  struct Pair;
  struct ChunkResult;
  Pair& pairAt(int place);
  RangeSensor summary(const Pair& pair) const;
  bool inWater(int place) const;
  double distanceOf(int place) const;  // [od]
  double elapsed() const;
  void finish(const std::string& stoppedBy);

  Control control_;
  std::uint64_t seed_;
  RangeLimits limits_;
  RunContext context_;
  std::unique_ptr<VisibilityScene> scene_;
  std::vector<std::unique_ptr<Pair>> pairs_;  // by place
  std::int64_t startMilliseconds_ = 0;
  double tracedSeconds_ = 0.0;  // elapsed by the chunks' own clocks
  std::int64_t photons_ = 0;
  std::vector<int> fittedPlaces_;  // the places of the last fit's sensors
  std::vector<int> unresolvedPlaces_;
  std::vector<double> fixedDistances_;  // contrastsToPrecision: place i is at fixedDistances_[i]
  std::uint64_t sensorTag_ = kRangeSensorTag;
  RangeResult result_;
};

}  // namespace orvel
