// `orvel-variance-bench`: where the variance of L_t - L_b and of L_b comes from, about
// the visibility range (the initial settings: sensors at 8, 10 and 12 od).
//
//   orvel-variance-bench [--photons N] [--split M] [--seed S] [--at R,R,...] [--set KEY=VALUE ...]
//
// For each distance R and each pass (sky: the diffuse pass; sun: the direct-sun pass) the
// target-viewing and background radiance sensors are traced as a run pairs them
// (correlated sampling, sunward sampling, the sun's cone-averaged estimate as set), one
// photon at a time on one thread, so that every photon's score is seen: N photons
// (default 20000) with splitting where the pair parts off (m = 1), then the same photons
// (the same streams) with m = M continuations (default 16, the automatic count's cap).
// Per photon x_t, x_b are the two sensors' scores in radiance and d = x_t - x_b.
//
// Printed per distance and pass, all per photon:
//   L_b, D             the means of x_b and d (D = L_t - L_b)
//   parted             share of photons whose pair parted (d != 0: the target-viewing
//                      photon met the target), beside exp(-R), the share that meets it
//                      along the line of sight without scattering
//   relsd_Lb, relsd_D  the standard deviation of x_b and of d over their means (m = M)
//   Lb_parted          share of the second moment of x_b - L_b carried by parted photons
//   A_share, B_share   the variance of d at m = M split by the law of total variance:
//                      A, the part from the path up to the split point (whether and
//                      where and with what weight a photon meets the target), and B / M,
//                      the part from the continuations traced on from there; with
//                      Var_1 = A + B and Var_M = A + B / M from the same photons
//   t1_us, tM_us       the CPU time per photon at m = 1 and m = M [microseconds]
//   m_best             the continuations that give the most precision per unit of time,
//                      sqrt(B t0 / (A tc)) with t(m) = t0 + m tc
//   fom_best/fom_M     how much that would gain over m = M: Var_M t(M) / (Var_m t(m))
// and then per distance, for C_back = D / (L_t + L_b) with the passes added: the shares
// of its relative variance (linearised) from D, from L_t + L_b and their covariance, the
// share of the variance of D from the sun's pass, the CPU time of a photon pair of both
// passes at m = M and the figure of merit 1 / (relative variance x time) per second.

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "orvel/engine/BatchFile.h"
#include "orvel/engine/Photon.h"
#include "orvel/engine/RadianceSensor.h"
#include "orvel/engine/VisibilityRun.h"
#include "orvel/engine/VisibilityScene.h"
#include "orvel/engine/VisibilityTracer.h"
#include "shared/NumberText.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Per-photon sums of one (distance, pass, m).
struct Sums {
  double n = 0.0, b = 0.0, bb = 0.0, d = 0.0, dd = 0.0, s = 0.0, ss = 0.0, ds = 0.0;
  double parted = 0.0, bbParted = 0.0;
  double seconds = 0.0;
  double varD() const { return dd / n - (d / n) * (d / n); }
  double varB() const { return bb / n - (b / n) * (b / n); }
  double varS() const { return ss / n - (s / n) * (s / n); }
  double covDS() const { return ds / n - (d / n) * (s / n); }
};

struct PassScales {
  double target = 0.0, background = 0.0;  // radiance per unit of W / N
};

// One array's per-photon scores in radiance, with `split` continuations where the pair
// parts, and the CPU seconds they took.
struct Scores {
  std::vector<double> x;
  double seconds = 0.0;
};

Scores trace(const orvel::VisibilityScene& scene, const orvel::RadianceSensor& sensor, bool isBackground,
             double scale, int pass, std::uint64_t seed, std::uint64_t sensorKey, int photons, int split) {
  const orvel::Control& k = scene.getControl();
  const orvel::VisibilityTracer tracer(scene);
  const orvel::Target* shifted = scene.getShiftedTarget(orvel::SensorArrayId::kRadBackGround);
  const auto key = static_cast<std::uint64_t>(orvel::SensorArrayId::kRadTarget);
  const orvel::PhotonStreams streams{seed, static_cast<std::uint64_t>(pass), key, sensorKey};
  const orvel::PhotonPairing pairing{&streams, isBackground ? shifted : nullptr, split, k.sunwardSamplingShare,
                                     k.targetSunwardShare};
  orvel::Photon photon;
  Random rng = streams.photon(0);
  Scores scores;
  scores.x.resize(static_cast<std::size_t>(photons));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < photons; ++i) {
    orvel::VisibilityTracer::ChunkTally tally;
    tracer.runSingleSensor(sensor, i, 1, rng, photon, tally, {}, pairing);
    scores.x[static_cast<std::size_t>(i)] = tally.sums.weight * scale;
  }
  scores.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return scores;
}

