#include "shared/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string reasonOf(int error) { return std::strerror(error); }

[[noreturn]] void refuseWrite(const fs::path& path, const std::string& why) {
  throw FileWriteError("cannot write " + path.string() + ": " + why);
}

// An open file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes it; the error of close (0 when none).
  int close() {
    const int fd = std::exchange(fd_, -1);
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

// Writes all of `text`; 0 or the error.
int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// What stands at a path: nothing, a regular file, a folder, or something else.
enum class Standing { Absent, Regular, Folder, Other };

Standing standingOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return Standing::Absent;
    refuseWrite(path, reasonOf(errno));
  }
  if (S_ISREG(info.st_mode)) return Standing::Regular;
  if (S_ISDIR(info.st_mode)) return Standing::Folder;
  return Standing::Other;
}

fs::path folderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Opens an existing device or pipe for writing in place. A pipe nobody reads is refused
// at once rather than waited on.
int openInPlace(const fs::path& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENXIO) refuseWrite(target, "nothing reads from it");
    refuseWrite(target, reasonOf(errno));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

void writeInPlace(const fs::path& shown, const fs::path& target, const std::string& contents) {
  Descriptor fd(openInPlace(target));
  if (const int error = writeAll(fd.get(), contents)) refuseWrite(shown, reasonOf(error));
  if (const int error = fd.close()) refuseWrite(shown, reasonOf(error));
}

// A temporary file beside a regular target, removed unless it was renamed onto it.
class TemporaryFile {
 public:
  // Creates the file in the target's folder with the mode a new file would get (or the
  // existing target's mode).
  TemporaryFile(const fs::path& shown, const fs::path& target) : shown_(shown), target_(target) {
    static std::atomic<unsigned> counter{0};
    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0;
    for (int attempt = 0;; ++attempt) {
      path_ = folderOf(target) / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                                  std::to_string(counter++));
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd >= 0) {
        fd_ = std::make_unique<Descriptor>(fd);
        break;
      }
      if (errno != EEXIST || attempt > 100) refuseWrite(shown, reasonOf(errno));
    }
    created_ = true;
    if (replaces) {
      ::fchmod(fd_->get(), existing.st_mode & 07777);
      if (::fchown(fd_->get(), existing.st_uid, existing.st_gid) != 0) {
        // Another owner's file becomes the writer's: as when it is written anew.
      }
    }
  }
  ~TemporaryFile() { discard(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Writes and flushes the text to the disk, then closes the file.
  void fill(const std::string& contents) {
    if (const int error = writeAll(fd_->get(), contents)) fail(error);
    if (::fsync(fd_->get()) != 0 && errno != EINVAL) fail(errno);
    if (const int error = fd_->close()) fail(error);
  }

  // Renames it onto the target.
  void commit() {
    if (::rename(path_.c_str(), target_.c_str()) != 0) fail(errno);
    created_ = false;
    // The rename itself reaches the disk with the folder's entry.
    Descriptor folder(::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
  }

  void discard() {
    if (fd_) fd_->close();
    if (created_) ::unlink(path_.c_str());
    created_ = false;
  }

 private:
  [[noreturn]] void fail(int error) {
    discard();
    refuseWrite(shown_, reasonOf(error));
  }

  fs::path shown_;
  fs::path target_;
  fs::path path_;
  std::unique_ptr<Descriptor> fd_;
  bool created_ = false;
};

}  // namespace

fs::path writeTarget(const fs::path& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
    const fs::path link = fs::read_symlink(current, ec);
    if (ec) return current;
    current = link.is_absolute() ? link : folderOf(current) / link;
  }
  return current;  // a loop of links: the write fails there with the system's reason
}

void checkWritable(const fs::path& path) {
  const fs::path target = writeTarget(path);
  switch (standingOf(target)) {
    case Standing::Folder:
      refuseWrite(path, "it is a folder");
    case Standing::Other:
      if (::access(target.c_str(), W_OK) != 0) refuseWrite(path, reasonOf(errno));
      return;
    case Standing::Absent:
    case Standing::Regular: {
      std::error_code ec;
      const fs::path folder = folderOf(target);
      if (!fs::is_directory(folder, ec)) refuseWrite(path, "no folder " + folder.string());
      TemporaryFile probe(path, target);  // removed again when it goes
      return;
    }
  }
}

void writeTextFileAtomically(const fs::path& path, const std::string& contents) {
  writeTextFilesAtomically({{path, contents}});
}

void writeTextFilesAtomically(const std::vector<std::pair<fs::path, std::string>>& files) {
  struct InPlace {
    const fs::path* shown;
    fs::path target;
    const std::string* contents;
  };
  std::vector<std::unique_ptr<TemporaryFile>> temporaries;
  std::vector<InPlace> inPlace;
  for (const auto& [path, contents] : files) {
    const fs::path target = writeTarget(path);
    switch (standingOf(target)) {
      case Standing::Folder:
        refuseWrite(path, "it is a folder");
      case Standing::Other:
        inPlace.push_back({&path, target, &contents});
        break;
      case Standing::Absent:
      case Standing::Regular: {
        std::error_code ec;
        if (!fs::is_directory(folderOf(target), ec)) refuseWrite(path, "no folder " + folderOf(target).string());
        temporaries.push_back(std::make_unique<TemporaryFile>(path, target));
        temporaries.back()->fill(contents);
        break;
      }
    }
  }
  for (const InPlace& file : inPlace) writeInPlace(*file.shown, file.target, *file.contents);
  for (auto& temporary : temporaries) temporary->commit();
}

std::string readTextFile(const fs::path& path, std::size_t maxBytes) {
  const auto refuse = [&path](FileReadError::Kind kind, const std::string& why) -> FileReadError {
    return FileReadError(kind, "cannot read " + path.string() + ": " + why);
  };
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw refuse(FileReadError::Kind::NotFound, "it is a folder");
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) throw refuse(FileReadError::Kind::NotFound, reasonOf(errno));
  std::string text;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw refuse(FileReadError::Kind::Unreadable, reasonOf(errno));
    }
    if (got == 0) break;
    if (text.size() + static_cast<std::size_t>(got) > maxBytes) {
      throw refuse(FileReadError::Kind::TooLarge,
                   "it is larger than " + std::to_string(maxBytes) + " bytes, more than a text file of the programs holds");
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::optional<std::size_t> firstOverlongLine(std::string_view text, std::size_t maxLength) {
  std::size_t number = 1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > maxLength) return number;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
    ++number;
  }
  return std::nullopt;
}
