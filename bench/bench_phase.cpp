// Phase functions: building each model (done at every run start and dialog preview),
// drawing scattering angles (done at every scattering event of the photon tracing),
// through the models and through the kernels the photon loops use.

#include <benchmark/benchmark.h>

#include "orvel/phase/DualPhaseFunction.h"
#include "orvel/phase/FileSuppliedPF.h"
#include "orvel/phase/FournierForand.h"
#include "orvel/phase/IsotropicPF.h"
#include "orvel/phase/OneTermHenyeyGreenstein.h"
#include "orvel/phase/PetzoldPF.h"
#include "orvel/phase/PhaseKernel.h"
#include "orvel/phase/PureWaterPF.h"
#include "orvel/phase/TwoTermHenyeyGreenstein.h"
#include "shared/DataFiles.h"
#include "shared/PhaseFunctionFile.h"

namespace {

// Reads the Petzold table once, on the first call, and keeps it for the process, so the build
// benchmarks time construction from the table and not file reading.
const PhaseFunctionFileTable& petzoldTable() {
  static const PhaseFunctionFileTable table = readPhaseFunctionFile(resolveDataFile("phaseFunction/petzold.txt"));
  return table;
}

// Each iteration builds and discards one model; DoNotOptimize keeps the unused construction from
// being dropped by the optimizer.
void BM_BuildOneTermHG(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(OneTermHenyeyGreenstein(0.925));
}
BENCHMARK(BM_BuildOneTermHG)->Unit(benchmark::kMicrosecond);

void BM_BuildTwoTermHG(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TwoTermHenyeyGreenstein(0.9, -0.2, 0.5));
}
BENCHMARK(BM_BuildTwoTermHG)->Unit(benchmark::kMicrosecond);

void BM_BuildFournierForand(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FournierForand(4.0, 1.15));
}
BENCHMARK(BM_BuildFournierForand)->Unit(benchmark::kMicrosecond);

void BM_BuildPetzold(benchmark::State& state) {
  const auto& t = petzoldTable();
  for (auto _ : state) benchmark::DoNotOptimize(PetzoldPF(t.fileTheta, t.fileSPF));
}
BENCHMARK(BM_BuildPetzold)->Unit(benchmark::kMicrosecond);

void BM_BuildFileSupplied(benchmark::State& state) {
  const auto& t = petzoldTable();
  // Same table as the Petzold build, so the two timings differ only in the model built from it.
  for (auto _ : state) benchmark::DoNotOptimize(FileSuppliedPF(t.fileTheta, t.fileSPF));
}
BENCHMARK(BM_BuildFileSupplied)->Unit(benchmark::kMicrosecond);

// The phase function of a run: water plus particles, with and without truncation.
void BM_BuildMixture(benchmark::State& state) {
  // Argument 0 builds the untruncated mixture and 1 the truncated one; both are registered as
  // separate cases below.
  const bool truncated = state.range(0) != 0;
  for (auto _ : state) {
    // Both component models are built inside the loop, so each iteration also times building the
    // particle and water models.
    const OneTermHenyeyGreenstein particles(0.925);
    benchmark::DoNotOptimize(DualPhaseFunction(PureWaterPF(), particles, 0.0019, 0.6981, truncated, 0.5));
  }
}
BENCHMARK(BM_BuildMixture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReadPetzoldFile(benchmark::State& state) {
  // The path is resolved once outside the loop; each iteration times opening, reading and parsing
  // the whole file.
  const auto path = resolveDataFile("phaseFunction/petzold.txt");
  for (auto _ : state) benchmark::DoNotOptimize(readPhaseFunctionFile(path));
}
BENCHMARK(BM_ReadPetzoldFile)->Unit(benchmark::kMicrosecond);

// One scattering angle through the interface, as the medium draws it.
void sampleThroughInterface(benchmark::State& state, const PhaseFunction& model) {
  // A fixed stream (seed 1, empty key) gives every sampling benchmark the same sequence of random
  // numbers.
  auto rng = Random::stream(1, {});
  for (auto _ : state) benchmark::DoNotOptimize(model.getScatteringAngle(rng));
}

// The temporary model lives until the end of the full call, so the reference used through the loop
// stays valid.
void BM_SampleOneTermHG(benchmark::State& state) { sampleThroughInterface(state, OneTermHenyeyGreenstein(0.925)); }
BENCHMARK(BM_SampleOneTermHG);

void BM_SamplePureWater(benchmark::State& state) { sampleThroughInterface(state, PureWaterPF()); }
BENCHMARK(BM_SamplePureWater);

void BM_SampleMixture(benchmark::State& state) {
  const DualPhaseFunction m(PureWaterPF(), OneTermHenyeyGreenstein(0.925), 0.0019, 0.6981, state.range(0) != 0, 0.5);
  sampleThroughInterface(state, m);
}
BENCHMARK(BM_SampleMixture)->Arg(0)->Arg(1);

void BM_ValueOfMixture(benchmark::State& state) {
  const DualPhaseFunction m(PureWaterPF(), OneTermHenyeyGreenstein(0.925), 0.0019, 0.6981, true, 0.5);
  double theta = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.getSPF(theta));
    // Sweeps theta up from 0 in steps of 0.01 and wraps after passing 3.1, so about 311 angles,
    // all below pi, are evaluated in turn.
    theta = theta < 3.1 ? theta + 0.01 : 0.0;
  }
}
BENCHMARK(BM_ValueOfMixture);

