// `orvel-contrast-bench`: how precisely the default visibility run knows C_back, and how
// fast, with the earlier estimator and with each variance-reduction device added in
// turn: correlated sampling, sunward sampling, splitting where the pair parts, target
// reflections drawn partly about the sun.
//
//   orvel-contrast-bench [--seeds N] [--threads N] [--photons N] [--sunward A] [--split M]
//                        [--target-sunward A] [--set KEY=VALUE ...]
//
// For each form, N seeds (default 5) of the run (default settings, --set changes them)
// on the given threads (default all); --sunward, --split and --target-sunward give the
// devices' settings (default: their defaults, and 0.2 for --target-sunward, which is off
// by default). Prints one table per form, a row per sensor:
//   r[od]         distance from the target
//   C_back        mean over the seeds
//   rel_se        mean reported standard error of C_back over its mean
//   rel_spread    standard deviation of C_back over the seeds over its mean (a check of
//                 rel_se; noisy with few seeds)
//   rel_se_Lt, rel_se_Lb, rel_se_Lt-Lb
//                 mean reported relative errors of L_t, L_b and L_t - L_b (with the
//                 paired arrays' covariance): where the remaining error comes from
// then the median run time in seconds, and a last table of the figure of merit
// 1 / (se^2 x time) of C_back of each form over that of the earlier estimator, per sensor.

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

// The settings of the devices the bench adds (--sunward, --split).
struct Device {
  double sunwardShare = orvel::Control{}.sunwardSamplingShare;
  int split = orvel::Control{}.targetSplitCount;
  double targetSunwardShare = 0.2;
};

// One estimator of the bench: a name and the settings that choose it.
struct Form {
  std::string name;
  void (*choose)(orvel::Control&, const Device&);
};

struct FormResult {
  std::vector<double> distance, mean, relativeError, relativeSpread, relativeErrorT, relativeErrorB,
      relativeErrorD;
  double medianSeconds = 0.0;
};

FormResult measure(orvel::Control control, const Form& form, const Device& device, int seeds, int threads) {
  form.choose(control, device);
  const auto n = static_cast<std::size_t>(control.NSensor);
  FormResult f;
  for (auto* v : {&f.distance, &f.mean, &f.relativeError, &f.relativeSpread, &f.relativeErrorT, &f.relativeErrorB,
                  &f.relativeErrorD}) {
    v->assign(n, 0.0);
  }
  std::vector<double> squares(n, 0.0), errors(n, 0.0), seconds;
  for (int seed = 1; seed <= seeds; ++seed) {
    RunContext context;
    context.threads = threads;
    const auto start = std::chrono::steady_clock::now();
    orvel::VisibilityRun run(control, static_cast<std::uint64_t>(seed), context);
    const orvel::VisibilityResults& results = run.run();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const std::vector<orvel::ReportRow> rows = orvel::reportRows(results);
    for (std::size_t i = 0; i < n; ++i) {
      const orvel::ReportRow& row = rows[i];
      f.distance[i] = row.distance;
      f.mean[i] += row.cBack.value;
      squares[i] += row.cBack.value * row.cBack.value;
      errors[i] += row.cBack.error;
      f.relativeErrorT[i] += row.lTarget.error / row.lTarget.value;
      f.relativeErrorB[i] += row.lBack.error / row.lBack.value;
      // L_t - L_b, with the covariance of the paired arrays.
      const double cov = orvel::covarianceWithTarget(results, orvel::SensorArrayId::kRadBackGround, static_cast<int>(i));
      const double varianceD = row.lTarget.error * row.lTarget.error + row.lBack.error * row.lBack.error - 2.0 * cov;
      f.relativeErrorD[i] += std::sqrt(std::max(varianceD, 0.0)) / std::fabs(row.lTarget.value - row.lBack.value);
    }
  }
  const double s = seeds;
  for (std::size_t i = 0; i < n; ++i) {
    f.mean[i] /= s;
    f.relativeError[i] = errors[i] / s / f.mean[i];
    const double variance = seeds > 1 ? std::max(squares[i] - s * f.mean[i] * f.mean[i], 0.0) / (s - 1.0) : 0.0;
    f.relativeSpread[i] = std::sqrt(variance) / f.mean[i];
    f.relativeErrorT[i] /= s;
    f.relativeErrorB[i] /= s;
    f.relativeErrorD[i] /= s;
  }
  std::sort(seconds.begin(), seconds.end());
  f.medianSeconds = seconds[seconds.size() / 2];
  return f;
}

void print(const std::string& title, const FormResult& f) {
  std::cout << title << "\nr[od]\tC_back\trel_se\trel_spread\trel_se_Lt\trel_se_Lb\trel_se_Lt-Lb\n";
  for (std::size_t i = 0; i < f.mean.size(); ++i) {
    std::cout << numtext::formatS(f.distance[i]) << '\t' << numtext::formatS(f.mean[i]) << '\t'
              << numtext::formatS(f.relativeError[i]) << '\t' << numtext::formatS(f.relativeSpread[i]) << '\t'
              << numtext::formatS(f.relativeErrorT[i]) << '\t' << numtext::formatS(f.relativeErrorB[i]) << '\t'
              << numtext::formatS(f.relativeErrorD[i]) << '\n';
  }
  std::cout << "run_seconds_median\t" << numtext::formatS(f.medianSeconds) << "\n\n";
}

