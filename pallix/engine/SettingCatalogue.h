#pragma once
// The unit and meaning of every setting of the instrument simulator's settings record
// (Control.h), for its `settings` listing. Types, initial values and ranges come from the
// record and SettingRanges.h; this adds what a user reads to pick a value.

#include <vector>

#include "shared/SettingDescription.h"

namespace pallix {

// One description per setting, in the record's order.
const std::vector<SettingDescription>& settingCatalogue();

// The description of `name`, or null when it is not a setting.
const SettingDescription* describeSetting(std::string_view name);

}  // namespace pallix
