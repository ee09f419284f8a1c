#pragma once
// What a window program does outside its windows: where its console lines go, how it
// ends, and where the seeds of its runs come from. Each can be replaced (the tests do).

#include <cstdint>
#include <functional>
#include <iosfwd>

namespace sharedui {

struct ProgramHooks {
  // Standard output and error, QCoreApplication::exit, and a fresh random seed each run.
  ProgramHooks();

  std::ostream* out;                        // the runs' tables and reports
  std::ostream* err;                        // failures and warnings
  std::function<void(int)> exitProcess;     // ends the program after the exit is confirmed
  std::function<std::uint64_t()> seeds;     // the seed of each run
};

}  // namespace sharedui
