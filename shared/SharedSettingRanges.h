#pragma once
// The range of every setting both programs have, one per setting: each program's range
// table (its engine's SettingRanges.h) takes these entries as they are, so that a value
// one program refuses, the other refuses too, from a settings file, `--set`, a command
// option, a dialog or a run.
//
//   counts and choices: Nphoton at least 1; pfType 0 to 6 (the phase-function names)
//   weights and fractions: minWeight in [0, 1); w0, bbRatio and g12Weight in [0, 1]
//   water: c in [0.001, 1000] 1/m, every natural water with a wide margin (a c of 1e308
//     or 5e-324 turns the runs' optical lengths into Infinity or 0); nWater in [1, 2]
//   Henyey-Greenstein asymmetries g, g1, g2 in (-1, 1)
//   Fournier-Forand: JungeCoeff in [3.5, 5] and realIndex above 1, the phase-function
//     dialogs' checks, whatever the chosen type (as those dialogs check them)

#include <vector>

#include "shared/SettingRange.h"

namespace sharedranges {

inline constexpr double kNone = SettingRange::kNone;

inline constexpr SettingRange kNphoton{"Nphoton", 1, kNone, false, false, true};
inline constexpr SettingRange kMinWeight{"minWeight", 0, 1, false, true, false};
inline constexpr SettingRange kC{"c", 1e-3, 1e3, false, false, false};
inline constexpr SettingRange kW0{"w0", 0, 1, false, false, false};
inline constexpr SettingRange kNWater{"nWater", 1, 2, false, false, false};
inline constexpr SettingRange kPfType{"pfType", 0, 6, false, false, true};
inline constexpr SettingRange kBbRatio{"bbRatio", 0, 1, false, false, false};
inline constexpr SettingRange kG{"g", -1, 1, true, true, false};
inline constexpr SettingRange kG1{"g1", -1, 1, true, true, false};
inline constexpr SettingRange kG2{"g2", -1, 1, true, true, false};
inline constexpr SettingRange kG12Weight{"g12Weight", 0, 1, false, false, false};
inline constexpr SettingRange kJungeCoeff{"JungeCoeff", 3.5, 5, false, false, false};
inline constexpr SettingRange kRealIndex{"realIndex", 1, kNone, true, false, false};

// The entries of a program's range table (SettingRangeTable<Settings, ...>::Entry) for
// these settings, bound to the members of the same names in its settings record.
template <class Entry, class Settings>
std::vector<Entry> sharedEntries() {
  return {{kNphoton, &Settings::Nphoton}, {kMinWeight, &Settings::minWeight},   {kC, &Settings::c},
          {kW0, &Settings::w0},           {kNWater, &Settings::nWater},         {kPfType, &Settings::pfType},
          {kBbRatio, &Settings::bbRatio}, {kG, &Settings::g},                   {kG1, &Settings::g1},
          {kG2, &Settings::g2},           {kG12Weight, &Settings::g12Weight},   {kJungeCoeff, &Settings::JungeCoeff},
          {kRealIndex, &Settings::realIndex}};
}

}  // namespace sharedranges
