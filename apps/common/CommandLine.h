#pragma once
// Conventions shared by the command-line programs: results on standard output,
// messages on standard error, a non-zero exit status with a one-line reason on any
// error.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

// A failure the user should read: printed as one line, exit status 1.
class CommandFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A run stopped by Ctrl-C (SIGINT) or SIGTERM: exit status 128 + the signal's number,
// with the one-line reason "<program>: interrupted: ...".
class Interrupted : public std::runtime_error {
 public:
  explicit Interrupted(int signal)
      : std::runtime_error("interrupted (signal " + std::to_string(signal) + "): the run was stopped, no file was written"),
        signal_(signal) {}
  int signal() const { return signal_; }

 private:
  int signal_;
};

// The command line the program was started with, without the program's name (set by
// runProgram; run records keep it).
const std::vector<std::string>& commandArguments();

// The seed given as text: a decimal integer from 0 to 2^64 - 1 (blanks around it
// allowed). Raises CommandFailure "--seed ..." for anything else, so that a seed out of
// range never falls silently on another one.
std::uint64_t parseSeed(const std::string& text);

// The seed of a run: `given`, or one drawn at random; the same on every process of the
// run (agreedSeed, ProcessGroup.h).
std::uint64_t runSeed(std::optional<std::uint64_t> given);

// The threads a run is given for `--threads requested`: 0 for every core, at most
// chunks::kMaxThreads (a larger request is cut to it with a note on standard error).
// Raises CommandFailure for a negative count.
int threadCount(int requested, const std::string& program);

// The check of an option that names a file or a folder (--out, --save, --settings, ...):
// an empty name names none, and is refused as a command-line error before anything is
// read, traced or written ("--out: an empty name names no file or folder").
CLI::Validator fileName();

// Parses the command line and runs the chosen subcommand's callback. Returns the
// process exit status: 0 on success, 1 on a failure (printed as "<program>: <reason>"),
// 2 on a command-line error (unknown option, unparsable number) and for the bare
// program name (its usage goes to standard error), 128 + the signal for an interrupted
// run.
int runProgram(CLI::App& app, int argc, char** argv);

}  // namespace cli
