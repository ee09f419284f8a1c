/*
 * Turns the command line into a run and the run's end into an exit status. runProgram wraps
 * runParsed in a ProcessGroup and passes it the status to finish with. runParsed keeps the
 * arguments in a function-local list for commandArguments, parses them with CLI11, and maps each
 * exception type to a status and a one-line message. parseSeed, threadCount, fileName and runSeed
 * check the values of single options.
 */
#include "common/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iostream>
#include <random>
#include <string_view>
#include <system_error>

#include "common/ProcessGroup.h"
#include "shared/ChunkScheduler.h"

namespace cli {
namespace {

// A function-local static exists before its first use; it stays empty until runParsed fills it.
std::vector<std::string>& arguments() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

const std::vector<std::string>& commandArguments() { return arguments(); }

std::uint64_t parseSeed(const std::string& text) {
  std::string_view digits(text);
  while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
  while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t')) digits.remove_suffix(1);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::uint64_t seed = 0;
  // from_chars takes no sign for an unsigned type, so "-1" fails as invalid_argument; " +42\t"
  // gives 42 after trimming. On "18446744073709551616" every digit is consumed but the result is
  // out of range, so the second message is given.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
  if (digits.empty() || error == std::errc::invalid_argument || end != digits.data() + digits.size())
    throw CommandFailure("--seed \"" + text + "\": a seed is a whole number from 0 to 18446744073709551615");
  if (error == std::errc::result_out_of_range)
    throw CommandFailure("--seed \"" + text + "\" is above the largest seed, 18446744073709551615");
  return seed;
}

int threadCount(int requested, const std::string& program) {
  if (requested < 0) throw CommandFailure("--threads must be 0 (every core) or more, not " + std::to_string(requested));
  if (requested > chunks::kMaxThreads) {
    std::cerr << program << ": --threads " << requested << " is more than a run uses; tracing on "
              << chunks::kMaxThreads << " threads\n";
    return chunks::kMaxThreads;
  }
  return requested;
}

std::uint64_t runSeed(std::optional<std::uint64_t> given) {
  // Two random_device draws are combined: the first is shifted up 32 bits and the second is XORed
  // in. agreedSeed then gives every process of the run the same value.
  return agreedSeed(given ? *given : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
}

CLI::Validator fileName() {
  return CLI::Validator(
      [](const std::string& name) {
        return name.empty() ? std::string("an empty name names no file or folder") : "";
      },
      "", "file name");
}

namespace {

int runParsed(CLI::App& app, int argc, char** argv) {
  const std::string name = app.get_name();
  // std::min(argc, 1) skips the program's name, and keeps the range valid when argc is 0.
  arguments().assign(argv + std::min(argc, 1), argv + argc);
  if (argc <= 1) {
    std::cerr << app.help();
    return 2;
  }
  try {
    app.parse(argc, argv);
    // A failed write of the results still makes the status 1, even when the callback succeeded.
    std::cout.flush();
    if (!std::cout) {
      std::cerr << name << ": cannot write to standard output\n";
      return 1;
    }
    return 0;
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    // The flush puts results already written ahead of the error message.
    std::cout.flush();
    std::cerr << name << ": " << e.what() << "\n";
    return 2;
  } catch (const Interrupted& e) {
    std::cout.flush();
    std::cerr << name << ": " << e.what() << "\n";
    // Interrupted and CommandFailure are caught before std::exception, which both of them derive
    // from; otherwise they would get status 1 with no signal.
    return 128 + e.signal();
  } catch (const CommandFailure& e) {
    std::cout.flush();
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int runProgram(CLI::App& app, int argc, char** argv) {
  ProcessGroup processes(argc, argv);
  return processes.finish(runParsed(app, argc, argv));
}

}  // namespace cli
