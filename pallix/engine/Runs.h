#pragma once
// The runs of the instrument simulator.
//
// Each run takes a snapshot of the settings by value and a RunContext, and returns its
// results as values (RunResults.h):
//
//   runK            k run: the diffuser reflection to the a-sensor, no water
//   runCalibration  beta calibration against a large diffuser at each distance
//   runSingle       one medium run of the selected channels
//   runSweep        one medium run of the selected channels per w0 value
//
// A run first performs its check (RunValidation.h) and raises RunRefused with the
// message. It then traces its photons in chunks on `context.threads` threads, each
// chunk in sub-chunks with their own random streams (ParallelTracing.h), so that a seed
// gives the same numbers on any number of threads. Progress goes to
// context.reportProgress(value, 100) on the calling thread, with the value the run's
// plan gives after each chunk, distance or sweep step (RunPlan.h). A stop request is
// honoured within a few thousand photon steps (StopPoll.h): the run raises RunStopped
// and has changed nothing. An
// exception thrown while tracing reaches the caller. The detectors' tallies are formed
// by the estimator the settings choose (Control::estimatorType): the analog detector or
// the local estimate toward the detector (DetectorEstimator.h).
//
// A run writes nothing: no console line, no file. The library's warnings go to
// context.warning, notes for the user (a weighting file that did not load) to
// context.message. The host decides what to show and which files to write.

#include <functional>

#include "pallix/engine/BetaWeighting.h"
#include "pallix/engine/HomogeneousWater.h"
#include "pallix/engine/RunResults.h"
#include "pallix/engine/RunSettings.h"
#include "pallix/engine/RunValidation.h"
#include "shared/RunContext.h"

namespace pallix {

KResult runK(const RunSettings& settings, const RunContext& context);

CalibrationResult runCalibration(const RunSettings& settings, const RunContext& context);

// `weighting`: what the beta channel forms beta with (BetaWeighting.h). `water`: the
// medium to start from; a sampling table it holds is reused when it fits the settings.
// `aChannelDone`, when given, receives the a channel's result as soon as its chunks are
// done, before the beta channel's begin (on the calling thread).
SingleRunResult runSingle(const RunSettings& settings, const WeightingInput& weighting,
                          const RunContext& context, HomogeneousWater water = {},
                          const std::function<void(const AChannelResult&)>& aChannelDone = {});

SweepResult runSweep(const RunSettings& settings, const WeightingInput& weighting, const RunContext& context,
                     HomogeneousWater water = {});

// Everything a host hands to a run of the mode the settings choose (chooseRunMode).
struct RunRequest {
  RunSettings settings;
  WeightingInput weighting;  // beta channel of single runs and sweeps
  HomogeneousWater water;    // medium to start from (single runs and sweeps)
  // A single run's a-channel result as soon as it is known (runSingle); may be empty.
  std::function<void(const AChannelResult&)> aChannelDone;
};

// The check of the mode the settings choose; prepares `request.water` for the run.
// Library warnings go to `context.warning`.
std::optional<RunRefusal> checkRun(RunRequest& request, const RunContext& context = {});

// Runs the mode the settings choose.
RunResult performRun(const RunRequest& request, const RunContext& context);

}  // namespace pallix
