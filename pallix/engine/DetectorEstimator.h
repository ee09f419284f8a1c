#pragma once
// The two ways a detector's tally is formed in the instrument's photon loops.
//
// Analog detector. A photon adds its weight, times the detector's angular response R,
// when its path happens to cross the detector disk. It is simple, but a small disk with
// a field of view of a few degrees catches few photons (a few tens per million for the
// default beta channel).
//
// Local estimate (next-event estimate, also called the point-detector or "local"
// estimate of the Monte Carlo literature of atmospheric and ocean optics). At every
// event after which the analog loop would send the photon on, the tally receives the
// expected weight that would go from that point straight onto the detector:
//
//   volume scattering   Q_n p(cos Theta) exp(-c d) A cos(theta_n) / d^2 R(alpha)
//   Lambertian diffuser Q_n (cos theta_o / pi) exp(-c d) A cos(theta_n) / d^2 R(alpha)
//
// with r* a point drawn uniformly on the detector disk of area A, d = |r* - r_n| the
// distance from the event's point r_n to it, and
//   Q_n       the photon's weight after the event (after the albedo w0 of the
//             scattering, or the diffuser's albedo of the reflection),
//   Theta     the angle between the photon's direction before the scattering and the
//             direction omega* = (r* - r_n) / d, p the phase function [1/sr],
//   theta_o   the angle between omega* and the diffuser's normal (cos theta_o / pi is
//             the Lambertian reflection's density per steradian),
//   theta_n   the angle between omega* and the face normal: A cos(theta_n) / d^2 is the
//             projected solid angle of the disk element as seen from r_n, drawn with
//             density 1 / A,
//   exp(-c d) the probability that the path reaches the disk without another event (c d
//             in attenuation lengths; 1 in the runs without water),
//   alpha     the angle between -omega* and the detector's viewing axis, R the
//             detector's angular response (Gaussian or uniform field of view).
// Averaged over r*, the estimate is the integral of the analog detector's response over
// the solid angle of the disk: the analog tally's expectation, with the photon's chance
// of flying there replaced by its probability. A path that the housing blocks adds
// nothing: the media of the three housings are convex and contain every event's point,
// so a path is blocked only when its end on the disk lies outside the medium's face
// (a detector reaching beyond the a-channel tube). A photon that crosses the disk after
// an event that made an estimate ends there without a tally, so that no path is tallied
// twice.
//
// The two estimators have the same expectation when the estimate is made exactly where
// the analog loop would take another step: after a volume scattering or diffuser
// reflection only while the weight stays above minWeight and fewer than nMaxScat steps
// were taken, and in the k run only for paths no longer than its return step of
// 2 aHeight. The phase function evaluated (in the estimate and in the likelihood ratio
// of the aimed directions below) must be the one sampled: exactly so for the closed
// forms (one-term Henyey-Greenstein, isotropic, pure water); the tabulated types are
// sampled through a spline of their cumulative distribution, which the evaluated phase
// function follows only to the table's interpolation error.
//
// Further devices keep the estimate's variance small without changing its expectation
// (PhotonLoops.h):
//   near zone       A cos(theta_n) / d^2 grows without bound as an event nears the disk,
//                   and its variance diverges. Scatterings closer than two detector
//                   radii to the detector's centre make no estimate; the photon's next
//                   flight is tallied by the analog detector instead.
//   several points  the estimate from a diffuser reflection is the mean over four
//                   points drawn on the disk.
//   aimed events    with a forward-peaked phase function the largest estimates come
//                   from the rare photons that already fly towards the detector and are
//                   scattered once more on the way: p(Theta) A / d^2 then reaches 0.01
//                   to 1 in the default beta channel, whose mean estimate per photon is
//                   below 1e-6, and a few such events per million photons would
//                   dominate the error (and make it unreliable). After every volume
//                   scattering (and every reflection by the a-channel diffuser) the new
//                   direction is therefore drawn from a mixture of its own law and a
//                   cone aimed at the detector, and the photon carries the likelihood
//                   ratio f / (q f_cone + (1 - q) f) of the direction drawn.
//   forced flight   in the a channel with a black face plate, the flight after a
//                   diffuser reflection is forced to end in a collision before the face,
//                   the collided part weighted by 1 - exp(-s_f) over the distance s_f to
//                   the face. The uncollided part could only land on the detector, which
//                   the reflection's own estimate counts, or be lost.
// The likelihood ratios multiply every later tally of the photon; its weight, and so
// where the loop stops it, stay those of the analog loop.

namespace pallix {

// Values of Control::estimatorType.
enum DetectorEstimator : int {
  kAnalogDetector = 0,
  kLocalEstimate = 1,
};

// Setting and option names of the two estimators.
inline constexpr const char* kEstimatorNames[] = {"analog", "local"};

}  // namespace pallix
