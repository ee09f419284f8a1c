/*
 * Locates runtime data files and explains why a path cannot be read as one; programDirectory reads
 * the /proc/self/exe link and gives an empty path when that fails.
 */
#include "shared/DataFiles.h"

#include <system_error>

std::filesystem::path programDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

std::filesystem::path resolveDataFile(const std::filesystem::path& name) {
  std::error_code ec;
  // An error from exists counts as not found, so the search goes on beside the program.
  if (name.is_absolute() || std::filesystem::exists(name, ec)) return name;
  const auto besideProgram = programDirectory() / name;
  if (!programDirectory().empty() && std::filesystem::exists(besideProgram, ec)) return besideProgram;
  return name;
}

std::string notRegularFileReason(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // On error the status type is none, which gives an empty reason and leaves the failure to the
  // read.
  const fs::file_status status = fs::status(path, ec);
  switch (status.type()) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none:
      return {};
    case fs::file_type::directory:
      return "it is a folder";
    case fs::file_type::fifo:
      return "it is a named pipe";
    case fs::file_type::socket:
      return "it is a socket";
    case fs::file_type::block:
    case fs::file_type::character:
      return "it is a device";
    default:
      return "it is not a regular file";
  }
}
