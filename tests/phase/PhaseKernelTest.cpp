// The phase-function kernels (the forms the photon loops draw from and evaluate) against
// the models' own operations, which follow the formulas and splines of each model:
//   - closed forms (isotropic, pure water, Henyey-Greenstein): the same draw for the
//     same uniform number, and the same value, to rounding;
//   - tabulated forms (table-based models and the mixture): each draw within 1e-4 in
//     cos(theta) of the spline draw of the same uniform number, one distribution by a
//     two-sample Kolmogorov-Smirnov test, values within 2e-3 of the spline (relative)
//     at every angle and the same normalisation to 5e-5;
//   - any other model: its own operations, to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "orvel/phase/DualPhaseFunction.h"
#include "orvel/phase/FileSuppliedPF.h"
#include "orvel/phase/FournierForand.h"
#include "orvel/phase/IsotropicPF.h"
#include "orvel/phase/OneTermHenyeyGreenstein.h"
#include "orvel/phase/PetzoldPF.h"
#include "orvel/phase/PhaseKernel.h"
#include "orvel/phase/PureWaterPF.h"
#include "orvel/phase/TwoTermHenyeyGreenstein.h"
#include "shared/PhaseFunctionFile.h"
#include "shared/Random.h"
#include "shared/SinCos.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct ModelCase {
  std::string name;
  std::function<std::shared_ptr<const PhaseFunction>()> make;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

std::string caseName(const ::testing::TestParamInfo<ModelCase>& info) { return info.param.name; }

const PhaseFunctionFileTable& petzoldFile() {
  static const PhaseFunctionFileTable table =
      readPhaseFunctionFile(SUITE_DATA_DIR "/phaseFunction/petzold.txt");
  return table;
}

std::shared_ptr<const PhaseFunction> petzold() {
  return std::make_shared<PetzoldPF>(petzoldFile().fileTheta, petzoldFile().fileSPF);
}

// Pure water and particles, b = 0.7 / m as in the initial settings.
std::shared_ptr<const PhaseFunction> mixture(const PhaseFunction& particles, bool truncated) {
  return std::make_shared<DualPhaseFunction>(PureWaterPF(), particles, 0.0019, 0.6981, truncated, 0.5);
}

// ---- Closed forms ------------------------------------------------------------------

std::vector<ModelCase> closedFormCases() {
  std::vector<ModelCase> cases = {
      {"Isotropic", [] { return std::make_shared<IsotropicPF>(); }},
      {"PureWater", [] { return std::make_shared<PureWaterPF>(); }},
  };
  for (double g : {0.925, 0.5, -0.4, 0.99, 1e-12}) {
    cases.push_back(
        {"HG " + std::to_string(g), [g] { return std::make_shared<OneTermHenyeyGreenstein>(g); }});
  }
  return cases;
}

// The kernel's deflection for a uniform number is the cosine and sine of the model's
// angle for the same number; both take one uniform number per draw.
TEST(ClosedFormKernels, DrawTheModelsDeflectionOfTheSameUniformToRounding) {
  for (const ModelCase& c : closedFormCases()) {
    SCOPED_TRACE(c.name);
    const auto model = c.make();
    const PhaseKernel kernel = model->getKernel();
    Random draws(41), replay(41);
    for (int i = 0; i < 1'000'000; ++i) {
      const phasekernel::Deflection d = kernel.draw(draws);
      const double theta = model->getScatteringAngle(replay);
      ASSERT_NEAR(d.cosTheta, std::cos(theta), 1e-15) << "draw " << i;
      ASSERT_NEAR(d.sinTheta, std::sin(theta), 1e-15) << "draw " << i;
    }
    EXPECT_EQ(draws.uniform(), replay.uniform());
  }
}

