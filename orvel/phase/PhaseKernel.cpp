/*
 * Gives the default kernel of any model and the two factories that try table-driven kernels. Each
 * factory builds cosine or value tables from the model's splines and checks them. When the tables
 * are not a usable distribution, it falls back to Model, which calls the model's virtual
 * operations.
 */
#include "orvel/phase/PhaseKernel.h"

#include <cmath>

#include "shared/SplineError.h"

PhaseKernel PhaseFunction::getKernel() const { return phasekernel::Model(*this); }

namespace phasekernel {

Spline::Spline(const SplineTables& t) : t_(t) {
  const IndexedSpline& inverse = *t.inverse;
  const IndexedSpline& value = *t.value;
  const std::size_t knots = inverse.x.size();
  const std::size_t angles = value.x.size();
  if (inverse.y.size() != knots || inverse.y2.size() != knots || inverse.index.abscissae().size() != knots ||
      value.y.size() != angles || value.y2.size() != angles || value.index.abscissae().size() != angles) {
    throw SplineError("phase-function kernel: table arrays differ in length");
  }
  if (knots < 2 || angles < 2) throw SplineError("phase-function kernel: fewer than two table points");
}

bool CosineSamplingTable::isDistribution() const {
  const std::vector<double> nodes = table_.nodeValues();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // cos(theta) may stay equal between neighbouring nodes, but any rise with xi, however small,
    // rejects the table.
    if (!std::isfinite(nodes[i]) || (i > 0 && nodes[i] > nodes[i - 1])) return false;
  }
  return true;
}

bool ValueTable::isPositive() const {
  for (double value : table_.nodeValues()) {
    if (!(std::isfinite(value) && value > 0.0)) return false;
  }
  return true;
}

PhaseKernel makeTabulated(const PhaseFunction& model, const SplineTables& t) {
  const Spline spline(t);
  auto sampling = std::make_shared<const CosineSamplingTable>(spline);
  auto values = std::make_shared<const ValueTable>(spline);
  // If either check fails, both tables are dropped; Model then points at the model itself.
  if (!sampling->isDistribution() || !values->isPositive()) return Model(model);
  return Tabulated(std::move(sampling), std::move(values));
}

PhaseKernel makeTwoTermHenyeyGreenstein(const PhaseFunction& model, const SplineTables& sampling, double g1,
                                        double g2, double weight) {
  // Only a sampling table is built and checked, because this form computes values in closed form.
  auto table = std::make_shared<const CosineSamplingTable>(Spline(sampling));
  if (!table->isDistribution()) return Model(model);
  return TwoTermHenyeyGreenstein(std::move(table), g1, g2, weight);
}

}  // namespace phasekernel