bool parseCount(std::string_view text, int& value, int least = 1) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= least;
}

int usage(const std::string& reason) {
  std::cerr << "orvel-contrast-bench: " << reason
            << "\nusage: orvel-contrast-bench [--seeds N] [--threads N] [--photons N] [--sunward A] [--split M] "
               "[--target-sunward A] [--set KEY=VALUE ...]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int seeds = 5;
  Device device;
  int threads = chunks::teamSize(0);
  orvel::Control control;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return usage("the precision of C_back with each variance-reduction device");
    if (i + 1 >= argc) return usage("unknown argument " + std::string(arg));
    const std::string_view value = argv[++i];
    if (arg == "--seeds" || arg == "--threads" || arg == "--photons" || arg == "--split") {
      int& target = arg == "--seeds"     ? seeds
                    : arg == "--threads" ? threads
                    : arg == "--split"   ? device.split
                                         : control.Nphoton;
      const int least = arg == "--split" ? 0 : 1;
      if (!parseCount(value, target, least)) {
        return usage(std::string(arg) + " needs a whole number of " + std::to_string(least) + " or more");
      }
    } else if (arg == "--sunward") {
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), device.sunwardShare);
      if (error != std::errc() || end != value.data() + value.size() || !(device.sunwardShare >= 0.0) ||
          !(device.sunwardShare <= 0.5)) {
        return usage("--sunward needs a share in [0, 0.5]");
      }
    } else if (arg == "--target-sunward") {
      const auto [end, error] =
          std::from_chars(value.data(), value.data() + value.size(), device.targetSunwardShare);
      if (error != std::errc() || end != value.data() + value.size() || !(device.targetSunwardShare >= 0.0) ||
          !(device.targetSunwardShare <= 0.9)) {
        return usage("--target-sunward needs a share in [0, 0.9]");
      }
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
  // The earlier estimator, then each device added in turn to the one before.
  const std::string shareText = numtext::formatD(device.sunwardShare);
  const Form forms[] = {
      {"earlier estimator (isCorrelatedSampling=false, sunwardSamplingShare=0, targetSplitCount=1)",
       [](orvel::Control& k, const Device&) {
         k.isCorrelatedSampling = false;
         k.sunwardSamplingShare = 0.0;
         k.targetSplitCount = 1;
         k.targetSunwardShare = 0.0;
       }},
      {"correlated sampling (isCorrelatedSampling=true, sunwardSamplingShare=0, targetSplitCount=1)",
       [](orvel::Control& k, const Device&) {
         k.isCorrelatedSampling = true;
         k.sunwardSamplingShare = 0.0;
         k.targetSplitCount = 1;
         k.targetSunwardShare = 0.0;
       }},
      {"and sunward sampling (sunwardSamplingShare=" + shareText + ", targetSplitCount=1)",
       [](orvel::Control& k, const Device& d) {
         k.isCorrelatedSampling = true;
         k.sunwardSamplingShare = d.sunwardShare;
         k.targetSplitCount = 1;
         k.targetSunwardShare = 0.0;
       }},
      {"and splitting (sunwardSamplingShare=" + shareText + ", targetSplitCount=" + std::to_string(device.split) + ")",
       [](orvel::Control& k, const Device& d) {
         k.isCorrelatedSampling = true;
         k.sunwardSamplingShare = d.sunwardShare;
         k.targetSplitCount = d.split;
         k.targetSunwardShare = 0.0;
       }},
      {"and target reflections about the sun (targetSunwardShare=" + numtext::formatD(device.targetSunwardShare) + ")",
       [](orvel::Control& k, const Device& d) {
         k.isCorrelatedSampling = true;
         k.sunwardSamplingShare = d.sunwardShare;
         k.targetSplitCount = d.split;
         k.targetSunwardShare = d.targetSunwardShare;
       }},
  };
  std::cout << "seeds\t" << seeds << "\nthreads\t" << threads << "\nNphoton\t" << control.Nphoton << "\n\n";
  std::vector<FormResult> results;
  for (const Form& form : forms) {
    results.push_back(measure(control, form, device, seeds, threads));
    print(form.name, results.back());
  }
  const auto merit = [](const FormResult& f, std::size_t i) {
    return 1.0 / (std::pow(f.relativeError[i] * f.mean[i], 2) * f.medianSeconds);
  };
  std::cout << "figure of merit 1/(se^2 x time) of C_back over the earlier estimator's\nr[od]";
  for (std::size_t k = 1; k < results.size(); ++k) std::cout << "\tform " << k + 1;
  std::cout << '\n';
  for (std::size_t i = 0; i < results[0].mean.size(); ++i) {
    std::cout << numtext::formatS(results[0].distance[i]);
    for (std::size_t k = 1; k < results.size(); ++k) {
      std::cout << '\t' << numtext::formatS(merit(results[k], i) / merit(results[0], i));
    }
    std::cout << '\n';
  }
  return std::cout ? 0 : 1;
}
