#pragma once
// Where a contrast that falls with distance crosses a threshold, from several sensors
// around the crossing, with a standard error from the sensors' own errors.
//
// Each sensor i at distance r_i gives the signed contrast C_i = (L_t - L_b) / (L_t + L_b)
// with its variance s_i^2 (from its chunks, counting the covariance of the two radiances
// traced with the same random numbers). The signed contrast keeps its expected value
// where L_t - L_b lies within its noise, which |C| (biased upwards there) and ln C
// (biased downwards, and undefined for C <= 0) do not. Near the crossing the contrast
// falls nearly exponentially with a slowly changing rate, so the model is
//
//   C(r) = exp(p(x)),  p(x) = a + b x + c x^2,  x = r - r0
//
// (the straight line a + b x with fewer than four sensors, or where noise bends the
// parabola away from the threshold), fitted to the C_i themselves
// by weighted least squares (Gauss-Newton) with weights 1 / v_i. The weights come from
// a smooth model of the variance (`weightVariance`), not from each sensor's own s_i^2:
// a sensor whose C_i came out high by a heavy-tailed photon tends to have a large
// s_i^2 as well, and weights that fall with it would bias the fit low.
//
// The crossing r* = r0 + x* solves p(x*) = ln(threshold); of two roots the falling one
// nearest r0. Its error by the delta method: with J_i = exp(p(x_i)) (1, x_i, x_i^2) the
// fit's Jacobian, W = diag(1 / v_i) and A = J^T W J, the coefficients' covariance is
// A^-1 (the sensors trace independent photons), and with g = -(1, x*, x*^2) / p'(x*),
//
//   var r* = g^T A^-1 g.
//
// The v_i are the sensors' variances pooled over the sensors by the smooth model: a
// sensor's own s_i^2 from its chunks is skewed (most often too small, now and then far
// too large, where single photons carry much of the tally), and an error resting on one
// or two sensors' own s_i^2 would be too small more often than not. When the residuals
// show the model does not fit the C_i (chi^2 = sum (C_i - exp p(x_i))^2 / s_i^2 above
// its dof + 3 sqrt(2 dof), dof >= 2), the error is widened by sqrt(chi^2 / dof), so
// that a model error (or a variance the pooling missed) is counted in it.

#include <string>
#include <vector>

namespace orvel {

struct ContrastPoint {
  double r = 0.0;               // distance [od]
  double value = 0.0;           // signed contrast C_i
  double variance = 0.0;        // s_i^2, its variance from its own chunks (for chi^2)
  double weightVariance = 0.0;  // v_i, the smooth model's variance (weights and error)
};

struct CrossingFit {
  bool found = false;
  std::string reason;        // why not, when not found
  double r = 0.0;            // r* [od]
  double error = 0.0;        // its standard error [od]
  double slope = 0.0;        // d ln C / dr at r* [1/od]
  double chiSquare = 0.0;    // of the residuals against s_i^2
  int degreesOfFreedom = 0;  // sensors - coefficients
  bool widened = false;      // the error was widened for a poor fit
  int coefficients = 0;      // 3: quadratic p, 2: straight line
  double r0 = 0.0;
  double a = 0.0, b = 0.0, c = 0.0;  // p(x) = a + b x + c x^2, x = r - r0
};

// The fit of `points` (at least two with C_i > 0) about r0. Not found when the fit has
// no falling crossing of `threshold` within the points' span widened by half of it.
CrossingFit fitCrossing(const std::vector<ContrastPoint>& points, double threshold, double r0);

// The variance of r* that sensors with weights 1 / v_i at distances r_i would give under
// the fitted model `fit` (coefficients as fitted): g^T A^-1 g. For placing photons; NaN
// when A is singular.
double predictedCrossingVariance(const CrossingFit& fit, const std::vector<double>& r,
                                 const std::vector<double>& weightVariance);

}  // namespace orvel
