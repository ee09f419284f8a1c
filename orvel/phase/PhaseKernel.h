#pragma once
// A phase function as the photon loops use it, resolved once per run.
//
// A scattering needs the cosine and sine of a drawn deflection, and a local estimate of
// the sun needs the phase function at an angle given by its cosine. Asked of the model
// through PhaseFunction, each is a virtual call (two for the mixture) and goes through
// the angle: the closed-form samplers end in an arccos whose cosine and sine the photon
// then recomputes. A PhaseKernel is one of a closed set of forms, chosen by the model
// (PhaseFunction::getKernel) when the run installs it; the photon loop is compiled once
// for each form (visit), so that a draw and a value are inline code without virtual
// calls.
//
// The forms and what they compute, for the same uniform number as the model:
//   HenyeyGreenstein, Isotropic, PureWater: the closed-form inverse of the cumulative
//     gives cos(theta) itself (the model's own formula before its arccos, clamped to
//     [-1, 1]) and sin(theta) = sqrt((1 - cos)(1 + cos)): the model's draw to rounding.
//     Values from the closed form at the cosine: the model's value to rounding.
//   Tabulated: the table-based models and the mixture. Their sampling spline (theta
//     over P) and value spline (beta over theta, with a truncated mixture's constant
//     below its cut angle) are tabulated once, when the kernel is made, into a table of
//     cos(theta) over the probability and a table of beta over (1 - cos psi) / 2, both
//     on cells that shrink towards the ends of their range (EndRefinedTable); a draw
//     and a value are then a look-up and a linear interpolation, with no bracket
//     search, division, arccos or cosine. Both follow the splines to within the bounds
//     their tests state (1e-4 in cos theta; 2e-3 of the value). A model
//     whose tables are no distribution with positive values (a spline through few
//     points that dips below zero) keeps its own operations (Model).
//   TwoTermHenyeyGreenstein: sampled through its cosine table as Tabulated, valued in
//     closed form.
//   Model: any other PhaseFunction (test doubles, say) through its virtual operations,
//     with the same bits.
//
// A kernel refers to its model's tables: it is valid while the model lives, and is
// immutable, so any number of threads may draw from one kernel with their own
// generators. Draws take exactly one uniform number, like the model's.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "orvel/phase/PhaseFunction.h"
#include "shared/PhaseFormulas.h"
#include "shared/Random.h"
#include "shared/IndexedSpline.h"
#include "shared/SinCos.h"
#include "shared/VarnoMathLib.h"

namespace phasekernel {

// A drawn scattering deflection: cos and sin of the angle theta in [0, pi].
struct Deflection {
  double cosTheta;
  double sinTheta;
};

// The deflection whose cosine is mu (clamped to [-1, 1], as the samplers clamp before
// their arccos): sin theta = sqrt((1 - mu)(1 + mu)), which keeps its relative precision
// next to the forward and backward directions.
inline Deflection deflectionOfCosine(double mu) {
  const double c = std::clamp(mu, -1.0, 1.0);
  return {c, std::sqrt((1.0 - c) * (1.0 + c))};
}

// The deflection of a drawn angle: its cosine and sine (shared/SinCos.h, as the photon
// loops have always turned by a drawn angle).
inline Deflection deflectionOfAngle(double theta) {
  const SinCos sc = sinCos(theta);
  return {sc.cos, sc.sin};
}

// The angle (radians) of a cosine that rounding may have carried just outside [-1, 1].
inline double angleOfCosine(double cosPsi) { return std::acos(std::clamp(cosPsi, -1.0, 1.0)); }

class HenyeyGreenstein {
 public:
  explicit HenyeyGreenstein(double g) : g_(g) {}
  Deflection draw(Random& rng) const {
    return deflectionOfCosine(PhaseFormulas::henyeyGreensteinCosine(g_, rng.uniform()));
  }
  double value(double cosPsi) const { return PhaseFormulas::henyeyGreensteinAtCosine(g_, cosPsi); }

