/*
 * Tests reading phase-function table files: a title line, a count line, a heading line, then count
 * rows of angle in degrees and value, with the angles returned in radians. CountLine chooses
 * whether the count is the first token or the whole line. Content errors raise
 * PhaseFunctionFileError with a fixed what() naming the file and a reason that starts with the
 * line. phaseTableCoverageWarning reports range ends the table leaves uncovered. readPFfile
 * reports failure through a warning sink and a false return, writing the caller's arrays only on
 * success. Each test writes its files into the fixture's TempDir.
 */
#include "shared/PhaseFunctionFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "shared/LineSink.h"
#include "shared/TextFile.h"
#include "support/RunProgram.h"

namespace {

using testsupport::TempDir;

class PhaseFunctionFileTest : public ::testing::Test {
 protected:
  std::filesystem::path write(const std::string& name, const std::string& contents) {
    const auto path = dir / name;
    // Binary mode keeps the "\r\n" endings as written. The temporary stream is closed at the end
    // of this statement, so the file is complete before the path is returned.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
  TempDir dir;
};

TEST_F(PhaseFunctionFileTest, ReadsTheTableInRadiansAndIgnoresTheRest) {
  // With the default count reading, "3 data lines follow" gives 3. Extra tokens after the two
  // numbers, tab separators and CRLF endings are accepted, and the line after the last row is
  // never read.
  const auto path = write("pf.txt",
                          "title line\r\n3 data lines follow\r\nangle value\r\n"
                          "0  2.0 extra tokens\r\n\t90\t1.5\r\n180 1e-3\r\ntrailing comment\r\n");
  const auto table = readPhaseFunctionFile(path);
  ASSERT_EQ(table.fileTheta.size(), 3u);
  EXPECT_EQ(table.fileTheta[0], 0.0);
  EXPECT_EQ(table.fileTheta[1], M_PI / 2);
  EXPECT_EQ(table.fileTheta[2], M_PI);
  EXPECT_EQ(table.fileSPF, (std::vector<double>{2.0, 1.5, 1e-3}));
  // The instrument simulator's reading takes the whole count line as the integer.
  EXPECT_THROW(readPhaseFunctionFile(path, CountLine::WholeLine), PhaseFunctionFileError);
  const auto plain = write("plain.txt", "t\n3\nh\n0 1\n90 1\n180 1\n");
  EXPECT_EQ(readPhaseFunctionFile(plain, CountLine::WholeLine).fileSPF.size(), 3u);
}

TEST_F(PhaseFunctionFileTest, ContentErrorsAreReadFailures) {
  // Every case is tried under both count readings and must fail the same way under each.
  const struct {
    const char* what;
    std::string contents;
  } cases[] = {
      {"empty file", ""},
      {"count not a number", "t\nmany\nh\n0 1\n180 1\n"},
      {"count with a fraction", "t\n2.5\nh\n0 1\n180 1\n"},
      {"count below two", "t\n1\nh\n0 1\n"},
      {"negative count", "t\n-3\nh\n"},
      {"no heading line", "t\n2"},
      {"one number on a line", "t\n2\nh\n0 1\n180\n"},
      {"word for a value", "t\n2\nh\n0 1\n180 one\n"},
      {"fewer lines than the count", "t\n3\nh\n0 1\n180 1\n"},
      {"huge count", "t\n2000000000000\nh\n0 1\n180 1\n"},
      {"repeated angle", "t\n3\nh\n0 1\n0 2\n180 1\n"},
      {"falling angle", "t\n3\nh\n0 1\n100 2\n90 1\n"},
      {"value not a number", "t\n2\nh\n0 nan\n180 1\n"},
      {"infinite value", "t\n2\nh\n0 1\n180 inf\n"},
      {"overflowing angle", "t\n2\nh\n0 1\n1e999 1\n"},
      // Tables both programs refuse alike: angles within 0 to 180 degrees, values above 0.
      {"negative value", "t\n4\nh\n0 1\n90 -1\n120 1\n180 1\n"},
      {"zero value", "t\n3\nh\n0 1\n90 0\n180 1\n"},
      {"value too large for the models' integrals", "t\n2\nh\n0 3.7e300\n180 1\n"},
      {"value too small for them", "t\n2\nh\n0 1e-200\n180 1\n"},
      {"negative angle", "t\n3\nh\n-10 1\n90 1\n180 1\n"},
      {"angle beyond 180 degrees", "t\n3\nh\n0 1\n90 1\n200 1\n"},
      {"line longer than a line may be", "t\n2\nh\n0 1\n180 1 " + std::string(kMaxTextLineLength, 'x') + "\n"},
  };
  for (const auto& c : cases) {
    const auto path = write("bad.txt", c.contents);
    for (const CountLine countLine : {CountLine::FirstToken, CountLine::WholeLine}) {
      try {
        readPhaseFunctionFile(path, countLine);
        ADD_FAILURE() << c.what << ": read without error";
      } catch (const PhaseFunctionFileError& e) {
        EXPECT_EQ(std::string(e.what()), "I/O error whenn loading file " + path.string()) << c.what;
        // rfind with position 0 only matches at the start, so this is a starts-with test.
        EXPECT_EQ(e.reason().rfind("line ", 0), 0u) << c.what << ": the reason names the line: " << e.reason();
      }
    }
  }
  // A file larger than any table, or a device without end, is refused without being read
  // to its end.
  try {
    // Uses the default count reading.
    readPhaseFunctionFile("/dev/zero");
    ADD_FAILURE() << "/dev/zero read";
  } catch (const PhaseFunctionFileError& e) {
    EXPECT_EQ(std::string(e.what()), "I/O error whenn loading file /dev/zero");
  }
}

// A table that leaves an end uncovered is read, and the models' extrapolation there is
// announced.
TEST_F(PhaseFunctionFileTest, TablesThatDoNotReachBothEndsAreReadWithAWarning) {
  const struct {
    const char* what;
    const char* contents;
    // True means the model supplies its own forward end, which silences the 0-degree part of the
    // warning. The last two rows differ only in this.
    bool forwardEndModelled;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"whole range", "t\n3\nh\n0 1\n90 1\n180 1\n", false, nullptr},
      {"10 to 30 degrees", "t\n3\nh\n10 1\n20 1\n30 1\n", false,
       "does not reach 0 and 180 degrees: its values below 10.0 degrees and above 30.0 degrees are extrapolated."},
      {"no 180", "t\n2\nh\n0 1\n170 1\n", false,
       "does not reach 180 degrees: its values above 170.0 degrees are extrapolated."},
      {"no 0", "t\n2\nh\n0.1 1\n180 1\n", false,
       "does not reach 0 degrees: its values below 0.1 degrees are extrapolated."},
      {"no 0, the model's own forward end", "t\n2\nh\n0.1 1\n180 1\n", true, nullptr},
  };
  for (const auto& c : cases) {
    const auto path = write("pf.txt", c.contents);
    const auto warning = phaseTableCoverageWarning(readPhaseFunctionFile(path), "pf.txt", c.forwardEndModelled);
    if (c.warning == nullptr) {
      // The streamed message is evaluated only when the check fails, which is the one case where
      // warning holds a value.
      EXPECT_FALSE(warning) << c.what << ": " << *warning;
    } else {
      ASSERT_TRUE(warning) << c.what;
      EXPECT_EQ(*warning, std::string("Warning: the phase-function table of pf.txt ") + c.warning) << c.what;
    }
  }
}

TEST_F(PhaseFunctionFileTest, MissingFileKeepsTheCallersArrays) {
  const auto missing = dir / "nosuch.txt";
  std::vector<double> theta{1.0}, spf{2.0};
  std::vector<std::string> warnings;
  const LineSink warning = [&warnings](std::string_view line) { warnings.emplace_back(line); };
  // A missing file gives false, one "File not found" line and both arrays unchanged.
  EXPECT_FALSE(readPFfile(missing, theta, spf, warning));
  EXPECT_EQ(warnings, std::vector<std::string>{"File not found when loading file " + missing.string()});
  EXPECT_EQ(theta, std::vector<double>{1.0});
  EXPECT_EQ(spf, std::vector<double>{2.0});
  // A bad file leaves them too.
  EXPECT_FALSE(readPFfile(write("bad.txt", "t\n3\nh\n0 1\n"), theta, spf, warning));
  EXPECT_EQ(theta, std::vector<double>{1.0});
  EXPECT_EQ(warnings.size(), 2u);
  // A good file adds no warning and replaces the arrays, here with its two rows.
  EXPECT_TRUE(readPFfile(write("good.txt", "t\n2\nh\n0 1\n180 1\n"), theta, spf, warning));
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_EQ(theta.size(), 2u);
}

}  // namespace
