/*
 * Sends each line of the three channels either to the calling thread's sinks, while a ThreadSinks
 * is alive on that thread, or to a process-wide stream. Writes to a stream and swaps of the
 * streams by Redirect take the same mutex, so whole lines never interleave.
 */
#include "shared/Console.h"

#include <iostream>
#include <mutex>

namespace console {
namespace {

std::mutex& consoleMutex() {
  static std::mutex m;
  return m;
}
std::ostream* outStream = &std::cout;
std::ostream* messageStream = &std::cerr;
// Per thread, so one thread's routing never affects another's.
thread_local const RunSinks* threadSinks = nullptr;

void writeLine(std::ostream* stream, std::string_view line) {
  std::lock_guard<std::mutex> lock(consoleMutex());
  stream->write(line.data(), static_cast<std::streamsize>(line.size()));
  stream->put('\n');
}

void toSink(const LineSink& sink, std::string_view line) {
  if (sink) sink(line);
}

}  // namespace

void out(std::string_view line) {
  // With sinks set, an empty sink drops the line rather than falling back to the stream.
  if (threadSinks != nullptr) return toSink(threadSinks->message, line);
  writeLine(outStream, line);
}

void message(std::string_view line) {
  if (threadSinks != nullptr) return toSink(threadSinks->warning, line);
  writeLine(messageStream, line);
}

void trace(std::string_view line) {
  if (threadSinks != nullptr) return toSink(threadSinks->trace, line);
  writeLine(outStream, line);
}

// Saving the previous pointer lets nested scopes restore routing in reverse order.
ThreadSinks::ThreadSinks(const RunSinks& sinks) : previous_(threadSinks) { threadSinks = &sinks; }

ThreadSinks::~ThreadSinks() { threadSinks = previous_; }

Redirect::Redirect(std::ostream* newOut, std::ostream* newMessage) {
  std::lock_guard<std::mutex> lock(consoleMutex());
  previousOut_ = outStream;
  previousMessage_ = messageStream;
  outStream = newOut;
  messageStream = newMessage;
}

Redirect::~Redirect() {
  std::lock_guard<std::mutex> lock(consoleMutex());
  outStream = previousOut_;
  messageStream = previousMessage_;
}

}  // namespace console