 private:
  double g_;
};

class Isotropic {
 public:
  Deflection draw(Random& rng) const {
    return deflectionOfCosine(PhaseFormulas::isotropicCosine(rng.uniform()));
  }
  double value(double) const { return PhaseFormulas::isotropic(); }
};

class PureWater {
 public:
  Deflection draw(Random& rng) const {
    return deflectionOfCosine(PhaseFormulas::pureWaterCosine(rng.uniform()));
  }
  double value(double cosPsi) const { return PhaseFormulas::pureWaterAtCosine(cosPsi); }
};

// A model's two splines: theta over P for sampling, beta over theta for values.
struct SplineTables {
  const IndexedSpline* inverse;  // theta [rad] over P
  const IndexedSpline* value;    // beta [1/sr] over theta
  // Below this angle the value is `constantValue` (a truncated mixture's forward
  // constant); -infinity for none.
  double constantBelow = -std::numeric_limits<double>::infinity();
  double constantValue = 0.0;
};

// The splines themselves, evaluated as the model evaluates them (the same bits), from
// which the tables below are built.
class Spline {
 public:
  // Throws SplineError when the tables differ in length or hold fewer than two points
  // (the checks splint makes at every call, made here once).
  explicit Spline(const SplineTables& t);

  // The angle whose cumulative probability is xi, kept within [0, pi].
  double angleAt(double xi) const {
    const IndexedSpline& s = *t_.inverse;
    const double theta = VarnoMathLib::splineCubic(s.x, s.y, s.y2, s.index.lowerKnot(xi), xi);
    return theta < 0.0 ? 0.0 : (theta > kPi ? kPi : theta);
  }
  // beta at theta (radians).
  double valueAtAngle(double theta) const {
    if (theta < t_.constantBelow) return t_.constantValue;
    const IndexedSpline& s = *t_.value;
    return VarnoMathLib::splineCubic(s.x, s.y, s.y2, s.index.lowerKnot(theta), theta);
  }

 private:
  static constexpr double kPi = 3.141592653589793;
  SplineTables t_;
};

// A function f on [0, 1], tabulated once and then evaluated in constant time: piecewise
// linear on cells whose width is a fixed fraction of the distance d = min(x, 1 - x) to
// the nearer end of the interval (2^-kSubBits of an octave of d, from 2^-kOctaves up to
// 1/2; below 2^-kOctaves one cell reaches to the end itself). The cell of x is read off
// the binary exponent and leading mantissa bits of d, so an evaluation is a minimum, a
// shift, two neighbouring loads and one multiply-add, with no search, division or
// data-dependent branch. Near either end the cells shrink with d, so a function that
// changes fastest there (an inverse cumulative distribution near probability 0 and 1, a
// forward-peaked phase function near cos = 1) is followed as closely as its bulk. Each
// cell stores f at its end nearer the middle and the slope of the chord to its other end.
template <int kOctaves, int kSubBits>
class EndRefinedTable {
 public:
  // Cells on each side: kOctaves - 1 octaves, and the cell that starts at d = 1/2.
  static constexpr std::size_t kSideCells = (static_cast<std::size_t>(kOctaves) - 1) << kSubBits | 1;

  // Tabulates f(x) for x in [0, 1].
  template <class F>
  explicit EndRefinedTable(F&& f) : cells_(2 * kSideCells) {
    for (int side = 0; side < 2; ++side) {
      // x at distance d from the side's end.
      const auto valueAt = [&](double d) { return f(side == 0 ? d : 1.0 - d); };
      Cell* cells = cells_.data() + side * kSideCells;
      const double first = cellStart(0);
      const double nearEnd = valueAt(0.0);
      near_[side] = {nearEnd, (valueAt(first) - nearEnd) / first};
      double start = first;
      double value = valueAt(start);
      for (std::size_t j = 0; j + 1 < kSideCells; ++j) {
        const double end = cellStart(j + 1);
        const double next = valueAt(end);
        cells[j] = {value, (next - value) / (end - start)};
        start = end;
        value = next;
      }
      cells[kSideCells - 1] = {value, 0.0};  // d = 1/2, x = 1/2
    }
  }

