#pragma once
// What a setting means to a user: its unit and a one-line meaning, for the programs'
// `settings` listings (name, type, default, unit, range, meaning).

#include <string_view>

struct SettingDescription {
  std::string_view name;     // as the settings record and the settings files spell it
  std::string_view unit;     // "m", "1/m", "degree", "optical depth", ...; "" for none
  std::string_view meaning;  // one line
};
