/*
 * Draws a one-line progress bar on standard error and keeps other console writes from landing on
 * it. One mutex guards `drawn_` and the last step counts, and `drawLocked` and `eraseLocked`
 * expect it held. `update` redraws the bar; the clearing streams and `printAbove` erase it before
 * writing. Only `update` and `printAbove` draw it again. `finish`, which the destructor also runs,
 * erases it and turns drawing off.
 */
#include "common/RunProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <streambuf>

namespace cli {

namespace {
// Kept within [0, 1], and a total of zero or less counts as done: 5 of 0 gives 1.0, and 120 of 100
// gives 1.0.
double fractionDone(long long current, long long total) {
  return total > 0 ? std::clamp(static_cast<double>(current) / static_cast<double>(total), 0.0, 1.0) : 1.0;
}
}  // namespace


// Forwards to another stream buffer, taking the bar off the line first.
class RunProgress::ClearingBuffer : public std::streambuf {
 public:
  // `clears` false: the target is not the bar's terminal, nothing to take off.
  ClearingBuffer(RunProgress& bar, std::streambuf* target, bool clears)
      : bar_(bar), target_(target), clears_(clears) {}

 protected:
  // An end-of-file value writes nothing but still reports success.
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    clear();
    return target_->sputc(traits_type::to_char_type(ch));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    clear();
    return target_->sputn(s, n);
  }
  int sync() override { return target_->pubsync(); }

 private:
  // Only takes the bar off; it comes back at the next `update` or `printAbove`.
  void clear() {
    if (!clears_) return;
    std::lock_guard<std::mutex> lock(bar_.mutex_);
    bar_.eraseLocked();
  }
  RunProgress& bar_;
  std::streambuf* target_;
  bool clears_;
};

// Standard error always clears, since the bar lives there. Standard output clears only when it is
// a terminal.
RunProgress::RunProgress(bool enabled)
    : enabled_(enabled && ::isatty(STDERR_FILENO) == 1),
      outputIsTerminal_(::isatty(STDOUT_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {
  // The target is read now, so it stays the original buffer even after `std::cout` is later
  // redirected to `outputStream()`.
  outBuffer_ = std::make_unique<ClearingBuffer>(*this, std::cout.rdbuf(), outputIsTerminal_);
  messageBuffer_ = std::make_unique<ClearingBuffer>(*this, std::cerr.rdbuf(), true);
  out_ = std::make_unique<std::ostream>(outBuffer_.get());
  message_ = std::make_unique<std::ostream>(messageBuffer_.get());
}

RunProgress::~RunProgress() { finish(); }

std::ostream& RunProgress::outputStream() { return *out_; }
std::ostream& RunProgress::messageStream() { return *message_; }

std::string RunProgress::barText(long long current, long long total, double elapsedSeconds) {
  constexpr int kWidth = 40;
  // Truncated: 25 of 100 gives 10 marks and 30 dots.
  const int filled = static_cast<int>(fractionDone(current, total) * kWidth);
  std::string text = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] ";
  const int percent = static_cast<int>(fractionDone(current, total) * 100.0);
  // Pads the percentage to three characters: 5 gets two spaces, 42 gets one, 100 gets none.
  if (percent < 100) text += ' ';
  if (percent < 10) text += ' ';
  return text + statusText(current, total, elapsedSeconds);
}

std::string RunProgress::statusText(long long current, long long total, double elapsedSeconds) {
  std::string text = std::to_string(static_cast<int>(fractionDone(current, total) * 100.0)) + " %";
  // With 25 of 100 done after 14 s, 14 * 75 / 25 = 42, which is rounded and shown as "0:42".
  if (current > 0 && current < total) {
    // What is left at the pace so far.
    const auto left = static_cast<long long>(elapsedSeconds * static_cast<double>(total - current) /
                                                 static_cast<double>(current) +
                                             0.5);
    const long long seconds = left % 60;
    text += "  " + std::to_string(left / 60) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds) + " left";
  }
  return text;
}

void RunProgress::update(long long current, long long total) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!enabled_) return;
  current_ = current;
  total_ = total;
  // Pending standard output goes out first, so it is not drawn over by the bar.
  std::cout.flush();
  drawLocked();
}

void RunProgress::printAbove(std::string_view line) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Standard output on another device than the bar's terminal cannot land on its line.
  const bool wasDrawn = drawn_;
  if (outputIsTerminal_) eraseLocked();
  std::cout << line << '\n' << std::flush;
  if (enabled_ && wasDrawn && !drawn_) drawLocked();
}

void RunProgress::drawLocked() {
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // The carriage return starts the line again, and the erase-to-end removes what is left of a
  // longer earlier text.
  const std::string text = "\r" + barText(current_, total_, elapsed) + "\033[K";
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

void RunProgress::eraseLocked() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

void RunProgress::finish(std::string_view closingLine) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!enabled_) return;
  eraseLocked();
  if (!closingLine.empty()) {
    std::fwrite(closingLine.data(), 1, closingLine.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  // From here on, `update` and `printAbove` draw nothing.
  enabled_ = false;
}

}  // namespace cli
