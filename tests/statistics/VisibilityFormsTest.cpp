// The photon loops' faster forms of the phase function (the kernels: cosines drawn in
// closed form or read off tables, values read off tables) leave a run's results where
// the models' own operations put them: for the same seed, every sensor's traced parts
// lie within their standard error of the results of the same run traced through the
// models' own operations (the forms the loops used before the kernels: angles from the
// formulas and splines, values from the splines at arccos).
//
// The same seed gives both runs the same random numbers, so the two traces differ only
// where a draw or a value differs by the kernels' tolerances; the comparison is
// therefore much tighter than two independent runs would allow, and a systematic
// departure of the kernels (a biased table, a wrong sign) would show at once.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orvel/engine/VisibilityRun.h"

namespace orvel {
namespace {

struct FormsCase {
  std::string name;
  Control control;
};

std::vector<FormsCase> cases() {
  std::vector<FormsCase> all;
  all.push_back({"default", Control{}});
  Control petzold;
  petzold.pfType = 5;
  all.push_back({"petzold", petzold});
  Control truncated;
  truncated.isPFtruncated = true;
  truncated.isTargetViewingIrradianceSensor = true;
  truncated.isBottomInfinite = false;
  truncated.bottomDepth = 8.0;
  all.push_back({"truncated, irradiance and bottom", truncated});
  Control particlesOnly;  // the closed-form Henyey-Greenstein kernel
  particlesOnly.isWaterIncluded = false;
  particlesOnly.inRadType = 1;
  particlesOnly.isOppositeTargetViewingRadianceSensor = true;
  all.push_back({"Henyey-Greenstein alone, cardioidal sky", particlesOnly});
  Control fournierForand;
  fournierForand.pfType = 2;
  fournierForand.Nphoton = 10000;
  all.push_back({"Fournier-Forand", fournierForand});
  return all;
}

TEST(VisibilityForms, KernelsKeepEverySensorWithinItsStandardErrorOfTheModelOperations) {
  for (const FormsCase& c : cases()) {
    SCOPED_TRACE(c.name);
    constexpr std::uint64_t seed = 20240915;
    VisibilityRun fastRun(c.control, seed, RunContext{}, PhaseFunctionPath::kKernel);
    VisibilityRun referenceRun(c.control, seed, RunContext{}, PhaseFunctionPath::kModelOperations);
    const VisibilityResults& fast = fastRun.run();
    const VisibilityResults& reference = referenceRun.run();
    int compared = 0;
    double largestRatio = 0.0;
    for (int a = 0; a < kSensorArrayCount; ++a) {
      const auto& fastSensors = fast.sensors[static_cast<std::size_t>(a)];
      const auto& referenceSensors = reference.sensors[static_cast<std::size_t>(a)];
      ASSERT_EQ(fastSensors.size(), referenceSensors.size());
      for (std::size_t i = 0; i < fastSensors.size(); ++i) {
        const auto parts = {std::pair{"direct scattered", &SensorResult::directScattered},
                            std::pair{"diffuse", &SensorResult::diffuse},
                            std::pair{"total", &SensorResult::total}};
        for (const auto& [part, member] : parts) {
          const Estimate& f = fastSensors[i].*member;
          const Estimate& r = referenceSensors[i].*member;
          if (r.value == 0.0 && f.value == 0.0) continue;
          ASSERT_GT(f.error, 0.0) << part << ", array " << a << ", sensor " << i;
          EXPECT_LE(std::abs(f.value - r.value), f.error)
              << part << ", array " << a << ", sensor " << i << ": " << f.value << " against " << r.value;
          largestRatio = std::max(largestRatio, std::abs(f.value - r.value) / f.error);
          ++compared;
        }
      }
    }
    EXPECT_GT(compared, 0);
    RecordProperty(c.name, std::to_string(largestRatio));
  }
}

}  // namespace
}  // namespace orvel
