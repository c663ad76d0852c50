// SPDX-License-Identifier: MIT
// The in-level dialogs: their geometry, the line wrapping, the level intro,
// the out-of-shots dialog and the demo-complete dialog.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>

#include "audio/audio_constants.h"
#include "dump_state.h"
#include "game_fixture.h"
#include "picture_pixels.h"
#include "powerups/prices.h"
#include "render/draw_style.h"
#include "test_effects_recorder.h"
#include "ui/complete_panel_constants.h"
#include "ui/text_fit.h"
#include "ui/text_tables.h"

namespace kw {
namespace {

class DialogTest : public GameTest {
protected:
    double width_of(const std::string& text, int size) {
        return p().canvas().text_width(font, text, size);
    }
    // Wrapping as the dialogs do it, measured in the game's own font.
    TextMeasure measure(int size) {
        return [this, size](const std::string& t) { return p().canvas().text_width(font, t, size); };
    }
    std::vector<std::string> wrap(const std::string& line, int size, double width) {
        return wrap_text_lines({line}, width, measure(size));
    }
    int break_index(const std::string& text, int size, double width) {
        return wrap_break_index(text, width, measure(size));
    }
    const FontRef font{"assets/fonts/fusion_pixel.otf", false};
    void press(Vec2 at) { g().handle_input(ev(EventKind::MousePress, at)); }
    int clicks() const {
        const auto& log = runner->game().sound_log;
        return int(std::count(log.begin(), log.end(), "ui_click"));
    }

    // Runs a level out of shots with its targets still on the board.
    void fail_level(int level, int coins) {
        start(level);
        g().coin_count = coins;
        g().shots_used = g().shot_limit;
        g()._check_level_failed();
        ASSERT_TRUE(g().level_failed);
    }
};

void expect_rect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 0.01);
    EXPECT_NEAR(r.y, y, 0.01);
    EXPECT_NEAR(r.w, w, 0.01);
    EXPECT_NEAR(r.h, h, 0.01);
}

// ---- Geometry ------------------------------------------------------------

TEST_F(DialogTest, WorkedGeometryAtTheDesignSize) {
    start(3);
    Main& m = g();
    m.level_intro_active = true;
    m.powerup_help_active = true;
    m.powerup_confirm_active = true;
    m.level_failed = true;
    m.trial_end_active = true;
    m._update_layout();

    expect_rect(m.level_intro_dialog_rect, 55, 177.42, 430, 605.15);
    expect_rect(m.level_intro_ok_rect, 157.5, 621.88, 225, 69);
    expect_rect(m.level_failed_dialog_rect, 55, 177.42, 430, 605.15);
    expect_rect(m.level_failed_ok_rect, 157.5, 621.88, 225, 69);
    expect_rect(m.powerup_help_dialog_rect, 55, 177.42, 430, 605.15);
    expect_rect(m.powerup_help_ok_rect, 85.1, 621.88, 176.9, 69);
    expect_rect(m.powerup_help_cancel_rect, 278.0, 621.88, 176.9, 69);
    expect_rect(m.powerup_confirm_dialog_rect, 90, 226.68, 360, 506.64);
    expect_rect(m.powerup_confirm_ok_rect, 157.5, 585.92, 225, 69);
    expect_rect(m.trial_end_dialog_rect, 55, 193.33, 430, 573.33);
    expect_rect(m.trial_end_ok_rect, 157.5, 595.93, 225, 69);

    // Closed dialogs are not laid out, so no press can hit them.
    m.level_intro_active = m.powerup_help_active = m.powerup_confirm_active = false;
    m.level_failed = m.trial_end_active = false;
    m._update_layout();
    for (const Rect* r : {&m.level_intro_dialog_rect, &m.level_intro_ok_rect, &m.level_failed_dialog_rect,
                          &m.level_failed_ok_rect, &m.powerup_help_dialog_rect, &m.powerup_help_ok_rect,
                          &m.powerup_help_cancel_rect, &m.powerup_confirm_dialog_rect, &m.powerup_confirm_ok_rect,
                          &m.trial_end_dialog_rect, &m.trial_end_ok_rect})
        EXPECT_EQ(r->w, 0.0);
}

TEST_F(DialogTest, GeometryScalesAndCentresOnATallPhone) {
    make(1080, 2340);  // s = 2: the width decides the scale, the height only centres
    start(3);
    g().level_intro_active = true;
    g()._update_layout();
    const double h = 860.0 * 1420.0 / 1009.0;
    expect_rect(g().level_intro_dialog_rect, 110, (2340 - h) / 2, 860, h);
    expect_rect(g().level_intro_ok_rect, 315, (2340 - h) / 2 + h * 0.865 - 158, 450, 138);
}

// ---- Wrapping --------------------------------------------------------------

TEST_F(DialogTest, BreaksAfterTheLastSpaceThatFits) {
    const std::string line = "Pull down or sideways and release.";
    // A width that ends inside "sideways".
    const double width = width_of("Pull down or sidew", 21);
    EXPECT_EQ(break_index(line, 21, width), 13);
    const auto lines = wrap(line, 21, width);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Pull down or");
    EXPECT_EQ(lines[1].rfind("sideways", 0), 0u) << lines[1];
    for (const std::string& l : lines) {
        EXPECT_LE(width_of(l, 21), width) << l;
        EXPECT_EQ(l, l.empty() ? l : l.substr(l.find_first_not_of(' '))) << "untrimmed: [" << l << "]";
    }
}

