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
      const timespec wait{0, 50'000'000};  // 50 ms: how soon the watch notices its end
      const int sig = sigtimedwait(&set, nullptr, &wait);
      if (sig == SIGINT || sig == SIGTERM) {
        int none = 0;
        signal_.compare_exchange_strong(none, sig);
        if (onInterrupt_) onInterrupt_();
      }
    }
  });
}

InterruptWatch::~InterruptWatch() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace cli
