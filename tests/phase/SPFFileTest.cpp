/*
 * Checks the text that formatSPFfile writes for the isotropic model: a tab-separated heading, then
 * one newline-terminated line per grid angle with radians, degrees, value and cumulative
 * probability. Values are printed in single precision.
 */
#include "orvel/phase/SPFFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvel/phase/IsotropicPF.h"

namespace {

TEST(SPFfile, HeadingAndOneSinglePrecisionLinePerGridAngle) {
  const std::string text = formatSPFfile(IsotropicPF());
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  // Ending exactly at the text's size means every line, the last included, ends with a newline.
  EXPECT_EQ(start, text.size());
  ASSERT_EQ(lines.size(), 151u);
  EXPECT_EQ(lines[0], "radian\tdegree\tspf\tcumulSPF");
  EXPECT_EQ(lines[1], "0.0\t0.0\t0.07957747\t0.0");
  EXPECT_EQ(lines[2].rfind("1.7453292E-4\t0.01\t0.07957747\t", 0), 0u) << lines[2];  // below 1e-3: scientific
  EXPECT_EQ(lines[120], "1.5707964\t90.0\t0.07957747\t0.5");
  EXPECT_EQ(lines[150], "3.1415927\t180.0\t0.07957747\t1.0");
}

}  // namespace
