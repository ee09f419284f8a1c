#include "shared/TextFile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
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

// The signals that end a command on request (Ctrl-C, kill, a closed terminal).
sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// Holds the ending signals back in this thread while it lives: one that comes meanwhile
// acts when it goes, after a set of files has been written whole (or not at all).
class SignalHold {
 public:
  SignalHold() {
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalHold() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

  // Whether an ending signal waits for the hold to go (one the thread did not already
  // hold back before: that one belongs to whoever holds it, such as a signal watch).
  bool signalWaits() const {
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
      if (sigismember(&pending, sig) == 1 && sigismember(&previous_, sig) != 1) return true;
    return false;
  }

 private:
  sigset_t previous_{};
};

// Writes all of `text` to a device, a pipe or a stream of the process, a block at a
// time once it can take one, so that a reader that stops reading does not hold the
// command when an ending signal waits; 0 or the error (EINTR for such a signal).
int writeAllHeld(int fd, std::string_view text, const SignalHold& hold) {
  constexpr std::size_t kBlock = PIPE_BUF;  // a pipe that polls ready takes this much at once
  while (!text.empty()) {
    pollfd ready{fd, POLLOUT, 0};
    const int polled = ::poll(&ready, 1, 100);
    if (hold.signalWaits()) return EINTR;
    if (polled < 0 && errno != EINTR) return errno;
    if (polled <= 0) continue;
    const int error = writeAll(fd, text.substr(0, kBlock));
    if (error != 0) return error;
    text.remove_prefix(std::min(kBlock, text.size()));
  }
  return 0;
}

// The descriptor of this process that `path` names, if it names one: /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N or /proc/<this process>/fd/N, directly or
// through links. Such a path is the process's own stream (often the shell's redirection
// to a file): it is written in place, never replaced.
std::optional<int> ownDescriptor(const fs::path& path) {
  const auto named = [](const fs::path& p) -> std::optional<int> {
    const std::string text = p.lexically_normal().string();
    if (text == "/dev/stdout") return 1;
    if (text == "/dev/stderr") return 2;
    const std::string self = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                     std::string("/proc/thread-self/fd/"), self}) {
      if (text.rfind(prefix, 0) != 0) continue;
      const std::string_view number = std::string_view(text).substr(prefix.size());
      int fd = -1;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
      if (error == std::errc() && end == number.data() + number.size() && fd >= 0) return fd;
    }
    return std::nullopt;
  };
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    if (const auto fd = named(current)) return fd;
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return std::nullopt;
    const fs::path link = fs::read_symlink(current, ec);
    if (ec) return std::nullopt;
    current = link.is_absolute() ? link : (current.has_parent_path() ? current.parent_path() : fs::path(".")) / link;
  }
  return std::nullopt;
}

// Refuses a descriptor of the process that is not open for writing.
void checkOwnDescriptor(const fs::path& path, int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) refuseWrite(path, "the program has no such stream open (" + reasonOf(errno) + ")");
  const int mode = flags & O_ACCMODE;
  if (mode != O_WRONLY && mode != O_RDWR) refuseWrite(path, "the program's stream is not open for writing");
}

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
      // A short name of its own, so that a target whose name is as long as a name may be
      // still has a temporary file.
      path_ = folderOf(target) / (".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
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
  if (const auto fd = ownDescriptor(path)) {
    checkOwnDescriptor(path, *fd);
    return;
  }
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
      const SignalHold hold;              // a stop now leaves no probe behind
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
    int fd;  // a descriptor of the process, or -1: the target is opened
    const std::string* contents;
  };
  // Ctrl-C and its kind wait until the set is written, or until its temporary files are
  // gone again: a stopped command leaves each file old or new, the set never mixed, and
  // nothing beside them. The hold goes after the temporary files.
  const SignalHold hold;
  std::vector<std::unique_ptr<TemporaryFile>> temporaries;
  std::vector<InPlace> inPlace;
  for (const auto& [path, contents] : files) {
    if (const auto fd = ownDescriptor(path)) {
      checkOwnDescriptor(path, *fd);
      inPlace.push_back({&path, path, *fd, &contents});
      continue;
    }
    const fs::path target = writeTarget(path);
    switch (standingOf(target)) {
      case Standing::Folder:
        refuseWrite(path, "it is a folder");
      case Standing::Other:
        inPlace.push_back({&path, target, -1, &contents});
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
  for (const InPlace& file : inPlace) {
    Descriptor opened(file.fd < 0 ? openInPlace(file.target) : -1);
    const int fd = file.fd < 0 ? opened.get() : file.fd;
    if (const int error = writeAllHeld(fd, *file.contents, hold))
      refuseWrite(*file.shown, error == EINTR ? "interrupted" : reasonOf(error));
    if (const int error = opened.close()) refuseWrite(*file.shown, reasonOf(error));
  }
  for (auto& temporary : temporaries) temporary->commit();
}

std::string readTextFile(const fs::path& path, std::size_t maxBytes) {
  const auto refuse = [&path](FileReadError::Kind kind, const std::string& why) -> FileReadError {
    return FileReadError(kind, "cannot read " + path.string() + ": " + why);
  };
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw refuse(FileReadError::Kind::NotFound, "it is a folder");
  // Opened without waiting: a named pipe nobody writes to would otherwise hold the open
  // for ever.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) throw refuse(FileReadError::Kind::NotFound, reasonOf(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw refuse(FileReadError::Kind::Unreadable, reasonOf(errno));
  if (S_ISDIR(info.st_mode)) throw refuse(FileReadError::Kind::NotFound, "it is a folder");
  const bool pipe = S_ISFIFO(info.st_mode);
  // A regular file, a device or a pipe that already holds text is read with waiting;
  // a pipe is first asked without: nothing written and no writer means none will come.
  const auto wait = [&fd] {
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  };
  if (!pipe) wait();
  std::string text;
  char buffer[65536];
  bool first = true;
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN && pipe) {  // a writer, nothing written yet
        wait();
        continue;
      }
      throw refuse(FileReadError::Kind::Unreadable, reasonOf(errno));
    }
    if (got == 0) {
      if (pipe && first) throw refuse(FileReadError::Kind::Unreadable, "it is a named pipe that nothing writes to");
      break;
    }
    if (pipe && first) wait();
    first = false;
    if (text.size() + static_cast<std::size_t>(got) > maxBytes) {
      throw refuse(FileReadError::Kind::TooLarge,
                   "it is larger than " + std::to_string(maxBytes) + " bytes, more than a text file of the programs holds");
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // A byte-order mark, which some editors put at the start of a UTF-8 file, is no text.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

bool canOpenForReading(const fs::path& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  return fd.get() >= 0 && ::fstat(fd.get(), &info) == 0 && !S_ISDIR(info.st_mode);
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
