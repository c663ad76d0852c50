// SPDX-License-Identifier: MIT
// The scripted headless runner behind kwirlo-probe, also used by the tests
// and benchmarks: it starts the game exactly as the window does and then
// runs commands against it.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/headless/headless_platform.h"
#include "shell/main.h"

namespace kw {

// Asked from a signal handler (SIGTERM, SIGINT): the runner stops after the
// frame in hand, and a script ends there as if its input had ended, so that
// no output is left half-written. 0 while nothing was asked.
void request_probe_stop(int signal_number);
int probe_stop_signal();

struct ProbeOptions {
    unsigned long long seed = 1;
    int width = 540;
    int height = 960;
    // The size is of a window (the viewport then follows from it as in the
    // real window, and pointer positions are window pixels), not of the
    // viewport itself.
    bool window = false;
    std::string data_dir;  // empty: a fresh temporary folder, removed at exit
    // Hold the data folder's lock for the runner's life, as the game does
    // (the probe does; tests that start two games on one folder do not).
    // Another running game holding it leaves the runner not ok().
    bool lock_data_dir = false;
};

class ProbeRunner {
public:
    explicit ProbeRunner(const ProbeOptions& options);
    ~ProbeRunner();
    // False when the game could not start (its data folder is another
    // running game's): then error() says why and nothing else may be called.
    bool ok() const { return game_ != nullptr; }
    const std::string& error() const { return error_; }
    ProbeRunner(const ProbeRunner&) = delete;
    ProbeRunner& operator=(const ProbeRunner&) = delete;

    // Runs one script line. Returns false with `error` set for an unknown
    // command or a bad argument. Output of `dump` goes to `out`.
    bool run_line(const std::string& line, std::ostream& out, std::string& error);
    // Runs a whole script; returns the process exit status (0, or 2 on the
    // first bad line, after naming it on `err`).
    int run_script(std::istream& in, std::ostream& out, std::ostream& err);

    // One per-frame update of `dt` seconds followed by a draw pass.
    void frame(double dt);
    void draw_frame();
    nlohmann::json dump();

    // Whether the surface stands for a window (--window, `window`) rather
    // than being the viewport itself (--size, `size`).
    bool window_mode() const { return window_mode_; }
    void set_window_mode(bool window) { window_mode_ = window; }

    Main& game() { return *game_; }
    HeadlessPlatform& platform() { return *platform_; }
    const std::string& data_dir() const { return data_dir_; }

private:
    std::string data_dir_;
    std::string error_;
    bool owns_data_dir_ = false;
    bool window_mode_ = false;
    std::unique_ptr<HeadlessPlatform> platform_;
    std::unique_ptr<Main> game_;
};

}  // namespace kw