// The same through the models' kernels, as the photon loops draw and evaluate: one
// deflection (cosine and sine) per draw, one value per cosine.
template <class Kernel>
void drawThroughKernel(benchmark::State& state, const Kernel& kernel) {
  auto rng = Random::stream(1, {});
  for (auto _ : state) {
    // The draw yields cosine and sine together, so the rotation needs no trigonometric call; both
    // go to DoNotOptimize so neither is dropped.
    const phasekernel::Deflection d = kernel.draw(rng);
    benchmark::DoNotOptimize(d.cosTheta);
    benchmark::DoNotOptimize(d.sinTheta);
  }
}

void BM_KernelDrawOneTermHG(benchmark::State& state) {
  const PhaseKernel kernel = OneTermHenyeyGreenstein(0.925).getKernel();
  // std::get requires the one-term model's kernel to hold the HenyeyGreenstein form; any other
  // form throws std::bad_variant_access.
  drawThroughKernel(state, std::get<phasekernel::HenyeyGreenstein>(kernel.form()));
}
BENCHMARK(BM_KernelDrawOneTermHG);

void BM_KernelDrawMixture(benchmark::State& state) {
  const bool truncated = state.range(0) != 0;
  const DualPhaseFunction m(PureWaterPF(), OneTermHenyeyGreenstein(0.925), 0.0019, 0.6981, truncated, 0.5);
  // The kernel and its tables are built once before timing, so only the draws are measured.
  const PhaseKernel kernel = m.getKernel();
  drawThroughKernel(state, std::get<phasekernel::Tabulated>(kernel.form()));
}
BENCHMARK(BM_KernelDrawMixture)->Arg(0)->Arg(1);

void BM_KernelValueOfMixture(benchmark::State& state) {
  const DualPhaseFunction m(PureWaterPF(), OneTermHenyeyGreenstein(0.925), 0.0019, 0.6981, true, 0.5);
  const PhaseKernel kernel = m.getKernel();
  const auto& tabulated = std::get<phasekernel::Tabulated>(kernel.form());
  double cosPsi = 1.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tabulated.value(cosPsi));
    // Steps the cosine down from 1 by 0.01 and wraps to 1 after passing -0.99, covering the whole
    // range from about -1 to 1.
    cosPsi = cosPsi > -0.99 ? cosPsi - 0.01 : 1.0;
  }
}
BENCHMARK(BM_KernelValueOfMixture);

// Building a mixture's kernel (its two tables), done once per run.
void BM_BuildMixtureKernel(benchmark::State& state) {
  const DualPhaseFunction m(PureWaterPF(), OneTermHenyeyGreenstein(0.925), 0.0019, 0.6981, false, 0.5);
  // Each iteration builds the untruncated mixture's kernel anew, timing the table construction a
  // run pays once.
  for (auto _ : state) benchmark::DoNotOptimize(m.getKernel());
}
BENCHMARK(BM_BuildMixtureKernel)->Unit(benchmark::kMicrosecond);

}  // namespace
