// Photon throughput of the instrument simulator's runs, on one thread and on every core
// (first argument 0), with the analog detector (second argument 0) or the local estimate
// (1): the k run, one calibration distance and one single a + beta medium run, each
// performed as a host performs it. The errors each estimator reaches in that time are
// printed by `pallix-bench`.

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>

#include "pallix/engine/Runs.h"

namespace {

using namespace pallix;

constexpr std::int64_t kPhotons = 200000;

void reportRate(benchmark::State& state, std::int64_t photonsPerIteration) {
  state.counters["photons/s"] = benchmark::Counter(static_cast<double>(photonsPerIteration),
                                                   benchmark::Counter::kIsIterationInvariantRate);
  state.counters["threads"] =
      static_cast<double>(state.range(0) > 0 ? state.range(0) : omp_get_max_threads());
}

RunSettings settingsOf(std::int64_t photons, const benchmark::State& state) {
  RunSettings settings;
  settings.control.Nphoton = photons;
  settings.control.estimatorType = static_cast<int>(state.range(1));
  settings.seed = 1;
  return settings;
}

RunContext contextOf(const benchmark::State& state) {
  RunContext context;
  context.threads = static_cast<int>(state.range(0));
  return context;
}

// The k run: 100 chunks of N / 100 photons through the a-channel tube in cm.
void BM_KRun(benchmark::State& state) {
  const RunSettings settings = settingsOf(kPhotons, state);
  const RunContext context = contextOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(runK(settings, context).weight);
  reportRate(state, kPhotons);
}

// The shortest calibration, two distances (8 and 8.5 cm): N photons in one chunk each.
void BM_CalibrationDistance(benchmark::State& state) {
  RunSettings settings = settingsOf(kPhotons, state);
  settings.control.startDiffuser = 8.0;
  settings.control.endDiffuser = 8.5;
  const RunContext context = contextOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(runCalibration(settings, context).points.front().W.value);
  reportRate(state, 2 * kPhotons);
}

// A single medium run of both channels: 50 a chunks, then 50 beta chunks, with a flat
// weighting over 2 to 14 cm.
void BM_SingleRunBothChannels(benchmark::State& state) {
  RunSettings settings = settingsOf(kPhotons, state);
  settings.channelBeta = true;
  settings.k = 0.001;
  WeightingInput weighting;
  weighting.load = WeightingLoad::Loaded;
  for (int i = 0; i < 25; ++i) {
    weighting.table.distance.push_back(2.0 + 0.5 * i);
    weighting.table.weighting.push_back(1.0);
    weighting.table.relative.push_back(1.0);
  }
  const RunContext context = contextOf(state);
  HomogeneousWater water;
  for (auto _ : state) {
    const SingleRunResult result = runSingle(settings, weighting, context, water);
    benchmark::DoNotOptimize(result.a->E.value + result.beta->beta.value);
  }
  reportRate(state, 2 * (kPhotons / 2));
}

// {threads (0: every core), estimator (0 analog, 1 local estimate)}
void estimatorArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads", "estimator"});
  for (const int estimator : {0, 1})
    for (const int threads : {1, 0}) b->Args({threads, estimator});
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_KRun)->Apply(estimatorArgs);
BENCHMARK(BM_CalibrationDistance)->Apply(estimatorArgs);
BENCHMARK(BM_SingleRunBothChannels)->Apply(estimatorArgs);

}  // namespace
