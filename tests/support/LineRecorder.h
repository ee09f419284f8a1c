#pragma once
// Collects the lines written to a sink, each followed by a line end, for tests:
//   testsupport::LineRecorder warnings;
//   RombergIntegral ri(warnings.sink());
//   EXPECT_EQ(warnings.text(), "Warning in Romberg integral: Too many steps.\n");
// Safe to use from several threads. The recorder must outlive the sinks it hands out.

#include <mutex>
#include <string>
#include <string_view>

#include "shared/LineSink.h"

namespace testsupport {

class LineRecorder {
 public:
  LineSink sink() {
    return [this](std::string_view line) {
      const std::lock_guard<std::mutex> lock(mutex_);
      text_.append(line);
      text_ += '\n';
    };
  }
  std::string text() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

}  // namespace testsupport
