/*
 * Runs the visibility simulation and copies its numbers into a VisibilityResults. run() builds the
 * scene and then traces, and every tracing step throws until the scene exists. Each enabled array
 * is traced once per enabled pass, diffuse first and then collimated. A sensor's photons are split
 * into chunks, which runChunks may spread over threads or processes. The chunks are merged in
 * order into the sensor, the per-pass cut-off, history and scale records, and the shared test
 * histograms. With correlated sampling, the paired radiance arrays draw the same random streams
 * and keep their per-chunk sums, from which the covariances with the target-viewing array are
 * derived.
 */
#include "orvel/engine/VisibilityRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "orvel/engine/Photon.h"
#include "orvel/engine/VisibilityTracer.h"
#include "shared/ByteCodec.h"
#include "shared/DistributedChunks.h"

namespace orvel {

namespace {

// A chunk's tally as bytes, for runs spread over several processes. The tests' spots
// and cones are those of the run's set-ups; only their counts travel.
struct ChunkTallyCodec {
  // The run's test set-ups. The decoder copies their cone angles into each tally, so only the
  // counts travel.
  const LambertianTest& lambertian;
  const ScatteringTest& scattering;

  // The field order here must match decode exactly, since the bytes carry no names.
  void encode(const VisibilityTracer::ChunkTally& tally, bytes::ByteWriter& out) const {
    out.put(tally.sums.weight);
    out.put(tally.sums.totalLaunchedWeightBackMC);
    out.put(tally.sums.event);
    out.put(tally.cutoff.abandonedWeight);
    out.put(tally.cutoff.lastOrderWeight);
    out.put(tally.cutoff.lastOrderTally);
    out.put(tally.histories);
    out.put(tally.steps);
    out.putVector(tally.lambertianTest.reflectedPhotons);
    out.putVector(tally.lambertianTest.reflectedWeights);
    out.putVector(tally.scatteringTest.scatteredPhotons);
  }

