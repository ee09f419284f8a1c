// The runs of the instrument simulator: modes, chunking and progress, result values,
// stopping, refusals, reproducibility and the physics of the a channel where the answer
// is known.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "pallix/engine/BatchResult.h"
#include "pallix/engine/RunPlan.h"
#include "pallix/engine/RunValidation.h"
#include "pallix/engine/Runs.h"
#include "shared/NumberText.h"
#include "shared/TextFile.h"
#include "support/RunProgram.h"

namespace pallix {
namespace {

constexpr double kPi = std::numbers::pi;

// What a run hands to its host while it goes on.
struct Recorder {
  std::vector<int> progress;
  std::vector<std::string> notes;
  std::stop_source stop;
  int stopAt = -1;  // progress value at which the host asks the run to stop
  int threads = 2;

  RunContext context() {
    RunContext c;
    c.threads = threads;
    c.stop = stop.get_token();
    c.progress = [this](std::int64_t done, std::int64_t total) {
      EXPECT_EQ(total, 100);
      progress.push_back(static_cast<int>(done));
      if (stopAt >= 0 && done >= stopAt) stop.request_stop();
    };
    c.message = [this](std::string_view line) { notes.emplace_back(line); };
    return c;
  }
};

RunSettings settings(std::int64_t nphoton) {
  RunSettings s;
  s.control.Nphoton = nphoton;
  s.seed = 20240611;
  return s;
}
RunSettings kSettings(std::int64_t nphoton) {
  RunSettings s = settings(nphoton);
  s.control.isRunForK = true;
  return s;
}
RunSettings calibrationSettings(std::int64_t nphoton) {
  RunSettings s = settings(nphoton);
  s.control.isRunForBetaCalibration = true;
  return s;
}
RunSettings singleSettings(std::int64_t nphoton, bool a, bool beta, std::optional<double> k = 0.05) {
  RunSettings s = settings(nphoton);
  s.channelA = a;
  s.channelBeta = beta;
  s.k = k;
  return s;
}
RunSettings sweepSettings(std::int64_t nphoton, bool a, bool beta) {
  RunSettings s = singleSettings(nphoton, a, beta);
  s.control.isBatchRun = true;
  return s;
}

// A weighting file's table of 25 distances from 2 to 14 cm with a constant weighting.
WeightingInput loadedWeighting(double value = 1.0) {
  WeightingInput input;
  input.load = WeightingLoad::Loaded;
  for (int i = 0; i < 25; ++i) {
    input.table.distance.push_back(2.0 + 0.5 * i);
    input.table.weighting.push_back(value);
    input.table.relative.push_back(value);
  }
  return input;
}

RunResult perform(const RunSettings& s, Recorder& rec, const WeightingInput& weighting = loadedWeighting()) {
  return performRun({s, weighting, HomogeneousWater{}, {}}, rec.context());
}

template <class Result>
Result performAs(const RunSettings& s, Recorder& rec, const WeightingInput& weighting = loadedWeighting()) {
  const RunResult result = perform(s, rec, weighting);
  EXPECT_TRUE(std::holds_alternative<Result>(result));
  return std::get<Result>(result);
}

std::vector<int> oneTo(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

// k from a k run of `control`.
KResult estimateK(Control control) {
  control.isRunForK = true;
  RunSettings s = settings(control.Nphoton);
  s.control = control;
  Recorder rec;
  return performAs<KResult>(s, rec);
}

// The one-term Henyey-Greenstein function of the initial settings at `degrees`.
double henyeyGreenstein(double degrees) {
  const double g = 0.925, mu = std::cos(degrees * kPi / 180.0);
  return (1 - g * g) / (4 * kPi) / std::pow(1 + g * g - 2 * g * mu, 1.5);
}

TEST(RunModeChoice, FlagsAreTestedInOrder) {
  Control c;
  EXPECT_EQ(chooseRunMode(c), RunMode::Single);
  c.isBatchRun = true;
  EXPECT_EQ(chooseRunMode(c), RunMode::Sweep);
  c.isRunForBetaCalibration = true;
  EXPECT_EQ(chooseRunMode(c), RunMode::BetaCalibration);
  c.isRunForK = true;
  EXPECT_EQ(chooseRunMode(c), RunMode::K);
}

TEST(KText, ReadsNumbersWithinItsRangeOnly) {
  EXPECT_EQ(parseK("0.0123"), 0.0123);
  EXPECT_EQ(parseK(" 1.5E-2 "), 0.015);
  EXPECT_EQ(parseK("1e-12"), 1e-12);
  EXPECT_EQ(parseK("1"), 1.0);
  // 1e-300 made E overflow the report; above 1 the diffuser would return more light than the LED gave.
  for (const char* bad :
       {"", "  ", "abc", "0.01x", "0", "-0.1", "NaN", "Infinity", "1e999", "1e-300", "9e-13", "1.5"})
    EXPECT_FALSE(parseK(bad).has_value()) << bad;
  EXPECT_EQ(badKMessage("\"abc\""),
            "Diffuser reflection to sensor (k) must be a number in [1.0E-12, 1.0], not \"abc\".");
}

TEST(Runs, KRunReportsKWithItsCountAndError) {
  Recorder rec;
  const KResult r = performAs<KResult>(kSettings(20000), rec);
  EXPECT_EQ(rec.progress, oneTo(100));
  EXPECT_EQ(r.photons, 20000);
  EXPECT_GT(r.weight, 0.0);
  EXPECT_GT(r.captured, 0);
  EXPECT_EQ(r.k.value, r.weight / 20000);
  // A weight of at most one per captured photon.
  EXPECT_LE(r.weight, static_cast<double>(r.captured));
  EXPECT_GT(r.k.error, 0.0);
  EXPECT_LT(r.k.error, r.k.value);
}

TEST(Runs, ChunksGetTheIntegerShareWhileKDividesByN) {
  // 10000 and 10099 photons both give chunks of 100 photons, traced from the same streams.
  Recorder r1, r2;
  const KResult k1 = performAs<KResult>(kSettings(10000), r1);
  const KResult k2 = performAs<KResult>(kSettings(10099), r2);
  EXPECT_EQ(k1.weight, k2.weight);
  EXPECT_EQ(k1.captured, k2.captured);
  EXPECT_EQ(k2.photons, 10099);
  ASSERT_GT(k1.k.value, 0.0);
  EXPECT_NEAR(k2.k.value / k1.k.value, 10000.0 / 10099.0, 1e-12);
  EXPECT_NEAR(k2.k.error / k1.k.error, 10000.0 / 10099.0, 1e-12);
}

// Every number of a single run, in order.
std::vector<double> numbersOf(const SingleRunResult& r) {
  std::vector<double> v = {r.a->E.value, r.a->E.error, r.a->K.value, r.a->K.error,
                           static_cast<double>(r.a->captured)};
  v.insert(v.end(), {r.beta->beta.value, r.beta->beta.error, r.beta->relativeScattering,
                     static_cast<double>(r.beta->captured)});
  v.insert(v.end(), r.beta->repetitions.begin(), r.beta->repetitions.end());
  return v;
}

TEST(Runs, SameSeedSameResultsForAnyThreadCount) {
  std::vector<std::vector<double>> results;
  for (int threads : {1, 2, 3}) {
    Recorder rec;
    rec.threads = threads;
    results.push_back(numbersOf(performAs<SingleRunResult>(singleSettings(4000, true, true), rec)));
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);

  RunSettings other = singleSettings(4000, true, true);
  other.seed += 1;
  Recorder rec;
  EXPECT_NE(numbersOf(performAs<SingleRunResult>(other, rec))[0], results[0][0]);
}

TEST(Runs, SingleRunProgressAndResultsPerChannel) {
  {
    Recorder rec;
    const auto r = performAs<SingleRunResult>(singleSettings(2000, true, false), rec);
    EXPECT_EQ(rec.progress, oneTo(100));
    ASSERT_TRUE(r.a.has_value());
    EXPECT_EQ(r.a->photons, 2000);
    EXPECT_GT(r.a->E.value, 0.0);
    EXPECT_FALSE(r.beta.has_value());
  }
  {
    // Both channels: 100 a chunks, then betaRepetition (10) beta repetitions, the
    // progress in proportion to the 110 chunks.
    Recorder rec;
    const auto r = performAs<SingleRunResult>(singleSettings(2000, true, true), rec);
    ASSERT_EQ(rec.progress.size(), 110u);
    EXPECT_TRUE(std::is_sorted(rec.progress.begin(), rec.progress.end()));
    EXPECT_EQ(rec.progress[99], 90);
    EXPECT_EQ(rec.progress.back(), 100);
    ASSERT_TRUE(r.a.has_value());
    ASSERT_TRUE(r.beta.has_value());
    EXPECT_EQ(r.beta->repetitions.size(), 10u);
  }
  {
    Recorder rec;
    RunSettings s = singleSettings(2000, false, true, std::nullopt);  // the k is not needed
    s.control.betaRepetition = 4;
    const auto r = performAs<SingleRunResult>(s, rec);
    EXPECT_EQ(rec.progress, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_FALSE(r.a.has_value());
    ASSERT_TRUE(r.beta.has_value());
    EXPECT_EQ(r.beta->repetitions.size(), 4u);
  }
}

TEST(Runs, AChannelsNumbersDoNotDependOnWhichOtherChannelRan) {
  // N not divisible by 100 nor by betaRepetition: the share per chunk is the channel's own.
  const auto run = [](bool a, bool beta) {
    Recorder rec;
    RunSettings s = singleSettings(4321, a, beta);
    s.control.betaRepetition = 7;
    return performAs<SingleRunResult>(s, rec);
  };
  const SingleRunResult aOnly = run(true, false);
  const SingleRunResult betaOnly = run(false, true);
  const SingleRunResult both = run(true, true);
  ASSERT_TRUE(aOnly.a && betaOnly.beta && both.a && both.beta);
  // To the last bit.
  EXPECT_EQ(both.a->E.value, aOnly.a->E.value);
  EXPECT_EQ(both.a->E.error, aOnly.a->E.error);
  EXPECT_EQ(both.a->K.value, aOnly.a->K.value);
  EXPECT_EQ(both.a->K.error, aOnly.a->K.error);
  EXPECT_EQ(both.a->captured, aOnly.a->captured);
  EXPECT_EQ(both.beta->beta.value, betaOnly.beta->beta.value);
  EXPECT_EQ(both.beta->beta.error, betaOnly.beta->beta.error);
  EXPECT_EQ(both.beta->repetitions, betaOnly.beta->repetitions);
  EXPECT_EQ(both.beta->captured, betaOnly.beta->captured);
}

TEST(Runs, BetaRunResultsHangTogether) {
  Recorder rec;
  const auto r = performAs<SingleRunResult>(singleSettings(5000, false, true), rec);
  ASSERT_TRUE(r.beta.has_value());
  const BetaChannelResult& beta = *r.beta;
  // The weighting computed from the file's table for the run's c.
  EXPECT_TRUE(beta.weighting.fromFile);
  EXPECT_TRUE(beta.weighting.note.empty());
  WeightingFunction expected;
  expected.computeNewWeighting(loadedWeighting().table, Control{});
  EXPECT_EQ(beta.weighting.weighting, expected);

  ASSERT_EQ(beta.repetitions.size(), 10u);
  double sum = 0;
  for (double b : beta.repetitions) sum += b;
  EXPECT_NEAR(beta.beta.value, sum / 10, 1e-12 + 1e-9 * std::abs(sum));
  // The last repetition's beta is its relative scattering over the weighting integral.
  EXPECT_EQ(beta.repetitions.back(), beta.relativeScattering / expected.weightingIntegral());
  EXPECT_EQ(beta.photons, 5000);
  // vsf: the one-term Henyey-Greenstein function times b = c w0.
  EXPECT_NEAR(beta.vsf, henyeyGreenstein(140) * 0.7, 1e-12);
  ASSERT_EQ(beta.vsfByAngle.size(), 11u);
  for (std::size_t i = 0; i < 11; ++i) {
    const int angle = 124 + 2 * static_cast<int>(i);
    EXPECT_EQ(beta.vsfByAngle[i].degrees, angle);
    EXPECT_NEAR(beta.vsfByAngle[i].value, henyeyGreenstein(angle) * 0.7, 1e-12) << angle;
  }
  EXPECT_TRUE(rec.notes.empty());
}

TEST(Runs, CalibrationReturnsTheWeightingTable) {
  Recorder rec;
  const auto r = performAs<CalibrationResult>(calibrationSettings(2000), rec);
  ASSERT_EQ(rec.progress.size(), 25u);
  EXPECT_EQ(rec.progress.front(), 4);
  EXPECT_EQ(rec.progress.back(), 100);
  ASSERT_EQ(r.points.size(), 25u);
  EXPECT_EQ(r.points.front().distance, 2.0);
  EXPECT_EQ(r.points.back().distance, 14.0);
  const WeightingTable table = r.weightingTable();
  ASSERT_EQ(table.distance.size(), 25u);
  for (std::size_t i = 0; i < 25; ++i) {
    const CalibrationPoint& p = r.points[i];
    EXPECT_EQ(table.distance[i], p.distance);
    EXPECT_EQ(table.weighting[i], p.W.value);
    EXPECT_EQ(table.relative[i], p.relative);
    // W = P (pi / albedo) / cos(theta_d) and relative = P / cos(theta_d), albedo 1.
    EXPECT_NEAR(p.W.value, kPi * p.relative, 1e-12 * p.W.value) << p.distance;
    EXPECT_GE(p.W.error, 0.0);
  }
  // The file written from the table reads back to it.
  const auto reread = parseWeightingTable(formatWeightingTable(table));
  ASSERT_TRUE(reread.has_value());
  EXPECT_EQ(reread->weighting, table.weighting);
}

TEST(Runs, CalibrationWeightingIsPositiveAndSmoothOverTheOverlap) {
  // Four calibrations with different seeds give the mean weighting and its standard error
  // at each distance.
  constexpr int kReplicas = 4;
  std::vector<std::vector<double>> w;
  for (int r = 0; r < kReplicas; ++r) {
    RunSettings s = calibrationSettings(20000);
    s.seed += static_cast<std::uint64_t>(r);
    Recorder rec;
    w.push_back(performAs<CalibrationResult>(s, rec).weightingTable().weighting);
  }
  const std::size_t n = w[0].size();
  std::vector<double> logMean(n), logSigma(n);
  for (std::size_t i = 0; i < n; ++i) {
    double mean = 0, var = 0;
    for (const auto& rep : w) mean += rep[i] / kReplicas;
    for (const auto& rep : w) var += (rep[i] - mean) * (rep[i] - mean) / (kReplicas - 1);
    ASSERT_GT(mean, 0.0) << "distance " << 2.0 + 0.5 * static_cast<double>(i);
    logMean[i] = std::log(mean);
    logSigma[i] = std::sqrt(var / kReplicas) / mean;  // standard error of the log of the mean
  }
  // Over the overlap of the two beams (about 4 to 12.5 cm) the logarithm of the weighting
  // bends gently: each value lies near the mean of its neighbours, within the noise and
  // an allowance for the curvature of the rising and falling flanks.
  for (std::size_t i = 5; i + 1 < 22; ++i) {
    const double mid = 0.5 * (logMean[i - 1] + logMean[i + 1]);
    const double noise = std::sqrt(logSigma[i] * logSigma[i] + 0.25 * (logSigma[i - 1] * logSigma[i - 1] +
                                                                       logSigma[i + 1] * logSigma[i + 1]));
    EXPECT_LT(std::abs(logMean[i] - mid), 0.35 + 5 * noise)
        << "distance " << 2.0 + 0.5 * static_cast<double>(i);
  }
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t p = 0, e; (e = text.find('\n', p)) != std::string::npos; p = e + 1)
    lines.push_back(text.substr(p, e - p));
  return lines;
}

TEST(Runs, SweepResultsAndTheirBatchFile) {
  Recorder rec;
  const auto r = performAs<SweepResult>(sweepSettings(1000, true, true), rec);
  // 18 runs: 5 per run.
  std::vector<int> expected;
  for (int run = 1; run <= 18; ++run) expected.push_back(5 * run);
  EXPECT_EQ(rec.progress, expected);
  EXPECT_TRUE(r.hasA && r.hasBeta);
  ASSERT_EQ(r.points.size(), 9u);
  EXPECT_DOUBLE_EQ(r.points.front().w0, 0.1);
  EXPECT_DOUBLE_EQ(r.points.back().w0, 0.9);
  ASSERT_TRUE(r.weighting.has_value());
  EXPECT_TRUE(r.weighting->fromFile);
  for (const SweepPoint& p : r.points) {
    // K = ln(1 / E) / (0.02 aHeight); a step whose detector caught nothing has an infinite K.
    if (p.E.value > 0.0)
      EXPECT_NEAR(p.K.value, std::log(1.0 / p.E.value) / 0.3, 1e-12 * std::abs(p.K.value)) << p.w0;
    else
      EXPECT_EQ(p.K.value, INFINITY) << p.w0;
  }

  const auto lines = linesOf(formatBatchResult(r));
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "c\tw0\tK");
  EXPECT_EQ(lines[10], "c\tw0\tbeta");
  EXPECT_EQ(lines[3],
            "1.0\t0.3\t" + numtext::formatS(r.points[2].K.value));  // 0.30000000000000004 in single form
  EXPECT_EQ(lines[19], "1.0\t0.9\t" + numtext::formatS(r.points[8].beta.value));
}

TEST(Runs, BetaRisesWithW0InASweepAtTheInitialSettings) {
  // The initial settings (the local estimate toward the detector) with half the photons:
  // each step of 0.1 in w0 raises beta by 12 % or more, several of its standard errors.
  Recorder rec;
  RunSettings s = sweepSettings(500000, false, true);
  const auto r = performAs<SweepResult>(s, rec);
  ASSERT_EQ(r.points.size(), 9u);
  for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
    const Estimate& lower = r.points[i].beta;
    const Estimate& upper = r.points[i + 1].beta;
    EXPECT_LT(upper.relativeError(), 0.05) << "w0 = " << r.points[i + 1].w0;
    EXPECT_GT(upper.value - lower.value, 2 * std::hypot(upper.error, lower.error))
        << "w0 = " << r.points[i].w0 << " to " << r.points[i + 1].w0 << ": " << lower.value << " +- "
        << lower.error << ", " << upper.value << " +- " << upper.error;
  }
}

TEST(Runs, SweepOfOneChannelAdvancesElevenPerRun) {
  Recorder rec;
  const auto r = performAs<SweepResult>(sweepSettings(500, true, false), rec);
  std::vector<int> expected;
  for (int run = 1; run <= 9; ++run) expected.push_back(11 * run);
  EXPECT_EQ(rec.progress, expected);
  EXPECT_FALSE(r.hasBeta);
  EXPECT_FALSE(r.weighting.has_value());
  const std::string text = formatBatchResult(r);
  EXPECT_EQ(text.rfind("c\tw0\tK\n", 0), 0u);
  EXPECT_EQ(text.find("beta"), std::string::npos);
}

TEST(Runs, AStopEndsEachModeAfterTheChunkThatAskedForIt) {
  struct Case {
    const char* what;
    RunSettings settings;
    int stopAt;
    std::vector<int> progress;
  };
  // Both channels: 100 a chunks and 10 beta repetitions, the progress after chunk i of
  // the 110 (i + 1) x 100 / 110, up to the first that reaches `stopAt`.
  const auto bothUpTo = [](int stopAt) {
    std::vector<int> progress;
    for (int i = 1; progress.empty() || progress.back() < stopAt; ++i) progress.push_back(i * 100 / 110);
    return progress;
  };
  const Case cases[] = {
      {"k run", kSettings(2000), 30, oneTo(30)},
      {"calibration", calibrationSettings(500), 20, {4, 8, 12, 16, 20}},
      {"single run in the beta repetitions", singleSettings(2000, true, true), 91, bothUpTo(91)},
      {"single run in the a chunks", singleSettings(2000, true, true), 10, bothUpTo(10)},
      {"sweep", sweepSettings(300, true, false), 33, {11, 22, 33}},
  };
  for (const Case& c : cases) {
    for (int threads : {1, 2}) {
      Recorder rec;
      rec.threads = threads;
      rec.stopAt = c.stopAt;
      EXPECT_THROW(perform(c.settings, rec), RunStopped) << c.what;
      EXPECT_EQ(rec.progress, c.progress) << c.what << ", " << threads << " threads";
    }
  }
}

TEST(Runs, RefusesSettingsWithoutMeaning) {
  struct Case {
    const char* what;
    RunSettings settings;
    const char* message;  // a part of the refusal
    WeightingInput weighting = loadedWeighting();
  };
  RunSettings calibrationInterval = calibrationSettings(100);
  calibrationInterval.control.intervalDiffuser = 0.0;
  RunSettings calibrationBackwards = calibrationSettings(100);
  calibrationBackwards.control.endDiffuser = 1.0;
  RunSettings sweepBackwards = sweepSettings(100, true, false);
  sweepBackwards.control.endw0 = 0.0;
  RunSettings sweepInterval = sweepSettings(100, true, false);
  sweepInterval.control.intervalw0 = -0.1;
  RunSettings noRepetition = singleSettings(100, false, true);
  noRepetition.control.betaRepetition = 0;
  RunSettings zeroFov = singleSettings(1000, true, false);
  zeroFov.control.AfovSensorSliderValue = 0;
  RunSettings blackDiffuser = calibrationSettings(100);
  blackDiffuser.control.diffuserAlbedo = 0.0;
  RunSettings missingFile = singleSettings(1000, false, true);
  missingFile.control.pfType = 6;
  missingFile.control.userFile = "no-such-phase-function.txt";

  const Case cases[] = {
      {"no k", singleSettings(100, true, false, std::nullopt), kKMissingMessage},
      {"k zero", singleSettings(100, true, false, 0.0), "in [1.0E-12, 1.0], not 0.0."},
      {"k too small for a finite E", singleSettings(100, true, false, 1e-300),
       "in [1.0E-12, 1.0], not 1.0E-300."},
      {"k not a number in a sweep",
       [] {
         auto s = sweepSettings(100, true, false);
         s.k = std::nan("");
         return s;
       }(),
       "in [1.0E-12, 1.0], not NaN."},
      {"no channel", singleSettings(100, false, false), "Select"},
      {"no channel in a sweep", sweepSettings(100, false, false), "Select"},
      {"calibration interval 0", calibrationInterval, "A calibration needs two or more diffuser distances"},
      {"calibration end below start", calibrationBackwards,
       "A calibration needs two or more diffuser distances"},
      {"calibration without diffuser albedo", blackDiffuser, "albedo"},
      {"sweep end below start", sweepBackwards, "No w0 value"},
      {"sweep interval negative", sweepInterval, "No w0 value"},
      {"no photons", singleSettings(0, true, false), "at least 1"},
      {"fewer photons than chunks", singleSettings(50, true, false), "too small"},
      {"fewer photons than chunks in a k run", kSettings(kChunks - 1), "too small"},
      {"no beta repetition", noRepetition, "repetitions"},
      {"Gaussian detector with a zero half angle", zeroFov, "half angle"},
      {"phase-function file missing", missingFile, ""},
      {"beta without a weighting file", singleSettings(1000, false, true),
       "File not found when loading file (weighting.txt)", WeightingInput{}},
      {"beta sweep without a weighting file", sweepSettings(1000, false, true),
       "File not found when loading file (weighting.txt)", WeightingInput{}},
      {"beta with a zero weighting", singleSettings(1000, false, true), "weighting integral",
       loadedWeighting(0.0)},
  };
  for (const Case& c : cases) {
    RunRequest request{c.settings, c.weighting, HomogeneousWater{}, {}};
    const auto refusal = checkRun(request);
    ASSERT_TRUE(refusal.has_value()) << c.what;
    EXPECT_NE(refusal->message.find(c.message), std::string::npos) << c.what << ": " << refusal->message;
    // The run refuses with the same message before it traces anything.
    Recorder rec;
    try {
      perform(c.settings, rec, c.weighting);
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const RunRefused& e) {
      EXPECT_EQ(std::string(e.what()), refusal->message) << c.what;
      EXPECT_EQ(e.refusal().kind, refusal->kind) << c.what;
    }
    EXPECT_TRUE(rec.progress.empty()) << c.what;
  }
}

// A host words some refusals its own way by their kind, never by their text.
TEST(Runs, RefusalsSayWhatTheyAreAbout) {
  const struct {
    const char* what;
    RunSettings settings;
    RefusalKind kind;
  } cases[] = {
      {"no k", singleSettings(1000, true, false, std::nullopt), RefusalKind::KMissing},
      {"no k in a sweep", sweepSettings(1000, true, false), RefusalKind::KMissing},
      {"beta without a weighting", singleSettings(1000, false, true), RefusalKind::NoWeighting},
      {"beta sweep without a weighting", sweepSettings(1000, false, true), RefusalKind::NoWeighting},
      {"too few photons", singleSettings(50, true, false), RefusalKind::Settings},
  };
  for (const auto& c : cases) {
    RunRequest request;
    request.settings = c.settings;
    if (c.kind == RefusalKind::KMissing) request.settings.k.reset();
    const auto refusal = checkRun(request);
    ASSERT_TRUE(refusal.has_value()) << c.what;
    EXPECT_EQ(refusal->kind, c.kind) << c.what << ": " << refusal->message;
    if (c.kind == RefusalKind::NoWeighting) {
      EXPECT_EQ(refusal->message,
                std::string("File not found when loading file (weighting.txt). ") + kNoWeightingAdvice);
      EXPECT_EQ(refusal->messageWithAdvice("Run X."), "File not found when loading file (weighting.txt). Run X.");
    } else {
      EXPECT_EQ(refusal->messageWithAdvice("Run X."), refusal->message) << c.what;
    }
  }
}

TEST(Runs, AnEarlierWeightingStandsInForAFileThatDidNotLoad) {
  WeightingFunction earlier;
  earlier.computeNewWeighting(loadedWeighting().table, Control{});
  WeightingInput input;
  input.load = WeightingLoad::FileNotFound;
  input.earlier = earlier;
  Recorder rec;
  const auto r = performAs<SingleRunResult>(singleSettings(1000, false, true), rec, input);
  ASSERT_TRUE(r.beta.has_value());
  EXPECT_FALSE(r.beta->weighting.fromFile);
  EXPECT_EQ(r.beta->weighting.weighting, earlier);
  EXPECT_EQ(rec.notes, std::vector<std::string>{"File not found when loading file (weighting.txt)"});
}

// An a channel whose LED and detector are tilted by 30 degrees over a 5 cm tube, with a
// uniform detector of 10 degrees: its tallies are 0 or 1, and its paths, at 20 to 40
// degrees from the axis, are clearly longer than twice the tube.
Control tiltedAChannel() {
  Control c;
  c.aHeight = 5.0;
  c.AthetaLEDSliderValue = 30;
  c.AthetaSensorSliderValue = 30;
  c.AfovSensorSliderValue = 100;
  c.detectorType = 1;
  return c;
}

TEST(Runs, VanishingAttenuationGivesAnEnergyOfOne) {
  // Without water the a channel sees what the k run sees. Each of the two weights is a
  // sum of N tallies of 0 or 1, so its relative variance is at most 1 / (N k).
  const std::int64_t n = 1000000;
  Control control = tiltedAChannel();
  control.Nphoton = n;
  const double k = estimateK(control).k.value;
  RunSettings s = singleSettings(n, true, false, k);
  s.control = control;
  s.control.c = 1e-3;  // the clearest water the range allows: 3e-4 of attenuation over the tube
  s.seed += 7;
  Recorder rec;
  const auto r = performAs<SingleRunResult>(s, rec);
  const double sigma = std::sqrt(2.0 / (static_cast<double>(n) * k));
  EXPECT_NEAR(r.a->E.value, 1.0, 5 * sigma);
}

TEST(Runs, WithoutScatteringKIsAboveCByThePathExcess) {
  // w0 = 0: only unscattered photons arrive, over paths a little longer than twice the
  // tube, so K = ln(1/E) / (2 aHeight) lies above c, though below c / cos(40 degrees).
  const std::int64_t n = 2000000;
  Control control = tiltedAChannel();
  control.Nphoton = n;
  const double k = estimateK(control).k.value;
  RunSettings s = singleSettings(n, true, false, k);
  s.control = control;
  s.control.w0 = 0.0;
  s.control.c = 8.0;
  s.seed += 11;
  Recorder rec;
  const AChannelResult a = *performAs<SingleRunResult>(s, rec).a;
  const double nk = static_cast<double>(n) * k;
  const double twoWay = 0.02 * s.control.aHeight;  // [m]
  const double sigmaK = std::sqrt(1.0 / (nk * a.E.value) + 1.0 / nk) / twoWay;
  EXPECT_GT(a.K.value, s.control.c + 5 * sigmaK);
  EXPECT_LT(a.K.value, s.control.c / std::cos(40.0 * kPi / 180.0) + 5 * sigmaK);
}

TEST(UnreliableResults, AreFlaggedAboveTwentyPercentRelativeError) {
  SingleRunResult single;
  single.a = AChannelResult{{0.9, 0.01}, {0.35, 0.071}};  // K at 20.3 %
  single.beta = BetaChannelResult{};
  single.beta->beta = {1.5e-3, 2.9e-4};  // 19.3 %: not flagged
  SweepResult sweep;
  sweep.hasA = false;
  sweep.hasBeta = true;
  sweep.points = {SweepPoint{}, SweepPoint{}};
  sweep.points[0].w0 = 0.1;
  sweep.points[0].beta = {0.0, 0.0};
  sweep.points[1].w0 = 0.30000000000000004;
  sweep.points[1].beta = {2e-4, 1e-4};
  sweep.points[1].K = {0.0, 0.0};  // the a channel was not swept: never flagged
  CalibrationResult calibration;
  calibration.points = {CalibrationPoint{2.0, {3e-18, 1e-17}, 0.0, 5}, CalibrationPoint{6.5, {0.014, 1e-4}, 0.0, 9}};
  // A k of 5e-324 makes E infinite and K = ln(1 / E) / (2 aHeight) minus infinity: not
  // numbers the detector "caught nothing" for.
  SingleRunResult tinyK;
  tinyK.a = AChannelResult{{INFINITY, INFINITY}, {-INFINITY, NAN}};
  SweepResult nanBeta;
  nanBeta.hasA = false;
  nanBeta.hasBeta = true;
  nanBeta.points = {SweepPoint{}};
  nanBeta.points[0].w0 = 0.5;
  nanBeta.points[0].beta = {NAN, NAN};
  struct Case {
    const char* what;
    RunResult result;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"k within its error", KResult{{1e-3, 1e-5}}, {}},
      {"k with one chunk only", KResult{{1e-3, std::nan("")}}, {"k = 0.001 has no standard error (too few chunks)"}},
      {"single run", single, {"K = 0.350 has a relative standard error of 20 % (above 20 %)"}},  // to its error's digits
      {"sweep",
       sweep,
       {"w0 = 0.1: beta = 0.0: the detector caught nothing",
        "w0 = 0.3: beta = 2.0E-4 has a relative standard error of 50 % (above 20 %)"}},
      {"calibration", calibration, {"distance 2.0 cm: W = 3.0E-18 has a relative standard error of 333 % (above 20 %)"}},
      {"values that are not finite", tinyK,
       {"E = Infinity is not a finite number", "K = -Infinity is not a finite number"}},
      {"a sweep's beta that is not a number", nanBeta, {"w0 = 0.5: beta = NaN is not a finite number"}},
  };
  for (const Case& c : cases) EXPECT_EQ(unreliableResults(c.result), c.lines) << c.what;
}

TEST(BatchResultFile, AFailedSaveLeavesNoFileAndRaises) {
  testsupport::TempDir dir;
  SweepResult sweep;
  sweep.hasA = true;
  sweep.points.resize(2);
  EXPECT_THROW(saveBatchResult(dir / "missing-folder" / "batchResult.txt", sweep), FileWriteError);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing-folder"));
}

}  // namespace
}  // namespace pallix
