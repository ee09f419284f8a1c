#pragma once
// The unit and meaning of every setting a visibility batch file holds (BatchFile.h), in
// the batch file's order. Types, initial values and ranges come from the settings
// record, the batch file and SettingRanges.h; this adds what a user reads to pick a
// value.

#include <vector>

#include "shared/SettingDescription.h"

namespace orvel {

// One description per batch-file setting, in batch-file order.
const std::vector<SettingDescription>& settingCatalogue();

// The description of `name`, or null when it is not a batch-file setting.
const SettingDescription* describeSetting(std::string_view name);

}  // namespace orvel
