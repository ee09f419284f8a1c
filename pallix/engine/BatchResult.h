#pragma once
// The batch result file of a w0 sweep, "batchResult.txt", written by the sweep's host.
//
// Tab-separated lines; every number in the single form S (a swept w0 of
// 0.30000000000000004 is written 0.3):
//   "c\tw0\tK"     then one line c, w0, K per w0 value      when the a channel was swept
//   "c\tw0\tbeta"  then one line c, w0, beta per w0 value   when the beta channel was swept
// The a block, when present, comes first. Each completed sweep replaces the file.

#include <filesystem>
#include <string>

#include "pallix/engine/RunResults.h"

namespace pallix {

inline constexpr const char* kBatchResultFileName = "batchResult.txt";

std::string formatBatchResult(const SweepResult& sweep);

// Writes the file, complete or not at all; raises FileWriteError on failure.
void saveBatchResult(const std::filesystem::path& file, const SweepResult& sweep);

}  // namespace pallix
