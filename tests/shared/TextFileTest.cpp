#include "shared/TextFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <optional>

#include "support/RunProgram.h"

namespace fs = std::filesystem;
using testsupport::readWholeFile;
using testsupport::TempDir;

namespace {

int entriesIn(const fs::path& folder) {
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
  return entries;
}

bool isFifo(const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }

bool isCharacterDevice(const fs::path& path) { return fs::is_character_file(fs::status(path)); }

}  // namespace

TEST(TextFile, WritesWholeContentAndReplacesOldFile) {
  TempDir dir;
  writeTextFileAtomically(dir / "a.txt", "old\n");
  writeTextFileAtomically(dir / "a.txt", "new\tline\n");
  EXPECT_EQ(readWholeFile(dir / "a.txt"), "new\tline\n");
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(TextFile, FailedWriteRaisesAndLeavesNothing) {
  TempDir dir;
  EXPECT_THROW(writeTextFileAtomically(dir / "missing-folder" / "a.txt", "x"), FileWriteError);
  EXPECT_FALSE(fs::exists(dir / "missing-folder"));
  // A folder standing where the file should go cannot be replaced.
  fs::create_directory(dir / "taken");
  EXPECT_THROW(writeTextFileAtomically(dir / "taken", "x"), FileWriteError);
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
}

// A symbolic link is followed: the file it names gets the text, the link stays a link.
TEST(TextFile, SymbolicLinksAreFollowedAndStayLinks) {
  struct Case {
    const char* what;
    const char* link;
    const char* linkTo;      // as the link holds it
    const char* named;       // the file that must get the text, relative to the folder
    const char* oldText;     // nullptr: the named file does not exist yet
  };
  const Case cases[] = {
      {"link to an existing file", "weighting.txt", "kept.txt", "kept.txt", "old\n"},
      {"link to a file not there yet", "new.txt", "made.txt", "made.txt", nullptr},
      {"link into a subfolder", "deep.txt", "sub/inner.txt", "sub/inner.txt", "old\n"},
      {"chain of two links", "first.txt", "second.txt", "end.txt", "old\n"},
  };
  TempDir dir;
  fs::create_directory(dir / "sub");
  fs::create_symlink("end.txt", dir / "second.txt");
  for (const Case& c : cases) {
    if (c.oldText != nullptr) std::ofstream(dir / c.named) << c.oldText;
    fs::create_symlink(c.linkTo, dir / c.link);
    writeTextFileAtomically(dir / c.link, "new\n");
    EXPECT_TRUE(fs::is_symlink(dir / c.link)) << c.what;
    EXPECT_EQ(fs::read_symlink(dir / c.link), fs::path(c.linkTo)) << c.what;
    EXPECT_EQ(readWholeFile(dir / c.named), "new\n") << c.what;
  }
  EXPECT_TRUE(fs::is_symlink(dir / "second.txt"));
}

// A target that is not a regular file is written in place or refused, never replaced.
// The named pipes come first: a writer that replaced them would stop the test before it
// reaches a device.
TEST(TextFile, PipesAndDevicesAreWrittenInPlaceOrRefusedNeverReplaced) {
  TempDir dir;
  const fs::path pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  // A pipe that is read gets the text (it fits in the pipe's buffer).
  {
    const int readEnd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    writeTextFileAtomically(pipe, "through the pipe\n");
    char buffer[64] = {};
    const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
    ::close(readEnd);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "through the pipe\n");
  }
  ASSERT_TRUE(isFifo(pipe)) << "the pipe was replaced";

  // A pipe nobody reads is refused at once instead of waited on.
  EXPECT_THROW(writeTextFileAtomically(pipe, "nobody reads\n"), FileWriteError);
  ASSERT_TRUE(isFifo(pipe)) << "the pipe was replaced";
  EXPECT_EQ(entriesIn(dir.path()), 1);

  // Devices, reached through links in the test's folder.
  struct Device {
    const char* path;
    bool fails;  // /dev/full: no space left
  };
  for (const Device& d : {Device{"/dev/null", false}, Device{"/dev/full", true}}) {
    if (!isCharacterDevice(d.path)) GTEST_SKIP() << d.path << " is not a device on this machine";
    const fs::path link = dir / fs::path(d.path).filename();
    fs::create_symlink(d.path, link);
    if (d.fails) {
      try {
        writeTextFileAtomically(link, "text\n");
        ADD_FAILURE() << d.path << ": the failed write was not reported";
      } catch (const FileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("No space left"), std::string::npos) << e.what();
      }
    } else {
      EXPECT_NO_THROW(writeTextFileAtomically(link, "text\n")) << d.path;
    }
    EXPECT_TRUE(isCharacterDevice(d.path)) << d.path << " was replaced";
    EXPECT_TRUE(fs::is_symlink(link)) << d.path;
  }
}

