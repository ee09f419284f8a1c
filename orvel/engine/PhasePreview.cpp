/*
 * Builds the phase-function preview in three steps a caller runs in order: check the Junge slope
 * and real index, copy the settings with water forced on and its optical properties computed, then
 * mix the particle phase function built from that copy with water. makePhasePreview does not run
 * the check itself.
 */
#include "orvel/engine/PhasePreview.h"

#include "orvel/engine/ParticlePhaseFunction.h"
#include "orvel/engine/VisibilityScene.h"
#include "shared/SharedSettingRanges.h"

namespace orvel {

std::optional<PhasePreviewProblem> checkPhasePreviewParameters(const Control& control) {
  // The checks run in order and the first failure is returned, so a control failing both reports
  // only the Junge slope.
  if (!sharedranges::kJungeCoeff.contains(control.JungeCoeff)) {
    return PhasePreviewProblem{"Junge Coefficient should be within 3.5 to 5.", "Try again please."};
  }
  if (!sharedranges::kRealIndex.contains(control.realIndex)) {
    return PhasePreviewProblem{"For all the ocean particles, it is assuemd that",
                               "real index relative to water must greater than 1."};
  }
  return std::nullopt;
}

Control phasePreviewSettings(const Control& control) {
  // Working on a copy leaves the caller's control untouched; the water flag is set before the
  // water properties are computed from the copy.
  Control settings = control;
  settings.isWaterIncluded = true;
  VisibilityScene::computeWaterIOPs(settings);
  return settings;
}

std::shared_ptr<const DualPhaseFunction> makePhasePreview(const Control& control, const LineSink& warning) {
  const Control settings = phasePreviewSettings(control);
  // The particle function and the mixture are both built from the same derived settings.
  const std::shared_ptr<const PhaseFunction> particles = makeParticlePhaseFunction(settings, warning);
  return makeWaterParticleMixture(settings, *particles, warning);
}

}  // namespace orvel
