// SPDX-License-Identifier: MIT
// Window sizing and the search for the game's data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.h"
#include "platform/sdl/data_dir.h"
#include "platform/sdl/sdl_platform.h"

TEST(DataDir, FindsAFolderWithAssets) {
    namespace fs = std::filesystem;
    const std::string dir = kw::find_data_dir();
    EXPECT_TRUE(fs::is_directory(fs::path(dir) / "assets")) << dir;
    EXPECT_EQ(kw::asset_file("assets/ui/x.png"), dir + "/assets/ui/x.png");
    EXPECT_EQ(kw::asset_file("/abs/path.png"), "/abs/path.png");
}

namespace {

// Drives the window's loop from inside: pushes input as SDL would deliver
// it, then asks to quit, and remembers what the loop called and in which order.
class ScriptedGame : public kw::Game {
public:
    explicit ScriptedGame(kw::Platform& p) : platform(p) {}
    void startup() override { calls += "S"; }
    void update(double delta) override {
        calls += "U";
        deltas.push_back(delta);
        platform.request_redraw();
        ++frames;
        if (frames == 2) {
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.which = SDL_TOUCH_MOUSEID;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 27;
            e.button.y = 48;
            SDL_PushEvent(&e);
        }
        if (frames == 4) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        }
    }
    void handle_input(const kw::InputEvent& e) override {
        calls += "I";
        inputs.push_back(e);
    }
    void draw() override {
        calls += "D";
        platform.canvas().fill_rect(kw::Rect(0, 0, 10, 10), {1, 0, 0, 1});
    }
    void resized() override { calls += "R"; }

    kw::Platform& platform;
    std::string calls;
    std::vector<double> deltas;
    std::vector<kw::InputEvent> inputs;
    int frames = 0;
};

}  // namespace

TEST(SdlPlatform, LoopRunsStartupInputUpdateDrawAndQuits) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "kwirlo_window_test";
    kw::SdlPlatform platform(dir.string());
    if (!platform.ok()) GTEST_SKIP() << "no video driver here: " << platform.error();
    EXPECT_TRUE(platform.has_display());
    EXPECT_EQ(platform.file_store().data_dir(), dir.string());
    // Whatever window the desktop gave, the game sees the viewport the
    // presentation rule makes of its pixels.
    const kw::Vec2 vp = platform.viewport_size();
    EXPECT_EQ(vp, kw::present_window(platform.presentation().window).viewport);
    EXPECT_EQ(vp.x, kw::VIEWPORT_WIDTH);
    EXPECT_EQ(platform.canvas().size(), vp);

    ScriptedGame game(platform);
    EXPECT_EQ(platform.run(game), 0);
    // Start-up first; every update followed by its draw; our press arrives
    // between the second frame and the third. A real desktop may add its own
    // window events and pointer motion, which are left out of the comparison.
    std::string ours;
    std::size_t input_index = 0;
    for (char c : game.calls) {
        if (c == 'R') continue;
        if (c == 'I') {
            const auto& e = game.inputs[input_index++];
            if (e.kind != kw::EventKind::MousePress) continue;
        }
        ours += c;
    }
    EXPECT_EQ(ours, "SUDUDIUDUD");
    for (double d : game.deltas) EXPECT_GE(d, 0.0);
    int presses = 0;
    for (const auto& e : game.inputs) {
        if (e.kind != kw::EventKind::MousePress) continue;
        ++presses;
        EXPECT_TRUE(e.emulated);
        EXPECT_EQ(e.button, kw::MOUSE_BUTTON_LEFT);
        EXPECT_GT(e.position.x, 0.0);
    }
    EXPECT_EQ(presses, 1);
    const auto t0 = platform.ticks_usec();
    EXPECT_GE(platform.ticks_usec(), t0);
    fs::remove_all(dir);
}

// "No display found" only when none is named; a named one that failed says
// which, with SDL's own reason.
TEST(SdlPlatform, SaysNoDisplayOnlyWhenThereIsNone) {
    EXPECT_EQ(kw::display_failure_text(false, "", "x11 not available"), "no display found (is DISPLAY set?)");
    EXPECT_EQ(kw::display_failure_text(true, ":3", "x11 not available"), "cannot open the display :3: x11 not available");
    EXPECT_EQ(kw::display_failure_text(true, "", ""), "cannot open the display: SDL gave no reason");
}
