#pragma once
// What the main-window tests put in place of the world outside the window: its console
// lines are kept, the exit it asks for is recorded instead of ending the tests, and every
// run gets the same seed.

#include <cstdint>
#include <optional>
#include <sstream>

namespace uisupport {

struct RecordedOutside {
  static constexpr std::uint64_t kSeed = 20240611;

  // Hands `window` (a main window of either program) the recording outside.
  template <class Window>
  void attachTo(Window& window) {
    window.setConsole(out, err);
    window.setSeedSource([] { return kSeed; });
    window.setExitHandler([this](int status) { exitStatus = status; });
  }

  std::ostringstream out;
  std::ostringstream err;
  std::optional<int> exitStatus;  // the status of the exit asked for, if any
};

}  // namespace uisupport
