// SPDX-License-Identifier: MIT
// Layout at the three reference viewports.
#include "game_fixture.h"
#include "render/screen_layout.h"

namespace kw {
namespace {

// Compares the screen layout with worked pixel values, first from the free layout function and
// then from a running game, so a mistake in either shows up separately. Each row holds a viewport,
// its two scales and the rectangles that should follow from them. Further tests cover the launcher
// panel, a landscape viewport and a resize during play.
struct LayoutRow {
    int w, h;
    double s, fc;
    Rect arena;
    double wall_left, wall_right;
    double sockets[3];
    double socket_y;
    Rect pause;
};

const LayoutRow LAYOUT_ROWS[] = {
    {540, 960, 1.0, 0.588235, {0, 362.294, 540, 320.0}, 83.647, 456.353, {154.118, 269.412, 384.118}, 756.235,
     {240, 279.235, 60, 60}},
    {540, 1170, 1.0, 0.588235, {0, 362.294, 540, 481.0}, 83.647, 456.353, {154.118, 269.412, 384.118}, 966.235,
     {240, 279.235, 60, 60}},
    {1080, 2340, 2.0, 1.176471, {0, 724.588, 1080, 962.0}, 131.294, 948.706, {308.235, 538.824, 768.235},
     1932.471, {480, 558.471, 120, 120}},
};

TEST(ScreenLayoutRules, ReproducesTheWorkedRows) {
    for (const LayoutRow& row : LAYOUT_ROWS) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        const ScreenLayout l = screen_layout({double(row.w), double(row.h)});
        EXPECT_NEAR(l.scale, row.s, 1e-6);
        EXPECT_NEAR(l.fc_scale, row.fc, 1e-6);
        EXPECT_NEAR(l.arena.x, row.arena.x, 1e-3);
        EXPECT_NEAR(l.arena.y, row.arena.y, 1e-3);
        EXPECT_NEAR(l.arena.w, row.arena.w, 1e-3);
        EXPECT_NEAR(l.arena.h, row.arena.h, 1e-3);
        EXPECT_NEAR(l.wall_tube_inset, row.wall_left, 1e-3);
        // The right wall mirrors the left one: 540 - 83.647 = 456.353.
        EXPECT_NEAR(l.arena.w - l.wall_tube_inset, row.wall_right, 1e-3);
        for (int i = 0; i < 3; ++i) {
            // Socket centres are worked out from the second scale and the top of the bottom slice,
            // so they follow that slice when the viewport gets taller.
            const Vec2 c = launcher_socket_center(l.fc_scale, l.fc_bottom.y, i);
            EXPECT_NEAR(c.x, row.sockets[i], 1e-3);
            EXPECT_NEAR(c.y, row.socket_y, 1e-3);
        }
        EXPECT_NEAR(l.pause_button.x, row.pause.x, 1e-3);
        EXPECT_NEAR(l.pause_button.y, row.pause.y, 1e-3);
        EXPECT_NEAR(l.pause_button.w, row.pause.w, 1e-3);
        EXPECT_NEAR(l.button_radius, 36.0 * row.s, 1e-9);
    }
}

class LayoutTest : public GameTest {};

TEST_F(LayoutTest, TheGameTakesTheLayoutOfItsViewport) {
    const char* colors[] = {"red", "yellow", "blue"};
    for (const LayoutRow& row : LAYOUT_ROWS) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        // Builds the game at this size from the start. Changing the size of a running game is
        // tested separately below.
        make(row.w, row.h);
        const Main& m = g();
        EXPECT_NEAR(m.layout_scale, row.s, 1e-6);
        EXPECT_NEAR(m.arena.h, row.arena.h, 1e-3);
        EXPECT_NEAR(m.wall_tube_inset, row.wall_left, 1e-3);
        EXPECT_NEAR(m._launcher_button_center(colors[2]).x, row.sockets[2], 1e-3);
        EXPECT_NEAR(m.pause_button_rect.y, row.pause.y, 1e-3);
        EXPECT_NEAR(m.back_button_rect.x, 12 * row.s, 1e-9);
        EXPECT_NEAR(m.back_button_rect.y, 84 * row.s, 1e-9);
    }
}

// No size is set here, so the numbers hold for the fixture's own 540 by 960 viewport. The panel is
// centred: 70 + 400 + 70 = 540.
TEST_F(LayoutTest, PanelSlicesAndCapsAt540By960) {
    const Main& m = g();
    EXPECT_NEAR(m.launcher_panel.x, 70, 1e-9);
    EXPECT_NEAR(m.launcher_panel.y, 724, 1e-9);
    EXPECT_NEAR(m.launcher_panel.w, 400, 1e-9);
    EXPECT_NEAR(m.launcher_panel.h, 94, 1e-9);
    EXPECT_NEAR(m.fc_top_rect.y, 267, 1e-3);
    EXPECT_NEAR(m.fc_mid_rect.y, 419.941, 1e-3);
    EXPECT_NEAR(m.fc_bottom_rect.y, 588.588, 1e-3);
    // The third cap is slightly shorter and starts slightly lower, so all three end at the same y,
    // 652.706.
    const Rect caps[] = {{135.294, 632.118, 38.824, 20.588}, {248.824, 632.118, 42.353, 20.588},
                         {362.941, 632.706, 40.0, 20.0}};
    for (int i = 0; i < 3; ++i) {
        const Rect r = m._cap_screen_rect(i);
        EXPECT_NEAR(r.x, caps[i].x, 1e-3);
        EXPECT_NEAR(r.y, caps[i].y, 1e-3);
        EXPECT_NEAR(r.w, caps[i].w, 1e-3);
        EXPECT_NEAR(r.h, caps[i].h, 1e-3);
    }
}

TEST_F(LayoutTest, LandscapeViewportLeavesNoMiddleSlice) {
    make(1200, 700);
    // The middle slice fills the height left between top and bottom. When nothing is left it must
    // stop at zero, not turn negative, and the arena must still have some height.
    EXPECT_EQ(g().fc_mid_rect.h, 0.0);
    EXPECT_GT(g().arena.h, 0.0);
}

TEST_F(LayoutTest, ResizeRecomputesTheLayout) {
    run("size 1080 2340\n");
    // The same values as the 1080 by 2340 row above, now reached from a smaller running game.
    EXPECT_NEAR(g().arena.y, 724.588, 1e-3);
    EXPECT_NEAR(g().arena.h, 962.0, 1e-3);
}

}  // namespace
}  // namespace kw
