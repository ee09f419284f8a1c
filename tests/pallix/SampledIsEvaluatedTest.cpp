// Every phase function of both programs samples what it evaluates (shared/PhaseDistribution.h):
// angles drawn with a fixed seed, counted between fixed angles, against the counts the
// evaluated value predicts there, 2 pi int value(theta) sin(theta) (Simpson's rule on a
// fine subdivision, independent of the models' own splines and integrals), by Pearson's
// chi-square. The visibility simulator's models and the instrument's medium for its types
// 0 to 6, with file tables as coarse as two rows, are one table of cases; a mismatched
// pair shows the check has teeth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "orvel/phase/DualPhaseFunction.h"
#include "orvel/phase/FileSuppliedPF.h"
#include "orvel/phase/FournierForand.h"
#include "orvel/phase/IsotropicPF.h"
#include "orvel/phase/OneTermHenyeyGreenstein.h"
#include "orvel/phase/PetzoldPF.h"
#include "orvel/phase/PureWaterPF.h"
#include "orvel/phase/TwoTermHenyeyGreenstein.h"
#include "pallix/engine/Control.h"
#include "pallix/engine/HomogeneousWater.h"
#include "shared/PhaseDistribution.h"
#include "shared/PhaseFormulas.h"
#include "shared/PhaseFunctionFile.h"
#include "support/RunProgram.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr int kDraws = 200000;

// Bin edges [degrees]: fine through the forward peaks, then every 10 degrees.
std::vector<double> fineEdges() {
  std::vector<double> edges = {0, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 1.5, 2, 3, 4, 5, 7, 10, 15, 20, 25, 30};
  for (double d = 40; d <= 180; d += 10) edges.push_back(d);
  return edges;
}

// The instrument's tables of types 1 and 2 sample by a spline through nodes 1 degree
// apart: its samples follow the value between nodes, not within them. Edges at nodes of both: every 2 degrees
// through the first ten, then every 10.
std::vector<double> tableNodeEdges() {
  std::vector<double> edges;
  for (double d = 0; d <= 10; d += 2) edges.push_back(d);
  for (double d = 20; d <= 180; d += 10) edges.push_back(d);
  return edges;
}

// 2 pi int_a^b value sin [rad], Simpson's rule over 400 pieces.
double probability(const PhaseDistribution& d, double a, double b) {
  constexpr int kPieces = 400;
  const double h = (b - a) / kPieces;
  double sum = 0.0;
  for (int i = 0; i <= kPieces; ++i) {
    const double t = a + i * h;
    const double w = i == 0 || i == kPieces ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    sum += w * d.value(t) * std::sin(t);
  }
  return 2.0 * std::numbers::pi * sum * h / 3.0;
}

struct Check {
  double chiSquare = 0;
  int degreesOfFreedom = 0;
  double totalProbability = 0;  // the value's integral over the sphere
  int outside = 0;              // draws that are not numbers or lie outside [0, pi]
  bool passes() const {
    return outside == 0 && std::abs(totalProbability - 1.0) < 2e-3 &&
           chiSquare < degreesOfFreedom + 5.0 * std::sqrt(2.0 * degreesOfFreedom);
  }
};

// Draws, bins (merging neighbours until each expects 25 draws or more) and compares.
// `sampler` draws with the distribution's sample(); `evaluated` gives the value.
Check check(const PhaseDistribution& sampler, const PhaseDistribution& evaluated, std::uint64_t key,
            const std::vector<double>& edges = fineEdges()) {
  std::vector<long> counts(edges.size() - 1, 0);
  Check result;
  Random rng = Random::stream(20261213, {key});
  for (int i = 0; i < kDraws; ++i) {
    const PhaseSample s = sampler.sample(rng);
    const double degrees = s.theta / kDeg;
    if (!(s.theta >= 0.0 && s.theta <= std::numbers::pi)) {
      ++result.outside;
      continue;
    }
    std::size_t k = 0;
    while (k + 2 < edges.size() && degrees >= edges[k + 1]) ++k;
    ++counts[k];
  }
  double expected = 0, observed = 0;
  int bins = 0;
  for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
    const double p = probability(evaluated, edges[k] * kDeg, edges[k + 1] * kDeg);
    result.totalProbability += p;
    expected += kDraws * p;
    observed += static_cast<double>(counts[k]);
    if (expected >= 25.0 || k + 2 == edges.size()) {
      result.chiSquare += (observed - expected) * (observed - expected) / expected;
      ++bins;
      expected = observed = 0;
    }
  }
  result.degreesOfFreedom = bins - 1;
  return result;
}

std::string petzoldFile() { return std::string(SUITE_DATA_DIR) + "/phaseFunction/petzold.txt"; }

template <class Model>
std::shared_ptr<const PhaseDistribution> fromFile(const std::string& file) {
  const PhaseFunctionFileTable table = readPhaseFunctionFile(file);
  return std::make_shared<Model>(table.fileTheta, table.fileSPF);
}

