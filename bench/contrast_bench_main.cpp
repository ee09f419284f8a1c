// `orvel-contrast-bench`: how precisely the default visibility run knows C_back, and how
// fast, with the arrays on shared random numbers (correlated sampling) and on streams of
// their own.
//
//   orvel-contrast-bench [--seeds N] [--threads N] [--photons N] [--set KEY=VALUE ...]
//
// For each form, N seeds (default 5) of the run (default settings, --set changes them)
// on the given threads (default all). Prints one table per form, a row per sensor:
//   r[od]         distance from the target
//   C_back        mean over the seeds
//   rel_se        mean reported standard error of C_back over its mean
//   rel_spread    standard deviation of C_back over the seeds over its mean (a check of
//                 rel_se; noisy with few seeds)
// then the median run time in seconds, and a last table of the figure of merit
// 1 / (se^2 x time) of the shared form over that of the own streams, per sensor.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "orvel/engine/BatchFile.h"
#include "orvel/engine/ResultReport.h"
#include "orvel/engine/VisibilityRun.h"
#include "shared/ChunkScheduler.h"
#include "shared/NumberText.h"

namespace {

struct FormResult {
  std::vector<double> distance, mean, relativeError, relativeSpread;
  double medianSeconds = 0.0;
};

FormResult measure(orvel::Control control, bool correlated, int seeds, int threads) {
  control.isCorrelatedSampling = correlated;
  const auto n = static_cast<std::size_t>(control.NSensor);
  FormResult f;
  f.distance.assign(n, 0.0);
  f.mean.assign(n, 0.0);
  f.relativeError.assign(n, 0.0);
  f.relativeSpread.assign(n, 0.0);
  std::vector<double> squares(n, 0.0), errors(n, 0.0), seconds;
  for (int seed = 1; seed <= seeds; ++seed) {
    RunContext context;
    context.threads = threads;
    const auto start = std::chrono::steady_clock::now();
    orvel::VisibilityRun run(control, static_cast<std::uint64_t>(seed), context);
    const std::vector<orvel::ReportRow> rows = orvel::reportRows(run.run());
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    for (std::size_t i = 0; i < n; ++i) {
      f.distance[i] = rows[i].distance;
      f.mean[i] += rows[i].cBack.value;
      squares[i] += rows[i].cBack.value * rows[i].cBack.value;
      errors[i] += rows[i].cBack.error;
    }
  }
  const double s = seeds;
  for (std::size_t i = 0; i < n; ++i) {
    f.mean[i] /= s;
    f.relativeError[i] = errors[i] / s / f.mean[i];
    const double variance = seeds > 1 ? std::max(squares[i] - s * f.mean[i] * f.mean[i], 0.0) / (s - 1.0) : 0.0;
    f.relativeSpread[i] = std::sqrt(variance) / f.mean[i];
  }
  std::sort(seconds.begin(), seconds.end());
  f.medianSeconds = seconds[seconds.size() / 2];
  return f;
}

void print(const char* title, const FormResult& f) {
  std::cout << title << "\nr[od]\tC_back\trel_se\trel_spread\n";
  for (std::size_t i = 0; i < f.mean.size(); ++i) {
    std::cout << numtext::formatS(f.distance[i]) << '\t' << numtext::formatS(f.mean[i]) << '\t'
              << numtext::formatS(f.relativeError[i]) << '\t' << numtext::formatS(f.relativeSpread[i]) << '\n';
  }
  std::cout << "run_seconds_median\t" << numtext::formatS(f.medianSeconds) << "\n\n";
}

bool parseCount(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 1;
}

int usage(const std::string& reason) {
  std::cerr << "orvel-contrast-bench: " << reason
            << "\nusage: orvel-contrast-bench [--seeds N] [--threads N] [--photons N] [--set KEY=VALUE ...]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int seeds = 5;
  int threads = chunks::teamSize(0);
  orvel::Control control;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return usage("the precision of C_back with and without correlated sampling");
    if (i + 1 >= argc) return usage("unknown argument " + std::string(arg));
    const std::string_view value = argv[++i];
    if (arg == "--seeds" || arg == "--threads" || arg == "--photons") {
      int& target = arg == "--seeds" ? seeds : arg == "--threads" ? threads : control.Nphoton;
      if (!parseCount(value, target)) return usage(std::string(arg) + " needs a whole number of 1 or more");
    } else if (arg == "--set") {
      const std::size_t eq = value.find('=');
      if (eq == std::string_view::npos) return usage("--set needs KEY=VALUE");
      try {
        orvel::applySetting(control, value.substr(0, eq), value.substr(eq + 1));
      } catch (const std::exception& error) {
        return usage(error.what());
      }
    } else {
      return usage("unknown argument " + std::string(arg));
    }
  }
  const FormResult shared = measure(control, true, seeds, threads);
  const FormResult own = measure(control, false, seeds, threads);
  std::cout << "seeds\t" << seeds << "\nthreads\t" << threads << "\nNphoton\t" << control.Nphoton << "\n\n";
  print("correlated sampling on (isCorrelatedSampling=true)", shared);
  print("correlated sampling off (isCorrelatedSampling=false)", own);
  std::cout << "figure of merit 1/(se^2 x time), on over off\nr[od]\tratio\n";
  for (std::size_t i = 0; i < shared.mean.size(); ++i) {
    const double on = 1.0 / (std::pow(shared.relativeError[i] * shared.mean[i], 2) * shared.medianSeconds);
    const double off = 1.0 / (std::pow(own.relativeError[i] * own.mean[i], 2) * own.medianSeconds);
    std::cout << numtext::formatS(shared.distance[i]) << '\t' << numtext::formatS(on / off) << '\n';
  }
  return std::cout ? 0 : 1;
}