TEST_F(DialogTest, BreakIndexLooksForSpacesOnlyInsideTheFittingPart) {
    struct Case {
        std::string text;
        std::string fitting;  // the longest prefix that fits the width
        int index;
    };
    const std::vector<Case> cases = {
        // A space right after the fitting part does not count: the line ends
        // after the space before it, even though "Pull down or" would fit.
        {"Pull down or sideways", "Pull down or", 10},
        // No space inside: a hard break where the fit ends.
        {"Pull down", "Pull", 4},
        // A leading space is no place to break.
        {" Antimatter", " Anti", 5},
        // Everything fits: the whole text.
        {"Pull", "Pull", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(break_index(c.text, 21, width_of(c.fitting, 21)), c.index) << c.text;
    }
    EXPECT_EQ(wrap("Pull down or sideways", 21, width_of("Pull down or", 21)),
              (std::vector<std::string>{"Pull down", "or sideways"}));
}

TEST_F(DialogTest, ChineseBreaksBetweenCharactersAndKeepsClosingMarksOffTheLineStart) {
    ASSERT_GT(width_of("向", 21), 0.0) << "the font must carry CJK glyphs";
    const std::string line = "向下或侧向拉，然后松手。";
    // Six characters fit and the seventh is "，": the sixth goes down with it.
    const double six = width_of("向下或侧向拉", 21);
    EXPECT_EQ(break_index(line, 21, six), 5);
    const auto lines = wrap(line, 21, six);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "向下或侧向");
    EXPECT_EQ(lines[1].rfind("拉，", 0), 0u) << lines[1];
    std::string joined;
    for (const std::string& l : lines) {
        joined += l;
        for (const char* mark : {"，", "。"}) EXPECT_NE(l.rfind(mark, 0), 0u) << "line starts with a mark: " << l;
    }
    EXPECT_EQ(joined, line);
    // No mark after the last fitting character: a plain hard break.
    EXPECT_EQ(break_index(line, 21, width_of("向下或", 21)), 3);
}

TEST_F(DialogTest, ALongWordBreaksInsideAndOneCharacterNeverBreaks) {
    const double width = width_of("Antim", 21);
    const auto lines = wrap("Antimatter", 21, width);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Antim");
    EXPECT_EQ(lines[1], "atter");
    // Even narrower than one letter, a word still comes out a letter a line.
    EXPECT_EQ(wrap("abc", 21, 1.0), (std::vector<std::string>{"a", "b", "c"}));
    // A single character is left alone however narrow the line.
    EXPECT_EQ(wrap("W", 40, 1.0), std::vector<std::string>{"W"});
    EXPECT_EQ(wrap("向", 40, 1.0), std::vector<std::string>{"向"});
    // Each given line wraps on its own, in order; one that fits is kept whole.
    const auto many = wrap_text_lines({"OK", "Antimatter"}, width, measure(21));
    EXPECT_EQ(many, (std::vector<std::string>{"OK", "Antim", "atter"}));
}

// ---- Level intro -----------------------------------------------------------

TEST_F(DialogTest, IntroOpensOnTheFirstLevelOfEachBandOnly) {
    const std::map<int, std::string> titles = {{1, "MATCH & POP"}, {6, "REPAINT WALLS"},  {11, "TARGET HP"},
                                               {16, "BLACK HOLE"}, {21, "MERGE TARGETS"}, {26, "MIX COLORS"}};
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        g().current_level = level;
        g()._start_level();
        const auto it = titles.find(level);
        EXPECT_EQ(g().level_intro_active, it != titles.end()) << "level " << level;
        if (it != titles.end()) {
            EXPECT_EQ(g().level_intro_title, it->second);
            EXPECT_EQ(g().level_intro_lines.size(), 4u);
            expect_rect(g().level_intro_ok_rect, 157.5, 621.88, 225, 69);
        } else {
            EXPECT_TRUE(g().level_intro_title.empty());
            EXPECT_TRUE(g().level_intro_lines.empty());
            EXPECT_EQ(g().level_intro_ok_rect.w, 0.0);
        }
    }
}

TEST_F(DialogTest, IntroTakesEveryPressButOnlyItsOkClosesIt) {
    g().current_level = 6;
    g()._start_level();
    ASSERT_TRUE(g().level_intro_active);
    g().sound_log.clear();
    // A pulse waiting behind the intro: the prompt shows nothing while it is open.
    g()._pulse_prompt("Aim well");
    g()._update_prompt();
    EXPECT_EQ(g().prompt_text, "");

    // Beside the button, on the panel, on a launcher button: nothing happens.
    const Rect ok = g().level_intro_ok_rect;
    for (Vec2 at : {Vec2{5, 5}, g().level_intro_dialog_rect.center(), Vec2{ok.x - 1, ok.y + 10},
                    g()._launcher_button_center("red")}) {
        press(at);
        g().handle_input(ev(EventKind::TouchPress, at));
        EXPECT_TRUE(g().level_intro_active);
        EXPECT_FALSE(g().drag_active);
    }
    EXPECT_EQ(g().ui_press_flash.count("intro_ok"), 0u);
    EXPECT_EQ(clicks(), 0) << "a press beside the button is silent";
    // A press the platform emulated from another kind of input is ignored;
    // the real one closes the intro.
    g().handle_input(ev(EventKind::TouchPress, ok.center(), true));
    EXPECT_TRUE(g().level_intro_active);
    press(ok.center());
    EXPECT_FALSE(g().level_intro_active);
    EXPECT_EQ(g().ui_press_flash.count("intro_ok"), 1u);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(g().level_intro_title.empty());
    EXPECT_TRUE(g().level_intro_lines.empty());
    EXPECT_EQ(g().level_intro_ok_rect.w, 0.0);
    EXPECT_EQ(g().level_intro_dialog_rect.w, 0.0);
    // The prompt is refreshed at once, before any frame runs.
    EXPECT_EQ(g().prompt_text, "Aim well");
    // And the level is live: the balls move again.
    const Vec2 before = g().balls[0].position;
    run("frame 0.1\n");
    EXPECT_NE(g().balls[0].position, before);
}

