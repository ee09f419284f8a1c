#pragma once
// What a completed run writes on its console (the same lines from the command line and
// from the window program), and its result fields ("k", "a", "beta") as the command
// line prints them, each built from the run's result values.

#include <string>
#include <utility>
#include <vector>

#include "pallix/engine/RunResults.h"
#include "pallix/engine/RunSettings.h"

namespace pallix {

struct RunReport {
  // The window program's console lines (and `pallix --verbose`), the counts of caught
  // photons as doubles ("captured number = 185.0").
  std::vector<std::string> lines;
  // What the command line prints by default: the same with every count as an integer
  // ("captured number = 185"), a heading over a calibration's lines ("diffuser
  // distance[cm] \t W"), and without the beta channel's detail (each repetition's beta,
  // "beta Eq7 = ", "beta(140) vsf = " and the phase function's "beta(124) = " ...
  // "beta(144) = "), which the result field and the summary give.
  std::vector<std::string> plainLines;
  // The plain lines without the photon counts ("weight/total photon = ...", "starting
  // photons = ... captured number = ..."): what `--quiet` prints. A calibration line
  // keeps its distance and value.
  std::vector<std::string> quietLines;
  std::vector<std::pair<std::string, std::string>> fields;  // key, text; in the order k, a, beta
};

RunReport reportOf(const RunResult& result, const RunSettings& settings);

}  // namespace pallix
