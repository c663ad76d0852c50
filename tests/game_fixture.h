// SPDX-License-Identifier: MIT
// A headless game started exactly as the window starts it, for tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "probe_runner.h"

namespace kw {

inline InputEvent ev(EventKind kind, Vec2 position = {}, bool emulated = false) {
    InputEvent e;
    e.kind = kind;
    e.position = position;
    e.emulated = emulated;
    return e;
}

inline InputEvent key_event(const std::string& label, bool repeat = false) {
    InputEvent e;
    e.kind = EventKind::Key;
    e.key_label = label;
    e.repeat = repeat;
    return e;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { make(540, 960); }

    void make(int width, int height, unsigned long long seed = 1) {
        runner.reset();
        ProbeOptions options;
        options.width = width;
        options.height = height;
        options.seed = seed;
        runner = std::make_unique<ProbeRunner>(options);
    }

    Main& g() { return runner->game(); }
    HeadlessPlatform& p() { return runner->platform(); }

    void start(int level) { start(*runner, level); }
    static void start(ProbeRunner& on, int level) {
        on.game().current_level = level;
        on.game()._start_level();
        // Tests drive live play unless they ask for the intro.
        on.game().level_intro_active = false;
    }

    // The progress file as the game has saved it so far.
    std::optional<IniData> saved_file() {
        g().flush_progress();
        return p().file_store().load(SAVE_PATH);
    }

    void run(const std::string& script) { run(*runner, script); }
    static void run(ProbeRunner& on, const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        ASSERT_EQ(on.run_script(in, out, err), 0) << err.str();
    }

    std::unique_ptr<ProbeRunner> runner;
};

}  // namespace kw
