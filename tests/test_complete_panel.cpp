// SPDX-License-Identifier: MIT
// The level-complete panel: layout, count-up, chime gate and what it draws.
#include <cmath>

#include "audio/audio_constants.h"
#include "game_fixture.h"
#include "picture_pixels.h"
#include "test_effects_recorder.h"
#include "ui/complete_panel_constants.h"

namespace kw {
namespace {

// Puts the game on the level-complete screen with a known reward, without
// going through a win (the reward rules are tested with the outcome).
void complete_with(Main& g, int base, int perfect_hits, int perfect_bonus, int shots_left, int shot_bonus,
                   int coins_before) {
    g.level_complete = true;
    g.level_perfect_hits = perfect_hits;
    g.last_level_base_reward = base;
    g.last_level_perfect_bonus = perfect_bonus;
    g.last_level_remaining_shots = shots_left;
    g.last_level_shot_bonus = shot_bonus;
    g.last_level_reward = base + perfect_bonus + shot_bonus;
    g.last_level_coin_start = coins_before;
    g.coin_count = coins_before + g.last_level_reward;
    g._start_level_complete_panel();
}

class CompletePanelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start(2);
    }
    int count_at(double t, int value, double start, double duration, bool eased) {
        g().level_complete_anim_time = t;
        return g()._animated_level_complete_count(value, start, duration, eased);
    }
};

