#pragma once
// The points of `orvel sweep`: every combination of the values of its --vary options.
//
//   --vary w0=0.5,0.7,0.9            a list of values (any setting, as --set takes them)
//   --vary targetDepth=2:10:2        START:STOP:STEP, STOP included: 2, 4, 6, 8, 10
//
// With several --vary options the points are their product, the last option varying
// fastest. A range's values are written with 12 significant digits, so that 0.1:0.3:0.1
// gives 0.1, 0.2, 0.3 (not 0.30000000000000004).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/JsonReader.h"
#include "orvel/engine/Control.h"

namespace orvelcli {

struct SweepAxis {
  std::string key;
  std::vector<std::string> values;  // as a settings file would hold them
};

// One --vary text; raises cli::CommandFailure "--vary ...: ..." for a text that is not
// KEY=LIST or KEY=START:STOP:STEP (a step that is not above 0, a stop below the start,
// more than kMaxSweepPoints values).
SweepAxis parseSweepAxis(const std::string& text);

inline constexpr std::size_t kMaxSweepPoints = 100000;

// The product of the axes: one list of (key, value) per point. Raises
// cli::CommandFailure when a key is varied twice or the product has more than
// kMaxSweepPoints points.
std::vector<std::vector<std::pair<std::string, std::string>>> sweepPoints(const std::vector<SweepAxis>& axes);

// The --vary texts: those given, or with none given those recorded in --from-run's
// run.json (its "vary"), so that a record repeats its grid.
std::vector<std::string> sweepVaryTexts(const std::vector<std::string>& given, const std::string& fromRun,
                                        const cli::JsonValue& recorded);

// A varied setting's column in a sweep's table: the key with its unit, "w0[1]", "c[1/m]".
std::string sweepColumnName(const std::string& key);

// `control` with a point's values set; raises cli::CommandFailure "--vary: ..." for a
// value the setting does not take.
orvel::Control sweepPointControl(orvel::Control control, const std::vector<std::pair<std::string, std::string>>& values);

// The seed of point `index` of a sweep with seed `seed`: the first number of the sweep
// seed's stream for that index.
std::uint64_t sweepPointSeed(std::uint64_t seed, std::size_t index);

}  // namespace orvelcli