TEST_F(DialogTest, BackButtonStillWorksOverTheIntro) {
    g().current_level = 1;
    g()._start_level();
    ASSERT_TRUE(g().level_intro_active);
    press(g().back_button_rect.center());
    EXPECT_GT(g().back_menu_delay_timer, 0.0);
    run("frame 0.2\n");
    EXPECT_TRUE(g().menu_active);
}

TEST_F(DialogTest, RetryingAFailedIntroLevelShowsItsIntroAgain) {
    fail_level(11, 0);
    ASSERT_FALSE(g().level_intro_active);  // the fixture closed it
    press(g().level_failed_ok_rect.center());
    EXPECT_FALSE(g().level_failed);
    EXPECT_TRUE(g().level_intro_active);
    EXPECT_EQ(g().level_intro_title, "TARGET HP");
}

// ---- Out of shots ------------------------------------------------------------

TEST_F(DialogTest, FailedDialogFormFollowsCoinsAndPrice) {
    fail_level(3, 0);
    expect_rect(g().level_failed_ok_rect, 157.5, 621.88, 225, 69);
    const int price = 45 + 4 * 3;  // 57 for the first pack on level 3
    struct Case {
        int coins;
        int purchases;
        std::vector<std::string> lines;
        std::string button;
    };
    const std::vector<Case> cases = {
        {price, 0, {"All shots are used up.", "Buy +3 shots for $57", "and keep popping?"}, "BUY +3"},
        {price - 1, 0, {"All shots are used up.", "Extra shots cost $57.", "Not enough coins - retry!"}, "RETRY"},
        // The second pack costs 35 more: the same coins no longer buy it.
        {price, 1, {"All shots are used up.", "Extra shots cost $92.", "Not enough coins - retry!"}, "RETRY"},
        {500, 1, {"All shots are used up.", "Buy +3 shots for $92", "and keep popping?"}, "BUY +3"},
    };
    for (const Case& c : cases) {
        g().coin_count = c.coins;
        g().extra_shot_purchases = c.purchases;
        const Main::DialogText d = g()._level_failed_dialog_text();
        EXPECT_EQ(d.title, "OUT OF SHOTS");
        EXPECT_EQ(d.lines, c.lines) << "coins " << c.coins << ", purchases " << c.purchases;
        EXPECT_EQ(d.button, c.button) << "coins " << c.coins << ", purchases " << c.purchases;
    }
}

TEST_F(DialogTest, BuyingShotsResumesTheArenaAsItWas) {
    fail_level(3, 200);
    g().sound_log.clear();
    const std::vector<GameBall> before = g().balls;
    const int limit = g().shot_limit;
    const Rect ok = g().level_failed_ok_rect;

    // Presses beside the button do nothing at all.
    for (Vec2 at : {Vec2{5, 5}, g().level_failed_dialog_rect.center(), Vec2{ok.x + ok.w + 1, ok.y + 5}}) {
        press(at);
        EXPECT_TRUE(g().level_failed);
        EXPECT_EQ(g().coin_count, 200);
        EXPECT_EQ(g().shot_limit, limit);
    }
    EXPECT_EQ(g().ui_press_flash.count("failed_ok"), 0u);
    EXPECT_EQ(clicks(), 0);

    press(ok.center());
    EXPECT_FALSE(g().level_failed);
    EXPECT_EQ(g().ui_press_flash.count("failed_ok"), 1u);
    EXPECT_EQ(g().coin_count, 200 - 57);
    EXPECT_EQ(g().shot_limit, limit + 3);
    EXPECT_EQ(g().extra_shot_purchases, 1);
    EXPECT_EQ(g().level_failed_ok_rect.w, 0.0);
    ASSERT_EQ(g().balls.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(g().balls[i].position, before[i].position);
        EXPECT_EQ(g().balls[i].color_name, before[i].color_name);
    }
    // Saved with the coins spent.
    const auto saved = saved_file();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get_int("progress", "coins"), 200 - 57);
    // Live play again.
    run("frame 0.1\n");
    EXPECT_NE(g().balls[0].position, before[0].position);
}

TEST_F(DialogTest, RetryStartsTheLevelAfresh) {
    fail_level(4, 10);
    g().extra_shot_purchases = 2;
    press(g().level_failed_ok_rect.center());
    EXPECT_FALSE(g().level_failed);
    EXPECT_EQ(g().coin_count, 10);
    EXPECT_EQ(g().shots_used, 0);
    EXPECT_EQ(g().extra_shot_purchases, 0);
    EXPECT_EQ(g().shot_limit, Main::_base_shot_limit_for_level(4));
}

// ---- Demo complete -------------------------------------------------------------

TEST_F(DialogTest, AfterTheLastLevelTheDemoCompleteDialogLeadsToTheMenuAtLevelOne) {
    start(30);
    g().balls.clear();
    g()._finalize_level_complete();
    ASSERT_TRUE(g().level_complete);
    g().sound_log.clear();
    press({270, 300});
    ASSERT_TRUE(g().trial_end_active);
    const auto& log = g().sound_log;
    EXPECT_NE(std::find(log.begin(), log.end(), SFX_DEMO_COMPLETE_STREAM), log.end());
    expect_rect(g().trial_end_dialog_rect, 55, 193.33, 430, 573.33);
    expect_rect(g().trial_end_ok_rect, 157.5, 595.93, 225, 69);

    // Beside the button: still open, nothing saved or shown.
    press({270, 300});
    press({5, 950});
    EXPECT_TRUE(g().trial_end_active);
    EXPECT_FALSE(g().menu_active);

    g().current_level = 30;  // whatever it was, the OK starts the demo over
    press(g().trial_end_ok_rect.center());
    EXPECT_FALSE(g().trial_end_active);
    EXPECT_EQ(g().trial_end_ok_rect.w, 0.0);
    EXPECT_TRUE(g().menu_active);
    EXPECT_EQ(g().current_level, 1);
    EXPECT_EQ(g().ui_press_flash.count("trial_end_ok"), 1u);
    const auto saved = saved_file();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get_int("progress", "current_level"), 1);
    EXPECT_EQ(saved->get_int("progress", "highest_level"), 30);
}

