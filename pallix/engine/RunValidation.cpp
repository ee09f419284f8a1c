/*
 * Decides whether a run may start, with one check per run mode, each returning the first refusal
 * it finds or nothing. Every check first refuses a photon count below 1. It then runs the
 * remaining tests inside refusalOf, so an exception thrown by a set-up call or by chooseWeighting
 * becomes a refusal instead of reaching the caller. The tests for each mode come before
 * checkSettingRanges, and the set-up is built last, so a setting out of range is reported before
 * any set-up runs. checkMediumRun hands the caller's `water` to initializePallix.
 */
#include "pallix/engine/RunValidation.h"

#include <cmath>
#include <exception>

#include "pallix/engine/PhaseTables.h"
#include "pallix/engine/RunPlan.h"
#include "pallix/engine/RunSetup.h"
#include "pallix/engine/SettingRanges.h"
#include "shared/NumberText.h"

namespace pallix {
namespace {

// Always holds a message. Callers return it only after finding fewer photons than chunks, e.g. 3
// photons against 4 chunks.
std::optional<std::string> tooFewPhotons(std::int64_t nphoton, int chunks) {
  return "Number of photons " + numtext::formatI(nphoton) + " is too small: the run splits it into " +
         numtext::formatI(chunks) + " chunks of at least one photon.";
}

// Tested before anything else, so a count of 0 or below gets this message rather than the one
// about chunks.
std::optional<std::string> noPhotons(const Control& c) {
  if (c.Nphoton < 1) return "Number of photons must be at least 1, not " + numtext::formatI(c.Nphoton) + ".";
  return std::nullopt;
}

// Runs `check`, turning what the set-ups throw (element settings, phase functions) into
// the refusal (a phase-function file that cannot be read with what is wrong in it).
template <class Check>
std::optional<RunRefusal> refusalOf(const Check& check) {
  // Only exceptions derived from std::exception are caught. A PhaseFileReadError's reason is
  // appended after a colon when it is not empty.
  try {
    return check();
  } catch (const PhaseFileReadError& e) {
    return e.reason().empty() ? std::string(e.what()) : std::string(e.what()) + ": " + e.reason();
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

}  // namespace

// Replaces the trailing `advice` text of `message` with `hostAdvice`. For example, message "No
// table. Run X." with advice "Run X." and hostAdvice "Use Y." gives "No table. Use Y."
std::string RunRefusal::messageWithAdvice(std::string_view hostAdvice) const {
  // The size test keeps the substr length from going below zero when the advice is longer than the
  // message.
  if (advice.empty() || advice.size() > message.size()) return message;
  return message.substr(0, message.size() - advice.size()) + std::string(hostAdvice);
}

// The message is the decision's refusal text, or empty when it has none. The advice is always
// kNoWeightingAdvice, so messageWithAdvice can swap it for a host's wording.
RunRefusal weightingRefusal(const WeightingDecision& decision) {
  return {RefusalKind::NoWeighting, decision.refusal.value_or(""), kNoWeightingAdvice};
}

std::optional<RunRefusal> checkKRun(const RunSettings& settings) {
  const Control& c = settings.control;
  if (auto refusal = noPhotons(c)) return refusal;
  return refusalOf([&]() -> std::optional<RunRefusal> {
    // Every chunk traces N / kChunks photons: fewer than kChunks would trace none.
    if (c.Nphoton < kChunks) return tooFewPhotons(c.Nphoton, kChunks);
    if (auto refusal = checkSettingRanges(c)) return refusal;
    (void)initializeForK(c);
    return std::nullopt;
  });
}

std::optional<RunRefusal> checkCalibration(const RunSettings& settings) {
  const Control& c = settings.control;
  if (auto refusal = noPhotons(c)) return refusal;
  return refusalOf([&]() -> std::optional<RunRefusal> {
    // For start 1 cm and interval 2 cm, the message suggests an endDiffuser of at least 3 cm
    // (start plus one interval).
    if (valueCount(c.startDiffuser, c.endDiffuser, c.intervalDiffuser) < 2)
      return "A calibration needs two or more diffuser distances (a weighting table of one row cannot be "
             "integrated): the end must lie at least one interval above the start (startDiffuser " +
             numtext::formatD(c.startDiffuser) + " cm, endDiffuser " + numtext::formatD(c.endDiffuser) +
             " cm, intervalDiffuser " + numtext::formatD(c.intervalDiffuser) + " cm: give an endDiffuser of at least " +
             numtext::formatS(c.startDiffuser + c.intervalDiffuser) + " cm).";
    if (!(c.startDiffuser > 0.0))
      return "The first diffuser distance must be above 0 cm (startDiffuser " + numtext::formatD(c.startDiffuser) +
             " cm).";
    if (!(c.diffuserAlbedo > 0.0))
      return "The diffuser albedo must be above 0 for a beta calibration (the weighting divides by it; "
             "diffuserAlbedo " + numtext::formatD(c.diffuserAlbedo) + ").";
    if (auto refusal = checkSettingRanges(c)) return refusal;
    (void)initializeForBetaCalibration(c, c.startDiffuser);
    return std::nullopt;
  });
}

std::optional<RunRefusal> checkMediumRun(RunMode mode, const RunSettings& settings,
                                         const WeightingInput& weighting, HomogeneousWater& water,
                                         const LineSink& warning) {
  const Control& c = settings.control;
  if (auto refusal = noPhotons(c)) return refusal;
  return refusalOf([&]() -> std::optional<RunRefusal> {
    if (!settings.channelA && !settings.channelBeta) return "Select the a channel, the beta channel or both.";
    if (settings.channelA) {
      if (!settings.k) return RunRefusal(RefusalKind::KMissing, kKMissingMessage);
      if (!kKRange.contains(*settings.k)) return badKMessage(numtext::formatD(*settings.k));
    }
    // A sweep only checks that it has a w0 value. A single run checks its beta repetitions, and
    // that each planned chunk of each channel gets at least one photon.
    if (mode == RunMode::Sweep) {
      if (valueCount(c.startw0, c.endw0, c.intervalw0) < 1)
        return "No w0 value to sweep: the interval must be above 0 and the end no lower than the start by a "
               "whole interval (startw0 " + numtext::formatD(c.startw0) + ", endw0 " + numtext::formatD(c.endw0) +
               ", intervalw0 " + numtext::formatD(c.intervalw0) + ").";
    } else {
      if (settings.channelBeta && c.betaRepetition < 1)
        return "The number of beta repetitions must be at least 1 (betaRepetition " +
               numtext::formatI(c.betaRepetition) + ").";
      const SingleRunPlan plan =
          planSingleRun(settings.channelA, settings.channelBeta, c.betaRepetition, c.Nphoton);
      // A channel whose plan has 0 chunks is not tested.
      if (plan.a.chunks > 0 && plan.a.photonsPerChunk < 1) return tooFewPhotons(c.Nphoton, plan.a.chunks);
      if (plan.beta.chunks > 0 && plan.beta.photonsPerChunk < 1)
        return tooFewPhotons(c.Nphoton, plan.beta.chunks);
    }
    if (auto refusal = checkSettingRanges(c)) return refusal;
    (void)initializePallix(c, water, warning);
    if (settings.channelBeta) {
      // The weighting is chosen only for the beta channel, after initializePallix, so its warnings
      // follow those of preparing the water.
      if (const WeightingDecision decision = chooseWeighting(weighting, c, warning); decision.refusal)
        return weightingRefusal(decision);
    }
    return std::nullopt;
  });
}

}  // namespace pallix
