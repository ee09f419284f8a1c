// `pallix-bench`: what the instrument simulator's estimators cost and what they give, as
// key<TAB>value lines.
//
//   pallix-bench [--estimator analog|local|both] [--photons N] [--threads N]
//                [--repeat R] [--seed S] [--no-calibration] [--only k|calibration|a|beta]
//
// At the default settings (Nphoton = N, default 10^6), for each estimator (the detector
// tally of Control::estimatorType):
//   k run        k, its relative standard error, wall time, photons per second
//   calibration  wall time of the 25 distances, the relative standard error of W at the
//                distance where W peaks; its weighting table is the one the beta runs
//                below use (with --no-calibration a flat table stands in)
//   a channel    E and K (with the k of the k run above), their relative standard errors
//                from the run alone, K's with k's error as well, time, photons per second
//   beta channel beta, its relative standard error, time, photons per second
// The k run and both channels are repeated R times (default 5) with seeds S, S + 1, ...;
// the figures are the medians over the repetitions. Keys are prefixed by the estimator's
// name ("local.beta_rel_error"). Wall times depend on the machine's load: compare the
// photons-per-second ratios and, where wall time is unreliable, instruction counts
// (valgrind --tool=callgrind). --only runs one of the four (the a channel still runs its
// k run first, for k), so that each can be counted apart.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "pallix/engine/DetectorEstimator.h"
#include "pallix/engine/Runs.h"
#include "shared/ChunkScheduler.h"
#include "shared/NumberText.h"

