/*
 * Finds the distance, in optical depths, at which a target's contrast against its background falls
 * to a threshold, and traces fixed distances until each sensor's C_back reaches a relative error.
 * Sensor pairs sit at integer places, made lazily by pairAt and extended by trace, which numbers
 * each new chunk and hands them to runChunks. summary turns a pair's chunks into L_target, L_back
 * and C, with errors from the chunk-to-chunk spread. run brackets the crossing coarsely, then
 * spends rounds of chunks where a fitted variance model predicts they shrink the crossing's error
 * most. Both searches share pairs_, photons_ and tracedSeconds_, need initialize first (each calls
 * it lazily), and end in finish, which builds result_.
 */
#include "orvel/engine/RangeSearch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#include "orvel/engine/Photon.h"
#include "orvel/engine/RadianceSensor.h"
#include "orvel/engine/VisibilityRun.h"
#include "orvel/engine/VisibilityScene.h"
#include "orvel/engine/VisibilityTracer.h"
#include "shared/ByteCodec.h"
#include "shared/DistributedChunks.h"
#include "shared/NumberText.h"

namespace orvel {
namespace {

// Marks values that are not known; added to an error it makes that error NaN too.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kPhotonsPerChunk = VisibilityRun::kPhotonsPerChunk;
constexpr int kMaxCoarseChunks = 64;  // chunks a coarse sensor gets at most while bracketing
// Both searches end with "rounds" after this many rounds; in run the coarse looks are not counted.
constexpr int kMaxRounds = 60;
// Also the coarse look's step in places, so each new coarse sensor lies 1 od beyond the last.
constexpr int kPlacesPerOd = 4;       // 1 / kGridStep
// Converts sensorFOV from degrees to radians in pairAt.
constexpr double kPi = 3.141592653589793;

// A steady clock, so changes to the system time do not move the elapsed seconds that the time
// limit is checked against.
std::int64_t nowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// What one chunk of a sensor pair hands back: photons, the two tallies, the steps, and
// the tracing process's elapsed seconds when it ended (for the time limit).
struct RangeSearch::ChunkResult {
  // Set from each sensor's tally in turn, so the background sensor's launched weight is the one
  // kept; merge counts it twice, once per sensor.
  double photons = 0.0;
  double target = 0.0;
  double background = 0.0;
  // Summed over the target and the background sensor.
  std::int64_t steps = 0;
  // Seconds since startMilliseconds_ when this chunk ended; merge keeps the largest as
  // tracedSeconds_.
  double seconds = 0.0;
};


// A target-viewing and a background radiance sensor at one place, for both passes, with
// the chunks traced from them so far.
struct RangeSearch::Pair {
  // The index into pairs_: a grid place in run, an index into fixedDistances_ in
  // contrastsToPrecision.
  int place = 0;
  // The distance from the target in od, from distanceOf.
  double r = 0.0;
  // [pass][0 target, 1 background]
  std::array<std::array<std::unique_ptr<RadianceSensor>, 2>, 2> sensors;
  std::array<std::array<double, 2>, 2> scale{};     // radiance per unit of W / N
  std::array<std::array<double, 2>, 2> constant{};  // the unscattered sun, when seen
  // count(pass) is also the number the next chunk of that pass gets, so new chunks continue the
  // existing sequence of random streams.
  std::array<std::vector<ChunkResult>, 2> chunks;   // per pass, in chunk order
  std::int64_t count(int pass) const { return static_cast<std::int64_t>(chunks[static_cast<std::size_t>(pass)].size()); }
};

// Nothing is built or traced here; the scene is made on the first initialize.
RangeSearch::RangeSearch(const Control& control, std::uint64_t seed, RangeLimits limits, RunContext context)
    : control_(control), seed_(seed), limits_(limits), context_(std::move(context)) {
  // The range needs the pair; the other arrays are not traced.
  control_.isTargetViewingRadianceSensor = true;
  control_.isBackGroundRadianceSensor = true;
}

// Defined here, where Pair is a complete type, so the unique_ptr members can delete it.
RangeSearch::~RangeSearch() = default;

// Restarts the clock the time limit is measured from and replaces the scene, dropping every pair
// traced so far.
void RangeSearch::initialize() {
  startMilliseconds_ = nowMilliseconds();
  if (!control_.isTargetPresent) throw VisibilityRunError("the visibility range needs a target (isTargetPresent)");
  if (!control_.isDiffuseMode && !control_.isCollimatedMode)
    throw VisibilityRunError("the visibility range needs the diffuse-sky or the direct-sun pass");
  // Written as !(> 0) so a NaN precision is refused too.
  if (!(limits_.precision > 0.0)) throw VisibilityRunError("the precision must be above 0");
  Control sceneControl = control_;
  // The scene holds one sensor per array; the pairs placed here carry their own sensors.
  sceneControl.NSensor = 1;
  scene_ = std::make_unique<VisibilityScene>(sceneControl, seed_, context_.warning);
  pairs_.clear();
}

double RangeSearch::elapsed() const { return static_cast<double>(nowMilliseconds() - startMilliseconds_) / 1000.0; }

// In run a place is a grid index: with kGridStep = 1 / kPlacesPerOd = 0.25, place 12 is 3 od. With
// fixed distances it indexes that list instead.
double RangeSearch::distanceOf(int place) const {
  return fixedDistances_.empty() ? place * kGridStep : fixedDistances_[static_cast<std::size_t>(place)];
}

// Uses the same positions as pairAt: both the target-viewing and the background sensor must lie
// within the boundary, or the place is refused.
bool RangeSearch::inWater(int place) const {
  const VisibilityScene& scene = *scene_;
  const double cp = scene.getEngineAttenuation();
  // Distance back from the centre along the view: the target radius unless the target is a disk,
  // plus r od turned into metres by 1 / c (as conclude does) and into engine units by cp.
  const double distance = (control_.isDisk ? 0.0 : control_.targetRadius * cp) + distanceOf(place) * cp / control_.c;
  const Vec3& d = scene.getViewDirection();
  for (const Vec3& center : {scene.getTargetCenter(), scene.getBackGroundCenter()}) {
    const Vec3 at{center[0] - distance * d[0], center[1] - distance * d[1], center[2] - distance * d[2]};
    if (!scene.getBoundary().isWithinBoundary(at)) return false;
  }
  return true;
}

// Grows pairs_ as needed, leaving null slots: asking for place 12 with five slots resizes to 13,
// slots 5 to 11 staying empty until asked for. An existing pair is returned unchanged.
RangeSearch::Pair& RangeSearch::pairAt(int place) {
  if (static_cast<std::size_t>(place) >= pairs_.size()) pairs_.resize(static_cast<std::size_t>(place) + 1);
  std::unique_ptr<Pair>& slot = pairs_[static_cast<std::size_t>(place)];
  if (slot) return *slot;
  const VisibilityScene& scene = *scene_;
  const Control& k = scene.getControl();
  const double cp = scene.getEngineAttenuation();
  const double distance = (k.isDisk ? 0.0 : k.targetRadius * cp) + distanceOf(place) * cp / k.c;
  const Vec3& d = scene.getViewDirection();
  const double radius = k.radSensorRadius * 0.001 * cp;
  const double fov = k.sensorFOV * kPi / 180.0;
  const IncidentRadiance& light = scene.getIncidentRadiance();
  slot = std::make_unique<Pair>();
  slot->place = place;
  slot->r = distanceOf(place);
  const std::array<Vec3, 2> centers = {scene.getTargetCenter(), scene.getBackGroundCenter()};
  // Pass 0 is the diffuse-sky pass and pass 1 the direct-sun pass; both are built even when only
  // one is traced.
  for (int pass = 0; pass < 2; ++pass) {
    for (int a = 0; a < 2; ++a) {
      const Vec3& c = centers[static_cast<std::size_t>(a)];
      const Vec3 at{c[0] - distance * d[0], c[1] - distance * d[1], c[2] - distance * d[2]};
      auto sensor = std::make_unique<RadianceSensor>(d, at, radius, fov, pass == 1, k);
      // The pass's scale and constant part: a sensor's result for W / N = 1.
      RadianceSensor unit = *sensor;
      unit.addTally({1.0, 1.0, 1});
      unit.finishTally(light.getDirectEd(), light.getDiffuseEd(), scene.getWater());
      slot->scale[static_cast<std::size_t>(pass)][static_cast<std::size_t>(a)] = unit.getPassScale();
      // Only the direct-sun pass has an unscattered sun part; the diffuse pass's constant stays 0.
      slot->constant[static_cast<std::size_t>(pass)][static_cast<std::size_t>(a)] =
          pass == 1 ? unit.getDirectUnscatteredValue() : 0.0;
      slot->sensors[static_cast<std::size_t>(pass)][static_cast<std::size_t>(a)] = std::move(sensor);
    }
  }
  return *slot;
}

// Each entry asks for `count` more chunks at a place, for every enabled pass. A place with 3
// diffuse chunks asked for 2 more gets chunks 3 and 4. The chunk numbers are fixed before tracing,
// so each chunk's random numbers do not depend on the order in which runChunks runs the items.
void RangeSearch::trace(const std::vector<std::pair<int, int>>& chunksToAdd) {
  struct Item {
    Pair* pair;
    int pass;
    std::int64_t chunk;
  };
  std::vector<Item> items;
  for (const auto& [place, count] : chunksToAdd) {
    Pair& pair = pairAt(place);
    for (int pass = 0; pass < 2; ++pass) {
      // Pass 1 runs only in collimated mode and pass 0 only in diffuse mode.
      if (!(pass == 1 ? control_.isCollimatedMode : control_.isDiffuseMode)) continue;
      for (int j = 0; j < count; ++j) items.push_back({&pair, pass, pair.count(pass) + j});
    }
  }
  if (items.empty()) return;
  const VisibilityScene& scene = *scene_;
  const Control& k = scene.getControl();
  const VisibilityTracer tracer(scene);
  const std::array<std::uint64_t, 2> streamKeys = {
      static_cast<std::uint64_t>(VisibilityRun::streamArray(k, SensorArrayId::kRadTarget)),
      static_cast<std::uint64_t>(VisibilityRun::streamArray(k, SensorArrayId::kRadBackGround))};
  // The target as shifted for each array, used with correlated sampling.
  const std::array<const Target*, 2> shifted = {scene.getShiftedTarget(SensorArrayId::kRadTarget),
                                                scene.getShiftedTarget(SensorArrayId::kRadBackGround)};
  const std::int64_t start = startMilliseconds_;

  // Traces one chunk of one pass for both sensors of the pair; it only reads the pair, leaving all
  // changes to merge.
  const auto work = [&](std::int64_t index, const RunSinks& sinks) {
    const Item& item = items[static_cast<std::size_t>(index)];
    // sensorTag_ keeps the streams of contrastsToPrecision's sensors (kRunSensorTag) apart from
    // the grid search's at the same place number.
    const std::uint64_t sensorKey = sensorTag_ + static_cast<std::uint64_t>(item.pair->place);
    const int split = VisibilityRun::splitCountAt(k, item.pair->r);
    ChunkResult result;
    for (int a = 0; a < 2; ++a) {
      // One stream per pass, array, sensor and chunk, so tracing the same chunk again gives the
      // same photons.
      Random rng = Random::stream(seed_, {static_cast<std::uint64_t>(item.pass), streamKeys[static_cast<std::size_t>(a)],
                                          sensorKey, static_cast<std::uint64_t>(item.chunk)});
      // Passed to the tracer only with correlated sampling.
      const PhotonStreams streams{seed_, static_cast<std::uint64_t>(item.pass), streamKeys[static_cast<std::size_t>(a)],
                                  sensorKey};
      VisibilityTracer::ChunkTally tally;
      Photon photon;
      photon.setSinks(sinks);
      // Photons are numbered from chunk × kPhotonsPerChunk, so chunk 3 starts at photon 3 ×
      // kPhotonsPerChunk.
      tracer.runSingleSensor(*item.pair->sensors[static_cast<std::size_t>(item.pass)][static_cast<std::size_t>(a)],
                             item.chunk * kPhotonsPerChunk, kPhotonsPerChunk, rng, photon, tally,
                             StopPoll(context_.stop),
                             {k.isCorrelatedSampling ? &streams : nullptr, shifted[static_cast<std::size_t>(a)], split,
                              k.sunwardSamplingShare, k.targetSunwardShare});
      (a == 0 ? result.target : result.background) = tally.sums.weight;
      result.photons = tally.sums.totalLaunchedWeightBackMC;
      result.steps += tally.steps;
    }
    result.seconds = static_cast<double>(nowMilliseconds() - start) / 1000.0;
    return result;
  };
  const auto total = static_cast<std::int64_t>(items.size());
  // The only place traced results reach shared state: the elapsed time, the photon total and the
  // pair's chunk list, then progress.
  const auto merge = [&](std::int64_t index, ChunkResult&& result) {
    const Item& item = items[static_cast<std::size_t>(index)];
    tracedSeconds_ = std::max(tracedSeconds_, result.seconds);
    // Two sensors traced the chunk, hence twice its photons, matching photonsPerChunk in run and
    // contrastsToPrecision.
    photons_ += 2 * static_cast<std::int64_t>(result.photons);
    item.pair->chunks[static_cast<std::size_t>(item.pass)].push_back(result);
    context_.reportProgress(index + 1, total);
  };
  // encode and decode must put and get the five fields in the same order and with the same types.
  struct Codec {
    void encode(const ChunkResult& r, bytes::ByteWriter& out) const {
      out.put(r.photons);
      out.put(r.target);
      out.put(r.background);
      out.put(r.steps);
      out.put(r.seconds);
    }
    ChunkResult decode(bytes::ByteReader& in) const {
      ChunkResult r;
      r.photons = in.get<double>();
      r.target = in.get<double>();
      r.background = in.get<double>();
      r.steps = in.get<std::int64_t>();
      r.seconds = in.get<double>();
      return r;
    }
  };
  chunks::runChunks(total, context_, work, merge, Codec{});
}

// Each pass's L is scale × (summed weight / photons) + constant, and the passes add. For C = (L_t
// − L_b) / (L_t + L_b), dC = 2 (L_b dL_t − L_t dL_b) / (L_t + L_b)², applied to each chunk's
// residual. Two chunks of 100 photons with target weights 10 and 14 give mean 0.12, residuals ∓2,
// and an error of 0.02 × scale for L_t.
RangeSensor RangeSearch::summary(const Pair& pair) const {
  RangeSensor s;
  s.place = pair.place;
  s.r = pair.r;
  double lt = 0.0, lb = 0.0;
  std::array<std::array<double, 2>, 2> mean{};  // per photon, [pass][array]
  for (int pass = 0; pass < 2; ++pass) {
    const auto& chunks = pair.chunks[static_cast<std::size_t>(pass)];
    double n = 0.0, wt = 0.0, wb = 0.0;
    for (const ChunkResult& c : chunks) {
      n += c.photons;
      wt += c.target;
      wb += c.background;
    }
    // One sensor's photons summed over the passes.
    s.photons += static_cast<std::int64_t>(n);
    // Both passes get the same chunk counts from trace, so the larger is the pair's count.
    s.chunks = std::max<std::int64_t>(s.chunks, static_cast<std::int64_t>(chunks.size()));
    // A pass with no photons adds nothing to L_t or L_b.
    if (!(n > 0.0)) continue;
    const auto p = static_cast<std::size_t>(pass);
    mean[p] = {wt / n, wb / n};
    lt += pair.scale[p][0] * mean[p][0] + pair.constant[p][0];
    lb += pair.scale[p][1] * mean[p][1] + pair.constant[p][1];
  }
  // Each chunk's part in the error of L_t, L_b and C (the chunk residuals, as
  // ChunkStatistics and ChunkCovariance form them), the passes independent.
  const double sum = lt + lb;
  double vt = 0.0, vb = 0.0, vc = 0.0;
  bool known = true;
  for (int pass = 0; pass < 2; ++pass) {
    const auto p = static_cast<std::size_t>(pass);
    const auto& chunks = pair.chunks[p];
    if (chunks.empty()) continue;
    // One chunk has no spread to measure; any traced pass with a single chunk makes every error
    // NaN.
    if (chunks.size() < 2) {
      known = false;
      continue;
    }
    double n = 0.0;
    for (const ChunkResult& c : chunks) n += c.photons;
    double st = 0.0, sb = 0.0, sc = 0.0;
    for (const ChunkResult& c : chunks) {
      const double dt = pair.scale[p][0] * (c.target - mean[p][0] * c.photons) / n;
      const double db = pair.scale[p][1] * (c.background - mean[p][1] * c.photons) / n;
      const double dc = 2.0 * (lb * dt - lt * db) / (sum * sum);
      st += dt * dt;
      sb += db * db;
      sc += dc * dc;
    }
    const double j = static_cast<double>(chunks.size());
    // The j / (j − 1) factor corrects the residuals' sum for the mean being estimated from the
    // same chunks.
    vt += j / (j - 1.0) * st;
    vb += j / (j - 1.0) * sb;
    vc += j / (j - 1.0) * sc;
  }
  const double unknown = known ? 0.0 : kNaN;
  s.lTarget = {lt, std::sqrt(vt) + unknown};
  s.lBack = {lb, std::sqrt(vb) + unknown};
  // With no light at either sensor the contrast is NaN.
  s.contrast = {sum != 0.0 ? (lt - lb) / sum : kNaN, std::sqrt(vc) + unknown};
  s.cBack = {std::fabs(s.contrast.value), s.contrast.error};
  return s;
}

// Builds result_'s sensors from every pair made, in place order, flagging those in the last
// accepted fit and those left unresolved.
void RangeSearch::finish(const std::string& stoppedBy) {
  result_.stoppedBy = stoppedBy;
  result_.photons = photons_;
  result_.seconds = elapsed();
  result_.sensors.clear();
  for (const auto& pair : pairs_) {
    if (!pair) continue;
    RangeSensor s = summary(*pair);
    s.fitted = std::find(fittedPlaces_.begin(), fittedPlaces_.end(), s.place) != fittedPlaces_.end();
    s.unresolved = std::find(unresolvedPlaces_.begin(), unresolvedPlaces_.end(), s.place) != unresolvedPlaces_.end();
    result_.sensors.push_back(s);
  }
}

namespace {

// The per-photon variance of C as a smooth function of distance, v(r) = V exp(beta (r -
// r0)): beta from a straight line through ln(N s^2) against r, V the mean of N s^2
// exp(-beta (r - r0)), both weighted by the sensors' chunks. The weights and the error
// of the fit then rest on all the sensors' chunks together, not on each sensor's own
// noisy error.
struct VarianceModel {
  // r0 is the reference distance, level ln V and slope beta.
  double r0 = 0.0, level = 0.0, slope = 0.0;
  // False when no sensor has a usable variance; callers then neither weight points by it nor plan
  // by it.
  bool known = false;
  double at(double r) const { return std::exp(level + slope * (r - r0)); }
};

// Takes a copy, as it drops the sensors outside [from, to].
VarianceModel varianceModel(std::vector<RangeSensor> sensors, double r0, double from, double to) {
  // Only the sensors about the crossing: the variance of C near the target follows
  // another law than near the crossing.
  std::erase_if(sensors, [&](const RangeSensor& s) { return s.r < from || s.r > to; });
  double w = 0.0, wx = 0.0, wy = 0.0, wxx = 0.0, wxy = 0.0;
  int used = 0;
  for (const RangeSensor& s : sensors) {
    // Error² × photons is the per-photon variance, which does not shrink as chunks are added.
    const double v = s.contrast.error * s.contrast.error * static_cast<double>(s.photons);
    // A sensor with one chunk, or a zero or NaN variance, gives nothing to fit.
    if (!(v > 0.0) || !std::isfinite(v) || s.chunks < 2) continue;
    // Weight chunks − 1, the degrees of freedom behind its error.
    const double weight = static_cast<double>(s.chunks - 1);
    const double x = s.r - r0, y = std::log(v);
    w += weight;
    wx += weight * x;
    wy += weight * y;
    wxx += weight * x * x;
    wxy += weight * x * y;
    ++used;
  }
  VarianceModel model;
  model.r0 = r0;
  if (used == 0) return model;
  model.known = true;
  const double det = w * wxx - wx * wx;
  // All sensors at one distance leave det at 0: the slope stays 0 and only the level is fitted.
  if (used >= 2 && det > 1e-12 * w * w) {
    model.slope = (w * wxy - wx * wy) / det;
    // A sensor or two cannot tell a steep trend from noise: at most e per od.
    model.slope = std::clamp(model.slope, -1.0, 1.0);
  }
  // The level as the mean of the variances (not of their logarithms, whose mean lies
  // below the mean variance where the variances scatter).
  double level = 0.0;
  for (const RangeSensor& s : sensors) {
    const double v = s.contrast.error * s.contrast.error * static_cast<double>(s.photons);
    if (!(v > 0.0) || !std::isfinite(v) || s.chunks < 2) continue;
    level += static_cast<double>(s.chunks - 1) * v * std::exp(-model.slope * (s.r - r0));
  }
  // Two sensors of weight 1 with variances 2 and 4 and slope 0 give level ln 3, where the mean
  // logarithm would give ln 2.83.
  model.level = std::log(level / w);
  return model;
}

}  // namespace

// A precision of 2 % asks for a quarter of kMinChunks, 0.5 % for four times as many, capped at
// kMinChunks.
std::int64_t RangeSearch::minimumChunks(double precision) {
  // The chunks a sensor needs for a relative error P scale as 1 / P^2: kMinChunks at
  // 1 % and finer, fewer for a coarser precision, never below kFewestChunks (the
  // chunk-to-chunk spread that makes a sensor's error needs a few chunks).
  const double scaled = kMinChunks * std::pow(0.01 / precision, 2.0);
  // The clamp also catches a coarse precision whose scaled count rounds up below kFewestChunks.
  return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(scaled)), kFewestChunks, kMinChunks);
}

