#pragma once
// How much memory a run may still take, for the checks a run makes before it allocates
// large tables.

#include <cstdint>
#include <optional>

// The memory the process can take now [bytes]: what the system can give without
// swapping (MemAvailable of /proc/meminfo, or, where there is none, the free physical
// pages), and no more than its address-space limit (ulimit -v) leaves it. Nothing when
// neither can be told.
std::optional<std::uint64_t> availableMemoryBytes();