// Values at the cosine of an angle are the model's values at the angle (the closed forms
// of the one- and two-term Henyey-Greenstein models and of pure water, the constant of
// isotropic scattering).
TEST(ClosedFormKernels, ValuesAtACosineAreTheModelsValuesAtItsAngle) {
  std::vector<ModelCase> cases = closedFormCases();
  cases.push_back({"TwoTermHG", [] { return std::make_shared<TwoTermHenyeyGreenstein>(0.9, -0.2, 0.5); }});
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto model = c.make();
    const PhaseKernel kernel = model->getKernel();
    for (int i = 0; i <= 100000; ++i) {
      const double cosPsi = std::cos(kPi * i / 100000);
      const double expected = model->getSPF(std::acos(cosPsi));
      ASSERT_NEAR(kernel.value(cosPsi), expected, 1e-10 * expected) << "cos psi = " << cosPsi;
    }
  }
}

// ---- Tabulated forms ---------------------------------------------------------------

std::vector<ModelCase> tabulatedCases() {
  return {
      {"FournierForand", [] { return std::make_shared<FournierForand>(); }},
      {"TwoTermHG", [] { return std::make_shared<TwoTermHenyeyGreenstein>(0.9, -0.2, 0.5); }},
      {"FileSupplied",
       [] { return std::make_shared<FileSuppliedPF>(petzoldFile().fileTheta, petzoldFile().fileSPF); }},
      {"Petzold", petzold},
      {"MixtureHG", [] { return mixture(OneTermHenyeyGreenstein(0.925), false); }},
      {"TruncatedMixtureHG", [] { return mixture(OneTermHenyeyGreenstein(0.925), true); }},
      {"MixturePetzold", [] { return mixture(*petzold(), false); }},
      {"TruncatedMixturePetzold", [] { return mixture(*petzold(), true); }},
      {"MixtureFournierForand", [] { return mixture(FournierForand(), false); }},
  };
}

class TabulatedKernels : public ::testing::TestWithParam<ModelCase> {};

// Each draw is the spline draw of the same uniform number, to 1e-4 in cos(theta), with
// sin(theta) >= 0 completing the unit vector.
TEST_P(TabulatedKernels, EachDrawIsTheSplineDrawOfTheSameUniformWithinTolerance) {
  const auto model = GetParam().make();
  const PhaseKernel kernel = model->getKernel();
  ASSERT_FALSE(std::holds_alternative<phasekernel::Model>(kernel.form()))
      << "a distribution with positive values";
  Random draws(5), replay(5);
  double largest = 0.0;
  for (int i = 0; i < 1'000'000; ++i) {
    const phasekernel::Deflection d = kernel.draw(draws);
    const double theta = model->getScatteringAngle(replay);
    largest = std::max(largest, std::abs(d.cosTheta - std::cos(theta)));
    ASSERT_GE(d.sinTheta, 0.0);
    ASSERT_NEAR(d.cosTheta * d.cosTheta + d.sinTheta * d.sinTheta, 1.0, 1e-15);
  }
  EXPECT_LT(largest, 1e-4);
  EXPECT_EQ(draws.uniform(), replay.uniform()) << "one uniform number per draw";
}

// The mixture answers for given probabilities: the table follows its spline to 1e-4 in
// cos(theta) at the very ends of the probability range as well, where the inverse
// cumulative distribution is steepest.
TEST_P(TabulatedKernels, TheMixturesTableFollowsItsSplineToBothEnds) {
  const auto model = GetParam().make();
  const auto* dual = dynamic_cast<const DualPhaseFunction*>(model.get());
  if (dual == nullptr) GTEST_SKIP() << "only the mixture answers for a given probability";
  const PhaseKernel kernel = model->getKernel();
  const auto& tabulated = std::get<phasekernel::Tabulated>(kernel.form());
  std::vector<double> probabilities;
  for (double p = 1e-15; p < 0.5; p *= 1.01) probabilities.insert(probabilities.end(), {p, 1.0 - p});
  for (int i = 0; i < 100000; ++i) probabilities.push_back((i + 0.5) / 100000);
  for (double p : probabilities) {
    const double theta =
        dual->isTruncated() ? dual->getTruncatedScatteringAngle(p) : dual->getUntruncatedScatteringAngle(p);
    ASSERT_NEAR(tabulated.samplingTable().cosineAt(p), std::cos(theta), 1e-4) << "P = " << p;
  }
}