Sums pair(const Scores& target, const Scores& background) {
  const std::vector<double>& xt = target.x;
  const std::vector<double>& xb = background.x;
  Sums sums;
  sums.seconds = target.seconds + background.seconds;
  for (std::size_t i = 0; i < xt.size(); ++i) {
    const double d = xt[i] - xb[i];
    const double s = xt[i] + xb[i];
    sums.n += 1.0;
    sums.b += xb[i];
    sums.bb += xb[i] * xb[i];
    sums.d += d;
    sums.dd += d * d;
    sums.s += s;
    sums.ss += s * s;
    sums.ds += d * s;
    if (d != 0.0) sums.parted += 1.0;
  }
  const double meanB = sums.b / sums.n;
  for (std::size_t i = 0; i < xt.size(); ++i) {
    if (xt[i] != xb[i]) sums.bbParted += (xb[i] - meanB) * (xb[i] - meanB);
  }
  return sums;
}

std::string g(double v) {
  std::ostringstream out;
  out.precision(3);
  out << v;
  return out.str();
}

int usage(const std::string& reason) {
  std::cerr << "orvel-variance-bench: " << reason
            << "\nusage: orvel-variance-bench [--photons N] [--split M] [--seed S] [--at R,R,...] "
               "[--set KEY=VALUE ...]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int photons = 20000;
  int split = 16;
  std::uint64_t seed = 1;
  std::vector<double> distances = {8.0, 10.0, 12.0};
  orvel::Control control;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return usage("where the variance of L_t - L_b and L_b comes from");
    if (i + 1 >= argc) return usage("unknown argument " + std::string(arg));
    const std::string value = argv[++i];
    try {
      if (arg == "--photons") {
        photons = std::stoi(value);
      } else if (arg == "--split") {
        split = std::stoi(value);
      } else if (arg == "--seed") {
        seed = std::stoull(value);
      } else if (arg == "--at") {
        distances.clear();
        std::istringstream list(value);
        for (std::string item; std::getline(list, item, ',');) distances.push_back(std::stod(item));
      } else if (arg == "--set") {
        const std::size_t eq = value.find('=');
        if (eq == std::string::npos) return usage("--set needs KEY=VALUE");
        orvel::applySetting(control, std::string_view(value).substr(0, eq), std::string_view(value).substr(eq + 1));
      } else {
        return usage("unknown argument " + std::string(arg));
      }
    } catch (const std::exception& error) {
      return usage(error.what());
    }
  }
  if (photons < 2 || split < 2) return usage("--photons and --split need 2 or more");
  // The pair as a run traces it; the scene's shifted target exists whenever it may split.
  control.isTargetViewingRadianceSensor = true;
  control.isBackGroundRadianceSensor = true;
  control.isCorrelatedSampling = true;
  control.targetSplitCount = split;
  control.NSensor = 1;
  const orvel::VisibilityScene scene(control, seed, LineSink{});
  const orvel::Control& k = scene.getControl();
  const double cp = scene.getEngineAttenuation();
  const orvel::IncidentRadiance& light = scene.getIncidentRadiance();

  std::cout << "photons\t" << photons << "\nsplit\t" << split << "\nseed\t" << seed << "\n\n";
  std::cout << "r[od]\tpass\tL_b\tD\tparted\texp(-r)\trelsd_Lb\trelsd_D\tLb_parted\tA_share\tBt_share\tBb_share\tt1_us\ttM_us"
               "\tm_best\tfom_best/fom_M\n";
  for (std::size_t place = 0; place < distances.size(); ++place) {
    const double r = distances[place];
    const double distance = (k.isDisk ? 0.0 : k.targetRadius * cp) + r * cp / k.c;
    const Vec3& d = scene.getViewDirection();
    const double radius = k.radSensorRadius * 0.001 * cp;
    const double fov = k.sensorFOV * kPi / 180.0;
    std::vector<Sums> atM;
    for (int pass = 0; pass < 2; ++pass) {
      if (!(pass == 1 ? k.isCollimatedMode : k.isDiffuseMode)) continue;
      std::unique_ptr<orvel::RadianceSensor> sensors[2];
      PassScales scale;
      for (int a = 0; a < 2; ++a) {
        const Vec3& c = a == 0 ? scene.getTargetCenter() : scene.getBackGroundCenter();
        const Vec3 at{c[0] - distance * d[0], c[1] - distance * d[1], c[2] - distance * d[2]};
        sensors[a] = std::make_unique<orvel::RadianceSensor>(d, at, radius, fov, pass == 1, k);
        orvel::RadianceSensor unit = *sensors[a];
        unit.addTally({1.0, 1.0, 1});
        unit.finishTally(light.getDirectEd(), light.getDiffuseEd(), scene.getWater());
        (a == 0 ? scale.target : scale.background) = unit.getPassScale();
      }
      const std::uint64_t key = 1000 + place;
      const Scores t1 = trace(scene, *sensors[0], false, scale.target, pass, seed, key, photons, 1);
      const Scores tM = trace(scene, *sensors[0], false, scale.target, pass, seed, key, photons, split);
      const Scores b1 = trace(scene, *sensors[1], true, scale.background, pass, seed, key, photons, 1);
      const Scores bM = trace(scene, *sensors[1], true, scale.background, pass, seed, key, photons, split);
      const Sums one = pair(t1, b1), many = pair(tM, bM);
      const double m = split;
      // Var(m_t, m_b) = A + B_t / m_t + B_b / m_b, from the four combinations of the same photons.
      const double v11 = one.varD(), vMM = many.varD(), vM1 = pair(tM, b1).varD(), v1M = pair(t1, bM).varD();
      const double f = 1.0 - 1.0 / m;
      const double bt = std::max(0.5 * ((v11 - vM1) + (v1M - vMM)) / f, 0.0);
      const double bb = std::max(0.5 * ((v11 - v1M) + (vM1 - vMM)) / f, 0.0);
      const double aPart = std::max(v11 - bt - bb, 0.0);
      const double vm = aPart + (bt + bb) / m;
      const double bPart = bt + bb;
      const double tc = std::max((many.seconds - one.seconds) / photons / (m - 1.0), 1e-12);
      const double t0 = std::max(one.seconds / photons - tc, 1e-12);
      const double tm = t0 + m * tc;
      const double best = aPart > 0.0 ? std::sqrt(bPart * t0 / (aPart * tc)) : INFINITY;
      const double mb = std::isfinite(best) ? std::max(1.0, std::round(best)) : 1000.0;
      const double gain = (vm * tm) / ((aPart + bPart / mb) * (t0 + mb * tc));
      const double meanB = many.b / many.n, meanD = many.d / many.n;
      std::cout << numtext::formatS(r) << '\t' << (pass == 1 ? "sun" : "sky") << '\t' << g(meanB) << '\t' << g(meanD)
                << '\t' << g(many.parted / many.n) << '\t' << g(std::exp(-r)) << '\t'
                << g(std::sqrt(many.varB()) / meanB) << '\t' << g(std::sqrt(many.varD()) / std::fabs(meanD)) << '\t'
                << g(many.bbParted / (many.varB() * many.n)) << '\t' << g(aPart / vm) << '\t' << g(bt / m / vm) << '\t'
                << g(bb / m / vm) << '\t' << g(one.seconds / photons * 1e6) << '\t' << g(tm * 1e6) << '\t'
                << g(best) << '\t' << g(gain) << '\n';
      atM.push_back(many);
    }
    // C_back with the passes added (independent photons): its linearised relative variance.
    double dMean = 0.0, sMean = 0.0, vd = 0.0, vs = 0.0, cds = 0.0, vdSun = 0.0, seconds = 0.0;
    for (std::size_t p = 0; p < atM.size(); ++p) {
      const Sums& s = atM[p];
      dMean += s.d / s.n;
      sMean += s.s / s.n;
      vd += s.varD();
      vs += s.varS();
      cds += s.covDS();
      seconds += s.seconds / s.n;
      if (p + 1 == atM.size() && k.isCollimatedMode) vdSun = s.varD();
    }
    const double relD = vd / (dMean * dMean), relS = vs / (sMean * sMean), relCov = -2.0 * cds / (dMean * sMean);
    const double relC = relD + relS + relCov;
    std::cout << "  C_back " << g(dMean / sMean) << ": relative variance per photon " << g(relC) << " = D " << g(relD / relC)
              << " + (L_t+L_b) " << g(relS / relC) << " + covariance " << g(relCov / relC) << "; sun's share of Var(D) "
              << g(vdSun / vd) << "; " << g(seconds * 1e6) << " us per photon, figure of merit "
              << g(1.0 / (relC * seconds)) << " per s\n";
  }
  return 0;
}