TEST_F(DialogTest, TheStartMenuEmptiesTheIntroAndTheDemoCompleteDialog) {
    g().current_level = 21;
    g()._start_level();
    g()._show_trial_end_dialog();
    ASSERT_TRUE(g().level_intro_ok_rect.laid_out());
    ASSERT_TRUE(g().trial_end_ok_rect.laid_out());
    g()._return_to_start_menu();
    EXPECT_FALSE(g().level_intro_active);
    EXPECT_TRUE(g().level_intro_title.empty());
    EXPECT_TRUE(g().level_intro_lines.empty());
    EXPECT_EQ(g().level_intro_ok_rect.w, 0.0);
    EXPECT_FALSE(g().trial_end_active);
    EXPECT_EQ(g().trial_end_ok_rect.w, 0.0);
    EXPECT_EQ(g().trial_end_dialog_rect.w, 0.0);
}

TEST_F(DialogTest, ALevelStartClosesTheDemoCompleteDialog) {
    start(30);
    g()._show_trial_end_dialog();
    ASSERT_TRUE(g().trial_end_ok_rect.laid_out());
    start(5);
    EXPECT_FALSE(g().trial_end_active);
    EXPECT_EQ(g().trial_end_ok_rect.w, 0.0);
}

// ---- Every text fits ---------------------------------------------------------------

// Checks one dialog as the form would draw it: the title and every display
// line inside the inner width, the block above the buttons, the button text
// between the rivets.
void expect_fits(Main& m, Canvas& canvas, const std::string& what, const Rect& panel, const Rect& button,
                 const Main::DialogText& d, double x0, double x1, double y0) {
    const DialogTextFit f = m._fit_info_dialog_text(panel, button, d.title, d.lines, x0, x1, y0);
    EXPECT_LE(canvas.text_width(m.pixel_font, d.title, f.title_size), f.inner_w - 6.0) << what << ": " << d.title;
    EXPECT_GE(f.body_size, 14) << what;
    for (const std::string& line : f.lines)
        EXPECT_LE(canvas.text_width(m.pixel_font, line, f.body_size), f.inner_w - 6.0) << what << ": " << line;
    EXPECT_LE(f.block_height, f.bottom - f.top) << what;
    const std::string label = d.button.empty() ? m._t("OK") : d.button;
    const Rect cap = m._confirm_button_capsule(button);
    EXPECT_LE(canvas.text_width(m.pixel_font, label, m._confirm_button_text_size(cap, label)), cap.w * 0.52 - 8.0)
        << what << ": " << label;
}

// One dialog as the form would draw it, in the language of the moment.
struct ShownDialog {
    std::string what;
    int intro_level = 0;  // the level whose intro this is, else 0
    Rect panel, button;
    Main::DialogText text;
    double inner_left = TUTORIAL_INNER_X0, inner_right = TUTORIAL_INNER_X1, inner_top = TUTORIAL_INNER_Y0;
};

class DialogFitTest : public DialogTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Opens every dialog the game has, each as a player would meet it, with
    // the prices and numbers filled in: every intro, each help with both of
    // its buttons, each confirm, both forms of the failed dialog at a cheap
    // and the dearest level, and the demo-complete dialog.
    std::vector<ShownDialog> every_dialog() {
        Main& m = g();
        std::vector<ShownDialog> shown;
        const auto add = [&](std::string what, const Rect& panel, const Rect& button, Main::DialogText d) {
            ShownDialog one;
            one.what = std::move(what);
            one.panel = panel;
            one.button = button;
            one.text = std::move(d);
            shown.push_back(std::move(one));
        };
        for (int level : LEVEL_INTRO_LEVELS) {
            m.current_level = level;
            m._start_level();
            EXPECT_TRUE(m.level_intro_active) << level;
            Main::DialogText d;
            d.title = m.level_intro_title;
            d.lines = m.level_intro_lines;
            add("intro " + std::to_string(level), m.level_intro_dialog_rect, m.level_intro_ok_rect, d);
            shown.back().intro_level = level;
        }
        start(3);
        for (const char* id : {"aimer", "freeze", "bomb", "crystal", "antimatter", "missile", "furball"}) {
            Main::DialogText d = *Main::_powerup_help_for_id(id);
            d.title = m._t(d.title);
            for (std::string& line : d.lines) line = m._t(line);
            m.powerup_help_active = true;
            m._layout_powerup_help_dialog();
            d.button = m._t("OK");
            add(std::string("help ") + id, m.powerup_help_dialog_rect, m.powerup_help_ok_rect, d);
            d.button = m._t("CANCEL");
            add(std::string("help ") + id, m.powerup_help_dialog_rect, m.powerup_help_cancel_rect, d);
        }
        m.powerup_help_active = false;
        for (const char* id : {"aimer", "freeze", "bomb_red", "bomb_yellow", "bomb_blue", "crystal", "antimatter",
                               "missile", "furball"}) {
            m.powerup_confirm_active = true;
            m.powerup_confirm_id = id;
            m._layout_powerup_confirm_dialog();
            add(std::string("confirm ") + id, m.powerup_confirm_dialog_rect, m.powerup_confirm_ok_rect,
                m._powerup_confirm_dialog_text());
        }
        m.powerup_confirm_active = false;
        for (int level : {1, 30}) {
            fail_level(level, 0);
            for (int coins : {0, 100000}) {
                m.coin_count = coins;
                add("failed " + std::to_string(level), m.level_failed_dialog_rect, m.level_failed_ok_rect,
                    m._level_failed_dialog_text());
            }
        }
        m._show_trial_end_dialog();
        add("demo complete", m.trial_end_dialog_rect, m.trial_end_ok_rect, m._trial_end_dialog_text());
        shown.back().inner_left = COMPLETE_INNER_X0;
        shown.back().inner_right = COMPLETE_INNER_X1;
        shown.back().inner_top = COMPLETE_INNER_Y0;
        return shown;
    }

    DialogTextFit fit(const ShownDialog& d) {
        return g()._fit_info_dialog_text(d.panel, d.button, d.text.title, d.text.lines, d.inner_left,
                                         d.inner_right, d.inner_top);
    }
};

