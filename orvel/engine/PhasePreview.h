#pragma once
// The phase-function preview: the phase function a run with given settings would use,
// as the window program's phase-function dialog ("Finish  PF setting") and `orvel phase`
// show it. Water is always included: pure water, weighted by its scattering at the
// settings' wavelength (as a run sets it), mixed with the particle model of `pfType`.

#include <memory>
#include <optional>
#include <string>

#include "orvel/engine/Control.h"
#include "orvel/phase/DualPhaseFunction.h"
#include "shared/LineSink.h"

namespace orvel {

// A parameter the preview refuses, in the two lines the dialog's warning shows (the
// command line prints them joined by one blank).
struct PhasePreviewProblem {
  std::string line1;
  std::string line2;
};

// The preview's checks, whatever the type: the Junge slope must lie within 3.5 to 5 and
// the real index must be above 1. Empty when both pass.
std::optional<PhasePreviewProblem> checkPhasePreviewParameters(const Control& control);

// The settings the preview is built from: `control` with isWaterIncluded set and bWater
// (and aWater) computed for its wavelength, as a run computes them.
Control phasePreviewSettings(const Control& control);

// The preview of phasePreviewSettings(control): makeParticlePhaseFunction mixed with pure
// water by makeWaterParticleMixture (truncated when isPFtruncated). Throws as those do
// (PhaseFunctionFileError, VisibilityRunError, std::invalid_argument); the checks of
// checkPhasePreviewParameters are the caller's. Warnings (a table that does not cover 0 to
// 180 degrees, ...) go to `warning`.
std::shared_ptr<const DualPhaseFunction> makePhasePreview(const Control& control, const LineSink& warning);

}  // namespace orvel
