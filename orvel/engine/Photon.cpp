/*
 * Holds Photon's out-of-line members: the launch forms that reset a packet from a sensor
 * (backward) or from a source, the dispatch of a volume scattering to the medium's concrete kernel
 * form, the cold trace line and the scattering-test setup.
 */
#include "orvel/engine/Photon.h"

#include <array>
#include <cmath>

#include "orvel/engine/HomogeneousWater.h"
#include "orvel/engine/Sensor.h"
#include "shared/BasicEquations.h"
#include "shared/SinCos.h"
#include "shared/Source.h"

namespace orvel {

void Photon::launch(const Sensor& sensor, SensorTally& sums, Random& rng) {
  newPosition_ = sensor.getInitialPhotonPositionBackMC();
  // The direction is asked for after the position; this overload records the launch weight in the
  // caller's `sums` rather than in the sensor.
  direction_ = sensor.getInitialPhotonDirectionBackMC(rng, sums);
  weight_ = sensor.getInitialWeightBackMC();
  multipleScattering = 0;
}

void Photon::launch(Sensor& sensor, Random& rng) {
  newPosition_ = sensor.getInitialPhotonPositionBackMC();
  direction_ = sensor.getInitialPhotonDirectionBackMC(rng);
  weight_ = sensor.getInitialWeightBackMC();
  multipleScattering = 0;
}

void Photon::launch(const Source& source, Random& rng) {
  // The source hands back one array: elements 0 to 2 are the position, 3 to 5 the direction.
  const std::array<double, 6> pd = source.getInitialPhotonPositionDirection(rng);
  newPosition_ = {pd[0], pd[1], pd[2]};
  direction_ = {pd[3], pd[4], pd[5]};
  weight_ = 1.0;
  multipleScattering = 0;
  isHitSensor = false;
}

void Photon::volumeScattering(const HomogeneousWater& hw, Random& rng) {
  // visit resolves the kernel's concrete form, so `scatter` runs as a separate instantiation for
  // each form, with the medium's albedo w0.
  hw.getKernel().visit([&](const auto& kernel) { scatter(kernel, hw.w0, rng); });
}

void Photon::traceScattering() const {
  if (sinks_->trace) sinks_->trace("volume scattering");
}

void Photon::initializeScatteringTest(bool isSPFTest, double testAngle, Random& rng) {
  // Without the test a default ScatteringTest is stored, so the counters of an earlier test are
  // dropped.
  scatteringTest_ = isSPFTest ? ScatteringTest(testAngle, rng) : ScatteringTest();
}

}  // namespace orvel
