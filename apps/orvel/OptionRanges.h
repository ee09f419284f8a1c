#pragma once
// Command options that stand for a setting are checked against that setting's range
// (orvel/engine/SettingRanges.h), as the batch file, --set and the dialogs check it.

#include <string>
#include <string_view>

#include "common/CommandLine.h"
#include "orvel/engine/SettingRanges.h"
#include "shared/NumberText.h"

namespace orvelcli {

// Raises cli::CommandFailure "<option>: setting <name>: ... must be <range>" when `value`
// lies outside the range of the setting `setting`.
inline void checkOptionRange(std::string_view option, std::string_view setting, double value) {
  if (auto refusal = orvel::checkSettingRange(setting, value))
    throw cli::CommandFailure(std::string(option) + ": " + *refusal);
}

// The same for an option of its own range (no setting stands for it).
inline void checkOptionRange(std::string_view option, const SettingRange& range, double value) {
  if (!range.contains(value))
    throw cli::CommandFailure(std::string(option) + ": \"" + numtext::formatD(value) + "\" must be " + range.text());
}

}  // namespace orvelcli
