#include "common/InterruptWatch.h"

#include <pthread.h>

#include <ctime>

namespace cli {
namespace {

sigset_t watchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt) : onInterrupt_(std::move(onInterrupt)) {
  const sigset_t set = watchedSignals();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
  thread_ = std::jthread([this, set](std::stop_token stop) {
    while (!stop.stop_requested()) {
      const timespec wait{0, 50'000'000};
      const int sig = sigtimedwait(&set, nullptr, &wait);
      if ((sig == SIGINT || sig == SIGTERM) && !ending_.load()) {
        int none = 0;
        signal_.compare_exchange_strong(none, sig);
        if (onInterrupt_) onInterrupt_();
      }
    }
  });
}

InterruptWatch::~InterruptWatch() {
  ending_.store(true);
  thread_.request_stop();
  // Wake the watch's thread at once rather than at its next look; a signal sent to a
  // thread that has already left its loop goes with it.
  pthread_kill(thread_.native_handle(), SIGTERM);
  if (thread_.joinable()) thread_.join();
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace cli
