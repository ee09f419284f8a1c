#include "common/Version.h"

#include "SourceRevision.h"  // generated at build time (cmake/SourceRevision.cmake)

namespace cli {

std::string version() { return SUITE_VERSION; }

std::string revision() { return SUITE_REVISION; }

std::string versionLine(const std::string& program) {
  return program + " " + version() + " (revision " + revision() + ")";
}

}  // namespace cli