  // f at x in [0, 1] (linear between the cell ends).
  double at(double x) const {
    const double d = std::min(x, 1.0 - x);
    const std::size_t side = x < 0.5 ? 0 : 1;
    const std::uint64_t key = std::bit_cast<std::uint64_t>(d) >> kMantissaShift;
    if (key < kFirstKey) [[unlikely]]
      return near_[side].value + near_[side].slope * d;
    const Cell& cell = cells_[side * kSideCells + std::min<std::uint64_t>(key - kFirstKey, kSideCells - 1)];
    return cell.value + cell.slope * (d - std::bit_cast<double>(key << kMantissaShift));
  }

  // The tabulated values f at the cell ends, in increasing x from x = 0 to x = 1 (x = 1/2
  // twice, once from each side).
  std::vector<double> nodeValues() const {
    std::vector<double> values;
    values.reserve(2 * kSideCells + 2);
    values.push_back(near_[0].value);
    for (std::size_t j = 0; j < kSideCells; ++j) values.push_back(cells_[j].value);
    for (std::size_t j = kSideCells; j-- > 0;) values.push_back(cells_[kSideCells + j].value);
    values.push_back(near_[1].value);
    return values;
  }

  // Start of cell j on either side, as a distance from that side's end: 2^-kOctaves,
  // then up by 2^-kSubBits of an octave per cell, to 1/2 for the last.
  static double cellStart(std::size_t j) {
    return std::bit_cast<double>((kFirstKey + static_cast<std::uint64_t>(j)) << kMantissaShift);
  }

 private:
  struct Cell {
    double value;  // f at the cell's start
    double slope;  // df/dd along the cell
  };
  static constexpr int kMantissaShift = 52 - kSubBits;
  // The key (exponent and leading mantissa bits) of 2^-kOctaves.
  static constexpr std::uint64_t kFirstKey = static_cast<std::uint64_t>(1023 - kOctaves) << kSubBits;

  Cell near_[2]{};           // d below 2^-kOctaves, on either side
  std::vector<Cell> cells_;  // side 0 (x below 1/2), then side 1
};

// The inverse cumulative distribution as a table of cos(theta) over the probability
// xi: built from the model's sampling spline, cos(theta(xi)); a draw reads cos(theta)
// off it in place of the spline's bracket search, its cubic (with two divisions) and the
// cosine and sine of the angle (the sine follows from the cosine). Cells are 1/64 of an
// octave of the distance to xi = 0 or 1, down to 2^-32.
class CosineSamplingTable {
 public:
  explicit CosineSamplingTable(const Spline& spline)
      : table_([&](double xi) { return std::cos(spline.angleAt(xi)); }) {}
  // cos(theta) at cumulative probability xi in [0, 1).
  double cosineAt(double xi) const { return table_.at(xi); }
  // Whether the table describes a distribution: cos(theta) finite and falling (not
  // rising) with xi. A sampling spline over a cumulative table that falls somewhere (a
  // value spline that dips below zero) does not.
  bool isDistribution() const;

 private:
  EndRefinedTable<32, 6> table_;
};

// beta over x = (1 - cos psi) / 2, from the model's value spline at the angle psi; a
// value reads beta off it in place of an arccos, the spline's bracket search and its
// cubic. Cells are 1/64 of an octave of the distance to the forward or the backward
// direction (a cell is 1.6 % of 1 -+ cos psi wide, 0.8 % of the angle from there), down
// to 2^-40 (0.0001 degrees).
class ValueTable {
 public:
  explicit ValueTable(const Spline& spline)
      : table_([&](double x) { return spline.valueAtAngle(2.0 * std::asin(std::sqrt(x))); }) {}
  // beta at the angle whose cosine is cosPsi (clamped to [-1, 1]).
  double valueAtCosine(double cosPsi) const { return table_.at(std::clamp(0.5 * (1.0 - cosPsi), 0.0, 1.0)); }
  // Whether every tabulated value is finite and above zero (a relative tolerance means
  // nothing where a value spline dips to zero).
  bool isPositive() const;

