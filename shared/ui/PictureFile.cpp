/*
 * Resolves a picture name as a data file, giving its path, or an empty string with a note on
 * standard error when no regular file stands there.
 */
#include "shared/ui/PictureFile.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "shared/DataFiles.h"

namespace sharedui {

QString pictureFile(const char* name, const char* program) {
  const std::filesystem::path path = resolveDataFile(name);
  if (const std::string why = notRegularFileReason(path); !why.empty()) {
    std::cerr << program << ": " << path.string() << " not shown: " << why << std::endl;
    return {};
  }
  return QString::fromStdString(path.string());
}

}  // namespace sharedui
