#pragma once
// The programs' version and the source revision they were built from, for --version and
// the run records.

#include <string>

namespace cli {

std::string version();   // "0.1.0"
std::string revision();  // git revision of the sources, "-dirty" when they differed; or "unknown"

// "<program> <version> (revision <revision>)"
std::string versionLine(const std::string& program);

}  // namespace cli