std::shared_ptr<const PhaseDistribution> mixture(bool truncated) {
  return std::make_shared<DualPhaseFunction>(PureWaterPF(), OneTermHenyeyGreenstein(0.925), 0.0019, 0.6981,
                                             truncated, 0.5);
}

std::shared_ptr<const PhaseDistribution> medium(int pfType, const std::string& userFile) {
  pallix::Control control;
  control.pfType = pfType;
  control.userFile = userFile;
  auto water = std::make_shared<pallix::HomogeneousWater>();
  water->setForRun(control, kDropLines);
  return water;
}

TEST(SampledIsEvaluated, EveryModelOfBothPrograms) {
  testsupport::TempDir dir;
  // A user table far from normalised, which both programs normalise: a Henyey-Greenstein
  // shape (g = 0.6) every 2 degrees from 0 to 180, values in percent.
  const std::string userFile = (dir.path() / "user.txt").string();
  {
    std::ofstream file(userFile);
    file << "user\n91\nangle value\n";
    for (int degrees = 0; degrees <= 180; degrees += 2) {
      file << degrees << ' ' << 100.0 * PhaseFormulas::henyeyGreenstein(0.6, degrees * kDeg) << '\n';
    }
  }
  // Tables of few rows, or not reaching 0 and 180 degrees: the function evaluated is the
  // spline through them, and both programs sample and normalise that.
  const std::string twoRows = (dir.path() / "two.txt").string();
  std::ofstream(twoRows) << "isotropic\n2\nangle value\n0 1\n180 1\n";
  const std::string threeRows = (dir.path() / "three.txt").string();
  std::ofstream(threeRows) << "rising\n3\nangle value\n0 1\n90 2\n180 3\n";
  const std::string inner = (dir.path() / "inner.txt").string();
  {
    std::ofstream file(inner);
    file << "10 to 170\n17\nangle value\n";
    for (int degrees = 10; degrees <= 170; degrees += 10)
      file << degrees << ' ' << PhaseFormulas::henyeyGreenstein(0.3, degrees * kDeg) << '\n';
  }

  struct Case {
    std::string name;
    std::function<std::shared_ptr<const PhaseDistribution>()> make;
    std::vector<double> edges = fineEdges();
  };
  const Case cases[] = {
      {"orvel one-term HG", [] { return std::make_shared<OneTermHenyeyGreenstein>(0.925); }},
      {"orvel two-term HG", [] { return std::make_shared<TwoTermHenyeyGreenstein>(0.9, -0.2, 0.5); }},
      {"orvel Fournier-Forand", [] { return std::make_shared<FournierForand>(4.0, 1.15); }},
      {"orvel isotropic", [] { return std::make_shared<IsotropicPF>(); }},
      {"orvel pure water", [] { return std::make_shared<PureWaterPF>(); }},
      {"orvel Petzold", [] { return fromFile<PetzoldPF>(petzoldFile()); }},
      {"orvel file", [&] { return fromFile<FileSuppliedPF>(userFile); }},
      {"orvel file of two rows", [&] { return fromFile<FileSuppliedPF>(twoRows); }},
      {"orvel file from 10 to 170 degrees", [&] { return fromFile<FileSuppliedPF>(inner); }},
      {"orvel mixture", [] { return mixture(false); }},
      {"orvel truncated mixture", [] { return mixture(true); }},
      {"pallix type 0", [] { return medium(0, ""); }},
      {"pallix type 1", [] { return medium(1, ""); }, tableNodeEdges()},
      {"pallix type 2", [] { return medium(2, ""); }, tableNodeEdges()},
      {"pallix type 3", [] { return medium(3, ""); }},
      {"pallix type 4", [] { return medium(4, ""); }},
      {"pallix type 5", [] { return medium(5, ""); }},
      {"pallix type 6", [&] { return medium(6, userFile); }},
      {"pallix type 6 of two rows", [&] { return medium(6, twoRows); }},
      {"pallix type 6 of three rows", [&] { return medium(6, threeRows); }},
      {"pallix type 6 from 10 to 170 degrees", [&] { return medium(6, inner); }},
  };
  std::uint64_t key = 0;
  for (const Case& c : cases) {
    const auto model = c.make();
    const Check r = check(*model, *model, key++, c.edges);
    EXPECT_TRUE(r.passes()) << c.name << ": chi-square " << r.chiSquare << " on " << r.degreesOfFreedom
                            << " degrees of freedom, total probability " << r.totalProbability << ", "
                            << r.outside << " draws outside [0, pi]";
  }
}

// The check tells apart two distributions that differ a little: draws of HG(0.925) against
// the value of HG(0.92), and the forward truncation's draws against the untruncated value.
TEST(SampledIsEvaluated, TheCheckSeesASmallMismatch) {
  const OneTermHenyeyGreenstein drawn(0.925), evaluated(0.92);
  EXPECT_FALSE(check(drawn, evaluated, 100).passes());
  EXPECT_FALSE(check(*mixture(true), *mixture(false), 101).passes());
}

}  // namespace