TEST(TextFile, WritabilityIsCheckedWithoutChangingTheDisk) {
  TempDir dir;
  std::ofstream(dir / "existing.txt") << "keep\n";
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    const char* what;
    fs::path path;
    bool writable;
  };
  const Case cases[] = {
      {"new file in a folder", dir / "new.txt", true},
      {"existing file", dir / "existing.txt", true},
      {"named pipe", dir / "pipe", true},
      {"missing folder", dir / "no-folder" / "a.txt", false},
      {"a folder", dir / "folder", false},
      {"a file standing for a folder", dir / "existing.txt" / "a.txt", false},
      {"a place no file can be made", "/proc/self/report.txt", false},
  };
  for (const Case& c : cases) {
    if (c.writable) {
      EXPECT_NO_THROW(checkWritable(c.path)) << c.what;
    } else {
      EXPECT_THROW(checkWritable(c.path), FileWriteError) << c.what;
    }
  }
  EXPECT_EQ(readWholeFile(dir / "existing.txt"), "keep\n");
  EXPECT_EQ(entriesIn(dir.path()), 3) << "the check leaves nothing behind";
  EXPECT_TRUE(isFifo(dir / "pipe"));
}

TEST(TextFile, SeveralFilesAreWrittenTogetherOrNotAtAll) {
  TempDir dir;
  std::ofstream(dir / "a.txt") << "old a\n";
  std::ofstream(dir / "b.txt") << "old b\n";
  // The second cannot be written: the first keeps its old text.
  EXPECT_THROW(writeTextFilesAtomically({{dir / "a.txt", "new a\n"}, {dir / "no-folder" / "b.txt", "new b\n"}}),
               FileWriteError);
  EXPECT_EQ(readWholeFile(dir / "a.txt"), "old a\n");
  EXPECT_EQ(entriesIn(dir.path()), 2);
  writeTextFilesAtomically({{dir / "a.txt", "new a\n"}, {dir / "b.txt", "new b\n"}});
  EXPECT_EQ(readWholeFile(dir / "a.txt"), "new a\n");
  EXPECT_EQ(readWholeFile(dir / "b.txt"), "new b\n");
}

