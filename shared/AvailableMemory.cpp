/*
 * Estimates the bytes the process can still take as the smaller of two figures: what the system
 * can give, and what the address-space limit leaves after the process's current size. When only
 * one figure can be read, that one is returned.
 */
#include "shared/AvailableMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// MemAvailable of /proc/meminfo, or the free physical pages.
std::optional<std::uint64_t> systemAvailable() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    // Only the line starting with "MemAvailable:" counts; substr(13) skips that label, and the
    // value is in kB, so "MemAvailable: 2048 kB" gives 2097152 bytes.
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    std::istringstream fields(line.substr(13));
    std::uint64_t kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
  }
  // Reached when /proc/meminfo is missing or has no readable MemAvailable line.
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0)
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  return std::nullopt;
}

// What the process's address-space limit (ulimit -v) leaves it, when it has one.
std::optional<std::uint64_t> addressSpaceLeft() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  // The first field of statm is the process's total size in pages; when it cannot be read, the
  // whole limit counts as left.
  if (!(statm >> pages)) return static_cast<std::uint64_t>(limit.rlim_cur);
  const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  // A process already at or past its limit gets 0.
  return used < limit.rlim_cur ? static_cast<std::uint64_t>(limit.rlim_cur) - used : 0;
}

}  // namespace

std::optional<std::uint64_t> availableMemoryBytes() {
  const std::optional<std::uint64_t> system = systemAvailable();
  const std::optional<std::uint64_t> process = addressSpaceLeft();
  if (system && process) return std::min(*system, *process);
  return system ? system : process;
}
