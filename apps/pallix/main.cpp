// `pallix`: the two-channel instrument simulator without its window.

#include "common/CommandLine.h"
#include "common/Version.h"
#include "pallix/Commands.h"

int main(int argc, char** argv) {
  CLI::App app{"pallix: Monte Carlo response of a two-channel (a, beta) in-water optical instrument", "pallix"};
  app.set_version_flag("--version", cli::versionLine("pallix"));
  // Allows zero or one subcommand, so a bare call or one with only --version is accepted.
  app.require_subcommand(0, 1);
  addPallixCommands(app);
  // The process's exit status is whatever runProgram returns.
  return cli::runProgram(app, argc, argv);
}