TEST_F(CompletePanelTest, CoinsCountUpAlongTheEasedCurve) {
    struct Case {
        double t;
        int shown;
    };
    for (const Case& c : std::vector<Case>{
             {0.0, 0}, {0.72, 0}, {0.73, 1}, {0.82, 7}, {1.0, 16}, {1.3, 26}, {1.55, 29}, {1.6, 30}, {1.97, 30},
             {5.0, 30}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(count_at(c.t, 30, COMPLETE_COIN_COUNT_DELAY, COMPLETE_COIN_COUNT_SECONDS, true), c.shown);
    }
}

TEST_F(CompletePanelTest, PerfectHitsCountLinearlyAndNothingCountsBelowOne) {
    struct Case {
        double t;
        int shown;
    };
    for (const Case& c : std::vector<Case>{{0.18, 0}, {0.19, 1}, {0.5, 2}, {0.64, 2}, {0.65, 3}, {0.88, 3}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(count_at(c.t, 3, COMPLETE_PERFECT_COUNT_DELAY, COMPLETE_PERFECT_COUNT_SECONDS, false), c.shown);
    }
    EXPECT_EQ(count_at(1.0, 0, 0.18, 0.7, false), 0);
    EXPECT_EQ(count_at(1.0, -5, 0.18, 0.7, true), 0);
    // A zero duration counts at once instead of dividing by zero.
    EXPECT_EQ(count_at(0.5, 12, 0.4, 0.0, true), 12);
    // Every figure has arrived 1.97 s after the panel opened.
    complete_with(g(), 30, 4, 22, 9, 14, 100);
    g().level_complete_anim_time = 1.97;
    EXPECT_EQ(g()._displayed_level_complete_perfect_hits(), 4);
    EXPECT_EQ(g()._displayed_level_complete_remaining_shots(), 9);
    EXPECT_EQ(g()._displayed_level_complete_coin_reward(), 66);
    EXPECT_EQ(g()._displayed_level_complete_coin_total(), 166);
}

TEST_F(CompletePanelTest, ChimesFollowTheCoinFigureAtMostOncePerGate) {
    complete_with(g(), 30, 0, 0, 0, 0, 50);
    g().sound_log_enabled = true;
    g().sound_log.clear();
    struct Chime {
        double t;
        int step;
    };
    std::vector<Chime> chimes;
    int shown_before = 0;
    // Frames of 10 ms: the figure rises faster than the gate early on.
    for (int i = 0; i < 250; ++i) {
        const double chime_before = g().level_complete_last_coin_chime_time;
        p().advance_clock(0.01);  // the sound queue drains as time passes
        g()._step_level_complete_panel(0.01);
        const int shown = g()._displayed_level_complete_coin_reward();
        EXPECT_EQ(g().level_complete_last_displayed_coin_reward, shown);
        EXPECT_GE(shown, shown_before);
        if (g().level_complete_last_coin_chime_time != chime_before) {
            EXPECT_DOUBLE_EQ(g().level_complete_last_coin_chime_time, g().level_complete_anim_time);
            EXPECT_GT(shown, shown_before);
            chimes.push_back({g().level_complete_anim_time, shown});
        }
        shown_before = shown;
    }
    ASSERT_GE(chimes.size(), 5u);
    EXPECT_GE(chimes.front().t, 0.72);
    for (std::size_t i = 1; i < chimes.size(); ++i) {
        EXPECT_GE(chimes[i].t - chimes[i - 1].t, COIN_CHIME_MIN_INTERVAL - 1e-12);
        EXPECT_GT(chimes[i].step, chimes[i - 1].step);
    }
    // Rises passed over by the gate: there are fewer chimes than coins.
    EXPECT_LT(chimes.size(), 30u);
    // The figure reaches its end at about 1.6 s and the chimes stop there.
    EXPECT_LE(chimes.back().t, 1.62);
    // Each noted chime was asked of the sound code, and nothing else sounded.
    int asked = 0;
    for (const std::string& s : g().sound_log) asked += s == "coin_chime";
    EXPECT_EQ(asked, int(chimes.size()));
}

TEST_F(CompletePanelTest, ChimeGateMeasuresPanelTimeSinceTheLastChime) {
    complete_with(g(), 1000, 0, 0, 0, 0, 0);
    g()._step_level_complete_panel(0.73);  // first rise: chimes
    EXPECT_DOUBLE_EQ(g().level_complete_last_coin_chime_time, 0.73);
    const int first = g().level_complete_last_displayed_coin_reward;
    EXPECT_GT(first, 0);
    g()._step_level_complete_panel(0.044);  // rises again, too soon: silent but remembered
    EXPECT_DOUBLE_EQ(g().level_complete_last_coin_chime_time, 0.73);
    EXPECT_GT(g().level_complete_last_displayed_coin_reward, first);
    g()._step_level_complete_panel(0.002);  // 0.046 s after the chime: chimes
    EXPECT_DOUBLE_EQ(g().level_complete_last_coin_chime_time, 0.73 + 0.044 + 0.002);
}

TEST_F(CompletePanelTest, LaysOutCentredAndOnlyWhileComplete) {
    g()._layout_level_complete_panel();
    EXPECT_FALSE(g().level_complete_panel_rect.laid_out());
    complete_with(g(), 30, 0, 0, 0, 0, 0);
    const Rect r = g().level_complete_panel_rect;
    EXPECT_NEAR(r.x, 55, 1e-9);
    EXPECT_NEAR(r.y, 193.333333, 1e-5);
    EXPECT_NEAR(r.w, 430, 1e-9);
    EXPECT_NEAR(r.h, 573.333333, 1e-5);
    // A resize lays it out again and keeps the count running.
    g()._step_level_complete_panel(0.9);
    p().resize(1080, 1920);
    g().resized();
    g()._draw_level_complete_panel();
    EXPECT_NEAR(g().level_complete_panel_rect.w, 860, 1e-9);
    EXPECT_NEAR(g().level_complete_panel_rect.x, 110, 1e-9);
    EXPECT_DOUBLE_EQ(g().level_complete_anim_time, 0.9);
}

TEST_F(CompletePanelTest, OpeningClosesThePreviousStateAndTheNextLevelClearsIt) {
    g().level_complete_anim_time = 3.0;
    g().level_complete_last_coin_chime_time = 2.5;
    g().level_complete_last_displayed_coin_reward = 44;
    complete_with(g(), 30, 0, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(g().level_complete_anim_time, 0.0);
    EXPECT_DOUBLE_EQ(g().level_complete_last_coin_chime_time, -999.0);
    EXPECT_EQ(g().level_complete_last_displayed_coin_reward, 0);
    EXPECT_TRUE(g().level_complete_panel_rect.laid_out());
    g()._clear_level_complete_panel();
    EXPECT_FALSE(g().level_complete_panel_rect.laid_out());
    // The menu clears it too.
    complete_with(g(), 30, 0, 0, 0, 0, 0);
    g()._step_level_complete_panel(1.0);
    g()._show_start_menu();
    EXPECT_DOUBLE_EQ(g().level_complete_anim_time, 0.0);
    EXPECT_FALSE(g().level_complete_panel_rect.laid_out());
}

TEST_F(CompletePanelTest, ActionTextSaysContinueOnlyOnTheLastLevel) {
    for (int level : {1, 2, 29}) {
        g().current_level = level;
        EXPECT_EQ(g()._level_complete_action_text(), "TAP FOR NEXT");
    }
    g().current_level = 30;
    EXPECT_EQ(g()._level_complete_action_text(), "TAP TO CONTINUE");
}

// A real win: pop the last target, wait out the second, and the panel counts
// while the balance climbs from the coins before the award.
TEST_F(CompletePanelTest, AWonLevelOpensThePanelAndTheBalanceCountsAlong) {
    g().coin_count = 200;
    run("level 2\nclear\nball target red 270 500 0 0\nball plain red 270 560 0 -600\nframe 0.016 3\n");
    ASSERT_EQ(g()._remaining_target_count(), 0);
    run("frame 0.05 22\n");
    ASSERT_TRUE(g().level_complete);
    EXPECT_TRUE(g().level_complete_panel_rect.laid_out());
    const int reward = g().last_level_reward;
    ASSERT_GT(reward, 0);
    EXPECT_EQ(g().coin_count, 200 + reward);
    EXPECT_EQ(g()._displayed_level_complete_coin_total(), 200);
    int previous = 200;
    for (int i = 0; i < 40; ++i) {
        run("frame 0.05\n");
        const int total = g()._displayed_level_complete_coin_total();
        EXPECT_GE(total, previous);
        previous = total;
    }
    EXPECT_EQ(previous, 200 + reward);
    // A tap moves on and the new level starts with the panel closed.
    g().handle_input(ev(EventKind::MousePress, {270, 500}));
    EXPECT_FALSE(g().level_complete);
    EXPECT_EQ(g().current_level, 3);
    EXPECT_DOUBLE_EQ(g().level_complete_anim_time, 0.0);
    EXPECT_EQ(g()._displayed_level_complete_coin_total(), g().coin_count);
}

TEST_F(CompletePanelTest, ATapDuringTheCountMovesOnWithTheCoinsAlreadyAwarded) {
    g().coin_count = 40;
    run("level 2\nclear\nball target red 270 500 0 0\nball plain red 270 560 0 -600\nframe 0.016 3\n");
    run("frame 0.05 21\n");
    ASSERT_TRUE(g().level_complete);
    run("frame 0.05 5\n");
    ASSERT_NEAR(g().level_complete_anim_time, 0.3, 0.051);
    const int reward = g().last_level_reward;
    // Mid-count the panel still shows the old balance...
    EXPECT_EQ(g()._displayed_level_complete_coin_total(), 40);
    g().handle_input(ev(EventKind::TouchPress, {270, 700}));
    // ...but the award was made when the level was won.
    EXPECT_EQ(g().current_level, 3);
    EXPECT_FALSE(g().level_complete);
    EXPECT_EQ(g().coin_count, 40 + reward);
}

class CompletePanelDrawTest : public RecordedGameTest {
protected:
    void SetUp() override {
        RecordedGameTest::SetUp();
        start(2);
    }
    void draw_at(double t) {
        g().level_complete_anim_time = t;
        canvas().forget();
        g()._draw_level_complete_panel();
    }
};

TEST_F(CompletePanelDrawTest, RowsShowTheFiguresOfTheMomentAndEmptyRowsShowZeros) {
    complete_with(g(), 30, 0, 0, 0, 0, 120);
    draw_at(0.0);
    for (const char* text : {"LEVEL CLEAR!", "BASE", "+30", "PERFECT", "x0/0", "SHOTS LEFT", "0/0", "COINS", "+0",
                             "BALANCE ", "120", "TAP FOR NEXT"})
        EXPECT_NE(canvas().find_text(text), nullptr) << text;
    // The action text is the bold face.
    EXPECT_TRUE(canvas().find_text("TAP FOR NEXT")->bold);

    complete_with(g(), 30, 3, 16, 5, 12, 120);
    draw_at(0.5);
    EXPECT_NE(canvas().find_text("x2/3"), nullptr);
    draw_at(2.0);
    for (const char* text : {"x3/3", "+16", "5/5", "+12", "+58", "178"})
        EXPECT_NE(canvas().find_text(text), nullptr) << text;
}

TEST_F(CompletePanelDrawTest, RowsFitTheInnerFieldWithTheMiddleFigureBetween) {
    complete_with(g(), 30, 3, 16, 5, 12, 120);
    draw_at(2.0);
    const Rect r = g().level_complete_panel_rect;
    const double inner_left = r.x + COMPLETE_INNER_X0 * r.w;
    const double inner_right = r.x + COMPLETE_INNER_X1 * r.w;
    const DrawnText* label = canvas().find_text("SHOTS LEFT");
    const DrawnText* middle = canvas().find_text("5/5");
    const DrawnText* right = canvas().find_text("+12");
    ASSERT_TRUE(label && middle && right);
    EXPECT_NEAR(label->baseline_left.x, inner_left, 1e-9);
    EXPECT_EQ(label->size, middle->size);
    Canvas& c = canvas();
    const double label_end = label->baseline_left.x + c.text_width(g().pixel_font, label->text, label->size);
    const double right_end = right->baseline_left.x + c.text_width(g().pixel_font, right->text, right->size);
    EXPECT_NEAR(right_end, inner_right, 1e-6);
    EXPECT_GE(middle->baseline_left.x, label_end + 12 - 1e-9);
    EXPECT_LE(middle->baseline_left.x + c.text_width(g().pixel_font, middle->text, middle->size),
              right->baseline_left.x - 12 + 1e-6);
    // The row shrank to fit, but not below 12.
    EXPECT_GE(label->size, 12);
    EXPECT_LE(label->size, 24);
    // Baselines at their fractions of the inner field.
    const double top = r.y + COMPLETE_INNER_Y0 * r.h;
    const double height = (COMPLETE_INNER_Y1 - COMPLETE_INNER_Y0) * r.h;
    EXPECT_NEAR(label->baseline_left.y, top + 0.46 * height, 1e-9);
    EXPECT_NEAR(canvas().find_text("TAP FOR NEXT")->baseline_left.y, top + 0.9 * height, 1e-9);
}

TEST_F(CompletePanelDrawTest, PopsInFromNinetyFourPercentAndTheCallToGoOnBreathes) {
    complete_with(g(), 30, 0, 0, 0, 0, 0);
    const Rect full = g().level_complete_panel_rect;
    auto picture = [&]() {
        // The picture is the one texture drawn over the whole panel.
        for (const DrawnTexture& t : canvas().textures)
            if (t.dst.w > 300) return t.dst;
        return Rect{};
    };
    draw_at(0.0);
    EXPECT_NEAR(picture().w, full.w * 0.94, 1e-9);
    EXPECT_EQ(picture().center(), full.center());
    draw_at(0.09);
    EXPECT_NEAR(picture().w, full.w * 0.97, 1e-9);
    draw_at(0.5);
    EXPECT_NEAR(picture().w, full.w, 1e-9);
    for (double t : {0.0, 0.3, 0.49, 1.1}) {
        draw_at(t);
        const DrawnText* action = canvas().find_text("TAP FOR NEXT");
        ASSERT_NE(action, nullptr);
        EXPECT_NEAR(action->color.a, 0.72 + 0.28 * std::abs(std::sin(3.2 * t)), 1e-6) << t;
    }
}

TEST_F(CompletePanelDrawTest, TheSparklingCoinsShowThroughClearGlassAllTheWayRound) {
    // The coins circle behind the picture; wherever one stands, while the
    // panel pops in and as it sways, the picture must be clear over all of
    // it, or it dulls or hides there. Measured on the picture's alpha under
    // each coin's shadow disc, its whole footprint.
    const Picture pic(COMPLETE_PANEL_TEXTURE);
    ASSERT_GT(pic.w, 0);
    for (const auto& size : {std::pair{540, 960}, std::pair{1080, 2340}}) {
        make(false, size.first, size.second);
        start(2);
        complete_with(g(), 30, 0, 0, 0, 0, 0);
        int coins = 0, veiled = 0, worst = 0;
        for (double t = 0.0; t < 4.0; t += 0.011) {
            draw_at(t);
            Rect dst;
            for (const DrawnTexture& d : canvas().textures)
                if (d.dst.w > 0.5 * g().level_complete_panel_rect.w) dst = d.dst;
            ASSERT_TRUE(dst.laid_out());
            const double k = pic.w / dst.w;  // picture px per screen px
            for (const DrawnCircle& c : canvas().circles) {
                // A coin's dark shadow disc; the coin line's own coin sits
                // near the middle, drawn over the picture.
                if (c.color.r > 0.0f || (c.center - dst.center()).length() < 0.2 * dst.w) continue;
                ++coins;
                const double cx = (c.center.x - dst.x) * k, cy = (c.center.y - dst.y) * k, r = c.radius * k;
                int most = 0;
                for (double dy = -r; dy <= r; dy += 1.5)
                    for (double dx = -r; dx <= r; dx += 1.5) {
                        if (dx * dx + dy * dy > r * r) continue;
                        const int x = int(std::lround(cx + dx)), y = int(std::lround(cy + dy));
                        ASSERT_TRUE(x >= 0 && y >= 0 && x < pic.w && y < pic.h);
                        most = std::max(most, int(pic.at(x, y)[3]));
                    }
                veiled += most > 8;
                worst = std::max(worst, most);
            }
        }
        EXPECT_EQ(coins, 8 * int(std::ceil(4.0 / 0.011)));
        EXPECT_EQ(veiled, 0) << "the most opaque pixel over a coin: " << worst;
    }
}

TEST_F(CompletePanelDrawTest, TheDemoCompleteDialogBacksAllOfTheGlassItStandsOn) {
    // The dialog stands on the panel's picture at the panel's place; through
    // its glass the panel's own rows would read among the dialog's, unless a
    // dark disc behind the dialog's picture covers every clear pixel of it.
    const Picture pic(COMPLETE_PANEL_TEXTURE);
    ASSERT_GT(pic.w, 0);
    int clear = 0, unbacked = 0;
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            // The frame's own rounded outside lies farther out than this.
            const double r = std::hypot(x + 0.5 - pic.w / 2.0, y + 0.5 - pic.h / 2.0) / pic.w;
            if (pic.opaque(x, y) || r > 0.45) continue;
            ++clear;
            unbacked += r > COMPLETE_GLASS_BACKING_RADIUS;
        }
    EXPECT_GT(clear, 0);
    EXPECT_EQ(unbacked, 0);

    g().current_level = 30;
    complete_with(g(), 30, 2, 10, 4, 8, 0);
    g().level_complete_anim_time = 2.5;
    g()._show_trial_end_dialog();
    canvas().forget();
    g()._draw_trial_end_dialog();
    const Rect& d = g().trial_end_dialog_rect;
    int backings = 0;
    for (const DrawnCircle& c : canvas().circles)
        backings += c.center == d.center() && std::abs(c.radius - COMPLETE_GLASS_BACKING_RADIUS * d.w) < 1e-9 &&
                    c.color.a == 1.0f;
    EXPECT_EQ(backings, 1);
}

TEST_F(CompletePanelDrawTest, TheHudCoinCounterCountsAlongWithTheBalance) {
    complete_with(g(), 30, 0, 0, 0, 0, 500);
    g().level_complete_anim_time = 1.0;
    const int shown = g()._displayed_level_complete_coin_total();
    ASSERT_GT(shown, 500);
    ASSERT_LT(shown, 530);
    canvas().forget();
    g().draw();
    int seen = 0;
    for (const DrawnText& t : canvas().texts) {
        seen += t.text == std::to_string(shown);
        EXPECT_NE(t.text, "530") << "the final balance shows before the count reaches it";
    }
    // The plaque in the HUD and the balance line on the panel.
    EXPECT_GE(seen, 2);
}

}  // namespace
}  // namespace kw