TEST_P(DialogFitTest, EveryDialogTextFitsItsPanelAndButton) {
    Main& m = g();
    m.settings_language = GetParam();
    for (const ShownDialog& d : every_dialog()) {
        // Opened in the language of the moment.
        if (d.intro_level) {
            EXPECT_EQ(d.text.title == Main::_level_intro_for_level(d.intro_level)->title, GetParam() == "en")
                << d.what;
        }
        expect_fits(m, p().canvas(), d.what, d.panel, d.button, d.text, d.inner_left, d.inner_right, d.inner_top);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogFitTest, ::testing::Values("en", "zh", "zh_hant"));

// ---- Chinese lines read whole --------------------------------------------------

std::vector<std::string> utf8_chars(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Marks and signs that carry no word: a line of one character and these is
// an orphan all the same.
bool carries_no_word(const std::string& ch) {
    static const std::vector<std::string> marks{"，", "。", "！", "？", "；", "：", "、", "（", "）", "【", "】",
                                                "《", "》", "“", "”", "—", "…", "｜"};
    if (ch.size() == 1) return !std::isalnum(static_cast<unsigned char>(ch[0]));
    return std::find(marks.begin(), marks.end(), ch) != marks.end();
}

std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// Pieces of a line that must stay on one display line: every colour formula
// ("红+蓝=紫": a character, +, a character, =, a character) and the word 黑洞.
std::vector<std::string> unbreakable_pieces(const std::string& line) {
    std::vector<std::string> pieces{"黑洞"};
    const std::vector<std::string> c = utf8_chars(line);
    for (std::size_t i = 0; i + 4 < c.size(); ++i) {
        if (c[i + 1] == "+" && c[i + 3] == "=" && !carries_no_word(c[i]) && !carries_no_word(c[i + 2]) &&
            !carries_no_word(c[i + 4]))
            pieces.push_back(c[i] + c[i + 1] + c[i + 2] + c[i + 3] + c[i + 4]);
    }
    return pieces;
}

class ChineseDialogWrapTest : public DialogFitTest {};

// Our Chinese dialog texts are written for the width the dialogs get on a
// 540-wide screen: no display line may hold a lone character (with or
// without its punctuation), and no colour formula or 黑洞 may be torn apart.
// The heights are the shortest portrait screen and the design size.
TEST_P(ChineseDialogWrapTest, NoLineHoldsALoneCharacterAndNoFormulaIsSplit) {
    for (int height : {960, 1009, 1200}) {
        make(540, height);
        g().settings_language = GetParam();
        for (const ShownDialog& d : every_dialog()) {
            const DialogTextFit f = fit(d);
            std::string drawn;
            for (const std::string& line : f.lines) drawn += "\n  " + line;
            const std::string where = d.what + " at 540x" + std::to_string(height) + ":" + drawn;
            for (const std::string& line : f.lines) {
                const auto chars = utf8_chars(line);
                const auto words = std::count_if(chars.begin(), chars.end(),
                                                 [](const std::string& ch) { return !carries_no_word(ch); });
                EXPECT_GE(words, 2) << "orphan \"" << line << "\" in " << where;
            }
            // Each given line wraps on its own; its display lines follow in order.
            std::size_t next = 0;
            for (const std::string& given : d.text.lines) {
                const std::vector<std::string> alone = wrap(given, f.body_size, f.inner_w - 6.0);
                for (const std::string& piece : unbreakable_pieces(given)) {
                    std::size_t kept = 0;
                    for (const std::string& line : alone) kept += count_of(line, piece);
                    EXPECT_EQ(kept, count_of(given, piece)) << "\"" << piece << "\" split in " << where;
                }
                next += alone.size();
            }
            EXPECT_EQ(next, f.lines.size()) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chinese, ChineseDialogWrapTest, ::testing::Values("zh", "zh_hant"));

// The intro and help texts reach the lookup from data, where a scan of the
// code for literal keys cannot see them.
TEST(DialogTexts, EveryIntroAndHelpTextHasBothTranslations) {
    std::vector<std::string> keys;
    const auto add = [&](const Main::DialogText& d) {
        keys.push_back(d.title);
        keys.insert(keys.end(), d.lines.begin(), d.lines.end());
    };
    for (int level = 1; level <= LEVEL_COUNT; ++level)
        if (const auto intro = Main::_level_intro_for_level(level)) add(*intro);
    for (const char* id : {"aimer", "freeze", "bomb", "crystal", "antimatter", "missile", "furball"})
        add(*Main::_powerup_help_for_id(id));
    EXPECT_EQ(keys.size(), 6u * 5u + 5u * 4u + 2u * 6u);  // six intros; five helps of 4 texts, two of 6
    for (const std::string& key : keys) {
        EXPECT_NE(find_text(zh_texts(), key), nullptr) << key;
        EXPECT_NE(find_text(zh_hant_texts(), key), nullptr) << key;
    }
}

TEST_F(DialogTest, ATextTooLongForThePanelShrinksToTwelveAndRunsDown) {
    start(3);
    g().level_intro_active = true;
    g()._layout_level_intro_dialog();
    const std::vector<std::string> lines(30, "A line of text that wraps once.");
    const DialogTextFit f = g()._fit_info_dialog_text(g().level_intro_dialog_rect, g().level_intro_ok_rect,
                                                            "A TITLE FAR TOO WIDE FOR ANY PANEL", lines,
                                                            TUTORIAL_INNER_X0, TUTORIAL_INNER_X1, TUTORIAL_INNER_Y0);
    EXPECT_EQ(f.title_size, 16);
    EXPECT_EQ(f.body_size, 12);
    EXPECT_GT(f.block_height, f.bottom - f.top);
    // Short texts keep the full sizes: 34 and 21 at the design size.
    const DialogTextFit small = g()._fit_info_dialog_text(
        g().level_intro_dialog_rect, g().level_intro_ok_rect, "OK", {"Short."}, TUTORIAL_INNER_X0, TUTORIAL_INNER_X1,
        TUTORIAL_INNER_Y0);
    EXPECT_EQ(small.title_size, 34);
    EXPECT_EQ(small.body_size, 21);
    EXPECT_DOUBLE_EQ(small.block_height, 34 + 26 + 21);
}

// ---- Power-up dialog texts -------------------------------------------------------

TEST_F(DialogTest, ConfirmTitlesAndPrices) {
    const std::vector<std::pair<std::string, std::string>> titles = {
        {"freeze", "STOP"}, {"furball", "PINK FURBALL"}, {"bomb_red", "RED BOMB"},
        {"bomb_blue", "BLUE BOMB"}, {"crystal", "crystal"}};
    for (const auto& [id, title] : titles) {
        g().powerup_confirm_id = id;
        EXPECT_EQ(g()._powerup_confirm_title(), title) << id;
    }
    EXPECT_EQ(powerup_cost_for_id("freeze"), 90);
    EXPECT_EQ(powerup_cost_for_id("bomb_green"), 120);
    EXPECT_EQ(powerup_cost_for_id("furball"), 1200);
    EXPECT_EQ(powerup_cost_for_id("nothing"), 0);
    // Seven help ids; the bombs share one and no other id has help.
    for (const char* id : {"aimer", "freeze", "bomb", "crystal", "antimatter", "missile", "furball"})
        EXPECT_TRUE(Main::_powerup_help_for_id(id)) << id;
    EXPECT_FALSE(Main::_powerup_help_for_id("bomb_red"));
    EXPECT_EQ(Main::_powerup_help_for_id("crystal")->lines.size(), 5u);
}

// ---- The probe's view of the open dialog -----------------------------------------

// `dialog_lines` must be the body lines the dialog on top really drew: the
// texts drawn right after its title, up to its button's label.
class DialogLinesTest : public RecordedGameTest {
protected:
    void expect_dump_matches_drawing(const std::string& what, const std::string& title, const std::string& button) {
        const nlohmann::json dumped = dump_state(g(), p())["dialog_lines"];
        canvas().forget();
        g().draw();
        const auto& texts = canvas().texts;
        std::size_t at = texts.size();
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i].text == title) at = i;  // the last one drawn is on top
        ASSERT_LT(at, texts.size()) << what;
        ASSERT_FALSE(dumped.empty()) << what;
        ASSERT_LT(at + dumped.size() + 1, texts.size()) << what;
        for (std::size_t k = 0; k < dumped.size(); ++k)
            EXPECT_EQ(dumped[k].get<std::string>(), texts[at + 1 + k].text) << what << " line " << k;
        EXPECT_EQ(texts[at + dumped.size() + 1].text, button) << what;
    }
};

TEST_F(DialogLinesTest, DumpGivesTheLinesOfTheDialogOnTopAsDrawn) {
    EXPECT_TRUE(dump_state(g(), p())["dialog_lines"].empty()) << "the start menu shows no dialog";
    g()._choose_language("zh");
    g().current_level = 26;
    g()._start_level();
    expect_dump_matches_drawing("intro", g().level_intro_title, g()._t("OK"));
    // The colour formulas stay whole, as drawn.
    const nlohmann::json lines = dump_state(g(), p())["dialog_lines"];
    EXPECT_NE(std::find(lines.begin(), lines.end(), "红+蓝=紫。"), lines.end()) << lines.dump();

    g()._clear_level_intro();
    EXPECT_TRUE(dump_state(g(), p())["dialog_lines"].empty()) << "live play";
    const auto help = *Main::_powerup_help_for_id("furball");
    g().powerup_help_active = true;
    g().powerup_help_id = "furball";
    g().powerup_help_title = g()._t(help.title);
    g().powerup_help_lines.clear();
    for (const std::string& line : help.lines) g().powerup_help_lines.push_back(g()._t(line));
    g()._layout_powerup_help_dialog();
    expect_dump_matches_drawing("help", g().powerup_help_title, g()._t("OK"));
    g().powerup_help_active = false;

    g().coin_count = 0;
    g().shots_used = g().shot_limit;
    g()._check_level_failed();
    ASSERT_TRUE(g().level_failed);
    expect_dump_matches_drawing("failed", g()._t("OUT OF SHOTS"), g()._t("RETRY"));

    // The demo-complete dialog over the level-complete panel: its own lines.
    g()._choose_language("zh_hant");
    g().current_level = 30;
    g()._start_level();
    g().level_complete = true;
    g()._start_level_complete_panel();
    g()._show_trial_end_dialog();
    expect_dump_matches_drawing("demo complete", g()._t("DEMO COMPLETE!"), g()._t("OK"));
}

// ---- Keys ------------------------------------------------------------------

// What is open, and how to tell that it is closed.
struct KeyDialogCase {
    const char* what;
    std::function<void(Main&)> open;
    std::function<bool(const Main&)> is_open;
};

const KeyDialogCase KEY_DIALOGS[] = {
    {"intro", [](Main& m) { m.current_level = 1; m._start_level(); }, [](const Main& m) { return m.level_intro_active; }},
    {"help", [](Main& m) { m._show_powerup_help("aimer", "aimer"); }, [](const Main& m) { return m.powerup_help_active; }},
    {"confirm", [](Main& m) { m._show_powerup_confirm("freeze"); }, [](const Main& m) { return m.powerup_confirm_active; }},
    {"failed", [](Main& m) { m.shots_used = m.shot_limit; m._check_level_failed(); }, [](const Main& m) { return m.level_failed; }},
    {"demo complete", [](Main& m) { m._show_trial_end_dialog(); }, [](const Main& m) { return m.trial_end_active; }},
};

TEST_F(DialogTest, ReturnEnterAndSpacePressTheOpenDialogsButtonAndEscapeOnlyItsCancel) {
    const struct {
        const char* dialog;
        const char* key;
        const char* pressed;  // the button flashed, or none: nothing happens
    } cases[] = {
        {"intro", "Return", "intro_ok"},        {"intro", "Space", "intro_ok"},
        {"intro", "Escape", nullptr},           {"help", "Return", "help_ok"},
        {"help", "Keypad Enter", "help_ok"},    {"help", "Escape", "help_cancel"},
        {"confirm", "Space", "confirm_ok"},     {"confirm", "Escape", nullptr},
        {"failed", "Return", "failed_ok"},      {"failed", "Escape", nullptr},
        {"demo complete", "Space", "trial_end_ok"}, {"demo complete", "Escape", nullptr},
        {"intro", "R", nullptr},                {"failed", "Tab", nullptr},
    };
    for (const auto& c : cases) {
        const KeyDialogCase& d = *std::find_if(std::begin(KEY_DIALOGS), std::end(KEY_DIALOGS),
                                               [&](const KeyDialogCase& k) { return std::string(k.what) == c.dialog; });
        SCOPED_TRACE(std::string(c.dialog) + " / " + c.key);
        start(3);
        g().coin_count = 500;
        d.open(g());
        ASSERT_TRUE(d.is_open(g()));
        g().ui_press_flash.clear();
        const int shots_before = g().shots_used;
        g().handle_input(key_event(c.key));
        if (c.pressed) {
            EXPECT_FALSE(d.is_open(g()));
            EXPECT_EQ(g().ui_press_flash.count(c.pressed), 1u);
        } else {
            EXPECT_TRUE(d.is_open(g()));
            EXPECT_TRUE(g().ui_press_flash.empty());
            EXPECT_FALSE(g().game_paused);
            EXPECT_EQ(g().shots_used, shots_before);  // R launched nothing
        }
    }
}

TEST_F(DialogTest, AKeyPressesWhatATapOnTheButtonWould) {
    // OK on the help buys at once; CANCEL buys nothing; both mark it read.
    start(3);
    g().coin_count = 500;
    g()._show_powerup_help("aimer", "aimer");
    g().handle_input(key_event("Return"));
    EXPECT_GT(g().aimer_charges, 0);
    EXPECT_LT(g().coin_count, 500);
    EXPECT_TRUE(g().powerup_help_seen["aimer"]);

    start(3);
    g().coin_count = 500;
    g().aimer_charges = 0;
    g()._show_powerup_help("aimer", "aimer");
    g().handle_input(key_event("Escape"));
    EXPECT_EQ(g().aimer_charges, 0);
    EXPECT_EQ(g().coin_count, 500);
    EXPECT_TRUE(g().powerup_help_seen["aimer"]);

    // Held down, the key presses one dialog's button, not the next one's.
    start(30);
    g().balls.clear();
    g()._finalize_level_complete();
    g()._show_trial_end_dialog();
    g().handle_input(key_event("Return", true));
    EXPECT_TRUE(g().trial_end_active);
    g().handle_input(key_event("Return"));
    EXPECT_TRUE(g().menu_active);
    EXPECT_EQ(g().current_level, 1);

    // In live play the keys neither pause nor launch.
    start(3);
    g().handle_input(key_event("Return"));
    g().handle_input(key_event("Space"));
    EXPECT_FALSE(g().game_paused);
    EXPECT_EQ(g().shots_used, 0);
}

// ---- Boards ----------------------------------------------------------------

// How far the board runs from (x, y) along (dx, dy) before leaving it: it
// steps over the brass wire inlaid in the enamel, a few pixels wide.
int board_reach(const Picture& p, int x, int y, int dx, int dy) {
    int last = 0, gap = 0;
    for (int k = 1;; ++k) {
        const int px = x + dx * k, py = y + dy * k;
        if (px < 0 || py < 0 || px >= p.w || py >= p.h) return last;
        if (p.enamel(px, py)) last = k, gap = 0;
        else if (++gap > 5) return last;
    }
}

TEST_F(DialogTest, EveryDialogButtonSitsOnItsBoardWithRoomToSpare) {
    // The buttons' places are the rules'; the boards are our pictures. Each
    // button's rectangle must lie on the picture's opaque enamel with a
    // margin all round, at every size.
    const struct {
        const char* what;
        std::function<void(Main&)> open;
        std::function<Rect(const Main&)> panel;
        std::function<std::vector<Rect>(const Main&)> buttons;
        const char* picture;
        double backing = 0.0;  // the radius of a disc drawn behind the picture, if any
    } dialogs[] = {
        {"intro", [](Main& m) { m.current_level = 1; m._start_level(); },
         [](const Main& m) { return m.level_intro_dialog_rect; },
         [](const Main& m) { return std::vector<Rect>{m.level_intro_ok_rect}; }, TUTORIAL_PANEL_TEXTURE},
        {"help", [](Main& m) { m._show_powerup_help("aimer", "aimer"); },
         [](const Main& m) { return m.powerup_help_dialog_rect; },
         [](const Main& m) { return std::vector<Rect>{m.powerup_help_ok_rect, m.powerup_help_cancel_rect}; },
         TUTORIAL_PANEL_TEXTURE},
        {"confirm", [](Main& m) { m._show_powerup_confirm("freeze"); },
         [](const Main& m) { return m.powerup_confirm_dialog_rect; },
         [](const Main& m) { return std::vector<Rect>{m.powerup_confirm_ok_rect}; }, TUTORIAL_PANEL_TEXTURE},
        {"failed", [](Main& m) { m.shots_used = m.shot_limit; m._check_level_failed(); },
         [](const Main& m) { return m.level_failed_dialog_rect; },
         [](const Main& m) { return std::vector<Rect>{m.level_failed_ok_rect}; }, TUTORIAL_PANEL_TEXTURE},
        {"demo complete", [](Main& m) { m._show_trial_end_dialog(); },
         [](const Main& m) { return m.trial_end_dialog_rect; },
         [](const Main& m) { return std::vector<Rect>{m.trial_end_ok_rect}; }, COMPLETE_PANEL_TEXTURE,
         COMPLETE_GLASS_BACKING_RADIUS},
    };
    const struct {
        int w, h;
    } sizes[] = {{540, 960}, {540, 1170}, {1080, 2340}, {360, 900}};
    constexpr double MARGIN = 8.0;  // design px
    for (const auto& d : dialogs) {
        Picture pic(d.picture);
        ASSERT_GT(pic.w, 0) << d.picture;
        const Uint8 backing[3] = {Uint8(std::lround(GLASS_BACKING_COLOR.r * 255)),
                                  Uint8(std::lround(GLASS_BACKING_COLOR.g * 255)),
                                  Uint8(std::lround(GLASS_BACKING_COLOR.b * 255))};
        if (d.backing > 0.0) pic.backed(d.backing, backing);
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(d.what) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
            make(size.w, size.h);
            start(3);
            d.open(g());
            const Rect panel = d.panel(g());
            ASSERT_TRUE(panel.laid_out());
            const double kx = pic.w / panel.w, ky = pic.h / panel.h;  // picture px per screen px
            const double margin = MARGIN * g().layout_scale * kx;
            for (const Rect& b : d.buttons(g())) {
                ASSERT_TRUE(b.laid_out());
                const int x0 = int(std::floor((b.x - panel.x) * kx)), x1 = int(std::ceil((b.end().x - panel.x) * kx));
                const int y0 = int(std::floor((b.y - panel.y) * ky)), y1 = int(std::ceil((b.end().y - panel.y) * ky));
                ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 < pic.w && y1 < pic.h);
                int see_through = 0, short_rows = 0, short_columns = 0;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) see_through += !pic.opaque(x, y);
                const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
                ASSERT_TRUE(pic.enamel(cx, cy));
                for (int y = y0; y <= y1; y += 3)
                    short_rows += board_reach(pic, cx, y, -1, 0) < cx - x0 + margin ||
                                  board_reach(pic, cx, y, 1, 0) < x1 - cx + margin;
                for (int x = x0; x <= x1; x += 3)
                    short_columns += board_reach(pic, x, cy, 0, -1) < cy - y0 + margin ||
                                     board_reach(pic, x, cy, 0, 1) < y1 - cy + margin;
                EXPECT_EQ(see_through, 0);
                EXPECT_EQ(short_rows, 0);
                EXPECT_EQ(short_columns, 0);
            }
        }
    }
}

