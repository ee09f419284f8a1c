#pragma once
// The bare photon kernel of the visibility engine on the field's standard comparison
// problem, the default visibility run and its Petzold variant, and the process's peak
// memory, for the benchmark programs.
//
// Kernel problem: a pencil beam at normal incidence through the flat surface (n = 1.34)
// into a half-space of attenuation c = 1, single-scattering albedo 0.7 and
// Henyey-Greenstein phase function g = 0.925. Each photon enters with the surface's
// transmittance as its weight, takes free-path steps, scatters with weight x albedo,
// and is reflected back into the water at the surface with the Fresnel reflectance as
// weight factor (the engine's surface), the rest escaping as diffuse reflectance. Below
// a weight of 1e-4, Russian roulette: survival 1 in 10 with weight x 10.
//
// The photons are traced in chunks of fixed size, each from its own random stream, on
// the requested number of threads, by the same scheduler as the engines' runs.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "orvel/engine/CardioidalRadiance.h"
#include "orvel/engine/Control.h"
#include "orvel/engine/HomogeneousWater.h"
#include "orvel/engine/InfiniteHorizonBoundary.h"
#include "orvel/engine/Photon.h"
#include "orvel/engine/VisibilityRun.h"
#include "orvel/phase/OneTermHenyeyGreenstein.h"
#include "shared/BasicEquations.h"
#include "shared/ChunkScheduler.h"
#include "shared/Random.h"
#include "shared/RunContext.h"
#include "shared/Source.h"

namespace orvelbench {

struct KernelResult {
  std::int64_t photons = 0;
  std::int64_t steps = 0;            // free-path steps (interactions)
  double diffuseReflectance = 0.0;   // weight escaping through the surface per photon
  double seconds = 0.0;              // wall time
};

// The pencil beam: from the surface point (0, 0, 0) straight down.
class PencilBeam final : public Source {
 public:
  std::array<double, 6> getInitialPhotonPositionDirection(Random&) const override { return {0, 0, 0, 0, 0, 1}; }
  double getInitialPhotonWeight() const override { return 1.0; }
};

class KernelProblem {
 public:
  KernelProblem()
      : water_(1.0, 0.7, std::make_shared<OneTermHenyeyGreenstein>(0.925)),
        sky_(550.0, 0.0, 0.0, 1.0),
        surface_(sky_, true, 0.0, 1.0, orvel::Control{}),
        entry_(1.0 - BasicEquations::FresnelReflectance(0.0, 0.0)) {}

  // Traces `count` photons drawing from `rng`; adds to `result`. The phase function's
  // kernel form is resolved once, as the engine's photon loop resolves it.
  void trace(std::int64_t count, Random& rng, KernelResult& result) const {
    water_.getKernel().visit([&](const auto& kernel) { traceWith(kernel, count, rng, result); });
  }

 private:
  template <class Kernel>
  void traceWith(const Kernel& kernel, std::int64_t count, Random& rng, KernelResult& result) const {
    const double albedo = water_.w0;
    orvel::Photon photon;
    std::int64_t steps = 0;
    double escaped = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
      photon.launch(beam_, rng);
      photon.updateWeight(entry_);
      while (true) {
        photon.updatePosition(orvel::HomogeneousWater::getFreePathLength(rng));
        ++steps;
        if (photon.getNewPosition()[2] < 0.0) {
          const double before = photon.getWeight();
          surface_.outOfBoundOperation(photon, true, rng);  // weight x R, back into the water
          escaped += before - photon.getWeight();
        } else {
          photon.scatter(kernel, albedo, rng);  // weight x albedo
        }
        if (photon.getWeight() < 1e-4) {
          if (rng.uniform() < 0.1) {
            photon.updateWeight(10.0);
          } else {
            break;
          }
        }
      }
    }
    result.photons += count;
    result.steps += steps;
    result.diffuseReflectance += escaped;
  }

  orvel::HomogeneousWater water_;
  orvel::CardioidalRadiance sky_;
  orvel::InfiniteHorizonBoundary surface_;
  PencilBeam beam_;
  double entry_;
};

// `photons` photons on `threads` threads (0: all), in chunks of 10000, through the
// engines' chunk scheduler.
inline KernelResult runKernel(std::int64_t photons, int threads, std::uint64_t seed = 1) {
  constexpr std::int64_t kChunk = 10000;
  const KernelProblem problem;
  const std::int64_t chunks = (photons + kChunk - 1) / kChunk;
  RunContext context;
  context.threads = threads;
  KernelResult total;
  const auto start = std::chrono::steady_clock::now();
  chunks::runChunks(
      chunks, context,
      [&](std::int64_t k, const RunSinks&) {
        KernelResult part;
        Random rng = Random::stream(seed, {static_cast<std::uint64_t>(k)});
        problem.trace(std::min(kChunk, photons - k * kChunk), rng, part);
        return part;
      },
      [&](std::int64_t, const KernelResult& part) {
        total.photons += part.photons;
        total.steps += part.steps;
        total.diffuseReflectance += part.diffuseReflectance;
      });
  total.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (total.photons > 0) total.diffuseReflectance /= static_cast<double>(total.photons);
  return total;
}

struct RunResult {
  double seconds = 0.0;  // wall time of the whole run, set-up included
  std::int64_t photons = 0;
  // Free-path steps; in the direct-sun pass every step that ends in the water also takes
  // a local estimate of the sun there.
  std::int64_t steps = 0;
};

// A visibility run with the settings `control` on `threads` threads (0: all).
inline RunResult runVisibility(const orvel::Control& control, int threads, std::uint64_t seed = 1) {
  const auto start = std::chrono::steady_clock::now();
  RunContext context;
  context.threads = threads;
  orvel::VisibilityRun run(control, seed, context);
  run.run();
  RunResult result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.photons = run.getPhotonCount();
  result.steps = run.getStepCount();
  return result;
}

// The default visibility run (initial settings) on `threads` threads (0: all).
inline RunResult runDefaultVisibility(int threads, std::uint64_t seed = 1) {
  return runVisibility(orvel::Control{}, threads, seed);
}

// The default run with Petzold's measured phase function (pfType 5) for the particles.
inline orvel::Control petzoldControl() {
  orvel::Control control;
  control.pfType = 5;
  return control;
}

// The process's peak resident memory. Linux keeps a high-water mark (VmHWM) that
// writing "5" to /proc/self/clear_refs resets, so the peak of one stretch of work is
// resetPeakMemory(), the work, then peakMemoryBytes(). Elsewhere (or if the files cannot
// be used) the peak is that of the whole process so far, from getrusage.
inline void resetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

inline std::int64_t peakMemoryBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;  // "VmHWM:  1234 kB"
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

}  // namespace orvelbench