// Kolmogorov-Smirnov distance between two samples (sorted in place).
double twoSampleDistance(std::vector<double>& a, std::vector<double>& b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  const double na = static_cast<double>(a.size()), nb = static_cast<double>(b.size());
  double distance = 0.0;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const double x = std::min(a[i], b[j]);
    while (i < a.size() && a[i] <= x) ++i;
    while (j < b.size() && b[j] <= x) ++j;
    distance = std::max(distance, std::abs(static_cast<double>(i) / na - static_cast<double>(j) / nb));
  }
  return distance;
}

// The kernel's draws and the model's spline draws, from independent streams, are one
// distribution: the two-sample Kolmogorov-Smirnov distance of 10^6 cos(theta) each
// stays below its critical value at the 0.1 % level, 1.95 sqrt(2 / 10^6).
TEST_P(TabulatedKernels, DrawsAndSplineDrawsAreOneDistribution) {
  const auto model = GetParam().make();
  const PhaseKernel kernel = model->getKernel();
  constexpr int n = 1'000'000;
  Random kernelStream = Random::stream(2024, {1});
  Random modelStream = Random::stream(2024, {2});
  std::vector<double> fast(n), spline(n);
  for (int i = 0; i < n; ++i) {
    fast[i] = kernel.draw(kernelStream).cosTheta;
    spline[i] = std::cos(model->getScatteringAngle(modelStream));
  }
  EXPECT_LT(twoSampleDistance(fast, spline), 1.95 * std::sqrt(2.0 / n));
}

// Values follow the model's value spline to 2e-3 (relative) from 1e-5 degrees to 180
// (the forward peak included; the largest departures are at a truncated mixture's cut
// angle, where the spline has a kink).
TEST_P(TabulatedKernels, ValuesFollowTheSplineWithinTolerance) {
  const auto model = GetParam().make();
  const PhaseKernel kernel = model->getKernel();
  for (int i = 0; i <= 200000; ++i) {
    const double degrees = std::min(180.0, std::pow(10.0, -5.0 + 7.26 * i / 200000));
    const double psi = degrees * kPi / 180.0;
    const double expected = model->getSPF(psi);
    ASSERT_NEAR(kernel.value(std::cos(psi)), expected, 2e-3 * expected) << degrees << " deg";
  }
}

// 2 pi integral beta sin(psi) dpsi of the kernel's values equals that of the model's
// values (both 1 up to the spline's own integration error) to 5e-5: the local
// estimates, which sample the values over all directions, keep their mean.
TEST_P(TabulatedKernels, ValuesKeepTheNormalisation) {
  const auto model = GetParam().make();
  const PhaseKernel kernel = model->getKernel();
  double fast = 0.0, spline = 0.0, previous = 0.0;
  constexpr int n = 400000;  // midpoint rule, logarithmic steps to 1 degree, then even ones
  for (int i = 1; i <= 2 * n; ++i) {
    const double degrees = i <= n ? std::pow(10.0, -6.0 + 6.0 * i / n) : 1.0 + 179.0 * (i - n) / n;
    const double psi = degrees * kPi / 180.0;
    const double mid = 0.5 * (psi + previous);
    const double weight = 2.0 * kPi * std::sin(mid) * (psi - previous);
    fast += kernel.value(std::cos(mid)) * weight;
    spline += model->getSPF(mid) * weight;
    previous = psi;
  }
  EXPECT_NEAR(fast, spline, 5e-5);
  EXPECT_NEAR(spline, 1.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Models, TabulatedKernels, ::testing::ValuesIn(tabulatedCases()), caseName);

// The table itself: linear between cell ends whose width is a fixed fraction of the
// distance to the nearer end. A linear function comes back to rounding everywhere, the
// ends, the middle and both sides of every cell boundary included; a smooth one within
// the chord error of its cells.
TEST(EndRefinedTable, IsLinearBetweenCellEndsOnBothSides) {
  using Table = phasekernel::EndRefinedTable<32, 6>;
  const Table line([](double x) { return 3.0 - 2.0 * x; });
  const Table curve([](double x) { return std::exp(4.0 * x); });
  std::vector<double> at{0.0, 0.5, 1.0, std::nextafter(0.5, 0.0), std::nextafter(1.0, 0.0), 1e-300};
  for (std::size_t j = 0; j < Table::kSideCells; ++j) {
    const double d = Table::cellStart(j);
    for (double x : {d, 1.0 - d}) at.insert(at.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, 1.0)});
  }
  Random rng(3);
  for (int i = 0; i < 100000; ++i) at.insert(at.end(), {rng.uniform(), std::pow(rng.uniform(), 40.0)});
  for (double x : at) {
    ASSERT_NEAR(line.at(x), 3.0 - 2.0 * x, 2e-15) << "x = " << x;
    // A cell is at most 1/64 of an octave of d wide; the chord of exp(4x) over it departs
    // from the curve by at most width^2 / 8 x 16 exp(4x).
    const double d = std::min(x, 1.0 - x);
    const double width = d >= 0x1p-32 ? d / 64.0 : 0x1p-32;
    ASSERT_NEAR(curve.at(x), std::exp(4.0 * x), 2.2 * width * width * std::exp(4.0 * x) + 1e-13)
        << "x = " << x;
  }
}

