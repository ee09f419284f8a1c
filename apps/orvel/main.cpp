// `orvel`: the visibility simulator without its window.

#include "common/CommandLine.h"
#include "common/Version.h"
#include "orvel/Commands.h"

// Builds the orvel command line with a version flag and at most one subcommand, registering phase,
// sky, run, sweep, range, image and settings, then returns cli::runProgram's value as the exit
// status.
int main(int argc, char** argv) {
  CLI::App app{"orvel: Monte Carlo visibility of a submerged target, lit by sun and sky through a flat sea surface", "orvel"};
  app.set_version_flag("--version", cli::versionLine("orvel"));
  app.require_subcommand(0, 1);
  addPhaseCommand(app);
  addSkyCommand(app);
  addRunCommand(app);
  addSweepCommand(app);
  addRangeCommand(app);
  addImageCommand(app);
  addSettingsCommand(app);
  return cli::runProgram(app, argc, argv);
}
