// Fuzz target: the visibility simulator's batch file (settings given as "key:" / value
// line pairs), read on top of the initial settings.
//
// Checks beyond "no crash, no sanitizer report": a text that is read gives settings
// within their ranges, and the batch file written for them reads back to the same
// settings.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orvel/engine/BatchFile.h"
#include "orvel/engine/SettingRanges.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orvel::Control read;
  try {
    read = orvel::parseBatchText(text, orvel::Control{}, "fuzz");
  } catch (const orvel::SettingError&) {
    return 0;
  }
  if (orvel::checkSettingRanges(read)) __builtin_trap();
  // The file holds the phase-function file name only for the imported type.
  if (read.pfType != 6) read.userPFfile.clear();
  const orvel::Control again = orvel::parseBatchText(orvel::batchFileText(read), orvel::Control{}, "written");
  if (!(again == read)) __builtin_trap();
  return 0;
}