const RangeResult& RangeSearch::run() {
  if (!scene_) initialize();
  const Control& k = scene_->getControl();
  const double th = k.contrastThreshold;
  result_ = {};
  result_.control = control_;
  result_.seed = seed_;
  result_.threshold = th;
  result_.limits = limits_;
  result_.opticalDepth = result_.metres = {kNaN, kNaN};
  // 1 or 2, the enabled passes.
  const int passes = int{k.isDiffuseMode} + int{k.isCollimatedMode};
  // Photons one requested chunk costs: two sensors in each pass, so four chunks' worth with both
  // passes.
  const std::int64_t photonsPerChunk = 2LL * passes * kPhotonsPerChunk;
  const std::int64_t minChunks = minimumChunks(limits_.precision);
  // The coarse look's chunks per sensor: kCoarseChunks at 1 % and finer, half as many
  // for a coarser precision (the sensors it leaves in the window are topped up).
  const int coarseChunks = limits_.precision > 0.01 ? kCoarseChunks / 2 : kCoarseChunks;
  // Counts coarse looks and fitting rounds alike, for the rounds recorded.
  int roundNumber = 0;

  // A target darker than its background has C < 0: the search follows sign x C, with
  // the sign of the contrast at the nearest sensor, so that it falls to the threshold.
  double sign = 0.0;
  // Summaries of every traced pair in place order. The sign is fixed once, from the nearest sensor
  // of the first call with any, then applied to every C.
  const auto sensorsNow = [&] {
    std::vector<RangeSensor> all;
    for (const auto& pair : pairs_)
      if (pair && pair->count(0) + pair->count(1) > 0) all.push_back(summary(*pair));
    if (sign == 0.0 && !all.empty()) sign = all.front().contrast.value < 0.0 ? -1.0 : 1.0;
    for (RangeSensor& s : all) s.contrast.value *= sign;
    return all;
  };
  // Coarse looks are recorded with NaN and not noted; fitting rounds note the estimate. percent
  // rounds to hundredths of a percent: 0.012345 is noted as 1.23.
  const auto record = [&](double r, double error) {
    result_.rounds.push_back({++roundNumber, photons_, r, error, tracedSeconds_});
    if (std::isfinite(r)) {
      const auto percent = [](double fraction) {
        return numtext::formatS(static_cast<float>(std::round(fraction * 1e4) / 1e2));
      };
      context_.note("round " + std::to_string(roundNumber) + ": " + numtext::formatEstimate(r, error) + " od, error " +
                    percent(error / r) + " % (target " + percent(limits_.precision) + " %), " +
                    std::to_string(photons_) + " photons");
    }
  };
  const auto fail = [&](std::string reason, std::string stoppedBy = "") {
    result_.determined = false;
    result_.reason = std::move(reason);
    finish(stoppedBy);
    return std::cref(result_);
  };
  // Whether a round of `chunks` more chunks may run under the limits; the reason when not.
  const auto limitBefore = [&](std::int64_t chunks) -> std::string {
    const std::int64_t more = chunks * photonsPerChunk;
    if (limits_.maxPhotons > 0 && photons_ + more > limits_.maxPhotons) return "photon limit";
    if (limits_.timeLimit > 0.0) {
      const double rate = photons_ > 0 ? tracedSeconds_ / static_cast<double>(photons_) : 0.0;
      if (tracedSeconds_ + rate * static_cast<double>(more) > limits_.timeLimit) return "time limit";
    }
    return "";
  };

  // 1. The coarse look.
  const int coarseStep = kPlacesPerOd;  // 1 od
  int outermost = 0;
  const RangeSensor* lo = nullptr;
  const RangeSensor* hi = nullptr;
  std::vector<RangeSensor> seen;
  // Each look brackets the crossing: hi is the nearest sensor clearly below the threshold (C + 2σ
  // < th), lo the farthest before it clearly above (C − 2σ > th). Without both, chunks are added
  // and the look repeats.
  for (int look = 0;; ++look) {
    seen = sensorsNow();
    lo = hi = nullptr;
    for (const RangeSensor& s : seen) {
      if (std::isfinite(s.contrast.error) && s.contrast.value + 2.0 * s.contrast.error < th) {
        hi = &s;
        break;
      }
    }
    for (const RangeSensor& s : seen) {
      if (hi != nullptr && s.r >= hi->r) break;
      if (std::isfinite(s.contrast.error) && s.contrast.value - 2.0 * s.contrast.error > th) lo = &s;
    }
    if (lo != nullptr && hi != nullptr) break;
    std::vector<std::pair<int, int>> add;
    // Doubles the chunks of every sensor strictly between `from` and `to` that still has fewer
    // than kMaxCoarseChunks, to make its side of the threshold clear.
    const auto doubleUnclear = [&](double from, double to) {
      for (const RangeSensor& s : seen)
        if (s.r > from && s.r < to && s.chunks < kMaxCoarseChunks) add.emplace_back(s.place, static_cast<int>(s.chunks));
    };
    // With nothing clearly below, an unclear outermost sensor is doubled first; otherwise up to
    // four new sensors go out 1 od apart. On the first look, with none seen, these are 1, 2, 3 and
    // 4 od.
    if (hi == nullptr) {
      const bool farAbove = seen.empty() || (std::isfinite(seen.back().contrast.error) &&
                                             seen.back().contrast.value - 2.0 * seen.back().contrast.error > th);
      if (!farAbove) doubleUnclear(lo != nullptr ? lo->r : 0.0, 1e300);
      if (add.empty()) {
        for (int i = 0; i < 4; ++i) {
          const int place = outermost + coarseStep;
          // Stops at kFarthest or where a sensor would leave the water.
          if (place * kGridStep > kFarthest || !inWater(place)) break;
          outermost = place;
          add.emplace_back(place, coarseChunks);
        }
        if (add.empty()) {
          return fail("C_back stays above the threshold up to " + numtext::formatS(outermost * kGridStep) +
                      " od, the farthest a sensor is placed" + (outermost * kGridStep < kFarthest ? " in the water" : ""));
        }
      }
    } else {
      // The crossing lies before hi, so the unclear sensors there are doubled first.
      doubleUnclear(0.0, hi->r);
      if (add.empty()) {
        // hi is the nearest sensor and nothing before it is clear: a sensor at half its place
        // looks nearer, place 4 (1 od) giving place 2 (0.5 od).
        if (hi->place > 1 && (lo == nullptr) && hi == &seen.front()) {
          add.emplace_back(hi->place / 2, coarseChunks);
        } else if (hi->place <= 1) {
          return fail("C_back is at or below the threshold already at " + numtext::formatS(hi->r) + " od");
        } else {
          // The sensors before it stay unclear however many photons: take the nearest
          // one before it as the lower end.
          for (const RangeSensor& s : seen)
            if (s.r < hi->r) lo = &s;
          break;
        }
      }
    }
    // The limits are checked before each look, against the chunks it would add.
    if (const std::string limit = limitBefore([&] {
          std::int64_t n = 0;
          for (const auto& a : add) n += a.second;
          return n;
        }());
        !limit.empty()) {
      return fail("stopped by the " + limit + " before the crossing was bracketed", limit);
    }
    trace(add);
    record(kNaN, kNaN);
  }

  // A first estimate from the bracket: the fit of the sensors from lo to hi.
  double estimate = 0.0, slope = -1.0;
  {
    std::vector<ContrastPoint> points;
    // Only the bracket's sensors, with the model centred at its middle.
    const VarianceModel model = varianceModel(seen, 0.5 * (lo->r + hi->r), lo->r, hi->r);
    for (const RangeSensor& s : seen) {
      if (s.r < lo->r || s.r > hi->r || !model.known) continue;
      // Each point carries its own variance and the model's variance per photon divided by its
      // photons.
      points.push_back({s.r, s.contrast.value, s.contrast.error * s.contrast.error,
                        model.at(s.r) / static_cast<double>(s.photons)});
    }
    const CrossingFit first = fitCrossing(points, th, 0.5 * (lo->r + hi->r));
    // A fit outside the bracket is not kept: the middle serves instead, with a slope from the log
    // ratio. C = 0.02 at 5 od and 0.005 at 7 od give −ln 4 / 2 ≈ −0.69 per od; without positive
    // contrasts it is −1.
    if (first.found && first.r >= lo->r && first.r <= hi->r) {
      estimate = first.r;
      slope = first.slope;
    } else {
      estimate = 0.5 * (lo->r + hi->r);
      slope = lo->contrast.value > th && hi->contrast.value > 0.0
                  ? -std::log(lo->contrast.value / hi->contrast.value) / (hi->r - lo->r)
                  : -1.0;
    }
  }

  // 2. Rounds about the crossing.
  CrossingFit fit;
  std::vector<RangeSensor> fitted;
  // The metres follow from od / c, and the precision reached is the fit's relative error.
  const auto conclude = [&](const std::string& stoppedBy) {
    result_.determined = true;
    result_.opticalDepth = {fit.r, fit.error};
    result_.metres = (1.0 / k.c) * result_.opticalDepth;
    result_.precisionReached = fit.error / fit.r;
    result_.fit = fit;
    finish(stoppedBy);
    return std::cref(result_);
  };
  for (int round = 1; round <= kMaxRounds; ++round) {
    // A window of ±1.25 / |slope| od, kept within 1 to 3 od: slope −0.5 gives ±2.5 od.
    const double half = std::clamp(1.25 / std::max(std::fabs(slope), 1e-3), 1.0, 3.0);
    const int step = estimate < 2.0 ? 1 : 2;
    // Sensors every step places, never at place 0. Estimate 10.8 od, half 2.5, step 2: first =
    // ceil(8.3 / 0.25 / 2) × 2 = 34 (8.5 od), last = floor(13.3 / 0.5) × 2 = 52 (13 od).
    const int first = std::max(step, static_cast<int>(std::ceil((estimate - half) / kGridStep / step)) * step);
    const int last = static_cast<int>(std::floor((estimate + half) / kGridStep / step)) * step;
    std::vector<int> window;
    for (int place = first; place <= last; place += step)
      if (inWater(place)) window.push_back(place);
    if (window.size() < 3) return fail("fewer than three sensors fit in the water about the crossing");
    // The 1e-9 slack makes the ends count as inside despite rounding in the distances.
    const double from = window.front() * kGridStep - 1e-9, to = window.back() * kGridStep + 1e-9;

    // Chunks so far at every place of the window (and of other sensors within it).
    std::map<int, std::int64_t> counts;
    // Also takes sensors within the window off its step, such as coarse ones, into the counts.
    for (const RangeSensor& s : sensorsNow())
      if (s.r >= from && s.r <= to) counts[s.place] = s.chunks;
    std::map<int, std::int64_t> plan;
    std::int64_t topUp = 0;
    // Every place of the window is first brought up to minChunks; topUp counts what that costs.
    for (const int place : window) {
      const std::int64_t have = counts.count(place) ? counts[place] : 0;
      if (have < minChunks) {
        plan[place] = minChunks - have;
        topUp += minChunks - have;
        counts[place] = minChunks;
      }
    }
    std::int64_t inWindow = 0;
    for (const auto& [place, n] : counts) inWindow += n;
    // Without a fit, at least 4 × minChunks. With one, chunks for a relative error E against
    // precision P scale as (E / P)²: E 2 %, P 1 % and 100 chunks give 100 × 3 × 1.1 = 330, clamped
    // to 100, so a round at most doubles the window.
    std::int64_t budget = std::max<std::int64_t>(topUp, 4 * minChunks);
    if (fit.found) {
      const double wanted = std::pow(fit.error / fit.r / limits_.precision, 2.0);
      const double need = static_cast<double>(inWindow) * (wanted - 1.0) * 1.1;
      budget = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(need)), std::max<std::int64_t>(inWindow / 4, 8),
                                        std::max<std::int64_t>(inWindow, 8));
    }
    // Within the photon limit, a smaller round still helps.
    if (limits_.maxPhotons > 0) {
      // Chunks left under the photon limit once the top-up is paid.
      const std::int64_t left = (limits_.maxPhotons - photons_) / photonsPerChunk - topUp;
      if (left < budget) budget = std::max<std::int64_t>(left, 0);
    }
    // The first round always runs, its cost bounded by the coarse look; later a limit, or no
    // budget left, ends the search with the last fit.
    if (round > 1) {
      if (const std::string limit = limitBefore(topUp + std::max<std::int64_t>(budget, 1)); !limit.empty() || budget <= 0) {
        const std::string by = limit.empty() ? std::string("photon limit") : limit;
        if (!fit.found) return fail("stopped by the " + by, by);
        return conclude(by);
      }
    }

    // The round's chunks, a block at a time where the predicted variance falls most.
    const VarianceModel model = varianceModel(sensorsNow(), estimate, from, to);
    // Without a fit yet, a two-coefficient guide through the estimate with its slope gives
    // predictedCrossingVariance a curve to plan against.
    CrossingFit guide = fit;
    if (!guide.found) {
      guide.found = true;
      guide.coefficients = 2;
      guide.r0 = estimate;
      guide.r = estimate;
      guide.a = std::log(th);
      guide.b = slope;
      guide.c = 0.0;
      guide.slope = slope;
    }
    // About 32 greedy steps per round: a budget of 100 gives blocks of 3.
    const std::int64_t block = std::max<std::int64_t>(1, budget / 32);
    // No sensor takes more than half of the window's chunks: the range then never rests
    // on one sensor's chunks alone (a heavy-tailed contribution there would move it
    // with nothing beside it to show it), and the slope stays measured.
    const std::int64_t most = (inWindow + budget) / 2;
    std::int64_t left = budget;
    // Each block goes to the window place whose extra photons give the smallest predicted variance
    // of the crossing, over every sensor counted in the window.
    while (left > 0 && model.known) {
      const std::int64_t add = std::min(block, left);
      int best = -1;
      double bestVariance = kNaN;
      for (const int candidate : window) {
        if (counts[candidate] + add > most) continue;
        std::vector<double> r, v;
        for (const auto& [place, n] : counts) {
          // One sensor's photons in all passes, as summary counts them.
          const double photons = static_cast<double>(n + (place == candidate ? add : 0)) * kPhotonsPerChunk * passes;
          r.push_back(place * kGridStep);
          v.push_back(model.at(place * kGridStep) / photons);
        }
        const double variance = predictedCrossingVariance(guide, r, v);
        if (std::isfinite(variance) && (best < 0 || variance < bestVariance)) {
          best = candidate;
          bestVariance = variance;
        }
      }
      // Every place at its cap, or no finite prediction: the rest is spread evenly.
      if (best < 0) break;
      counts[best] += add;
      plan[best] += add;
      left -= add;
    }
    if (left > 0) {  // without a model: evenly
      // Round robin over the window: 5 chunks over 3 places give 2, 2 and 1.
      for (std::size_t i = 0; left > 0; i = (i + 1) % window.size(), --left) ++plan[window[i]];
    }
    std::vector<std::pair<int, int>> add;
    for (const auto& [place, n] : plan)
      if (n > 0) add.emplace_back(place, static_cast<int>(n));
    trace(add);

    // The fit over the window.
    std::vector<RangeSensor> now = sensorsNow();
    // The model is refitted with the new chunks, still centred at the previous estimate.
    const VarianceModel after = varianceModel(now, estimate, from, to);
    std::vector<ContrastPoint> points;
    fitted.clear();
    for (const RangeSensor& s : now) {
      // Sensors whose error is not yet known stay out of the fit.
      if (s.r < from || s.r > to || !std::isfinite(s.contrast.error)) continue;
      points.push_back({s.r, s.contrast.value, s.contrast.error * s.contrast.error,
                        after.at(s.r) / static_cast<double>(s.photons)});
      fitted.push_back(s);
    }
    const CrossingFit next = fitCrossing(points, th, estimate);
    // A failed fit keeps the previous fit, estimate and fitted places.
    if (next.found) {
      fittedPlaces_.clear();
      for (const RangeSensor& s : fitted) fittedPlaces_.push_back(s.place);
      fit = next;
      estimate = fit.r;
      slope = fit.slope;
    }
    record(fit.found ? fit.r : kNaN, fit.found ? fit.error : kNaN);
    // Precision is accepted only from the second round on.
    if (fit.found && round >= 2 && fit.error <= limits_.precision * fit.r) return conclude("precision");
  }
  if (!fit.found) return fail("the contrast could not be fitted about its crossing");
  return conclude("rounds");
}