 private:
  EndRefinedTable<40, 6> table_;
};

// The form of the table-based models and the mixture: draws from the cosine table and
// values from the value table, both built from the model's splines when the kernel is
// made and shared by the copies of the kernel.
class Tabulated {
 public:
  // The tables of a model's splines (see makeTabulated for the models that get this form).
  Tabulated(std::shared_ptr<const CosineSamplingTable> sampling, std::shared_ptr<const ValueTable> values)
      : sampling_(std::move(sampling)), values_(std::move(values)) {}

  Deflection draw(Random& rng) const { return deflectionOfCosine(sampling_->cosineAt(rng.uniform())); }
  double value(double cosPsi) const { return values_->valueAtCosine(cosPsi); }

  const CosineSamplingTable& samplingTable() const { return *sampling_; }
  const ValueTable& valueTable() const { return *values_; }

 private:
  std::shared_ptr<const CosineSamplingTable> sampling_;
  std::shared_ptr<const ValueTable> values_;
};

// The kernel of a table-based model (`model`, whose splines are `t`): Tabulated when its
// tables describe a distribution with positive values, otherwise (a spline that dips
// below zero, a cumulative table that falls) the model's own operations, Model.
PhaseKernel makeTabulated(const PhaseFunction& model, const SplineTables& t);

class TwoTermHenyeyGreenstein {
 public:
  TwoTermHenyeyGreenstein(std::shared_ptr<const CosineSamplingTable> sampling, double g1, double g2,
                          double weight)
      : sampling_(std::move(sampling)), g1_(g1), g2_(g2), weight_(weight) {}
  Deflection draw(Random& rng) const { return deflectionOfCosine(sampling_->cosineAt(rng.uniform())); }
  double value(double cosPsi) const {
    return PhaseFormulas::twoTermHenyeyGreensteinAtCosine(g1_, g2_, weight_, cosPsi);
  }

 private:
  std::shared_ptr<const CosineSamplingTable> sampling_;
  double g1_, g2_, weight_;
};

// The kernel of the two-term Henyey-Greenstein model: TwoTermHenyeyGreenstein, or Model
// when its sampling table is not a distribution (as for makeTabulated).
PhaseKernel makeTwoTermHenyeyGreenstein(const PhaseFunction& model, const SplineTables& sampling, double g1,
                                        double g2, double weight);

class Model {
 public:
  explicit Model(const PhaseFunction& model) : model_(&model) {}
  Deflection draw(Random& rng) const { return deflectionOfAngle(model_->getScatteringAngle(rng)); }
  double value(double cosPsi) const { return model_->getSPF(angleOfCosine(cosPsi)); }

 private:
  const PhaseFunction* model_;
};

}  // namespace phasekernel

class PhaseKernel {
 public:
  using Form = std::variant<phasekernel::HenyeyGreenstein, phasekernel::Isotropic, phasekernel::PureWater,
                            phasekernel::Tabulated, phasekernel::TwoTermHenyeyGreenstein, phasekernel::Model>;

  // A kernel of one of the forms above.
  template <class K>
    requires std::is_constructible_v<Form, K&&>
  PhaseKernel(K&& form) : form_(std::forward<K>(form)) {}  // NOLINT(google-explicit-constructor)

  // Calls f with the form itself (its concrete type): the photon loops are compiled
  // once per form through this.
  template <class F>
  decltype(auto) visit(F&& f) const {
    return std::visit(std::forward<F>(f), form_);
  }

  // One draw and one value, for callers outside the loops.
  phasekernel::Deflection draw(Random& rng) const {
    return visit([&](const auto& k) { return k.draw(rng); });
  }
  double value(double cosPsi) const {
    return visit([&](const auto& k) { return k.value(cosPsi); });
  }

  const Form& form() const { return form_; }

 private:
  Form form_;
};
