/*
 * Registers the pallix subcommands by calling the three group registration functions in order.
 */
#include "pallix/Commands.h"

void addPallixCommands(CLI::App& app) {
  addRunCommands(app);
  addPhaseCommand(app);
  addSettingsCommand(app);
}
