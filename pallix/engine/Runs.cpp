/*
 * Dispatches a RunRequest to the check or the run of the mode that chooseRunMode picks from its
 * control settings. checkRun takes the request by non-const reference because the medium check
 * prepares request.water; running it before performRun lets the run start from that water.
 */
#include "pallix/engine/Runs.h"

#include "pallix/engine/RunValidation.h"

namespace pallix {

std::optional<RunRefusal> checkRun(RunRequest& request, const RunContext& context) {
  const RunMode mode = chooseRunMode(request.settings.control);
  switch (mode) {
    case RunMode::K:
      return checkKRun(request.settings);
    case RunMode::BetaCalibration:
      return checkCalibration(request.settings);
    case RunMode::Sweep:
    case RunMode::Single:
      break;
  }
  // Sweep and Single share one medium check, which uses the mode to choose its tests.
  return checkMediumRun(mode, request.settings, request.weighting, request.water, context.warning);
}

RunResult performRun(const RunRequest& request, const RunContext& context) {
  switch (chooseRunMode(request.settings.control)) {
    case RunMode::K:
      return runK(request.settings, context);
    case RunMode::BetaCalibration:
      return runCalibration(request.settings, context);
    case RunMode::Sweep:
      return runSweep(request.settings, request.weighting, context, request.water);
    case RunMode::Single:
      break;
  }
  return runSingle(request.settings, request.weighting, context, request.water, request.aChannelDone);
}

}  // namespace pallix
