// SPDX-License-Identifier: MIT
#include "probe_runner.h"

#include <csignal>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "dump_state.h"
#include "probe_commands.h"
#include "probe_numbers.h"
#include "platform/system_files.h"

namespace kw {

namespace {

volatile std::sig_atomic_t stop_signal = 0;

std::vector<std::string> split_words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Longer lines are not a script of ours; reading stops there rather than
// taking the whole of a runaway file into memory.
constexpr std::size_t MAX_LINE_BYTES = 4096;
// How much of a bad line the error message shows.
constexpr std::size_t ERROR_LINE_EXCERPT = 120;

// Reads one line, keeping at most MAX_LINE_BYTES of it (the newline not
// counted). Returns false at the end of the input; `too_long` tells a line
// that was cut, the rest of which is skipped.
bool read_line(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < MAX_LINE_BYTES) line += char(c);
        else too_long = true;
    }
    return any;
}

}  // namespace

void request_probe_stop(int signal_number) { stop_signal = signal_number; }
int probe_stop_signal() { return stop_signal; }

ProbeRunner::ProbeRunner(const ProbeOptions& options) {
    data_dir_ = options.data_dir;
    if (data_dir_.empty()) {
        data_dir_ = sys::make_temp_dir("kwirlo-probe-");
        owns_data_dir_ = true;
    }
    platform_ = std::make_unique<HeadlessPlatform>(options.width, options.height, data_dir_);
    if (options.lock_data_dir) {
        std::string why;
        switch (platform_->dir_file_store().lock_for(SAVE_PATH, why)) {
            case os::ExclusiveLock::Outcome::Held: break;
            case os::ExclusiveLock::Outcome::Busy:
                error_ = "the data folder " + data_dir_ + " is in use by another running game";
                return;
            case os::ExclusiveLock::Outcome::Failed:
                // As the window does: a folder that cannot be locked can
                // still be played from, with a word about it.
                platform_->console_print("kwirlo: the data folder cannot be locked (" + why + ")");
                break;
        }
    }
    if (options.window) platform_->resize_window(options.width, options.height);
    window_mode_ = options.window;
    game_ = std::make_unique<Main>(*platform_);
    // Every sound from start-up on is listed by the next dump.
    game_->sound_log_enabled = true;
    game_->startup();
    // The game seeds itself unpredictably; the probe's runs must repeat.
    game_->rng.seed(options.seed);
}

ProbeRunner::~ProbeRunner() {
    game_.reset();
    platform_.reset();
    if (owns_data_dir_ && !data_dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(sys::fs_path(data_dir_), ec);
    }
}

// Exactly what the window does after an update: clear, the draw pass, the
// text layer on top.
void ProbeRunner::draw_frame() { platform_->draw_frame(*game_); }

void ProbeRunner::frame(double dt) {
    platform_->advance_clock(dt);
    game_->update(dt);
    draw_frame();
}

bool ProbeRunner::run_line(const std::string& raw_line, std::ostream& out, std::string& error) {
    std::string line = raw_line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A NUL or another control byte would be read as part of a word ("1\0junk"
    // as level 1) or break the message that names the line.
    for (unsigned char c : line)
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            error = "control byte in the line";
            return false;
        }
    std::vector<std::string> words = split_words(line);
    if (words.empty() || words[0][0] == '#') return true;
    const ProbeCommand* command = find_probe_command(words[0]);
    if (!command) {
        error = "unknown command '" + probe_excerpt(words[0]) + "'";
        return false;
    }
    const std::size_t count = words.size() - 1;
    if (count < command->min_args || count > command->max_args) {
        error = "wrong number of arguments for '" + words[0] + "'";
        return false;
    }
    try {
        command->run(*this, ProbeArgs(std::move(words)), out);
    } catch (const ProbeError& e) {
        error = e.what();
        return false;
    }
    // After each line the progress file is what the game saved, so that a
    // script or a test reading it sees the same thing on every run.
    game_->flush_progress();
    return true;
}

int ProbeRunner::run_script(std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    bool too_long = false;
    int number = 0;
    while (!probe_stop_signal() && read_line(in, line, too_long)) {
        if (probe_stop_signal()) break;  // the read was cut short by it
        ++number;
        std::string error;
        if (too_long) error = "line longer than " + std::to_string(MAX_LINE_BYTES) + " bytes";
        if (too_long || !run_line(line, out, error)) {
            err << "kwirlo-probe: line " << number << ": " << error << ": " << probe_excerpt(line, ERROR_LINE_EXCERPT)
                << "\n";
            return 2;
        }
        // Commands call into the game directly; it reacts to what they set
        // off, as after any call the platform makes.
        game_->_react_to_events();
    }
    return 0;
}

nlohmann::json ProbeRunner::dump() { return dump_state(*game_, *platform_); }

}  // namespace kw
