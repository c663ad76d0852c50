// SPDX-License-Identifier: MIT
// How a level looks: press flashes, pipe caps, wall flashes, the prompt tag
// and HUD sizing, and pixel probes where the drawn geometry is exact.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game_fixture.h"
#include "render/draw_style.h"

namespace kw {
namespace {

struct Rgb {
    int r, g, b;
};

class LookTest : public GameTest {
protected:
    // One draw pass of the current state, nothing advanced.
    void draw() { runner->draw_frame(); }
    Rgb px(double x, double y) {
        const SDL_Color c = p().read_pixel(int(x), int(y));
        return {c.r, c.g, c.b};
    }
    static int brightness(Rgb c) { return c.r + c.g + c.b; }
};

// ---------------------------------------------------------------- press flash

TEST_F(LookTest, PressFlashShrinksTheButtonAboutItsCentreFor014Seconds) {
    const Rect r{100, 200, 50, 20};
    EXPECT_EQ(g()._ui_press_rect("back", r), r);
    g()._register_ui_press("back", false);
    const Rect shrunk = g()._ui_press_rect("back", r);
    EXPECT_NEAR(shrunk.x, 102.0, 1e-9);
    EXPECT_NEAR(shrunk.y, 200.8, 1e-9);
    EXPECT_NEAR(shrunk.w, 46.0, 1e-9);
    EXPECT_NEAR(shrunk.h, 18.4, 1e-9);
    EXPECT_NEAR(shrunk.center().x, r.center().x, 1e-9);
    EXPECT_NEAR(shrunk.center().y, r.center().y, 1e-9);
    // Other buttons are not affected.
    EXPECT_EQ(g()._ui_press_rect("pause", r), r);

    g()._step_ui_press_flash(0.13);
    EXPECT_EQ(g()._ui_press_rect("back", r), shrunk);
    // A second press restarts the flash rather than adding to it.
    g()._register_ui_press("back", false);
    g()._step_ui_press_flash(0.13);
    EXPECT_EQ(g()._ui_press_rect("back", r), shrunk);
    g()._step_ui_press_flash(0.011);
    EXPECT_EQ(g()._ui_press_rect("back", r), r);
    EXPECT_TRUE(g().ui_press_flash.empty());
}

TEST_F(LookTest, PressedPauseButtonIsDrawnSmallerButHitsWithItsWholeRect) {
    start(2);
    const Rect r = g().pause_button_rect;
    // The gold pause bars' outer edge, 0.14 h + 0.075 h from the centre.
    const double outer = r.center().x + 0.215 * r.h;
    const double y = r.center().y;
    draw();
    const Rgb whole = px(outer - 0.5, y);
    g()._register_ui_press("pause", false);
    draw();
    const Rgb pressed = px(outer - 0.5, y);
    EXPECT_GT(std::abs(brightness(whole) - brightness(pressed)), 60)
        << "the shrunk bar should no longer cover its outermost column";
    // A press on the very corner of the unshrunk rectangle still pauses.
    g().ui_press_flash.clear();
    g().handle_input(ev(EventKind::TouchPress, r.position() + Vec2{0.5, 0.5}));
    EXPECT_TRUE(g().game_paused);
}

// ---------------------------------------------------------------- pipe caps

TEST_F(LookTest, CapsOpenIn014SecondsAndCloseIn02AfterTheirHalfSecond) {
    start(2);
    Main& m = g();
    m._flip_cap("red");
    m._flip_cap("orange");  // not a pipe: ignored
    EXPECT_FALSE(m.cap_flip_timers.count("orange"));
    // Steps that add up exactly, so the half second ends on a step.
    const struct {
        double step;
        double opening;
    } steps[] = {
        {0.125, 0.125 / 0.14},  // opening at 1 / 0.14 per second
        {0.125, 1.0},           // fully open after 0.14 s, never past it
        {0.125, 1.0},           // held while the timer runs
        {0.125, 1.0 - 0.625},   // the timer ends at 0.5 s; closing at 1 / 0.2 per second
        {0.0625, 0.0625},
        {0.125, 0.0},           // never passes closed
    };
    for (const auto& s : steps) {
        m._step_cap_flips(s.step);
        EXPECT_NEAR(m.cap_openness["red"], s.opening, 1e-9);
        EXPECT_EQ(m.cap_openness["yellow"], 0.0);
    }
}

TEST_F(LookTest, SecondLaunchKeepsTheCapOpenAndAPullHoldsItOpen) {
    start(2);
    Main& m = g();
    m._flip_cap("blue");
    m._step_cap_flips(0.3);
    m._flip_cap("blue");  // a second launch 0.3 s later
    m._step_cap_flips(0.45);
    EXPECT_EQ(m.cap_openness["blue"], 1.0) << "still within 0.5 s of the second launch";
    m._step_cap_flips(0.1);
    EXPECT_LT(m.cap_openness["blue"], 1.0);

    // While a colour is pulled its cap opens and stays open.
    m.drag_active = true;
    m.drag_color = "yellow";
    for (int i = 0; i < 20; ++i) m._step_cap_flips(0.1);
    EXPECT_EQ(m.cap_openness["yellow"], 1.0);
    m.drag_active = false;
    m._step_cap_flips(0.1);
    EXPECT_NEAR(m.cap_openness["yellow"], 0.5, 1e-9);
}

TEST_F(LookTest, OpeningCapFoldsTowardItsLeftEdgeOverTheDarkMouth) {
    start(2);
    Main& m = g();
    m.balls.clear();
    const Rect cap = m._cap_screen_rect(0);  // red
    const Vec2 left{cap.x + 0.25 * cap.w, cap.y + cap.h / 2}, right{cap.x + 0.75 * cap.w, cap.y + cap.h / 2};
    const Rgb mouth{0x14, 0x0d, 0x08};
    auto is_mouth = [&](Rgb c) { return std::abs(c.r - mouth.r) + std::abs(c.g - mouth.g) + std::abs(c.b - mouth.b) < 12; };

    draw();
    EXPECT_FALSE(is_mouth(px(left.x, left.y)));
    EXPECT_FALSE(is_mouth(px(right.x, right.y)));
    m.cap_openness["red"] = 0.5;
    draw();
    EXPECT_FALSE(is_mouth(px(left.x, left.y))) << "the folded half stays against the hinge";
    EXPECT_TRUE(is_mouth(px(right.x, right.y)));
    m.cap_openness["red"] = 1.0;
    draw();
    EXPECT_TRUE(is_mouth(px(left.x, left.y)));
    EXPECT_TRUE(is_mouth(px(right.x, right.y)));
}

// ---------------------------------------------------------------- wall tubes

TEST_F(LookTest, WallFlashPicksTheSegmentOfTheContactClampedToTheTube) {
    start(2);
    Main& m = g();
    const double top = m.arena.y, third = m.arena.h / 3.0;
    const struct {
        double y;
        int segment;
    } cases[] = {{top - 80.0, 0}, {top, 0},      {top + third - 0.5, 0}, {top + third + 0.5, 1},
                 {top + 2 * third - 0.5, 1},   {top + 2 * third + 0.5, 2}, {top + m.arena.h + 50.0, 2}};
    for (const auto& c : cases) {
        m.wall_flash_timers.clear();
        m._flash_wall_tube("right", c.y);
        ASSERT_EQ(m.wall_flash_timers.size(), 1u) << c.y;
        EXPECT_EQ(m.wall_flash_timers.begin()->first, (std::pair<std::string, int>{"right", c.segment})) << c.y;
        EXPECT_EQ(m.wall_flash_timers.begin()->second, WALL_FLASH_SECONDS);
    }
    // A flash runs 0.3 s and a new contact restarts it.
    m._step_wall_flashes(0.2);
    m._flash_wall_tube("right", top + m.arena.h);
    m._step_wall_flashes(0.29);
    EXPECT_EQ(m.wall_flash_timers.size(), 1u);
    m._step_wall_flashes(0.02);
    EXPECT_TRUE(m.wall_flash_timers.empty());
}

TEST_F(LookTest, WallTubesShowTheirColoursTopToBottomAndLightUpWhenHit) {
    make(540, 1170);  // the whole arena is inside the frame here
    start(2);
    Main& m = g();
    m.balls.clear();
    draw();
    auto hue = [](Rgb c) -> std::string {
        if (c.b > c.r + 60 && c.b > c.g) return "blue";
        if (c.r > 150 && c.g > 150 && c.b < c.g - 80) return "yellow";
        if (c.r > c.g + 80 && c.r > c.b + 80) return "red";
        return "?";
    };
    const double third = m.arena.h / 3.0;
    const double left_x = FC_SIDE_INNER * m.fc_scale + WALL_TUBE_WIDTH / 2;
    const double right_x = m.arena.w - FC_SIDE_INNER * m.fc_scale - WALL_TUBE_WIDTH / 2;
    for (int k = 0; k < 3; ++k) {
        const double y = m.arena.y + (k + 0.5) * third;
        const Rgb l = px(left_x, y), r = px(right_x, y);
        EXPECT_EQ(hue(l), std::string(LEFT_WALL_COLORS[std::size_t(k)])) << k << ": " << l.r << "," << l.g << "," << l.b;
        EXPECT_EQ(hue(r), std::string(RIGHT_WALL_COLORS[std::size_t(k)])) << k << ": " << r.r << "," << r.g << "," << r.b;
    }
    // A contact lights the middle of the glass, and only on its own segment.
    const double mid_y = m.arena.y + 1.5 * third;
    const Rgb before = px(left_x + 6, mid_y), other_before = px(left_x + 6, m.arena.y + 2.5 * third);
    m._flash_wall_tube("left", mid_y);
    draw();
    EXPECT_GT(brightness(px(left_x + 6, mid_y)), brightness(before) + 40);
    const Rgb other_after = px(left_x + 6, m.arena.y + 2.5 * third);
    EXPECT_EQ(brightness(other_after), brightness(other_before));
}

// ---------------------------------------------------------------- prompt tag

TEST_F(LookTest, PromptTagSitsAtTheArenaTopOrUnderTheArenaForThePull) {
    const struct {
        int w, h, font;
    } sizes[] = {{540, 960, 20}, {1080, 2340, 40}};
    for (const auto& sz : sizes) {
        SCOPED_TRACE(std::to_string(sz.w));
        make(sz.w, sz.h);
        start(2);
        Main& m = g();
        const double s = m.layout_scale;
        m.prompt_text = "Release to fire  |  Power 50%";
        for (bool at_launcher : {false, true}) {
            m.prompt_at_launcher = at_launcher;
            int font = 0;
            const Rect tag = m._prompt_tag_rect(font);
            EXPECT_EQ(font, sz.font);
            const double text_w = p().canvas().text_width(m.pixel_font, m.prompt_text, font);
            EXPECT_NEAR(tag.w, text_w + 30.0 * s, 1e-9);
            EXPECT_NEAR(tag.h, 1.75 * font, 1e-9);
            EXPECT_NEAR(tag.x + tag.w / 2, sz.w / 2.0, 1e-9);
            EXPECT_NEAR(tag.y, at_launcher ? m.arena.y + m.arena.h + 20.0 * s : m.arena.y + 18.0 * s, 1e-9);
        }
    }
}

TEST_F(LookTest, LongPromptShrinksToSize11AndThenOutgrowsTheArena) {
    make(320, 960);  // s = 0.593: the tag starts at the floor size 16
    start(2);
    Main& m = g();
    const double limit = m.arena.w - 72.0 * m.layout_scale;
    Canvas& canvas = p().canvas();
    auto width = [&](int f) { return canvas.text_width(m.pixel_font, m.prompt_text, f); };
    int font = 0;

    m.prompt_text = "Pull a color";
    m._prompt_tag_rect(font);
    EXPECT_EQ(font, 16);

    m.prompt_text = "Not enough coins for the freeze power-up";
    m._prompt_tag_rect(font);
    ASSERT_LT(font, 16);
    EXPECT_LE(width(font), limit);
    EXPECT_GT(width(font + 1), limit) << "shrunk one size too far";

    m.prompt_text = "Not enough coins for the freeze power-up. Not enough coins for the freeze power-up.";
    const Rect tag = m._prompt_tag_rect(font);
    EXPECT_EQ(font, 11);
    EXPECT_GT(tag.w, m.arena.w);
}

TEST_F(LookTest, PromptTagIsDrawnOnlyInALevelWithAPrompt) {
    start(2);
    Main& m = g();
    m.prompt_text = "Black hole returns in 5s";
    m.prompt_at_launcher = false;
    int font = 0;
    const Rect tag = m._prompt_tag_rect(font);
    // Just inside the left end of the tag, clear of the text: the tag fill.
    const Vec2 probe{tag.x + 6.0, tag.y + tag.h / 2};
    const Rgb fill{0x22, 0x30, 0x4f};
    m.prompt_text.clear();
    draw();
    const Rgb without = px(probe.x, probe.y);
    m.prompt_text = "Black hole returns in 5s";
    draw();
    const Rgb with = px(probe.x, probe.y);
    EXPECT_NEAR(with.r, fill.r, 3);
    EXPECT_NEAR(with.g, fill.g, 3);
    EXPECT_NEAR(with.b, fill.b, 3);
    EXPECT_NE(brightness(without), brightness(with));
}

// ---------------------------------------------------------------- HUD

TEST_F(LookTest, CoinPlaqueFontShrinksForAWideCountDownTo12) {
    const struct {
        int w, h, start;
    } sizes[] = {{540, 960, 26}, {1080, 2340, 52}};
    for (const auto& sz : sizes) {
        SCOPED_TRACE(std::to_string(sz.w));
        make(sz.w, sz.h);
        Main& m = g();
        const double s = m.layout_scale;
        const double limit = 0.66 * 160.0 * s - 34.0 * s;
        Canvas& canvas = p().canvas();
        EXPECT_EQ(m._coin_plaque_font_size("0"), sz.start);
        const int wide = m._coin_plaque_font_size("1234567");
        EXPECT_LT(wide, sz.start);
        EXPECT_LE(canvas.text_width(m.pixel_font, "1234567", wide), limit);
        EXPECT_GT(canvas.text_width(m.pixel_font, "1234567", wide + 1), limit);
        EXPECT_EQ(m._coin_plaque_font_size("2000000000000000000000000"), 12);
    }
}

TEST_F(LookTest, StatsLineShrinksToFitItsPlaqueInEveryLanguage) {
    make(360, 960);  // a narrow phone: the plaque is 336 px wide
    start(5);
    Main& m = g();
    m.shots_used = 123;
    m.shot_limit = 456;
    m.level_perfect_hits = 78;
    const double fit = 0.58 * std::min(570.0 * m.layout_scale, 360.0 - 24.0 * m.layout_scale) - 4.0;
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        m.settings_language = language;
        double content = 0.0;
        const int f = m._stats_font_size(content);
        EXPECT_LT(f, 22);
        EXPECT_GE(f, 12);
        EXPECT_LE(content, fit);
    }
    // The icon line is wider than its numbers: slots, gaps and group spacing.
    m.settings_language = "en";
    double content = 0.0;
    const int f = m._stats_font_size(content);
    Canvas& canvas = p().canvas();
    const double numbers = canvas.text_width(m.pixel_font, "12", f) + canvas.text_width(m.pixel_font, "123/456", f) +
                           canvas.text_width(m.pixel_font, "78", f);
    EXPECT_NEAR(content, numbers + 3 * (0.84 + 0.38) * f + 2 * 1.1 * f, 1e-9);
}

TEST_F(LookTest, TextSegmentsLieEndToEndWithNumbersInTheStatColour) {
    start(2);
    Main& m = g();
    Canvas& canvas = p().canvas();
    const std::vector<TextSegment> line = {{"LEVEL ", false}, {"88", true}};
    const double word = canvas.text_width(m.pixel_font, "LEVEL ", 32);
    EXPECT_NEAR(m._segments_width(m.pixel_font, line, 32), word + canvas.text_width(m.pixel_font, "88", 32), 1e-9);
    canvas.clear({0, 0, 0, 1});
    m._draw_text_segments(m.pixel_font, {20, 100}, line, 32);
    // Count the lit pixels of each colour on either side of the seam.
    int green_after = 0, parchment_before = 0, green_before = 0;
    for (int y = 70; y < 104; ++y)
        for (int x = 20; x < 20 + int(m._segments_width(m.pixel_font, line, 32)); ++x) {
            const Rgb c = px(x, y);
            const bool green = c.g > 200 && c.r < 120 && c.b < 150;
            const bool parchment = c.r > 200 && c.g > 190 && c.b > 160;
            if (x >= 20 + word) green_after += green;
            else {
                parchment_before += parchment;
                green_before += green;
            }
        }
    EXPECT_GT(green_after, 20);
    EXPECT_GT(parchment_before, 20);
    EXPECT_EQ(green_before, 0);
}

// ---------------------------------------------------------------- overlay

TEST_F(LookTest, PauseOverlayDimsEverythingUnderItTo58Percent) {
    start(2);
    Main& m = g();
    m.balls.clear();
    const Vec2 wood{12, m.arena.y + 100};  // the frame's side post, far from the "PAUSED" text
    const Vec2 badge{m.arena.w / 2, 70};
    draw();
    const Rgb a = px(wood.x, wood.y), b = px(badge.x, badge.y);
    m.game_paused = true;
    draw();
    const Rgb da = px(wood.x, wood.y), db = px(badge.x, badge.y);
    for (auto [before, after] : {std::pair{a, da}, std::pair{b, db}}) {
        EXPECT_NEAR(after.r, before.r * 0.58, 2.0);
        EXPECT_NEAR(after.g, before.g * 0.58, 2.0);
        EXPECT_NEAR(after.b, before.b * 0.58, 2.0);
    }
    // The pause button lies above the dimming, and now shows the play sign.
    const Rect r = m.pause_button_rect;
    const Vec2 right_bar{r.center().x + 0.14 * r.h, r.center().y - 0.15 * r.h};
    m.game_paused = false;
    draw();
    const Rgb bar = px(right_bar.x, right_bar.y);
    EXPECT_NEAR(bar.r, 0xe8, 3);
    EXPECT_NEAR(bar.g, 0xb8, 3);
    EXPECT_NEAR(bar.b, 0x3a, 3);
    m.game_paused = true;
    draw();
    EXPECT_GT(std::abs(brightness(px(right_bar.x, right_bar.y)) - brightness(bar)), 100);
    const Rgb tip = px(r.center().x + 0.15 * r.h, r.center().y);  // inside the triangle's point
    EXPECT_NEAR(tip.r, 0xe8, 6);
    EXPECT_NEAR(tip.g, 0xb8, 6);
}

// ---------------------------------------------------------------- launcher

TEST_F(LookTest, PulledColourLeavesAnEmptySocketAndTheOthersStay) {
    start(2);
    Main& m = g();
    const Vec2 red = m._button_center("red"), yellow = m._button_center("yellow");
    draw();
    const Rgb red_full = px(red.x, red.y), yellow_full = px(yellow.x, yellow.y);
    m.handle_input(ev(EventKind::TouchPress, red));
    m.handle_input(ev(EventKind::TouchDrag, red + Vec2{0, 60}));
    ASSERT_TRUE(m.drag_active);
    draw();
    EXPECT_LT(brightness(px(red.x, red.y)), brightness(red_full) / 2);
    const Rgb y = px(yellow.x, yellow.y);
    EXPECT_EQ(brightness(y), brightness(yellow_full));
}

TEST_F(LookTest, AimGuideShowsOnlyWhileArmedWithACharge) {
    start(2);
    Main& m = g();
    m.balls.clear();
    run("ball target red 420 420 0 0\n");  // something to shoot at, away from the guide
    const Vec2 red = m._button_center("red");
    m.handle_input(ev(EventKind::TouchPress, red));
    m.handle_input(ev(EventKind::TouchDrag, red + Vec2{0, 80}));
    ASSERT_TRUE(m.drag_active);
    // Pulled straight down, the guide runs straight up from the spawn point;
    // its third dot lies clear of the frame, inside the arena.
    const Vec2 spawn = m._launcher_spawn_point("red");
    const Vec2 dot = spawn + Vec2{0, -(28.0 + 106.6 * 2 / 9.0)};
    const struct {
        bool armed;
        int charges;
        bool shown;
    } cases[] = {{false, 0, false}, {true, 0, false}, {false, 3, false}, {true, 1, true}, {true, 3, true}};
    for (const auto& c : cases) {
        m.aimer_armed = c.armed;
        m.aimer_charges = c.charges;
        draw();
        const Rgb v = px(dot.x, dot.y);
        const bool white = std::min({v.r, v.g, v.b}) > 170;
        EXPECT_EQ(white, c.shown) << c.armed << " " << c.charges;
    }
}

TEST_F(LookTest, LockedMixShowsTheLongWhiteGuideOrTheShortColouredOneNeverBoth) {
    start(26);
    Main& m = g();
    m.balls.clear();
    // A mix of red onto yellow, locked and pulled straight down.
    m.drag_active = true;
    m.drag_mix_locked = true;
    m.drag_mix_first_color = "red";
    m.drag_color = "yellow";
    m.drag_mix_result_color = "orange";
    const Vec2 socket = m._button_center("yellow");
    m.drag_raw_position = socket + Vec2{0, 80};
    m.drag_position = m._clamped_pull_position(m.drag_raw_position);
    ASSERT_GT(m._launch_tension(), 0.02);
    const Vec2 spawn = m._launcher_spawn_point("yellow");
    // The third dot of the short guide; the long guide's third dot is farther.
    const Vec2 short_dot = spawn + Vec2{0, -(28.0 + 53.4 * 2 / 5.0)};
    const Vec2 long_far = spawn + Vec2{0, -(28.0 + 106.6 * 7 / 9.0)};

    m.aimer_armed = false;
    draw();
    const Rgb coloured = px(short_dot.x, short_dot.y);
    EXPECT_GT(coloured.r, coloured.b + 60) << "orange, lightened";
    EXPECT_LT(brightness(px(long_far.x, long_far.y)), 600);

    m.aimer_armed = true;
    m.aimer_charges = 2;
    draw();
    const Rgb far = px(long_far.x, long_far.y);
    EXPECT_GT(std::min({far.r, far.g, far.b}), 170);
    const Rgb near_dot = px(short_dot.x, short_dot.y);
    EXPECT_LT(near_dot.r - near_dot.b, 40) << "white, not the coloured guide under it";
}

// ---------------------------------------------------------------- arena objects

TEST_F(LookTest, DiscoLightsPlayOnlyWhileAFurballIsLoose) {
    start(2);
    Main& m = g();
    m.balls.clear();
    const Vec2 probe = m.arena.center() + Vec2{0, m.arena.h * 0.3};
    draw();
    const Rgb plain = px(probe.x, probe.y);
    run("ball furball red 150 420 0 0\n");
    draw();
    EXPECT_GT(std::abs(brightness(px(probe.x, probe.y)) - brightness(plain)), 6);
    m.balls.clear();
    draw();
    EXPECT_EQ(brightness(px(probe.x, probe.y)), brightness(plain));
}

TEST_F(LookTest, TargetHitPointsDrawADarkDiscFromLevel11On) {
    for (int level : {10, 11}) {
        start(level);
        Main& m = g();
        m.balls.clear();
        run("ball target blue 270 450 0 0 1\n");
        draw();
        // Off the digit, inside the 0.48 r disc.
        const Rgb c = px(270 - 0.35 * TARGET_RADIUS, 450 + 0.2 * TARGET_RADIUS);
        if (level == 10) EXPECT_GT(c.b, 120) << "plain glass";
        else EXPECT_LT(c.b, 120) << "the hit-point disc darkens the centre";
    }
}

TEST_F(LookTest, MissileLockBracketsNeedATargetOfTheMissilesColour) {
    start(2);
    Main& m = g();
    m.balls.clear();
    run("ball missile blue 150 600 0 -200\n"
        "ball target red 300 450 0 0\n");
    m.effects_anim_time = 0.1;  // the blink is on
    // The top-left corner of the bracket square, 1.45 r out from the centre.
    const double h = 1.45 * TARGET_RADIUS;
    const Vec2 corner{300 - h + 3, 450 - h};  // on the horizontal arm's centre line
    draw();
    EXPECT_LT(brightness(px(corner.x, corner.y)), 500) << "no blue target: no lock";
    run("ball target blue 300 450 0 0\n");
    draw();
    EXPECT_GT(std::min({px(corner.x, corner.y).r, px(corner.x, corner.y).g, px(corner.x, corner.y).b}), 230);
    m.effects_anim_time = 0.3;  // off phase: the brackets dim to 35 %
    draw();
    EXPECT_LT(brightness(px(corner.x, corner.y)), 600);
}

TEST_F(LookTest, MissileNosePointsAlongItsFlightAndUpWhenStill) {
    start(2);
    Main& m = g();
    const double r = LAUNCH_RADIUS * MISSILE_BALL_RADIUS_SCALE, L = 3.2 * r;
    const Vec2 at{270, 480};
    const Vec2 ahead_up = at + Vec2{0, -0.4 * L}, ahead_right = at + Vec2{0.4 * L, 0};
    auto shot = [&](const char* velocity) {
        m.balls.clear();
        run(std::string("ball missile red 270 480 ") + velocity + "\n");
        draw();
        return std::pair{px(ahead_up.x, ahead_up.y), px(ahead_right.x, ahead_right.y)};
    };
    m.effects_anim_time = 0.0;
    m.balls.clear();
    draw();
    const Rgb bare_up = px(ahead_up.x, ahead_up.y), bare_right = px(ahead_right.x, ahead_right.y);
    const auto still = shot("0 0");
    const auto right = shot("300 0");
    // The body covers the point ahead of it and leaves the side nearly bare.
    EXPECT_GT(std::abs(brightness(still.first) - brightness(bare_up)), 80);
    EXPECT_LT(std::abs(brightness(still.second) - brightness(bare_right)), 80);
    EXPECT_GT(std::abs(brightness(right.second) - brightness(bare_right)), 80);
    EXPECT_LT(std::abs(brightness(right.first) - brightness(bare_up)), 80);
}

TEST_F(LookTest, LockedMixEmptiesThePartnersSocketAndRefillsTheFirst) {
    start(26);
    Main& m = g();
    const Vec2 red = m._button_center("red"), yellow = m._button_center("yellow");
    // The pouch will sit just under the socket centre; look beside it.
    const Vec2 side{yellow.x - 0.6 * m.button_radius, yellow.y};
    draw();
    const Rgb red_full = px(red.x, red.y), yellow_full = px(side.x, side.y);
    m.drag_active = true;
    m.drag_mix_locked = true;
    m.drag_mix_first_color = "red";
    m.drag_color = "yellow";
    m.drag_mix_result_color = "orange";
    m.drag_raw_position = m.drag_position = yellow + Vec2{0, 10};
    draw();
    EXPECT_EQ(brightness(px(red.x, red.y)), brightness(red_full)) << "the first colour is back in its socket";
    const Rgb socket = px(side.x, side.y);
    EXPECT_LT(brightness(socket), brightness(yellow_full) - 60) << "the partner's socket is empty";
    m.drag_active = false;
    draw();
    EXPECT_EQ(brightness(px(side.x, side.y)), brightness(yellow_full));
}

TEST_F(LookTest, ChargeRipplesAppearExactlyAtFullTension) {
    start(2);
    Main& m = g();
    const Vec2 socket = m._button_center("red");
    m.drag_active = true;
    m.drag_color = "red";
    m.effects_anim_time = 0.0;  // rings at phases 0, 1/3 and 2/3
    // A full pull reaches down over the power-up cards; take them away so
    // the ring is read against the dark console.
    for (PowerupSlot& slot : m.powerup_slots) slot.rect.w = 0.0;
    auto ring_pixel = [&](double tension) {
        m.drag_position = socket + Vec2{0, m._max_pull() * tension};
        draw();
        // The second ring, right of the pouch, clear of the straps above it.
        const double base = LAUNCH_RADIUS * lerp(0.92, 1.1, tension);
        return px(m.drag_position.x + base * lerp(1.2, 3.4, 1.0 / 3.0), m.drag_position.y);
    };
    const Rgb almost = ring_pixel(0.998);
    const Rgb full = ring_pixel(0.9995);
    EXPECT_GT(full.r, almost.r + 40) << "a red ring, lightened";
    EXPECT_GT(brightness(full), brightness(almost) + 60);
}

TEST_F(LookTest, MergedTargetSpikesGrowWithTheirExtensionAndTurnWithTheBall) {
    start(23);
    Main& m = g();
    m.balls.clear();
    run("ball target purple 270 480 0 0\n");
    GameBall& ball = m.balls.back();
    ball.merged_target = true;
    ball.radius = TARGET_RADIUS * 2;
    ball.spike_count = 4;
    const double r = ball.radius;
    // Along the first spike, just beyond the ball's own picture (r + 2.2),
    // where a full spike is still wide.
    const double d = 1.15 * r;
    const Vec2 along{270 + d, 480}, below{270, 480 + d}, diagonal = Vec2{270, 480} + Vec2{1, 1} * (d / std::sqrt(2.0));
    const struct {
        const char* state;
        double timer;
        double spin;
        bool along_lit, diagonal_lit;
    } cases[] = {
        {"out", 5.0, 0.0, true, false},              // fully out
        {"out", 6.0 - 0.06, 0.0, false, false},      // a fifth grown: the tip is at 1.02 r
        {"retract", 0.3, 0.0, true, false},          // just starting to retract
        {"retract", 0.005, 0.0, false, false},       // below 0.02: none
        {"cooldown", 2.0, 0.0, false, false},        // retracted
        {"out", 5.0, std::numbers::pi / 4, false, true},  // turned an eighth with the ball
    };
    for (const auto& c : cases) {
        ball.spike_state = c.state;
        ball.spike_timer = c.timer;
        ball.spin_angle = c.spin;
        draw();
        const bool lit_along = brightness(px(along.x, along.y)) > 450;
        const bool lit_diagonal = brightness(px(diagonal.x, diagonal.y)) > 450;
        EXPECT_EQ(lit_along, c.along_lit) << c.state << " " << c.timer << " " << c.spin;
        EXPECT_EQ(lit_diagonal, c.diagonal_lit) << c.state << " " << c.timer << " " << c.spin;
        if (c.spin == 0.0) {
            EXPECT_EQ(brightness(px(below.x, below.y)) > 450, c.along_lit) << "four spikes, a quarter apart";
        }
    }
    ball.spike_state = "out";
    ball.spike_timer = 5.0;
    ball.spin_angle = 0.0;
    ball.spike_count = 0;  // used up
    draw();
    EXPECT_LT(brightness(px(along.x, along.y)), 450);
}

TEST_F(LookTest, ConnectionDotsShowASidewaysSlideOnMixingLevelsOnly) {
    const struct {
        int level;
        Vec2 pointer;  // from the red socket
        bool shown;
    } cases[] = {
        {26, {20, 2}, true},    // sideways toward yellow
        {25, {20, 2}, false},   // no mixing before level 26
        {26, {5, 40}, false},   // a pull, not a slide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.shown ? " shown" : " hidden"));
        start(c.level);
        Main& m = g();
        const Vec2 red = m._button_center("red"), yellow = m._button_center("yellow");
        m.effects_anim_time = 0.0;
        m.drag_active = true;
        m.drag_color = "red";
        m.drag_raw_position = red + c.pointer;
        m.drag_position = m._clamped_pull_position(m.drag_raw_position);
        // The line runs from the pull point to yellow; at t = 0 its brightest
        // dot is the one three quarters along the usable length.
        const Vec2 from = m.drag_position, dir = (yellow - from).normalized();
        const double a = 0.55 * m.button_radius, usable = from.distance_to(yellow) - a - 0.75 * m.button_radius;
        const Vec2 dot = from + dir * (a + 0.75 * usable);
        m.drag_active = false;
        draw();
        const Rgb bare = px(dot.x, dot.y);
        m.drag_active = true;
        draw();
        const Rgb now = px(dot.x, dot.y);
        EXPECT_EQ(brightness(now) > brightness(bare) + 150, c.shown) << brightness(bare) << " -> " << brightness(now);
    }
}

TEST_F(LookTest, AnUnchangedFrameRasterisesNoText) {
    start(11);
    run("frame 0.016 3\n");
    const auto before = p().sdl_canvas().text_rasterizations();
    run("frame 0.016 3\n");
    EXPECT_EQ(p().sdl_canvas().text_rasterizations(), before);
}

}  // namespace
}  // namespace kw
