/*
 * Collects a beta run's weighting sources and picks the weighting it uses. The weighting is
 * computed from the file's table when the load succeeded; otherwise the earlier weighting stands
 * in, with the load message as a note. Any unusable result becomes a refusal.
 */
#include "pallix/engine/BetaWeighting.h"

#include "shared/NumberText.h"

namespace pallix {

WeightingInput readWeightingInput(const std::filesystem::path& file, const WeightingFunction& earlier) {
  WeightingInput input;
  // readWeightingFile returns the load outcome and writes the failure detail into reason through
  // the pointer.
  input.load = readWeightingFile(file, input.table, &input.reason);
  input.earlier = earlier;
  return input;
}

std::string weightingInputMessage(const WeightingInput& input) {
  const std::string message = weightingLoadMessage(input.load);
  return input.reason.empty() ? message : message + " (" + input.reason + ")";
}

WeightingDecision chooseWeighting(const WeightingInput& input, const Control& control,
                                  const LineSink& warning) {
  WeightingDecision decision;
  WeightingChoice& choice = decision.choice;
  if (input.load == WeightingLoad::Loaded) {
    choice.weighting.computeNewWeighting(input.table, control, warning);
    choice.fromFile = true;
  } else {
    // A run that has no loaded table and no usable earlier weighting returns at once, with an
    // empty choice.
    if (!input.earlier.isUsable()) {
      decision.refusal = weightingInputMessage(input) + ". " + kNoWeightingAdvice;
      return decision;
    }
    choice.weighting = input.earlier;
    choice.note = weightingInputMessage(input);
  }
  // The earlier weighting already passed this test, so in practice it rejects an integral computed
  // from the file's table. The choice stays filled alongside the refusal.
  if (!choice.weighting.isUsable())
    decision.refusal = "The weighting integral is " + numtext::formatD(choice.weighting.weightingIntegral()) +
                       ", not a number " + kWeightingIntegralRange.text() + ": " + kNoWeightingAdvice;
  return decision;
}

}  // namespace pallix
