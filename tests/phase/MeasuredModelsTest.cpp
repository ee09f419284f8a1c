// The models built from a phase-function file's table (FileSuppliedPF, PetzoldPF).
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "orvel/phase/FileSuppliedPF.h"
#include "orvel/phase/PetzoldPF.h"
#include "phase/SamplingCheck.h"
#include "shared/PhaseFunctionFile.h"

namespace {

// Three points of the value 1 at 0, 90 and 180 deg make the isotropic function.
TEST(FileSuppliedPF, ThreeEqualPointsAreIsotropic) {
  // getSPFarrays returns rows of grid angle, value and cumulative probability on the 150-angle
  // grid. For a constant function these are 1/(4 pi), about 0.0796, and (1 - cos theta) / 2.
  const std::vector<double> theta{0, M_PI / 2, M_PI}, value{1, 1, 1};
  const FileSuppliedPF model(theta, value);
  const auto table = model.getSPFarrays();
  for (std::size_t i = 0; i < 150; ++i) {
    EXPECT_NEAR(table[1][i], 1 / (4 * M_PI), 1e-8) << i;
    EXPECT_NEAR(table[2][i], (1 - std::cos(table[0][i])) / 2, 1e-8) << i;
  }
  // The cumulative row ends at exactly 1, not merely close to it.
  EXPECT_EQ(table[2][149], 1.0);
  // For isotropic scattering half the light goes backward, so bb/b is 0.5.
  EXPECT_NEAR(model.getBbRatio(), 0.5, 1e-8);
  EXPECT_EQ(model.getF(), 0.0);
  EXPECT_FALSE(model.getPercentScatteringAngles().has_value());
}

// Through few, steeply falling points the natural spline dips below zero; the model
// takes the values as they are.
TEST(FileSuppliedPF, SplineDipBelowZeroIsKept) {
  const std::vector<double> theta{0.1 * M_PI / 180, M_PI / 2, M_PI}, value{100, 1, 1};
  const FileSuppliedPF model(theta, value);
  const auto table = model.getSPFarrays();
  bool negative = false, falls = false;
  for (std::size_t i = 1; i < 150; ++i) {
    // The scan starts at 1 so that each cumulative value can be compared with the one before it.
    negative = negative || table[1][i] < 0;
    falls = falls || table[2][i] < table[2][i - 1];
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(falls);
}

TEST(MeasuredModels, RejectTablesASplineCannotTake) {
  // A spline needs at least two points, one value per angle and no repeated angle. PetzoldPF also
  // takes logs, so a zero or negative value is rejected, while two equal positive values are
  // accepted.
  const std::vector<double> two{0, M_PI}, one{0}, repeated{0, 0, M_PI}, values3{1, 1, 1}, values2{1, 1};
  EXPECT_THROW(FileSuppliedPF(one, std::vector<double>{1}), std::invalid_argument);
  EXPECT_THROW(FileSuppliedPF(two, values3), std::invalid_argument);
  EXPECT_THROW(FileSuppliedPF(repeated, values3), std::invalid_argument);
  EXPECT_THROW(PetzoldPF(repeated, values3), std::invalid_argument);
  EXPECT_THROW(PetzoldPF(two, std::vector<double>{0, 1}), std::invalid_argument);  // log of 0
  EXPECT_THROW(PetzoldPF(two, std::vector<double>{1, -1}), std::invalid_argument);
  EXPECT_NO_THROW(PetzoldPF(two, values2));
}

class ShippedPetzold : public ::testing::Test {
 protected:
  // The shipped table is read once for the whole suite, from the folder that SUITE_DATA_DIR names
  // at build time.
  static void SetUpTestSuite() { table = readPhaseFunctionFile(SUITE_DATA_DIR "/phaseFunction/petzold.txt"); }
  static inline PhaseFunctionFileTable table;
};

TEST_F(ShippedPetzold, ForwardAnglesFollowTheLogLinearLineThroughTheFirstTwoPoints) {
  ASSERT_GE(table.fileTheta.size(), 2u);
  const PetzoldPF model(table.fileTheta, table.fileSPF);
  const auto grid = model.getSPFarrays();
  EXPECT_EQ(grid[2][149], 1.0);
  // bb/b is one minus the cumulative probability at index 119, the 90 degree grid angle.
  EXPECT_NEAR(1 - grid[2][119], model.getBbRatio(), 1e-15);
  EXPECT_GT(model.getBbRatio(), 0.0);
  EXPECT_LT(model.getBbRatio(), 0.05);
  const double t0 = table.fileTheta[0], t1 = table.fileTheta[1];
  const double b0 = table.fileSPF[0], b1 = table.fileSPF[1];
  // This is the line in log(value) through the first two file points, extended to smaller angles.
  auto line = [&](double theta) { return std::exp(std::log(b1) + std::log(b0 / b1) * (t1 - theta) / (t1 - t0)); };
  // The model normalises its table, so grid values can differ from the line by a constant factor.
  // The factor is taken at index 0 and then checked at indices 0 to 11, the angles up to 0.1
  // degree.
  const double scale = grid[1][0] / line(grid[0][0]);  // the normalisation
  for (std::size_t i = 0; i <= 11; ++i) EXPECT_NEAR(grid[1][i], scale * line(grid[0][i]), 1e-12 * grid[1][i]) << i;
  for (std::size_t i = 1; i < 150; ++i) EXPECT_GT(grid[2][i], grid[2][i - 1]) << i;
}

TEST_F(ShippedPetzold, FileModelsSampleTheirCumulativeTables) {
  const PetzoldPF petzold(table.fileTheta, table.fileSPF);
  const FileSuppliedPF fromFile(table.fileTheta, table.fileSPF);
  for (const PhaseFunction* model : {static_cast<const PhaseFunction*>(&petzold), static_cast<const PhaseFunction*>(&fromFile)}) {
    const auto grid = model->getSPFarrays();
    // A fixed seed makes the test repeatable. The chi-square test bins 10^6 draws by the model's
    // own cumulative table.
    auto rng = Random::stream(31, {});
    const auto chi = phasetest::chiSquareAgainstTable([&](Random& r) { return model->getScatteringAngle(r); }, grid[0],
                                                      grid[2], 1'000'000, rng);
    EXPECT_TRUE(chi.passes()) << chi.statistic << " on " << chi.degreesOfFreedom << " dof";
  }
}

}  // namespace
