/*
 * Implements the water medium's setters, its sampling-table checks, phase-function evaluation by
 * type, and the dialog's two-step hand-over of tables. setForRun copies the run's settings into
 * the medium, then ensureSamplingTable rebuilds the shared table only when the table held was not
 * built for the current type, parameters and file. getPF switches on pfType_, and getPFAtCosine
 * uses the closed forms directly or goes through acos. setFournierForandPF and setFilePF store a
 * PendingTable that only the matching finish call turns into table_; a finish call without that
 * hand-over throws.
 */
#include "pallix/engine/HomogeneousWater.h"

#include <limits>

#include "pallix/engine/Control.h"
#include "shared/VarnoMathLib.h"

namespace pallix {

void HomogeneousWater::setMediumParameters(double c, double w0, int pfType) {
  c_ = c;
  w0_ = w0;
  pfType_ = pfType;
}

void HomogeneousWater::setPhaseFunctionParameters(double g, double g1, double g2, double g12Weight,
                                                  double JungeCoeff, double realIndex, double forwardAngle) {
  // The arguments fill PhaseParameters by aggregate initialisation, so their order must follow the
  // order in which its fields are declared.
  phase_ = {{g, g1, g2, g12Weight, JungeCoeff, realIndex, forwardAngle}};
}

void HomogeneousWater::setForRun(const Control& control, const LineSink& warning) {
  setMediumParameters(control.c, control.w0, control.pfType);
  // The parameters are set before ensureSamplingTable because tableFits compares the held table
  // against them.
  phase_ = PhaseParameters::fromControl(control);
  ensureSamplingTable(control.userFile, warning);
}

namespace {
// Types 0, 3 and 4 are sampled in closed form; only these four types go through a table.
bool needsTable(int pfType) { return pfType == 1 || pfType == 2 || pfType == 5 || pfType == 6; }
}  // namespace

bool HomogeneousWater::tableFits(const std::string& fileName) const {
  // With no table at all, nothing fits, so the caller builds one.
  return table_ && table_->isBuiltFor(pfType_, getPhaseParameters(), fileName);
}

void HomogeneousWater::ensureSamplingTable(const std::string& userFile, const LineSink& warning) {
  // Out-of-range types are refused before any table lookup.
  if (pfType_ < 0 || pfType_ >= Control::nPfType) {
    throw PhaseSettingError("Unknown phase function type " + std::to_string(pfType_) + ".");
  }
  if (!needsTable(pfType_)) return;
  // Type 5 compares against the Petzold file, type 6 against the user's file, and types 1 and 2
  // against an empty name.
  const std::string fileName = pfType_ == 5 ? petzoldFileName() : pfType_ == 6 ? userFile : std::string();
  // A run copy that shares a table already built for the same type, parameters and file skips the
  // rebuild.
  if (tableFits(fileName)) return;
  // table_ is assigned only after buildRunTable returns, so a throw leaves the previous table in
  // place.
  table_ = buildRunTable(pfType_, getPhaseParameters(), userFile, warning);
}

bool HomogeneousWater::isReadyForRun() const {
  if (pfType_ < 0 || pfType_ >= Control::nPfType) return false;
  if (!needsTable(pfType_)) return true;
  // The file of a file table is part of what the run asked for; here only the type and
  // parameters can be checked.
  return table_ && table_->pfType == pfType_ &&
         (pfType_ >= 5 || table_->isBuiltFor(pfType_, getPhaseParameters(), table_->file));
}

double HomogeneousWater::getPF(double theta) const {
  switch (pfType_) {
    case 0:
      return PhaseFormulas::henyeyGreenstein(phase_.g, theta);
    case 1:
      return PhaseFormulas::twoTermHenyeyGreenstein(phase_.g1, phase_.g2, phase_.g12Weight, theta);
    case 2: {
      const PhaseParameters& p = phase_;
      // The table's valueScale is used only when the table was built for type 2 with the current
      // parameters; otherwise the scale is recomputed from p.
      const double scale = table_ && table_->isBuiltFor(2, p, table_->file) ? table_->valueScale
                                                                             : fournierForandScale(p);
      return FournierForand(theta) * scale;
    }
    case 3:
      return PhaseFormulas::isotropic();
    case 4:
      return PhaseFormulas::pureWater(theta);
    case 5:
    case 6:
      // A table left over from another type is not used; the result is NaN instead.
      if (table_ && table_->pfType == pfType_) {
        return VarnoMathLib::splint(table_->xPF, table_->yPF, table_->y2PF, theta);
      }
      return std::numeric_limits<double>::quiet_NaN();
    default:
      return std::numeric_limits<double>::quiet_NaN();
  }
}

double HomogeneousWater::getPFAtCosine(double mu) const {
  switch (pfType_) {
    case 0:
      return PhaseFormulas::henyeyGreensteinAtCosine(phase_.g, mu);
    case 1:
      return PhaseFormulas::twoTermHenyeyGreensteinAtCosine(phase_.g1, phase_.g2, phase_.g12Weight, mu);
    case 3:
      return PhaseFormulas::isotropic();
    case 4:
      return PhaseFormulas::pureWaterAtCosine(mu);
    default:
      // Types 2, 5 and 6 have no cosine form, so mu is turned into an angle first.
      return getPF(PhaseFormulas::clampedAcos(mu));
  }
}

void HomogeneousWater::setTwoTermHGPF() { table_ = buildTwoTermHGTable(getPhaseParameters()); }

void HomogeneousWater::setFournierForandPF(std::span<const double> angles, std::span<const double> values,
                                           double valueScale) {
  // The new hand-over replaces any earlier one that was never finished.
  auto pending = std::make_shared<PendingTable>();
  pending->pfType = 2;
  pending->angles.assign(angles.begin(), angles.end());
  pending->values.assign(values.begin(), values.end());
  pending->valueScale = valueScale;
  pending_ = std::move(pending);
}

void HomogeneousWater::finishFournierForand() {
  if (!pending_ || pending_->pfType != 2) throw PhaseSettingError("No Fournier - Forand table was handed over.");
  table_ = buildFournierForandTable(pending_->angles, pending_->values, getPhaseParameters(), pending_->valueScale);
  // The pending data is cleared only after the build succeeds; a throwing build leaves it for
  // another attempt.
  pending_.reset();
}

void HomogeneousWater::setFilePF(std::span<const double> angles, std::span<const double> values, int pfType,
                                 const std::string& fileName) {
  auto pending = std::make_shared<PendingTable>();
  pending->pfType = pfType;
  pending->file = fileName;
  pending->angles.assign(angles.begin(), angles.end());
  pending->values.assign(values.begin(), values.end());
  pending_ = std::move(pending);
}

void HomogeneousWater::finishFilePF() {
  // Only types 5 and 6 are accepted here, so a pending Fournier-Forand table is refused.
  if (!pending_ || (pending_->pfType != 5 && pending_->pfType != 6)) {
    throw PhaseSettingError("No phase function file table was handed over.");
  }
  table_ = buildFileTable(pending_->pfType, pending_->file, pending_->angles, pending_->values);
  pending_.reset();
}

}  // namespace pallix