  VisibilityTracer::ChunkTally decode(bytes::ByteReader& in) const {
    VisibilityTracer::ChunkTally tally;
    tally.sums.weight = in.get<double>();
    tally.sums.totalLaunchedWeightBackMC = in.get<double>();
    tally.sums.event = in.get<std::int64_t>();
    tally.cutoff.abandonedWeight = in.get<double>();
    tally.cutoff.lastOrderWeight = in.get<double>();
    tally.cutoff.lastOrderTally = in.get<double>();
    tally.histories = in.get<VisibilityTracer::HistoryMoments>();
    tally.steps = in.get<std::int64_t>();
    // Starts from the set-up so that the angles come from this run, then overwrites the counts.
    tally.lambertianTest = lambertian;
    tally.lambertianTest.reflectedPhotons = in.getVector<std::int64_t>();
    tally.lambertianTest.reflectedWeights = in.getVector<double>();
    // A disabled scattering test keeps the tally's default. The size check below compares its
    // decoded counts against that default's angle list.
    if (scattering.isEnabled()) tally.scatteringTest = scattering;
    tally.scatteringTest.scatteredPhotons = in.getVector<std::int64_t>();
    // Counts whose lengths differ from this run's cones come from a run with other set-ups.
    if (tally.lambertianTest.reflectedPhotons.size() != lambertian.reflectedPhotons.size() ||
        tally.lambertianTest.reflectedWeights.size() != lambertian.reflectedWeights.size() ||
        tally.scatteringTest.scatteredPhotons.size() != tally.scatteringTest.angle.size())
      throw std::runtime_error("chunk tally of another run");
    return tally;
  }
};

}  // namespace

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180.0;

// The steady clock is monotonic, so only differences are meaningful; they give the run's elapsed
// time.
std::int64_t nowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

VisibilityRun::VisibilityRun(const Control& control, std::uint64_t seed, RunContext context,
                             PhaseFunctionPath path)
    : control_(control), seed_(seed), context_(std::move(context)), path_(path) {}

VisibilityRun::~VisibilityRun() = default;

// Each call rebuilds the scene and traces again from scratch.
const VisibilityResults& VisibilityRun::run() {
  initializeBackMC();
  runVisibility();
  return *results_;
}

// The start time is taken before the scene is built, so elapsedSeconds includes the set-up.
void VisibilityRun::initializeBackMC() {
  startMilliseconds_ = nowMilliseconds();
  results_.reset();
  scene_.reset();
  // Warnings of the set-up go to the host's warning sink.
  scene_ = std::make_unique<VisibilityScene>(control_, seed_, context_.warning, path_);
  // The test accumulators start from the scene's set-ups, and the merged chunk tallies are added
  // to them.
  lambertianTest_ = scene_->getLambertianSetup();
  scatteringTest_ = scene_->getScatteringSetup();
}

const VisibilityScene& VisibilityRun::getScene() const {
  if (!scene_) throw std::logic_error("the visibility run has not been built");
  return *scene_;
}

// The number of finishSensor calls a full run makes, which serves as the progress total. Example:
// 10 sensors, 3 enabled arrays and both passes give 60.
int VisibilityRun::totalSensors(const Control& control) {
  int arrays = 0;
  for (int a = 0; a < kSensorArrayCount; ++a) arrays += int{isArrayEnabled(control, static_cast<SensorArrayId>(a))};
  const int passes = int{control.isDiffuseMode} + int{control.isCollimatedMode};
  return std::max(control.NSensor, 0) * arrays * passes;
}

int VisibilityRun::splitCount(const Control& control, int i) {
  // Sensor 0 sits at LT0distance * 0.001 * control.c, and sensor i at i * radSensorSpacing.
  return splitCountAt(control, i == 0 ? control.LT0distance * 0.001 * control.c : i * control.radSensorSpacing);
}

int VisibilityRun::splitCountAt(const Control& control, double r) {
  if (control.targetSplitCount >= 1) return control.targetSplitCount;
  // A photon reaches the target's place with a probability p of about exp(-r) (a little
  // more with a forward peak), and what it tallies before and after is about as uncertain;
  // with the cost of a photon mostly in the paths that never arrive, the variance per unit
  // of time is least near m = sqrt(1 / p): exp(r / 2), at most 16.
  return static_cast<int>(std::clamp(std::round(std::exp(0.5 * std::max(r, 0.0))), 1.0, 16.0));
}

// With correlated sampling, the background and reference radiance arrays reuse the target-viewing
// radiance array's stream key, and the opposite irradiance array reuses the target irradiance
// array's. Equal keys give equal random numbers for the same pass, sensor and chunk.
SensorArrayId VisibilityRun::streamArray(const Control& control, SensorArrayId array) {
  if (!control.isCorrelatedSampling) return array;
  switch (array) {
    case SensorArrayId::kRadBackGround:
    case SensorArrayId::kRadReferenceTarget: return SensorArrayId::kRadTarget;
    case SensorArrayId::kIrradOppositeTarget: return SensorArrayId::kIrradTarget;
    default: return array;
  }
}

namespace {

// The arrays whose covariance with the target-viewing radiance array the contrasts need.
bool isPairedRadiance(SensorArrayId array) {
  return array == SensorArrayId::kRadTarget || array == SensorArrayId::kRadBackGround ||
         array == SensorArrayId::kRadReferenceTarget;
}

}  // namespace

// Works on a copy, so the host's context stays unchanged.
RunContext VisibilityRun::tracingContext() const {
  RunContext context = context_;
  if (control_.isPhotonDebug) {
    // The trace lines must stay in order: one thread of one process.
    context.threads = 1;
    context.distribution = nullptr;
  }
  return context;
}

// ---------------------------------------------------------------------------------
// Tracing.

void VisibilityRun::runVisibility() {
  if (!isBuilt()) throw std::logic_error("runVisibility before initializeBackMC");
  results_.reset();
  current_ = 0;
  total_ = totalSensors(control_);
  photonCount_ = 0;
  stepCount_ = 0;
  // Every per-sensor record is resized to NSensor and zeroed, so a repeated run starts clean and
  // merge can index by sensor.
  const auto n = static_cast<std::size_t>(std::max(control_.NSensor, 0));
  for (auto& counts : sensorPhotons_) counts.assign(n, 0);
  for (auto& counts : sensorEvents_) counts.assign(n, 0);
  for (PerSensor& pass : chunkSamples_) {
    for (auto& sensors : pass) sensors.assign(n, {});
  }
  for (auto& pass : passScales_) {
    for (auto& scales : pass) scales.assign(n, 0.0);
  }
  for (auto& pass : cutoffs_) {
    for (auto& sensors : pass) sensors.assign(n, {});
  }
  for (auto& pass : histories_) {
    for (auto& sensors : pass) sensors.assign(n, {});
  }

  // Pass 0 is diffuse and pass 1 collimated, and the per-pass records are indexed the same way.
  for (int pass = 0; pass < 2; ++pass) {
    const bool collimated = pass == 1;
    if (!(collimated ? control_.isCollimatedMode : control_.isDiffuseMode)) continue;
    if (collimated) {
      for (int a = 0; a < kSensorArrayCount; ++a) {
        // Every array's sensors are switched, whether or not the array is enabled.
        for (int i = 0; i < control_.NSensor; ++i) scene_->getSensor(static_cast<SensorArrayId>(a), i).initializeToNewMode(true);
      }
    }
    for (int a = 0; a < kSensorArrayCount; ++a) {
      const auto array = static_cast<SensorArrayId>(a);
      if (isArrayEnabled(control_, array)) callSensorArray(array, pass);
    }
  }

  VisibilityResults results = collectResults();
  // Integer division truncates to whole seconds.
  results.elapsedSeconds = (nowMilliseconds() - startMilliseconds_) / 1000;
  results.tracedPhotons = photonCount_;
  results_ = std::move(results);
}

void VisibilityRun::callSensorArray(SensorArrayId array, int passIndex) {
  if (!isBuilt()) throw std::logic_error("callSensorArray before initializeBackMC");
  const VisibilityScene& scene = *scene_;
  const VisibilityTracer tracer(scene);
  const std::int64_t n = std::max(control_.NSensor, 0);
  const std::int64_t nphoton = std::max(control_.Nphoton, 0);
  // Rounds up. Nphoton worth 2.5 chunks gives 3 chunks, the last half full.
  const std::int64_t chunks = (nphoton + kPhotonsPerChunk - 1) / kPhotonsPerChunk;
  const LambertianTest& lambertianSetup = scene.getLambertianSetup();
  const ScatteringTest& scatteringSetup = scene.getScatteringSetup();
  const bool trace = control_.isPhotonDebug;
  const auto streamKey = static_cast<std::uint64_t>(streamArray(control_, array));
  // Only paired radiance arrays under correlated sampling keep per-chunk sums, because only those
  // feed covariancesWithTarget.
  const bool keepChunks = control_.isCorrelatedSampling && isPairedRadiance(array);
  auto& samples = chunkSamples_[static_cast<std::size_t>(passIndex)][static_cast<std::size_t>(array)];

  const auto work = [&](std::int64_t item, const RunSinks& sinks) {
    // A work item is s * chunks + chunk. Example: with 3 chunks, item 7 is sensor 2, chunk 1.
    const std::int64_t s = item / chunks;
    const std::int64_t chunk = item % chunks;
    const std::int64_t first = chunk * kPhotonsPerChunk;
    // The key holds pass, stream key, sensor and chunk, so paired arrays get identical generators
    // for the same chunk.
    Random rng = Random::stream(seed_, {static_cast<std::uint64_t>(passIndex), streamKey,
                                        static_cast<std::uint64_t>(s), static_cast<std::uint64_t>(chunk)});
    // With correlated sampling every photon draws from a stream of its own, so that
    // photon i of the paired arrays starts on the same numbers whatever their earlier
    // photons did (a stream shared by the chunk's photons would be out of step from the
    // first photon that met the target in one array and not in the other).
    const PhotonStreams streams{seed_, static_cast<std::uint64_t>(passIndex), streamKey,
                                                  static_cast<std::uint64_t>(s)};
    // A fresh tally per chunk, so that merge adds only this chunk's counts.
    VisibilityTracer::ChunkTally tally;
    tally.lambertianTest = lambertianSetup;
    Photon photon;
    photon.setPhotonDebug(trace);
    photon.setSinks(sinks);
    if (scatteringSetup.isEnabled()) photon.getScatteringTest() = scatteringSetup;
    // The last chunk traces only the remainder, nphoton - first.
    tracer.runSingleSensor(scene.getSensor(array, static_cast<int>(s)), first,
                           std::min<std::int64_t>(kPhotonsPerChunk, nphoton - first), rng, photon, tally,
                           StopPoll(context_.stop),
                           {control_.isCorrelatedSampling ? &streams : nullptr, scene.getShiftedTarget(array),
                            splitCount(control_, static_cast<int>(s)), control_.sunwardSamplingShare,
                            control_.targetSunwardShare});
    // The photon accumulated the scattering counts, which move into the tally for merging.
    tally.scatteringTest = std::move(photon.getScatteringTest());
    return tally;
  };
  // Chunk sums and counters in chunk order; a sensor is finished with its last chunk.
  const auto merge = [&](std::int64_t item, VisibilityTracer::ChunkTally&& tally) {
    const std::int64_t s = item / chunks;
    const auto index = static_cast<std::size_t>(s);
    // The sensor's own sums are updated here, on the merging side, not in work.
    scene_->getSensor(array, static_cast<int>(s)).addTally(tally.sums);
    // Each chunk's (launched weight, weight) pair is kept for chunkCovariance.
    if (keepChunks) samples[index].push_back({tally.sums.totalLaunchedWeightBackMC, tally.sums.weight});
    sensorPhotons_[static_cast<std::size_t>(array)][index] += static_cast<std::int64_t>(tally.sums.totalLaunchedWeightBackMC);
    sensorEvents_[static_cast<std::size_t>(array)][index] += tally.sums.event;
    cutoffs_[static_cast<std::size_t>(passIndex)][static_cast<std::size_t>(array)][index] += tally.cutoff;
    histories_[static_cast<std::size_t>(passIndex)][static_cast<std::size_t>(array)][index] += tally.histories;
    stepCount_ += tally.steps;
    lambertianTest_ += tally.lambertianTest;
    scatteringTest_ += tally.scatteringTest;
    // The sensor's last chunk finishes it. Its pass scale is read only after finishTally.
    if (item % chunks == chunks - 1) {
      finishSensor(array, static_cast<int>(s));
      passScales_[static_cast<std::size_t>(passIndex)][static_cast<std::size_t>(array)][index] =
          scene_->getSensor(array, static_cast<int>(s)).getPassScale();
    }
  };

  // With no photons, sensors are still finished, so that progress reaches its total and every
  // sensor runs finishTally.
  if (chunks == 0) {
    for (int s = 0; s < n; ++s) finishSensor(array, s);
    return;
  }
  chunks::runChunks(n * chunks, tracingContext(), work, merge, ChunkTallyCodec{lambertianSetup, scatteringSetup});
  // Counts the requested photons, NSensor times Nphoton.
  photonCount_ += n * nphoton;
}

// Increments current_ before reporting, so the last sensor of the run reports current_ equal to
// total_.
void VisibilityRun::finishSensor(SensorArrayId array, int s) {
  const IncidentRadiance& light = scene_->getIncidentRadiance();
  scene_->getSensor(array, s).finishTally(light.getDirectEd(), light.getDiffuseEd(), scene_->getWater());
  context_.reportProgress(++current_, total_);
}

VisibilityResults VisibilityRun::collectResults() const {
  const VisibilityScene& scene = *scene_;
  VisibilityResults r;
  r.control = scene.getControl();
  r.seed = seed_;
  r.bbRatio = scene.getWater().getPhaseFunction().getBbRatio();
  // Reads every array, enabled or not, so each radiance vector has NSensor entries.
  const auto values = [&](SensorArrayId array) {
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(control_.NSensor));
    for (int i = 0; i < control_.NSensor; ++i) v.push_back(scene.getSensor(array, i).getValue());
    return v;
  };
  r.radTarget = values(SensorArrayId::kRadTarget);
  r.radOppositeTarget = values(SensorArrayId::kRadOppositeTarget);
  r.radBackGround = values(SensorArrayId::kRadBackGround);
  r.radReferenceTarget = values(SensorArrayId::kRadReferenceTarget);
  r.irradTarget = values(SensorArrayId::kIrradTarget);
  r.irradOppositeTarget = values(SensorArrayId::kIrradOppositeTarget);
  // Only enabled arrays get SensorResults. The others stay empty, which is what visibilityRange
  // tests to see whether an array was traced.
  if (control_.isDiffuseMode || control_.isCollimatedMode) {
    for (int a = 0; a < kSensorArrayCount; ++a) {
      const auto array = static_cast<SensorArrayId>(a);
      if (!isArrayEnabled(control_, array)) continue;
      std::vector<SensorResult>& sensors = r.sensors[static_cast<std::size_t>(a)];
      const auto nphoton = static_cast<double>(std::max(control_.Nphoton, 0));
      for (int i = 0; i < control_.NSensor; ++i) {
        const Sensor& sensor = scene.getSensor(array, i);
        const auto index = static_cast<std::size_t>(i);
        // Each traced part's error is checked over the photons of its pass.
        const VisibilityTracer::HistoryMoments& diffuseCheck = histories_[0][static_cast<std::size_t>(a)][index];
        const VisibilityTracer::HistoryMoments& directCheck = histories_[1][static_cast<std::size_t>(a)][index];
        SensorResult result{{sensor.getDirectScatteredValue(), sensor.getDirectScatteredError(),
                             directCheck.varianceOfVariance(), directCheck.photons},
                            {sensor.getDirectUnscatteredValue(), 0.0},
                            {sensor.getDiffuseValue(), sensor.getDiffuseError(), diffuseCheck.varianceOfVariance(),
                             diffuseCheck.photons},
                            {sensor.getValue(), sensor.getError()},
                            sensorPhotons_[static_cast<std::size_t>(a)][index],
                            sensorEvents_[static_cast<std::size_t>(a)][index]};
        deriveCheck(result.total, 1.0, result.directScattered, 1.0, result.diffuse);
        // What the cut-off left, per pass: the abandoned weight per photon and the
        // missing tally M turned into the pass's units (W / N times its scale).
        const auto perPhoton = [nphoton](double weight) { return nphoton > 0.0 ? weight / nphoton : 0.0; };
        for (int pass = 0; pass < 2; ++pass) {
          const auto p = static_cast<std::size_t>(pass);
          const VisibilityTracer::CutoffTally& cutoff = cutoffs_[p][static_cast<std::size_t>(a)][index];
          (pass == 0 ? result.abandonedWeightDiffuse : result.abandonedWeightDirect) =
              perPhoton(cutoff.abandonedWeight);
          const double missing = cutoff.missingTally();
          const double scale = passScales_[p][static_cast<std::size_t>(a)][index];
          // A pass that did not run has scale 0 and adds nothing. Example: a missing tally of 50
          // over 1e6 photons with scale 2 adds 1e-4.
          if (missing != 0.0 && scale != 0.0) result.cutoffMissing += perPhoton(missing) * scale;
        }
        sensors.push_back(result);
      }
    }
  }
  r.covarianceWithTarget = covariancesWithTarget();
  if (control_.isLambertianTest) {
    for (std::size_t i = 0; i < lambertianTest_.size(); ++i) {
      r.lambertianCones.push_back(
          {lambertianTest_.angle[i], lambertianTest_.reflectedPhotons[i], lambertianTest_.reflectedWeights[i]});
    }
  }
  if (control_.isSPFTest) {
    for (std::size_t i = 0; i < scatteringTest_.size(); ++i) {
      r.scatteringCones.push_back({scatteringTest_.angle[i], scatteringTest_.scatteredPhotons[i],
                                   scene.getWater().getSPF(scatteringTest_.angle[i] * kDegree)});
    }
  }
  return r;
}