// The dialogs' panel rests in a level while no dialog can open; a touch on
// a power-up whose help is unread, and the last shot, decode it ahead on a
// thread, so that no dialog's frame decodes it, and once the dialog closes
// it rests again.
TEST_F(DialogTest, TheDialogPanelRestsBetweenDialogsAndIsReadyForEach) {
    SdlCanvas& canvas = p().sdl_canvas();
    const std::string panel = Main::dialog_panel_images().front();
    auto held = [&] {
        const std::vector<std::string> decoded = canvas.decoded_images();
        return std::find(decoded.begin(), decoded.end(), panel) != decoded.end();
    };
    g().current_level = 1;
    g()._start_level();
    ASSERT_TRUE(g().level_intro_active);
    run("frame 0.016 3\n");
    EXPECT_TRUE(held());
    const int decoded_here = canvas.times_decoded_here(panel);
    run("key Return\nframe 0.016 3\n");
    ASSERT_FALSE(g().level_intro_active);
    EXPECT_FALSE(held());

    g().powerup_help_seen.clear();
    const std::string id = Main::_visible_powerup_slot_ids().front();
    const Vec2 at = g()._powerup_slot_rect(id).center();
    g().handle_input(ev(EventKind::MousePress, at));
    run("frame 0.016 3\n");
    g().handle_input(ev(EventKind::MouseRelease, at));
    ASSERT_TRUE(g().powerup_help_active) << id;
    run("frame 0.016 3\n");
    EXPECT_TRUE(held());
    EXPECT_EQ(canvas.times_decoded_here(panel), decoded_here);
    run("key Escape\nframe 0.016 3\n");
    if (g().powerup_help_active) press(g().powerup_help_ok_rect.center());
    ASSERT_FALSE(g().powerup_help_active);
    g()._clear_powerup_confirm();
    run("frame 0.016 3\n");
    EXPECT_FALSE(held());

    g().shots_used = g().shot_limit - 1;
    g()._record_shot();
    run("frame 0.016 3\n");
    ASSERT_TRUE(g().level_failed);
    EXPECT_TRUE(held());
    EXPECT_EQ(canvas.times_decoded_here(panel), decoded_here);

    // A win whose next level opens with its intro brings it back too.
    start(5);
    run("frame 0.016 3\n");
    EXPECT_FALSE(held());
    std::erase_if(g().balls, [](const GameBall& b) { return b.is_target; });
    g()._check_level_complete();
    run("frame 0.1 15\n");
    ASSERT_TRUE(g().level_complete);
    g()._start_next_level();
    ASSERT_TRUE(g().level_intro_active);
    run("frame 0.016 3\n");
    EXPECT_TRUE(held());
    EXPECT_EQ(canvas.times_decoded_here(panel), decoded_here);
}

}  // namespace
}  // namespace kw