// Places here are indices into `distances`; the counters, flags and sensors of any earlier search
// are reset, though the clock runs on from initialize.
const RangeResult& RangeSearch::contrastsToPrecision(const std::vector<double>& distances) {
  if (!scene_) initialize();
  fixedDistances_ = distances;
  sensorTag_ = kRunSensorTag;
  pairs_.clear();
  fittedPlaces_.clear();
  unresolvedPlaces_.clear();
  photons_ = 0;
  tracedSeconds_ = 0.0;
  const Control& k = scene_->getControl();
  result_ = {};
  result_.control = control_;
  result_.seed = seed_;
  result_.threshold = k.contrastThreshold;
  result_.limits = limits_;
  result_.opticalDepth = result_.metres = {kNaN, kNaN};
  result_.precisionReached = kNaN;
  const int passes = int{k.isDiffuseMode} + int{k.isCollimatedMode};
  const std::int64_t photonsPerChunk = 2LL * passes * kPhotonsPerChunk;
  const auto count = static_cast<int>(distances.size());
  const double wanted = limits_.precision;

  std::vector<std::pair<int, int>> plan;
  // The first round gives every distance minimumChunks.
  for (int i = 0; i < count; ++i) plan.emplace_back(i, static_cast<int>(minimumChunks(wanted)));
  for (int round = 1;; ++round) {
    std::int64_t chunks = 0;
    for (const auto& [place, n] : plan) chunks += n;
    // From the second round the time is forecast as traced seconds grown by the share of photons
    // to come: 10 s for 10⁶ photons with 5 × 10⁵ more gives 15 s.
    if (round > 1) {
      // Before a round that would pass a limit (by the rate so far for the time).
      const std::int64_t more = chunks * photonsPerChunk;
      std::string limit;
      if (limits_.maxPhotons > 0 && photons_ + more > limits_.maxPhotons) limit = "photon limit";
      if (limits_.timeLimit > 0.0 && photons_ > 0 &&
          tracedSeconds_ * (1.0 + static_cast<double>(more) / static_cast<double>(photons_)) > limits_.timeLimit)
        limit = "time limit";
      if (!limit.empty()) {
        finish(limit);
        return result_;
      }
    } else if (limits_.maxPhotons > 0 && chunks * photonsPerChunk > limits_.maxPhotons) {
      finish("photon limit");  // not even the first round
      return result_;
    }
    trace(plan);

    // Each sensor's relative error; the worst against the precision.
    double worst = 0.0, worstAt = kNaN;
    bool unknown = false;  // a sensor's error not yet known
    int measured = 0;
    std::vector<std::pair<int, int>> next;
    // Unresolved sensors stay out for good. An unknown error doubles the sensor's chunks; a known
    // one above the precision asks for chunks scaled by (e / P)² − 1 with a tenth more, at most
    // doubling: e 2 %, P 1 %, 40 chunks need 132, capped at 40.
    for (int place = 0; place < count; ++place) {
      if (std::find(unresolvedPlaces_.begin(), unresolvedPlaces_.end(), place) != unresolvedPlaces_.end()) continue;
      const RangeSensor s = summary(*pairs_[static_cast<std::size_t>(place)]);
      const double c = std::fabs(s.contrast.value);
      if (!std::isfinite(s.contrast.error)) {
        next.emplace_back(place, static_cast<int>(s.chunks));  // an error not yet known: twice the chunks
        unknown = true;
        continue;
      }
      // From the second round, |C| within two errors of 0 marks the sensor unresolved instead of
      // tracing it on.
      if (round >= 2 && c < 2.0 * s.contrast.error) {
        unresolvedPlaces_.push_back(place);
        continue;
      }
      const double e = s.contrast.error / c;
      ++measured;
      if (e > worst) {
        worst = e;
        worstAt = s.r;
      }
      if (e > wanted) {
        const double need = static_cast<double>(s.chunks) * ((e / wanted) * (e / wanted) - 1.0) * 1.1;
        next.emplace_back(place, static_cast<int>(std::clamp<double>(std::ceil(need), 1.0, static_cast<double>(s.chunks))));
      }
    }
    // The largest error is reported only when every remaining sensor's error is known.
    if (unknown || measured == 0) worst = kNaN;
    result_.precisionReached = worst;
    result_.rounds.push_back({round, photons_, kNaN, kNaN, tracedSeconds_});
    const auto percent = [](double fraction) {
      return numtext::formatS(static_cast<float>(std::round(fraction * 1e4) / 1e2));
    };
    context_.note("round " + std::to_string(round) + ": largest relative error of C_back " +
                  (std::isfinite(worst) ? percent(worst) + " %" + (std::isfinite(worstAt) ? " at " + numtext::formatS(worstAt) + " od" : "")
                                        : std::string("not yet known")) +
                  " (target " + percent(wanted) + " %), " + std::to_string(photons_) + " photons");
    // Done once no resolved sensor needs more chunks.
    if (round >= 2 && next.empty()) {
      finish("precision");
      return result_;
    }
    if (round >= kMaxRounds) {
      finish("rounds");
      return result_;
    }
    // Every sensor met the precision on its first chunks alone: each gets a quarter of
    // minimumChunks more, at least one, to confirm it.
    if (round == 1 && next.empty()) {
      // A second round confirms errors estimated from the first round's chunks alone.
      for (int place = 0; place < count; ++place)
        if (std::find(unresolvedPlaces_.begin(), unresolvedPlaces_.end(), place) == unresolvedPlaces_.end())
          next.emplace_back(place, std::max<int>(1, static_cast<int>(minimumChunks(wanted)) / 4));
    }
    plan = std::move(next);
  }
}

}  // namespace orvel
