#pragma once
// The subcommands of the `orvel` command line; each file adds its own.

#include <CLI/CLI.hpp>

void addPhaseCommand(CLI::App& app);  // phase-function preview (PhaseCommand.cpp)
void addSkyCommand(CLI::App& app);    // incident light above the surface (SkyCommand.cpp)
void addRunCommand(CLI::App& app);    // a whole visibility run (RunCommand.cpp)
void addSweepCommand(CLI::App& app);  // a grid of visibility runs (SweepCommand.cpp)
void addRangeCommand(CLI::App& app);  // the visibility range to a stated precision (RangeCommand.cpp)
void addImageCommand(CLI::App& app);  // the camera's view (ImageCommand.cpp)
void addSettingsCommand(CLI::App& app);  // the settings a batch file accepts (SettingsCommand.cpp)
