// `orvel-bench`: the visibility engine's speed figures as key<TAB>value lines.
//
//   orvel-bench [--photons N] [--threads N]
//
// The bare photon kernel on the standard comparison problem (VisibilityKernel.h; N
// photons, default 10^6, on the given threads, default all):
//   kernel_photons_per_s, kernel_steps_per_s       all threads together
//   kernel_steps_per_s_per_thread                   the same divided by the threads
//   kernel_steps_per_photon                         interactions per photon (about 26)
//   kernel_diffuse_reflectance                      weight escaping through the surface
//                                                   per photon of launch weight 1 (about
//                                                   0.0045), so that a reader can check
//                                                   that the problem solved is the same
// The full engine, with its local estimates of the sun, target and surface tests:
//   run_seconds_1_thread, run_seconds_all_threads   wall time of the default visibility run
//   run_steps_per_s_1_thread, run_steps_per_s_all_threads
//                                                   its free-path steps per second
//   petzold_run_seconds_1_thread, petzold_run_seconds_all_threads,
//   petzold_run_steps_per_s_1_thread, petzold_run_steps_per_s_all_threads
//                                                   the same with Petzold's phase function
//                                                   for the particles (pfType 5)
//   run_peak_memory_mib                             peak resident memory of the process
//                                                   during the default run on all threads
//   threads                                         the threads of the "all" figures

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "VisibilityKernel.h"
#include "shared/NumberText.h"

namespace {

bool parseCount(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 1;
}

int usage(const char* reason) {
  std::cerr << "orvel-bench: " << reason << "\nusage: orvel-bench [--photons N] [--threads N]\n";
  return 2;
}

double perSecond(std::int64_t count, double seconds) { return static_cast<double>(count) / seconds; }

}  // namespace

int main(int argc, char** argv) {
  long long photons = 1000000;
  long long threads = chunks::teamSize(0);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << "usage: orvel-bench [--photons N] [--threads N]\n";
      return 0;
    }
    if ((arg == "--photons" || arg == "--threads") && i + 1 < argc) {
      long long& target = arg == "--photons" ? photons : threads;
      if (!parseCount(argv[++i], target)) return usage((std::string(arg) + " needs a whole number of 1 or more").c_str());
      continue;
    }
    return usage(("unknown argument " + std::string(arg)).c_str());
  }
  const int all = static_cast<int>(threads);

  const orvelbench::KernelResult kernel = orvelbench::runKernel(photons, all);
  const orvelbench::RunResult one = orvelbench::runDefaultVisibility(1);
  orvelbench::resetPeakMemory();
  const orvelbench::RunResult many = orvelbench::runDefaultVisibility(all);
  const std::int64_t peakBytes = orvelbench::peakMemoryBytes();
  const orvelbench::RunResult petzoldOne = orvelbench::runVisibility(orvelbench::petzoldControl(), 1);
  const orvelbench::RunResult petzoldMany = orvelbench::runVisibility(orvelbench::petzoldControl(), all);

  const auto line = [](const char* key, double value) { std::cout << key << '\t' << numtext::formatD(value) << '\n'; };
  const double kernelStepsPerSecond = perSecond(kernel.steps, kernel.seconds);
  line("kernel_photons_per_s", perSecond(kernel.photons, kernel.seconds));
  line("kernel_steps_per_s", kernelStepsPerSecond);
  line("kernel_steps_per_s_per_thread", kernelStepsPerSecond / static_cast<double>(threads));
  line("kernel_steps_per_photon", static_cast<double>(kernel.steps) / static_cast<double>(kernel.photons));
  line("kernel_diffuse_reflectance", kernel.diffuseReflectance);
  line("run_seconds_1_thread", one.seconds);
  line("run_seconds_all_threads", many.seconds);
  line("run_steps_per_s_1_thread", perSecond(one.steps, one.seconds));
  line("run_steps_per_s_all_threads", perSecond(many.steps, many.seconds));
  line("petzold_run_seconds_1_thread", petzoldOne.seconds);
  line("petzold_run_seconds_all_threads", petzoldMany.seconds);
  line("petzold_run_steps_per_s_1_thread", perSecond(petzoldOne.steps, petzoldOne.seconds));
  line("petzold_run_steps_per_s_all_threads", perSecond(petzoldMany.steps, petzoldMany.seconds));
  line("run_peak_memory_mib", static_cast<double>(peakBytes) / (1024.0 * 1024.0));
  std::cout << "threads\t" << threads << '\n';
  return std::cout ? 0 : 1;
}