TEST(TextFile, ReadsAreBoundedAndNameWhatFailed) {
  TempDir dir;
  std::ofstream(dir / "small.txt") << "12345\n";
  std::ofstream(dir / "marked.txt") << "\xEF\xBB\xBF" << "12345\n";
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    const char* what;
    fs::path path;
    std::size_t limit;
    std::optional<FileReadError::Kind> failure;
  };
  const Case cases[] = {
      {"a file within the limit", dir / "small.txt", 6, std::nullopt},
      {"a file above the limit", dir / "small.txt", 5, FileReadError::Kind::TooLarge},
      {"a device without end", "/dev/zero", kMaxTextFileBytes, FileReadError::Kind::TooLarge},
      {"a missing file", dir / "missing.txt", kMaxTextFileBytes, FileReadError::Kind::NotFound},
      {"a folder", dir / "folder", kMaxTextFileBytes, FileReadError::Kind::NotFound},
      {"a named pipe nothing writes to", dir / "pipe", kMaxTextFileBytes, FileReadError::Kind::Unreadable},
      {"a UTF-8 file with a byte-order mark", dir / "marked.txt", kMaxTextFileBytes, std::nullopt},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(readTextFile(c.path, c.limit), "12345\n") << c.what;
      EXPECT_FALSE(c.failure) << c.what << ": read";
    } catch (const FileReadError& e) {
      ASSERT_TRUE(c.failure) << c.what << ": " << e.what();
      EXPECT_EQ(e.kind(), *c.failure) << c.what;
      EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
    }
  }
  // Lines: the first one longer than the limit is named.
  EXPECT_EQ(firstOverlongLine("ab\r\nabc\nabcd\n", 3), 3u);
  EXPECT_EQ(firstOverlongLine("ab\r\nabc\r\n", 3), std::nullopt);
}

TEST(TextFile, TheProcessOwnStreamsAreWrittenInPlace) {
  // `--save /dev/stdout > out.txt`: the shell's file stays the file it opened, and the
  // text goes where the stream stands.
  TempDir dir;
  const fs::path shellFile = dir / "out.txt";
  const int fd = ::open(shellFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "before\n", 7), 7);
  const auto inode = [](const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
  };
  const auto before = inode(shellFile);
  for (const std::string& name : {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
    checkWritable(name);
    writeTextFileAtomically(name, name + "\n");
  }
  ::close(fd);
  EXPECT_EQ(inode(shellFile), before);
  EXPECT_EQ(readWholeFile(shellFile),
            "before\n/dev/fd/" + std::to_string(fd) + "\n/proc/self/fd/" + std::to_string(fd) + "\n");
  EXPECT_EQ(entriesIn(dir.path()), 1);
  // A stream the program reads only is refused, before and at the write.
  const int readOnly = ::open(shellFile.c_str(), O_RDONLY);
  ASSERT_GE(readOnly, 0);
  const std::string name = "/dev/fd/" + std::to_string(readOnly);
  EXPECT_THROW(checkWritable(name), FileWriteError);
  EXPECT_THROW(writeTextFileAtomically(name, "x"), FileWriteError);
  ::close(readOnly);
}

TEST(TextFile, ANameAsLongAsAFolderTakesIsWritten) {
  TempDir dir;
  const fs::path longest = dir / std::string(255, 'n');
  checkWritable(longest);
  writeTextFileAtomically(longest, "text\n");
  writeTextFileAtomically(longest, "again\n");
  EXPECT_EQ(readWholeFile(longest), "again\n");
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(TextFile, ASignalWhileASetIsWrittenLeavesItOldAndNothingBeside) {
  // A reader of a pipe in the set that stops reading holds the write; Ctrl-C or SIGTERM
  // then ends it: the regular files keep their old text, no temporary file stays, and
  // the signal acts.
  for (const int sig : {SIGINT, SIGTERM}) {
    TempDir dir;
    std::ofstream(dir / "weighting.txt") << "old weighting\n";
    std::ofstream(dir / "calibration.tsv") << "old table\n";
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int reader = ::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        writeTextFilesAtomically({{dir / "weighting.txt", "new weighting\n"},
                                  {dir / "pipe", std::string(std::size_t{1} << 20, 'x')},
                                  {dir / "calibration.tsv", "new table\n"}});
      } catch (const FileWriteError&) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    // The pipe takes its first block; the child then waits for the reader.
    char block[4096];
    while (::read(reader, block, sizeof block) <= 0) ::usleep(1000);
    ::kill(child, sig);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(reader);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(readWholeFile(dir / "weighting.txt"), "old weighting\n");
    EXPECT_EQ(readWholeFile(dir / "calibration.tsv"), "old table\n");
    EXPECT_EQ(entriesIn(dir.path()), 3) << "signal " << sig;
  }
}
