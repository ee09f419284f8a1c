#pragma once
// Text files as both programs write and read them.
//
// Writes. A regular file is written whole or not at all: the text goes to a temporary
// file beside it (a short hidden name of its own, so that any valid file name can be
// written), is flushed to the disk, and is then renamed onto the target, so that a
// failure leaves the old file as it was. A symbolic link is followed, and the file it
// names is the one replaced (the link stays a link). A target that exists and is not a
// regular file (a device such as /dev/null, a named pipe) is never replaced: it is
// written in place, and a failed write (/dev/full) is reported. So is a stream of the
// process itself (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N), whatever it
// leads to: `--save /dev/stdout > out.txt` writes into the shell's out.txt. A folder is
// refused. Ctrl-C, SIGTERM and SIGHUP wait while a set of files is written and act once
// it is whole (or, when a reader of a pipe stalls, end the write, which then leaves no
// regular file changed and no temporary file).
//
// Reads. A text file is read whole, up to a size limit, so that a device without end
// (/dev/zero) or a huge file is refused instead of read for ever; the parsers refuse
// lines above a length limit. A named pipe that nothing writes to is refused at once
// rather than waited on, and a UTF-8 byte-order mark at the start is skipped.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Raised when a file cannot be written; what() names the file and the reason.
class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised when a text file cannot be read; what() names the file and the reason.
class FileReadError : public std::runtime_error {
 public:
  enum class Kind { NotFound, TooLarge, Unreadable };
  FileReadError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The largest text file the programs read, and the longest line their parsers take.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{16} << 20;  // 16 MiB
inline constexpr std::size_t kMaxTextLineLength = 8192;

// The file a write to `path` changes: `path` itself, or for a symbolic link (or a chain
// of them) the file the link names, which need not exist yet.
std::filesystem::path writeTarget(const std::filesystem::path& path);

// Checks, without changing anything on the disk, that `path` can be written as
// writeTextFileAtomically writes it: its folder exists and takes a new file (a
// temporary file is created there and removed again), or an existing device or pipe
// can be opened for writing. Raises FileWriteError naming the file and the reason.
void checkWritable(const std::filesystem::path& path);

// Writes `contents` to `path` as described above. On any failure raises FileWriteError
// and leaves a regular target as it was (nothing is left beside it).
void writeTextFileAtomically(const std::filesystem::path& path, const std::string& contents);

// Writes several files as one: every regular file's text is first written to its
// temporary file, then the devices, pipes and streams are written, then the temporary
// files are renamed onto their targets, with the ending signals held back throughout. A
// failure before the renames leaves every regular target as it was.
void writeTextFilesAtomically(const std::vector<std::pair<std::filesystem::path, std::string>>& files);

// The whole contents of the text file `path`. Raises FileReadError: NotFound when it
// does not exist, is a folder or cannot be opened, TooLarge above `maxBytes`, Unreadable
// on a read error.
std::string readTextFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxTextFileBytes);

// Whether `path` can be opened for reading, found out without waiting (a named pipe is
// not waited on): false for a folder and for what cannot be opened.
bool canOpenForReading(const std::filesystem::path& path);

// The number (from 1) of the first line of `text` longer than `maxLength` characters
// (line ends not counted), or nothing.
std::optional<std::size_t> firstOverlongLine(std::string_view text, std::size_t maxLength = kMaxTextLineLength);