namespace {

using namespace pallix;
using Clock = std::chrono::steady_clock;

bool parseCount(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 1;
}

int usage(const std::string& reason) {
  std::cerr
      << "pallix-bench: " << reason
      << "\nusage: pallix-bench [--estimator analog|local|both] [--photons N] [--threads N] [--repeat R] "
         "[--seed S] [--no-calibration] [--only k|calibration|a|beta]\n";
  return 2;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

template <class Run>
double timed(const Run& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A flat weighting over 2 to 14 cm, for runs without a calibration.
WeightingInput flatWeighting() {
  WeightingInput input;
  input.load = WeightingLoad::Loaded;
  for (int i = 0; i < 25; ++i) {
    input.table.distance.push_back(2.0 + 0.5 * i);
    input.table.weighting.push_back(1.0);
    input.table.relative.push_back(1.0);
  }
  return input;
}

struct Options {
  std::vector<int> estimators = {kAnalogDetector, kLocalEstimate};
  long long photons = 1000000;
  long long threads = chunks::teamSize(0);
  long long repeat = 5;
  long long seed = 1;
  bool calibration = true;
  std::string only;  // empty: all four

  bool runs(const char* name) const { return only.empty() || only == name; }
};

void benchmark(int estimator, const Options& options) {
  const std::string prefix = std::string(kEstimatorNames[estimator]) + ".";
  const auto line = [&prefix](const char* key, double value) {
    std::cout << prefix << key << '\t' << numtext::formatD(value) << '\n';
  };
  RunContext context;
  context.threads = static_cast<int>(options.threads);
  RunSettings base;
  base.control.Nphoton = options.photons;
  base.control.estimatorType = estimator;
  const double N = static_cast<double>(options.photons);

  // k run (also for the a channel's k).
  std::vector<double> kTime, kValue, kRel;
  const long long kRepeat = options.runs("k") ? options.repeat : options.runs("a") ? 1 : 0;
  for (long long r = 0; r < kRepeat; ++r) {
    RunSettings s = base;
    s.seed = static_cast<std::uint64_t>(options.seed + r);
    KResult k;
    kTime.push_back(timed([&] { k = runK(s, context); }));
    kValue.push_back(k.k.value);
    kRel.push_back(k.k.relativeError());
  }
  const double k = kValue.empty() ? 0.0 : median(kValue);
  const double kRelError = kRel.empty() ? 0.0 : median(kRel);
  if (options.runs("k")) {
    line("k", k);
    line("k_rel_error", kRelError);
    line("k_seconds", median(kTime));
    line("k_photons_per_s", N / median(kTime));
  }

  // Calibration: its weighting is what the beta runs use.
  WeightingInput weighting = flatWeighting();
  if (options.calibration && (options.runs("calibration") || options.runs("beta"))) {
    RunSettings s = base;
    s.seed = static_cast<std::uint64_t>(options.seed);
    CalibrationResult calibration;
    const double seconds = timed([&] { calibration = runCalibration(s, context); });
    const auto peak = std::max_element(
        calibration.points.begin(), calibration.points.end(),
        [](const CalibrationPoint& a, const CalibrationPoint& b) { return a.W.value < b.W.value; });
    line("calibration_seconds", seconds);
    line("calibration_photons_per_s", N * static_cast<double>(calibration.points.size()) / seconds);
    line("calibration_peak_distance_cm", peak->distance);
    line("calibration_peak_W_rel_error", peak->W.relativeError());
    weighting.table = calibration.weightingTable();
  }

  // The a channel, with the k above.
  std::vector<double> aTime, E, ERel, K, KRel, KRelWithK;
  for (long long r = 0; r < (options.runs("a") ? options.repeat : 0); ++r) {
    RunSettings s = base;
    s.seed = static_cast<std::uint64_t>(options.seed + r);
    s.k = k;
    SingleRunResult result;
    aTime.push_back(timed([&] { result = runSingle(s, weighting, context); }));
    const AChannelResult& a = *result.a;
    E.push_back(a.E.value);
    ERel.push_back(a.E.relativeError());
    K.push_back(a.K.value);
    KRel.push_back(a.K.relativeError());
    // ln E = ln(weight / N) - ln k: k's relative error adds to E's in quadrature.
    const double lnRel = std::hypot(a.E.relativeError(), kRelError);
    KRelWithK.push_back(lnRel / std::abs(std::log(a.E.value)));
  }
  if (!E.empty()) {
    line("a_E", median(E));
    line("a_E_rel_error", median(ERel));
    line("a_K", median(K));
    line("a_K_rel_error", median(KRel));
    line("a_K_rel_error_with_k", median(KRelWithK));
    line("a_seconds", median(aTime));
    line("a_photons_per_s", N / median(aTime));
  }

  // The beta channel.
  std::vector<double> betaTime, beta, betaRel, captured;
  double vsf = 0.0;
  for (long long r = 0; r < (options.runs("beta") ? options.repeat : 0); ++r) {
    RunSettings s = base;
    s.seed = static_cast<std::uint64_t>(options.seed + r);
    s.channelA = false;
    s.channelBeta = true;
    SingleRunResult result;
    betaTime.push_back(timed([&] { result = runSingle(s, weighting, context); }));
    beta.push_back(result.beta->beta.value);
    betaRel.push_back(result.beta->beta.relativeError());
    captured.push_back(static_cast<double>(result.beta->captured));
    vsf = result.beta->vsf;
  }
  if (beta.empty()) return;
  line("beta", median(beta));
  line("beta_min", *std::min_element(beta.begin(), beta.end()));
  line("beta_max", *std::max_element(beta.begin(), beta.end()));
  line("beta_rel_error", median(betaRel));
  line("beta_vsf_140", vsf);
  line("beta_captured", median(captured));
  line("beta_seconds", median(betaTime));
  line("beta_photons_per_s", N / median(betaTime));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout
          << "usage: pallix-bench [--estimator analog|local|both] [--photons N] [--threads N] [--repeat R] "
             "[--seed S] [--no-calibration] [--only k|calibration|a|beta]\n";
      return 0;
    }
    if (arg == "--only" && i + 1 < argc) {
      options.only = argv[++i];
      if (options.only != "k" && options.only != "calibration" && options.only != "a" &&
          options.only != "beta")
        return usage("--only takes k, calibration, a or beta");
      continue;
    }
    if (arg == "--no-calibration") {
      options.calibration = false;
      continue;
    }
    if (arg == "--estimator" && i + 1 < argc) {
      const std::string_view name = argv[++i];
      if (name == "analog")
        options.estimators = {kAnalogDetector};
      else if (name == "local")
        options.estimators = {kLocalEstimate};
      else if (name == "both")
        options.estimators = {kAnalogDetector, kLocalEstimate};
      else
        return usage("--estimator takes analog, local or both");
      continue;
    }
    if ((arg == "--photons" || arg == "--threads" || arg == "--repeat" || arg == "--seed") && i + 1 < argc) {
      long long& target = arg == "--photons"   ? options.photons
                          : arg == "--threads" ? options.threads
                          : arg == "--repeat"  ? options.repeat
                                               : options.seed;
      if (!parseCount(argv[++i], target))
        return usage(std::string(arg) + " needs a whole number of 1 or more");
      continue;
    }
    return usage("unknown argument " + std::string(arg));
  }
  std::cout << "photons\t" << options.photons << "\nthreads\t" << options.threads << "\nrepeat\t"
            << options.repeat << '\n';
  for (int estimator : options.estimators) benchmark(estimator, options);
  return 0;
}