// Without correlated sampling every vector stays empty. Otherwise the background and reference
// arrays get NSensor entries. Each entry sums over both passes the product of the two arrays' pass
// scales and the covariance of their chunk means.
std::array<std::vector<double>, kSensorArrayCount> VisibilityRun::covariancesWithTarget() const {
  std::array<std::vector<double>, kSensorArrayCount> covariances;
  if (!control_.isCorrelatedSampling) return covariances;
  constexpr auto target = static_cast<std::size_t>(SensorArrayId::kRadTarget);
  for (const SensorArrayId array : {SensorArrayId::kRadBackGround, SensorArrayId::kRadReferenceTarget}) {
    const auto a = static_cast<std::size_t>(array);
    std::vector<double>& cov = covariances[a];
    cov.assign(static_cast<std::size_t>(std::max(control_.NSensor, 0)), 0.0);
    for (std::size_t pass = 0; pass < 2; ++pass) {
      const PerSensor& samples = chunkSamples_[pass];
      for (std::size_t s = 0; s < cov.size(); ++s) {
        // Both arrays traced in this pass: the same chunks, so their means co-vary.
        if (samples[target][s].empty() || samples[a][s].empty()) continue;
        cov[s] += passScales_[pass][target][s] * passScales_[pass][a][s] *
                  chunkCovariance(samples[target][s], samples[a][s]);
      }
    }
  }
  return covariances;
}

}  // namespace orvel
