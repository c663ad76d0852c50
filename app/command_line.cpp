// SPDX-License-Identifier: MIT
#include "command_line.h"

#include <string_view>

#include "kwirlo_version.h"
#include "platform/sdl/asset_files.h"
#include "platform/sdl/data_dir.h"
#include "platform/system_files.h"
#include "shell/asset_list.h"

namespace kw {

// Turns the arguments into a CommandLine and carries out each action that needs no game. Parsing
// only records what was asked; run_command_line_action then prints the answer and gives an exit
// status, or gives nothing when the game should start. The asset check has two routes, one that
// returns a count to its caller and one handed back as an object to be started later. Both use the
// same folder, asset list and printer, so their lines match.
CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine cl;
    bool help = false, version = false, check = false;
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty argument, because building a string_view from null is
        // undefined; like a given "", it then ends as bad usage.
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--fullscreen") {
            cl.fullscreen = true;
        } else if (arg == "--windowed") {
            cl.fullscreen = false;
        } else {
            // Returns at once, so a bad argument beats an earlier --help.
            cl.action = CommandLine::Action::bad_usage;
            // A lone "-" is too short to count as an option and is called an unexpected argument.
            // At most 120 bytes of the text are echoed.
            cl.error = (arg.size() > 1 && arg.front() == '-' ? "unknown option " : "unexpected argument ") +
                       std::string(arg.substr(0, 120));
            return cl;
        }
    }
    // Precedence is fixed here and not by the order typed: "--check --help" prints the help and
    // checks nothing.
    if (help) cl.action = CommandLine::Action::help;
    else if (version) cl.action = CommandLine::Action::version;
    else if (check) cl.action = CommandLine::Action::check;
    return cl;
}

std::string usage_line() { return "Usage: kwirlo [--fullscreen | --windowed] [--check] [--version] [--help]"; }

std::string help_text() {
    return usage_line() +
           "\n"
           "Kwirlo: pull a slingshot button, let the ball fly and pop the targets of its colour.\n"
           "\n"
           "  --fullscreen  play on the whole screen; remembered for later starts\n"
           "  --windowed    play in a window; remembered for later starts\n"
           "                (F11 switches between the two and is remembered too)\n"
           "  --check       open nothing; print one line for each game file that is\n"
           "                missing or cannot be decoded, exit 0 if all are there, else 1\n"
           "  --version     print the version and exit\n"
           "  -h, --help    print this help and exit\n";
}

std::string version_text() { return std::string("kwirlo ") + KWIRLO_VERSION + "\n"; }

namespace {

void print_problems(std::FILE* out, const std::vector<AssetProblem>& problems) {
    // One block, whatever else the process is printing meanwhile.
    sys::lock_stream(out);
    for (const AssetProblem& p : problems) std::fprintf(out, "%s\n", asset_problem_line(p).c_str());
    std::fflush(out);
    sys::unlock_stream(out);
}

}  // namespace

int print_asset_problems(std::FILE* out) {
    const auto problems = check_assets(find_data_dir(), game_asset_paths());
    print_problems(out, problems);
    return int(problems.size());
}

std::unique_ptr<BackgroundAssetCheck> prepare_asset_report(std::FILE* out) {
    // The callback keeps the bare stream pointer, so `out` must stay open until the check has
    // reported.
    return std::make_unique<BackgroundAssetCheck>(
        find_data_dir(), game_asset_paths(),
        [out](const std::vector<AssetProblem>& problems) { print_problems(out, problems); });
}

std::optional<int> run_command_line_action(const CommandLine& cl) {
    switch (cl.action) {
        case CommandLine::Action::play:
            return std::nullopt;
        case CommandLine::Action::help:
            std::fputs(help_text().c_str(), stdout);
            return 0;
        case CommandLine::Action::version:
            std::fputs(version_text().c_str(), stdout);
            return 0;
        case CommandLine::Action::check:
            // The count is folded to 0 or 1 because POSIX systems keep only the low eight bits of
            // an exit status: 256 problems would otherwise read as success.
            return print_asset_problems(stdout) == 0 ? 0 : 1;
        case CommandLine::Action::bad_usage:
            std::fprintf(stderr, "kwirlo: %s\n%s\n", cl.error.c_str(), usage_line().c_str());
            return 2;
    }
    // Reached only if the action holds a value outside the enumerators, as each case above
    // returns.
    return 2;
}

}  // namespace kw
