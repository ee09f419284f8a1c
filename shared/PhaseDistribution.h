#pragma once
// A phase function as a distribution of scattering directions: one object that gives its
// value, a draw, and the density of the drawn direction.
//
// Every phase function of both programs is one (the visibility simulator's models through
// PhaseFunction, the instrument's medium through HomogeneousWater), so one statistical
// test holds each to the promise that what it samples is what it evaluates: angles drawn
// with sample() fall into each range of angles as often as 2 pi int value(theta) sin theta
// over that range says.
//
// Density: a draw takes theta with density p(theta) on [0, pi] and the azimuth uniformly,
// so the drawn direction has density p(theta) / (2 pi sin theta) per steradian. For a
// sampler that inverts its own cumulative distribution, p(theta) = 2 pi beta(theta)
// sin(theta), and the direction's density is the value itself, beta(theta): what sample()
// returns with the angle. A local estimate weighs by value(), an analog walk goes where
// sample() sends it; the two agree exactly when this holds.

#include "shared/Random.h"

struct PhaseSample {
  double theta;    // the drawn scattering angle [rad], 0 to pi
  double density;  // the density of the drawn direction [1/sr]: the value at theta
};

class PhaseDistribution {
 public:
  virtual ~PhaseDistribution() = default;

  // beta(theta) [1/sr] at the scattering angle theta [rad].
  virtual double value(double theta) const = 0;
  // A drawn scattering angle [rad]: exactly one uniform number from `rng`.
  virtual double sampleAngle(Random& rng) const = 0;

  // A drawn angle and the density of the drawn direction.
  PhaseSample sample(Random& rng) const {
    const double theta = sampleAngle(rng);
    return {theta, value(theta)};
  }

 protected:
  PhaseDistribution() = default;
  PhaseDistribution(const PhaseDistribution&) = default;
  PhaseDistribution& operator=(const PhaseDistribution&) = default;
};
