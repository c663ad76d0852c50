// SPDX-License-Identifier: MIT
// kwirlo-probe: runs the game headless from a script and prints its state.
//   kwirlo-probe [--seed N] [--size WxH | --window WxH] [--data-dir DIR] [SCRIPT]
// --size gives the viewport itself (one pixel for one); --window gives a
// window of that many pixels, whose viewport follows as in the real window.
#include <SDL.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "probe_numbers.h"
#include "probe_runner.h"
#include "platform/system_files.h"

namespace {

// One line for a bad value; the usage follows only when the command line
// itself is malformed.
int fail(const std::string& message) {
    std::cerr << "kwirlo-probe: " << message << "\n";
    return 2;
}

int usage(const std::string& message) {
    std::cerr << "kwirlo-probe: " << message << "\n"
              << "usage: kwirlo-probe [--seed N] [--size WxH | --window WxH] [--data-dir DIR] [SCRIPT]\n";
    return 2;
}

// "WxH", each side 1 to 8192.
bool parse_size(const std::string& text, kw::ProbeOptions& options, std::string& error) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        error = "not WxH";
        return false;
    }
    const auto w = kw::parse_probe_number<long long>(std::string_view(text).substr(0, x), 1, 8192, error);
    if (!w) return false;
    const auto h = kw::parse_probe_number<long long>(std::string_view(text).substr(x + 1), 1, 8192, error);
    if (!h) return false;
    options.width = int(*w);
    options.height = int(*h);
    return true;
}

}  // namespace

int main(int argc, char** argv_in) {
    kw::sys::binary_standard_streams();
    const std::vector<std::string> argv = kw::sys::utf8_arguments(argc, argv_in);
    kw::ProbeOptions options;
    std::string script = "-";
    bool sized = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v, error;
        if (arg == "--seed") {
            if (!value(v)) return usage("--seed needs a number");
            const auto seed = kw::parse_probe_number<unsigned long long>(v, 0, ~0ULL, error);
            if (!seed) return fail("--seed: " + error);
            options.seed = *seed;
        } else if (arg == "--size" || arg == "--window") {
            if (!value(v)) return usage(arg + " needs WxH");
            if (sized && options.window != (arg == "--window")) return usage("--size and --window exclude each other");
            if (!parse_size(v, options, error)) return fail(arg + ": " + error + " in '" + kw::probe_excerpt(v) + "'");
            options.window = arg == "--window";
            sized = true;
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return usage("--data-dir needs a folder");
            options.data_dir = v;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option '" + kw::probe_excerpt(arg) + "'");
        } else {
            script = arg;
        }
    }
    std::ifstream file;
    if (script != "-") {
        // A folder opens like a file here and reads as empty: say so instead.
        std::error_code ec;
        if (std::filesystem::is_directory(kw::sys::fs_path(script), ec)) return fail("'" + kw::probe_excerpt(script) + "' is a folder, not a script");
        file.open(kw::sys::fs_path(script), std::ios::binary);
        if (!file) return fail("cannot read '" + kw::probe_excerpt(script) + "'");
    }
    // Before SDL starts: it would take these signals for a quit event that
    // the probe never reads, and `timeout` or Ctrl+C could not stop it.
    kw::sys::on_stop_signals(kw::request_probe_stop);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // One game per data folder: a second one would undo the first's saves.
    options.lock_data_dir = true;
    int status = 0;
    {
        kw::ProbeRunner runner(options);
        if (!runner.ok()) {
            std::cerr << "kwirlo-probe: " << runner.error() << "\n";
            return 1;
        }
        status = runner.run_script(script == "-" ? std::cin : file, std::cout, std::cerr);
        std::cout.flush();
    }
    if (const int sig = kw::probe_stop_signal()) {
        // Everything is closed and removed as at the end of a script; then
        // the process ends as the signal asked, for whoever sent it to see.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    return status;
}
