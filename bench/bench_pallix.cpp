// Photon throughput of the instrument simulator's runs, on one thread and on every core
// (argument 0): the k run, one calibration distance and one single a + beta medium run,
// each performed as a host performs it.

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

RunSettings settingsOf(std::int64_t photons) {
  RunSettings settings;
  settings.control.Nphoton = photons;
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
  const RunSettings settings = settingsOf(kPhotons);
  const RunContext context = contextOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(runK(settings, context).weight);
  reportRate(state, kPhotons);
}

// One calibration distance (8 cm): N photons in one chunk.
void BM_CalibrationDistance(benchmark::State& state) {
  RunSettings settings = settingsOf(kPhotons);
  settings.control.startDiffuser = settings.control.endDiffuser = 8.0;
  const RunContext context = contextOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(runCalibration(settings, context).points.front().W.value);
  reportRate(state, kPhotons);
}

// A single medium run of both channels: 50 a chunks, then 50 beta chunks, with a flat
// weighting over 2 to 14 cm.
void BM_SingleRunBothChannels(benchmark::State& state) {
  RunSettings settings = settingsOf(kPhotons);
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

BENCHMARK(BM_KRun)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalibrationDistance)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleRunBothChannels)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
