#pragma once
// Ctrl-C (SIGINT) and SIGTERM during a run: the run is asked to stop, and the command then
// ends with status 128 + the signal's number, having written nothing.
//
// While a watch lives, the two signals are blocked in the thread that made it and in every
// thread started after it (the run's tracing threads), and a thread of the watch waits for
// them; when one comes it records it and calls `onInterrupt` (on the watch's thread: the
// callback must be safe from any thread, such as std::stop_source::request_stop). Make the
// watch before the run starts any thread. The previous signal mask comes back when the
// watch goes.

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace cli {

class InterruptWatch {
 public:
  explicit InterruptWatch(std::function<void()> onInterrupt);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // The signal that came (SIGINT or SIGTERM), or 0.
  int signal() const { return signal_.load(); }

 private:
  std::function<void()> onInterrupt_;
  std::atomic<int> signal_{0};
  std::atomic<bool> ending_{false};  // the watch is going: a signal now only wakes it
  sigset_t previous_{};
  std::jthread thread_;
};

}  // namespace cli
