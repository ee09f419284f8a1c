// Fuzz target: the instrument simulator's settings file ("key:" / value line pairs of
// the settings record's fields), read on top of the initial settings.
//
// Checks beyond "no crash, no sanitizer report": a text that is read gives settings
// within their ranges.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/CommandLine.h"
#include "pallix/SettingsInput.h"
#include "pallix/engine/SettingRanges.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pallix::Control control;
  try {
    pallixcli::applySettingsText(control, text, "fuzz");
  } catch (const cli::CommandFailure&) {
    return 0;
  }
  if (pallix::checkSettingRanges(control)) __builtin_trap();
  return 0;
}
