// SPDX-License-Identifier: MIT
// The window binary's command line: what a desktop user and a packager
// expect of a game (--help, --version, --check, a window or the full screen).
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/asset_files.h"

namespace kw {

struct CommandLine {
    enum class Action { play, help, version, check, bad_usage };
    Action action = Action::play;
    // --fullscreen / --windowed for this run, over the remembered choice;
    // the last one given wins.
    std::optional<bool> fullscreen;
    std::string error;  // for bad_usage: what was wrong, one line
};

CommandLine parse_command_line(int argc, const char* const* argv);

std::string usage_line();
std::string help_text();
std::string version_text();

// Prints one line to `out` for every asset missing from the data folder or
// refused by its decoder; returns how many there were. `kwirlo --check` and
// the start-up report are this one list.
int print_asset_problems(std::FILE* out);

// The same lines at start-up, printed when the check is done, which it does
// beside the running game (see BackgroundAssetCheck). Make it once the
// game's sound is open, before the window; start it after the first frame.
std::unique_ptr<BackgroundAssetCheck> prepare_asset_report(std::FILE* out);

// Carries out everything but play: prints the help, the version, the asset
// check or the usage error and gives the exit status; nothing for play.
std::optional<int> run_command_line_action(const CommandLine& command_line);

}  // namespace kw