// A file table through few, steeply falling points: its natural spline dips to zero and
// below between them, so its cumulative table falls somewhere and no table can stand for
// its splines; the model's own operations do, to the bit.
TEST(TabulatedKernels, ASplineThatDipsBelowZeroKeepsTheModelsOwnOperations) {
  const std::vector<double> theta{0.0, 0.01, 0.1, 0.5, 1.0, 2.0, kPi};
  const std::vector<double> value{900.0, 400.0, 30.0, 1.0, 0.2, 0.08, 0.1};
  const FileSuppliedPF dipping(theta, value);
  const PhaseKernel kernel = dipping.getKernel();
  EXPECT_TRUE(std::holds_alternative<phasekernel::Model>(kernel.form()));
  Random draws(6), replay(6);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(kernel.draw(draws).cosTheta, sinCos(dipping.getScatteringAngle(replay)).cos);
}

// ---- Any other model ---------------------------------------------------------------

// A model of this test only: drawn and valued through its own operations.
class LinearPF final : public PhaseFunction {
 public:
  double getBbRatio() const override { return 0.5; }
  double getF() const override { return 0.0; }
  std::optional<PercentScatteringAngles> getPercentScatteringAngles() const override { return std::nullopt; }
  double getSPF(double theta) const override { return 0.05 + 0.01 * theta; }
  std::vector<double> getSPFarrayForDisplay(int) const override { return {}; }
  PhaseFunctionTable getSPFarrays() const override { return {}; }
  double getScatteringAngle(Random& rng) const override { return kPi * rng.uniform(); }
};

TEST(ModelKernel, AnyOtherModelIsDrawnAndValuedThroughItsOwnOperations) {
  const LinearPF model;
  const PhaseKernel kernel = model.getKernel();
  ASSERT_TRUE(std::holds_alternative<phasekernel::Model>(kernel.form()));
  Random draws(8), replay(8);
  for (int i = 0; i < 1000; ++i) {
    const phasekernel::Deflection d = kernel.draw(draws);
    const SinCos expected = sinCos(model.getScatteringAngle(replay));
    ASSERT_EQ(d.cosTheta, expected.cos);
    ASSERT_EQ(d.sinTheta, expected.sin);
  }
  for (double cosPsi : {1.0, 0.3, -0.7, -1.0, 1.0 + 1e-15}) {
    EXPECT_EQ(kernel.value(cosPsi), model.getSPF(std::acos(std::clamp(cosPsi, -1.0, 1.0)))) << cosPsi;
  }
}

}  // namespace
