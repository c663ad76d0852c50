// SPDX-License-Identifier: MIT
// Buying power-ups: the catalogue, first-use help, confirmation, payment,
// the guards against locked and doubled taps, arming and refunds; and what
// the power-ups then do: freeze, colour bombs, the special launches and the
// furball slot's status.
#include <fstream>
#include <sstream>

#include "game_fixture.h"
#include "powerups/prices.h"

namespace kw {
namespace {

// Checks what buying and using power-ups does to the coins, prompts, sounds, board and save file.
// Each test begins in level 2 and then sets coins, help flags or balls directly or with run()
// script lines. Actions go in as taps and input events, which meet the help, confirm and tap
// guards, or as direct calls to the buying, bomb and launch methods, which open no dialog.
// p().advance_clock() puts time between taps, while live() runs the frames that wear down timers
// and fuses. Direct launches and bomb blasts need _react_to_events() before their results are
// read.
class PowerupTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start(2);
        g().sound_log_enabled = true;
    }
    // Every help page already read, so a tap goes on to confirm or buy.
    void all_help_seen() {
        // Only flips entries already in the map, so a help page without an entry would stay
        // missing; the catalogue test checks that each slot's page has one.
        for (auto& [id, seen] : g().powerup_help_seen) seen = true;
    }
    // The default position is the same for every slot, so a repeated tap on one slot needs the
    // clock moved on first or the duplicate guard drops it.
    void tap(const std::string& id, Vec2 at = {100, 880}) { g()._handle_powerup_tap(id, at); }
    const std::string& prompt() { return g().invalid_prompt_text; }
    // Counts every ball that is not a target, so specials, furballs and balls placed by a script
    // are included.
    int player_balls() {
        int n = 0;
        for (const GameBall& b : g().balls) n += !b.is_target;
        return n;
    }
    int targets(const std::string& color) { return g()._target_count_for_color(color); }
    // Erases straight from the ball list, so no ball is hit or popped on the way. References into
    // g().balls do not survive this call.
    void remove_targets(const std::string& color) {
        std::erase_if(g().balls, [&](const GameBall& b) { return b.is_target && b.color_name == color; });
    }
    // Flushes pending progress and reads the file back. The flush does not add a change that
    // nothing has queued for saving: the bomb test spends coins and still finds the old figure in
    // the file.
    std::string saved() {
        g().flush_progress();
        std::ifstream in(runner->data_dir() + "/" + SAVE_PATH, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Searches the whole log, so a test that must tie a sound to one particular press clears the
    // log just before it.
    bool sounded(const std::string& name) {
        const auto& log = g().sound_log;
        return std::find(log.begin(), log.end(), name) != log.end();
    }
    // Runs whole frames until the time is covered. The 1e-9 absorbs rounding: nine additions of
    // 0.05 can land a hair under 0.45, and without the margin a tenth frame would run. A time that
    // is no multiple of the step rounds up, so 0.12 gives three frames.
    void live(double seconds, double step = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += step) runner->frame(step);
    }
    // The rectangle is read at the moment of the call, so ask for the point while the dialog is
    // open.
    Vec2 help_ok() { return g().powerup_help_ok_rect.center(); }
    Vec2 help_cancel() { return g().powerup_help_cancel_rect.center(); }
    Vec2 confirm_ok() { return g().powerup_confirm_ok_rect.center(); }
};

// ---- Catalogue -------------------------------------------------------------

TEST_F(PowerupTest, CatalogueOfNineSlots) {
    // One row for each slot: its id, its price, the help page it opens, and whether a tap asks for
    // confirmation once that page has been read.
    struct Row {
        const char* id;
        int price;
        const char* help;
        bool confirm;
    };
    // The three bombs share a single help page. The aimer and the three launch specials do not ask
    // before buying.
    const Row rows[] = {
        {"aimer", 50, "aimer", false},        {"freeze", 90, "freeze", true},
        {"bomb_red", 120, "bomb", true},      {"bomb_yellow", 120, "bomb", true},
        {"bomb_blue", 120, "bomb", true},     {"crystal", 400, "crystal", false},
        {"antimatter", 140, "antimatter", false}, {"missile", 220, "missile", false},
        {"furball", 1200, "furball", true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(powerup_cost_for_id(r.id), r.price) << r.id;
        EXPECT_EQ(powerup_help_id_for_powerup(r.id), r.help) << r.id;
        EXPECT_EQ(g()._powerup_needs_confirm(r.id), r.confirm) << r.id;
        EXPECT_TRUE(g().powerup_help_seen.count(r.help)) << r.id;
    }
    // The page is found for a bomb colour that has no slot, so a valid help page does not prove
    // that an id can be tapped; the probe test refuses this same id.
    EXPECT_EQ(powerup_help_id_for_powerup("bomb_green"), "bomb");
    EXPECT_EQ(g()._powerup_confirm_title("bomb_yellow"), "YELLOW BOMB");
    // The confirm dialog has its own wording: the help page for the same slot is titled FREEZE.
    EXPECT_EQ(g()._powerup_confirm_title("freeze"), "STOP");
    // The furball asks only when it can actually be bought.
    g().furball_shot_armed = true;
    EXPECT_FALSE(g()._powerup_needs_confirm("furball"));
    g().furball_shot_armed = false;
    // The armed flag is cleared first, so the furball on the board is the only reason left for not
    // asking.
    run("ball furball red 270 300 0 -200");
    EXPECT_FALSE(g()._powerup_needs_confirm("furball"));
}

// ---- Payment ----------------------------------------------------------------

TEST_F(PowerupTest, AimGuideNeedsFiftyThenToggles) {
    all_help_seen();
    // One coin below the price; the exact price, 50, must then be enough and leave zero.
    g().coin_count = 49;
    tap("aimer");
    EXPECT_EQ(prompt(), "Need 50 coins.");
    EXPECT_EQ(g().coin_count, 49);
    EXPECT_EQ(g().aimer_charges, 0);
    EXPECT_FALSE(g().aimer_armed);

    g().coin_count = 50;
    // A full second is well past the duplicate window, so the next tap on the same slot counts as
    // its own press.
    p().advance_clock(1.0);
    tap("aimer");
    EXPECT_EQ(prompt(), "Aim guide ready for 3 pulls!");
    EXPECT_EQ(g().coin_count, 0);
    EXPECT_EQ(g().aimer_charges, 3);
    EXPECT_TRUE(g().aimer_armed);
    EXPECT_DOUBLE_EQ(g().powerup_ripple.at("aimer"), POWERUP_RIPPLE_SECONDS);
    EXPECT_NE(saved().find("coins=0\n"), std::string::npos);
    EXPECT_NE(saved().find("aimer_charges=3\n"), std::string::npos);

    // With uses left the slot is a free switch.
    p().advance_clock(1.0);
    tap("aimer");
    EXPECT_FALSE(g().aimer_armed);
    EXPECT_EQ(prompt(), "Aimer unequipped - 3 pulls kept.");
    p().advance_clock(1.0);
    tap("aimer");
    EXPECT_TRUE(g().aimer_armed);
    EXPECT_EQ(prompt(), "Aimer equipped - 3 pulls left.");
    EXPECT_EQ(g().coin_count, 0);
    // The ripple runs its half second in any in-level frame and is gone.
    live(0.45);
    // After 0.45 s of the half second 0.05 s remain. The next 0.1 s runs past the end, and the
    // entry itself must leave the map rather than stay at zero.
    EXPECT_TRUE(g().powerup_ripple.count("aimer"));
    live(0.1);
    EXPECT_FALSE(g().powerup_ripple.count("aimer"));
}

TEST_F(PowerupTest, RefusalsLeaveTheWalletAlone) {
    all_help_seen();
    g().coin_count = 1000;
    // setup brings about the state that must be refused, and act calls the buying method directly,
    // so the refusal comes from that method and not from a dialog or tap guard.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void()> act;
        std::string message;
    };
    // The lambdas only run inside the loop, after the level has been restarted, so they work on
    // the fresh board.
    const Case cases[] = {
        {"nothing to freeze", [&] { g().balls.clear(); }, [&] { g()._activate_or_buy_freeze(); },
         "No targets to freeze."},
        {"no such colour", [&] { remove_targets("blue"); }, [&] { g()._activate_or_buy_color_bomb("blue"); },
         "No BLUE targets."},
        {"furball already armed", [&] { g().furball_shot_armed = true; }, [&] { g()._activate_or_buy_furball(); },
         "Furball armed - fire when ready!"},
        {"furball on the loose", [&] { run("ball furball red 270 300 0 -200"); },
         [&] { g()._activate_or_buy_furball(); }, "A furball is already on the loose!"},
        {"wallet short of a crystal", [&] { g().coin_count = 399; }, [&] { g()._activate_or_buy_crystal_ball(); },
         "Need 400 coins."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(2);
        g().coin_count = 1000;
        // Reset by hand because an armed furball is carried over into the next level.
        g().furball_shot_armed = false;
        c.setup();
        // Taken after setup, because the last case lowers the wallet itself to 399, one coin short
        // of the crystal.
        const int before = g().coin_count;
        c.act();
        EXPECT_EQ(prompt(), c.message);
        EXPECT_EQ(g().coin_count, before);
        EXPECT_TRUE(g().pending_color_bombs.empty());
        EXPECT_EQ(g().target_freeze_timer, 0.0);
        EXPECT_TRUE(g().armed_special_kind.empty());
    }
}

// ---- Help and confirm dialogs ---------------------------------------------------

TEST_F(PowerupTest, FirstFreezeTapShowsHelpWhoseOkBuysAtOnce) {
    // Enough for exactly two freezes at 90: 200 becomes 110 after the help's OK and 20 after the
    // confirmation.
    g().coin_count = 200;
    tap("freeze");
    ASSERT_TRUE(g().powerup_help_active);
    EXPECT_EQ(g().powerup_help_id, "freeze");
    EXPECT_EQ(g().powerup_help_title, "FREEZE");
    // The help remembers which slot opened it, so that OK can go on to buy that slot. The page id
    // alone would not do, since three bombs share one page.
    EXPECT_EQ(g().powerup_help_pending_id, "freeze");
    EXPECT_FALSE(g().powerup_help_lines.empty());
    EXPECT_EQ(g().coin_count, 200);
    // The tap flashes the slot without a click: the bar made its own sound.
    EXPECT_TRUE(g().ui_press_flash.count("powerup_freeze"));
    EXPECT_FALSE(sounded("ui_click"));

    g().handle_input(ev(EventKind::MousePress, help_ok()));
    EXPECT_FALSE(g().powerup_help_active);
    // OK on the help stands in for the confirmation, so the first purchase takes one dialog and
    // not two.
    EXPECT_FALSE(g().powerup_confirm_active);
    EXPECT_TRUE(g().ui_press_flash.count("help_ok"));
    EXPECT_TRUE(sounded("ui_click"));
    EXPECT_TRUE(g().powerup_help_seen.at("freeze"));
    EXPECT_EQ(g().coin_count, 110);
    EXPECT_DOUBLE_EQ(g().target_freeze_timer, FREEZE_DURATION);
    EXPECT_TRUE(sounded("assets/audio/sfx/sfx_freeze.ogg"));
    EXPECT_EQ(prompt(), "Targets frozen for 5s.");
    EXPECT_NE(saved().find("[powerup_help]\nfreeze=true\n"), std::string::npos);
    EXPECT_NE(saved().find("coins=110\n"), std::string::npos);

    // Seen once, the next tap asks for confirmation instead.
    p().advance_clock(1.0);
    tap("freeze");
    EXPECT_FALSE(g().powerup_help_active);
    ASSERT_TRUE(g().powerup_confirm_active);
    EXPECT_EQ(g().powerup_confirm_id, "freeze");
    g().handle_input(ev(EventKind::MousePress, confirm_ok()));
    EXPECT_FALSE(g().powerup_confirm_active);
    EXPECT_TRUE(g().ui_press_flash.count("confirm_ok"));
    EXPECT_EQ(g().coin_count, 20);
}

TEST_F(PowerupTest, AnyWayOutOfTheHelpMarksItSeenAndBuysNothing) {
    g().coin_count = 500;
    // CANCEL on the yellow bomb's help covers all three bombs.
    tap("bomb_yellow");
    // The page is recorded as "bomb", not "bomb_yellow", which is why the red bomb tapped below
    // goes straight to its confirm dialog.
    ASSERT_EQ(g().powerup_help_id, "bomb");
    g().handle_input(ev(EventKind::MousePress, help_cancel()));
    EXPECT_FALSE(g().powerup_help_active);
    EXPECT_TRUE(g().ui_press_flash.count("help_cancel"));
    EXPECT_TRUE(g().powerup_help_seen.at("bomb"));
    EXPECT_TRUE(g().pending_color_bombs.empty());
    EXPECT_EQ(g().coin_count, 500);
    tap("bomb_red");
    EXPECT_FALSE(g().powerup_help_active);
    EXPECT_TRUE(g().powerup_confirm_active);
    // A press beside the confirm dialog cancels it, with a click.
    g().sound_log.clear();
    g().handle_input(ev(EventKind::MousePress, {5, 5}));
    EXPECT_FALSE(g().powerup_confirm_active);
    EXPECT_TRUE(sounded("ui_click"));
    EXPECT_TRUE(g().pending_color_bombs.empty());

    // A press beside the help dialog: only a click, but it counts as read.
    tap("crystal");
    ASSERT_TRUE(g().powerup_help_active);
    g().sound_log.clear();
    g().handle_input(ev(EventKind::MousePress, {5, 5}));
    EXPECT_FALSE(g().powerup_help_active);
    EXPECT_TRUE(sounded("ui_click"));
    // The flash tells the two ways out apart: a press on OK flashes help_ok, a press beside the
    // dialog does not.
    EXPECT_FALSE(g().ui_press_flash.count("help_ok"));
    EXPECT_TRUE(g().powerup_help_seen.at("crystal"));
    EXPECT_TRUE(g().armed_special_kind.empty());
    EXPECT_EQ(g().coin_count, 500);
    // The back button does not get a press that lands on an open dialog.
    tap("missile");
    ASSERT_TRUE(g().powerup_help_active);
    // The press closes the help and goes no further; a timer still at zero shows that the return
    // to the menu was not started.
    g().handle_input(ev(EventKind::MousePress, g().back_button_rect.center()));
    EXPECT_EQ(g().back_menu_delay_timer, 0.0);
    EXPECT_FALSE(g().powerup_help_active);
}

TEST_F(PowerupTest, FurballHelpIsReadOnceAcrossRestarts) {
    tap("furball");
    ASSERT_TRUE(g().powerup_help_active);
    g().handle_input(ev(EventKind::MousePress, help_cancel()));
    // The window closes and opens again over the same folder.
    g()._load_progress();
    EXPECT_TRUE(g().powerup_help_seen.at("furball"));
    p().advance_clock(1.0);
    // Set after the reload, since the save file carries a coins entry of its own.
    g().coin_count = 1200;
    tap("furball");
    EXPECT_FALSE(g().powerup_help_active);
    EXPECT_EQ(g().powerup_confirm_id, "furball");
}

TEST_F(PowerupTest, DialogsOpenedBeforeTheLevelCompletes) {
    g().coin_count = 2000;
    // Help open when the level is won: OK only closes it.
    tap("freeze");
    g().balls.clear();
    // An empty board does not complete the level at once: this starts a delay, and the 1.1 s of
    // frames that follow carry the game past it with the dialog still open.
    g()._check_level_complete();
    live(1.1);
    ASSERT_TRUE(g().level_complete);
    ASSERT_TRUE(g().powerup_help_active);
    g().handle_input(ev(EventKind::MousePress, help_ok()));
    EXPECT_FALSE(g().powerup_help_active);
    // Only the level reward was added; the price of 90 was not taken.
    EXPECT_EQ(g().coin_count, 2000 + g().last_level_reward);
    EXPECT_EQ(g().target_freeze_timer, 0.0);
    EXPECT_TRUE(g().level_complete);  // the press went to the dialog, not to the next level

    // Confirm open when the level is won: CONFIRM still acts.
    struct Case {
        const char* id;
        int coins_after;
        bool furball_armed;
    };
    // Freeze and the bomb find an empty board, so confirming them is refused and costs nothing.
    // The furball needs no targets, so it is paid for: 2000 - 1200 = 800. It must stay the last
    // case, because the check after the loop relies on it being armed.
    for (const Case c : {Case{"freeze", 2000, false}, Case{"bomb_red", 2000, false}, Case{"furball", 800, true}}) {
        SCOPED_TRACE(c.id);
        start(2);
        all_help_seen();
        g().coin_count = 2000;
        g().furball_shot_armed = false;
        // Freeze was already tapped at this position earlier in the test, so the clock moves on to
        // keep this tap from counting as a duplicate.
        p().advance_clock(1.0);
        tap(c.id);
        ASSERT_TRUE(g().powerup_confirm_active);
        g().balls.clear();
        g()._check_level_complete();
        live(1.1);
        ASSERT_TRUE(g().level_complete);
        g().handle_input(ev(EventKind::MousePress, confirm_ok()));
        EXPECT_FALSE(g().powerup_confirm_active);
        EXPECT_EQ(g().coin_count, c.coins_after + g().last_level_reward);
        EXPECT_EQ(g().furball_shot_armed, c.furball_armed);
    }
    // And the furball waits for the next level.
    g()._start_next_level();
    EXPECT_TRUE(g().furball_shot_armed);
}

// ---- Tap guards ---------------------------------------------------------------

TEST_F(PowerupTest, DuplicatePressesAreDroppedWithinWindowAndDistance) {
    all_help_seen();
    // With charges in hand each accepted tap flips aimer_armed for free, so the flag shows whether
    // a tap was accepted.
    g().aimer_charges = 3;
    g().aimer_armed = false;
    struct Case {
        double seconds;
        Vec2 offset;
        bool second_counts;
    };
    // A tap is dropped only when it is both soon and near. 0.18 s and 22 units still count as a
    // duplicate; 0.25 s is late enough even 5 units away, and 23 units is far enough even after
    // 0.10 s.
    const Case cases[] = {
        {0.10, {5, 0}, false},  {0.18, {0, 22}, false}, {0.25, {5, 0}, true},
        {0.10, {23, 0}, true},  {0.0, {0, 0}, false},
    };
    for (const Case& c : cases) {
        p().advance_clock(1.0);
        const bool before = g().aimer_armed;
        tap("aimer", {100, 880});
        EXPECT_NE(g().aimer_armed, before);
        p().advance_clock(c.seconds);
        tap("aimer", Vec2{100, 880} + c.offset);
        // Two accepted taps bring the flag back to where it began; one accepted and one dropped
        // leave it flipped. From false, for example, the first tap gives true, and only a counted
        // second tap returns it to false.
        EXPECT_EQ(g().aimer_armed == before, c.second_counts) << c.seconds << "s " << c.offset.x << "," << c.offset.y;
    }
    // Another slot at once is its own press.
    p().advance_clock(1.0);
    g().coin_count = 1000;
    tap("aimer");
    tap("crystal");
    EXPECT_EQ(g().armed_special_kind, "crystal");
}

TEST_F(PowerupTest, ATouchEchoedAsAMousePressTapsTheBarOnce) {
    all_help_seen();
    g().aimer_charges = 3;
    g().aimer_armed = true;
    // Laid out by hand so that the slot rectangle read next is up to date.
    g()._layout_powerup_slots();
    const Vec2 at = g()._powerup_slot_rect("aimer").center();
    g().handle_input(ev(EventKind::TouchPress, at));
    g().handle_input(ev(EventKind::TouchRelease, at));
    p().advance_clock(0.03);
    g().handle_input(ev(EventKind::MousePress, at, true));
    g().handle_input(ev(EventKind::MouseRelease, at, true));
    // Had the echo counted too, the aimer would have been switched off and on again, so false
    // proves that exactly one tap got through.
    EXPECT_FALSE(g().aimer_armed);
    EXPECT_EQ(prompt(), "Aimer unequipped - 3 pulls kept.");
    // A real second tap a moment later switches it back.
    p().advance_clock(0.3);
    g().handle_input(ev(EventKind::TouchPress, at));
    g().handle_input(ev(EventKind::TouchRelease, at));
    EXPECT_TRUE(g().aimer_armed);
}

TEST_F(PowerupTest, TapsDuringALauncherDragDoNothing) {
    all_help_seen();
    g().coin_count = 1000;
    g()._begin_drag(g()._button_center("red"));
    ASSERT_TRUE(g().drag_active);
    EXPECT_TRUE(g()._is_powerup_input_locked());
    tap("crystal");
    tap("freeze");
    EXPECT_TRUE(g().armed_special_kind.empty());
    EXPECT_FALSE(g().powerup_confirm_active);
    // An ignored tap is not recorded as the last press, so it cannot make a real tap after the
    // drag look like a duplicate.
    EXPECT_EQ(g().last_powerup_press_id, "");
    EXPECT_EQ(g().coin_count, 1000);
}

// ---- Specials: arming, cancelling, losing ---------------------------------------

TEST_F(PowerupTest, ArmedSpecialOnlyItsOwnSlotAnswersAndRefundsIt) {
    all_help_seen();
    // The missile costs 220, so 300 becomes 80, and the cancel below must bring back the full 300.
    g().coin_count = 300;
    tap("missile");
    EXPECT_EQ(g().armed_special_kind, "missile");
    EXPECT_EQ(g().coin_count, 80);
    EXPECT_EQ(prompt(), "Pull a color to fire MISSILE.");
    EXPECT_NE(saved().find("coins=80\n"), std::string::npos);
    // Arming a special starts no ripple, unlike buying the aimer or a bomb.
    EXPECT_TRUE(g().powerup_ripple.empty());

    // Other slots are dead and not remembered.
    p().advance_clock(1.0);
    tap("freeze");
    tap("crystal");
    EXPECT_FALSE(g().powerup_confirm_active);
    EXPECT_EQ(g().armed_special_kind, "missile");
    // The dead taps leave the earlier missile press on record. That press is a second old by now,
    // so the cancelling tap below is not taken for its duplicate.
    EXPECT_EQ(g().last_powerup_press_id, "missile");
    // A second purchase through the flow is refused quietly too.
    g()._arm_paid_special("antimatter", ANTIMATTER_BALL_COST);
    EXPECT_EQ(g().armed_special_kind, "missile");
    EXPECT_EQ(g().coin_count, 80);

    tap("missile");
    EXPECT_TRUE(g().armed_special_kind.empty());
    EXPECT_EQ(g().coin_count, 300);
    EXPECT_EQ(prompt(), "MISSILE cancelled - $220 back.");
    EXPECT_TRUE(g().ui_press_flash.count("powerup_missile"));
    EXPECT_NE(saved().find("coins=300\n"), std::string::npos);
}

TEST_F(PowerupTest, AnUnfiredSpecialIsLostAtALevelStartOrTheMenu) {
    all_help_seen();
    // Exactly the price, so the wallet is empty once the crystal is armed and any refund at the
    // level start would show. The 140 for the antimatter below works the same way.
    g().coin_count = 400;
    tap("crystal");
    ASSERT_EQ(g().armed_special_kind, "crystal");
    start(2);
    EXPECT_TRUE(g().armed_special_kind.empty());
    EXPECT_EQ(g().coin_count, 0);
    g().coin_count = 140;
    p().advance_clock(1.0);
    tap("antimatter");
    ASSERT_EQ(g().armed_special_kind, "antimatter");
    g()._show_start_menu();
    EXPECT_TRUE(g().armed_special_kind.empty());
    EXPECT_EQ(g().coin_count, 0);
}

// ---- Freeze -------------------------------------------------------------------

TEST_F(PowerupTest, FreezeRestartsAndCountsOnlyInLivePlay) {
    all_help_seen();
    g().coin_count = 500;
    g()._activate_or_buy_freeze();
    EXPECT_EQ(g().coin_count, 410);
    // Forty frames of 0.05 s take the timer from 5 to 3. It is compared with a tolerance because
    // it is worn down in small steps that can round.
    live(2.0);
    EXPECT_NEAR(g().target_freeze_timer, 3.0, 1e-9);
    // A second freeze 2 s in leaves 5 s, not 8.
    g()._activate_or_buy_freeze();
    EXPECT_DOUBLE_EQ(g().target_freeze_timer, 5.0);
    live(1.0);
    // Pause, and a long wait, then resume: 4 s of freeze remain.
    g().game_paused = true;
    // Frames still run while the game is paused, so this shows that the pause holds the timer and
    // not a lack of frames.
    live(3.0);
    EXPECT_NEAR(g().target_freeze_timer, 4.0, 1e-9);
    g().game_paused = false;
    // Targets stand still while it lasts.
    const Vec2 before = g().balls.front().position;
    live(1.0);
    EXPECT_EQ(g().balls.front().position, before);
    EXPECT_NEAR(g().target_freeze_timer, 3.0, 1e-9);
    // Every level start ends it.
    start(2);
    EXPECT_EQ(g().target_freeze_timer, 0.0);
}

// ---- Colour bombs -----------------------------------------------------------------

TEST_F(PowerupTest, BombGoesOffAfterItsFuseAndTakesEveryTargetOfItsColour) {
    start(21);
    g().balls.clear();
    // The plain red ball has the bomb's colour but is not a target, so it shows that the bomb
    // looks at more than colour.
    run("ball target red 100 200 0 0 2\n"
        "ball target red 200 200 0 0\n"
        "ball target blue 300 200 0 0\n"
        "ball plain red 450 700 0 -150");
    // A red merged target with its spikes out goes too.
    GameBall merged({150, 350}, {}, 0.0, TARGET_RADIUS * 2, "red", true);
    merged.merged_target = true;
    merged.spike_state = "out";
    // Several hit points, to show that the bomb removes a target outright and does not just take
    // one hit off it.
    merged.hp = merged.max_hp = 4;
    g().balls.push_back(merged);
    g().coin_count = 500;
    g()._activate_or_buy_color_bomb("red");
    EXPECT_EQ(g().coin_count, 380);
    EXPECT_EQ(prompt(), "RED bomb incoming!");
    EXPECT_DOUBLE_EQ(g().powerup_ripple.at("bomb_red"), POWERUP_RIPPLE_SECONDS);
    ASSERT_EQ(g().pending_color_bombs.size(), 1u);
    // The purchase alone is not saved.
    EXPECT_EQ(saved().find("coins=380\n"), std::string::npos);

    // The fuse stops while paused.
    g().game_paused = true;
    live(1.0);
    EXPECT_EQ(targets("red"), 3);
    g().game_paused = false;
    // Thirteen live frames leave the three red targets standing and two more remove them, so the
    // fuse ends between 0.65 s and 0.75 s of unpaused play.
    live(0.65);
    EXPECT_EQ(targets("red"), 3);
    live(0.1);
    EXPECT_EQ(targets("red"), 0);
    EXPECT_TRUE(g().pending_color_bombs.empty());
    EXPECT_EQ(targets("blue"), 1);
    EXPECT_EQ(player_balls(), 1);  // the red player ball stays...
    EXPECT_EQ(prompt(), "RED bomb destroyed 3.");
    EXPECT_NE(saved().find("coins=380\n"), std::string::npos);
    EXPECT_EQ(g().level_perfect_hits, 0);
    EXPECT_TRUE(g().floating_texts.empty());  // no HP or perfect texts
    EXPECT_FALSE(g().particles.empty());      // but explosions
}

TEST_F(PowerupTest, BombThatFindsNothingKeepsItsPriceAndBombsGoInOrder) {
    all_help_seen();
    g().coin_count = 240;
    const int blues = targets("blue");
    // A bomb is refused when its colour is missing, so without this the two purchases below would
    // prove nothing.
    ASSERT_GT(blues, 0);
    g()._activate_or_buy_color_bomb("blue");
    // Accepted because the first bomb is still on its fuse and the blue targets are still there.
    // The board is checked at the purchase and again when each bomb goes off.
    g()._activate_or_buy_color_bomb("blue");
    EXPECT_EQ(g().coin_count, 0);
    live(0.75);
    // The first took every blue target; the second found none.
    EXPECT_EQ(targets("blue"), 0);
    // The second bomb's message has replaced the first one's, which shows that they went off one
    // after the other.
    EXPECT_EQ(prompt(), "No BLUE targets.");
    EXPECT_EQ(g().coin_count, 0);

    // The last target popped during the fuse: the bomb fizzles, unpaid back.
    start(2);
    g().coin_count = 120;
    g()._activate_or_buy_color_bomb("red");
    // Removed after the payment: doing it earlier would have the purchase refused instead.
    remove_targets("red");
    live(0.75);
    EXPECT_EQ(prompt(), "No RED targets.");
    EXPECT_EQ(g().coin_count, 0);
    // A level start drops a waiting bomb.
    g().coin_count = 120;
    g()._activate_or_buy_color_bomb("yellow");
    start(2);
    EXPECT_TRUE(g().pending_color_bombs.empty());
}

TEST_F(PowerupTest, BombExplodesPlainBallsBeyondTheCapAndCanWinTheLevel) {
    g().balls.clear();
    run("ball target yellow 100 200 0 0\n"
        "ball target blue 300 200 0 0\n"
        "ball plain blue 300 600 0 -300\n"
        "ball furball blue 100 600 0 -300");
    // Sets the bomb off at once, with no payment and no fuse.
    g()._use_color_bomb("blue");
    g()._react_to_events();
    // The plain blue ball has no target left to go for; the furball stays.
    EXPECT_EQ(player_balls(), 1);
    EXPECT_TRUE(g().balls.back().is_furball);
    // Leaves the yellow target as the only ball, so the next bomb empties the board.
    g().balls.pop_back();
    g()._use_color_bomb("yellow");
    g()._react_to_events();
    EXPECT_EQ(prompt(), "YELLOW bomb destroyed 1.");
    // The win is first only pending; the level counts as complete after the delay, which 1.05 s of
    // frames covers.
    EXPECT_TRUE(g().level_complete_pending);
    EXPECT_FALSE(g().level_complete);
    live(1.05);
    EXPECT_TRUE(g().level_complete);
}

// ---- Launching an armed special ------------------------------------------------------

TEST_F(PowerupTest, MissileRefusedWithoutItsColourThenLaunchesSlowly) {
    g().armed_special_kind = "missile";
    remove_targets("blue");
    ASSERT_GT(targets("red"), 0);
    // The refused shot must cost nothing: no shot is used, no ball appears and the missile stays
    // armed for another colour.
    g().handle_input(key_event("B"));
    EXPECT_EQ(prompt(), "No BLUE target for missile.");
    EXPECT_EQ(g().shots_used, 0);
    EXPECT_EQ(player_balls(), 0);
    EXPECT_EQ(g().armed_special_kind, "missile");

    // A single charge, so that this launch uses up the last one and must also switch the aimer
    // off.
    g().aimer_charges = 1;
    g().aimer_armed = true;
    // The direction has length 1 (0.36 + 0.64), so each velocity component is simply the speed
    // times 0.6 or -0.8.
    g()._launch_armed_special("red", 1.0, {0.6, -0.8});
    g()._react_to_events();
    ASSERT_EQ(player_balls(), 1);
    const GameBall& m = g().balls.back();
    EXPECT_EQ(m.special_kind, "missile");
    EXPECT_EQ(m.color_name, "red");
    EXPECT_NEAR(m.speed, 198.9, 1e-9);
    EXPECT_NEAR(m.velocity.x, 198.9 * 0.6, 1e-9);
    EXPECT_NEAR(m.velocity.y, -198.9 * 0.8, 1e-9);
    EXPECT_NEAR(m.radius, 21.2, 1e-9);
    EXPECT_EQ(m.special_hp, 1);
    EXPECT_DOUBLE_EQ(m.position.x, g()._button_center("red").x);
    EXPECT_DOUBLE_EQ(m.position.y, g().arena.y + g().arena.h - 24.0);
    EXPECT_EQ(g().shots_used, 1);
    EXPECT_EQ(g().aimer_charges, 0);
    EXPECT_FALSE(g().aimer_armed);
    EXPECT_TRUE(g().armed_special_kind.empty());
    EXPECT_GT(g().cap_flip_timers.count("red"), 0u);
}

TEST_F(PowerupTest, CrystalAndAntimatterTakeThePullSpeed) {
    struct Case {
        const char* kind;
        double tension;
        double speed;
        double radius;
        int hp;
    };
    // Speed grows with the pull from 318.75 at no tension. At half tension the antimatter gets
    // 701.25, midway between 318.75 and 1083.75, while a full pull gives the crystal 1300.5.
    const Case cases[] = {
        {"crystal", 1.0, 1300.5, 30.0, CRYSTAL_BALL_HP},
        {"crystal", 0.0, 318.75, 30.0, CRYSTAL_BALL_HP},
        {"antimatter", 0.5, (318.75 + 1083.75) / 2, 21.2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.tension));
        start(2);
        g().armed_special_kind = c.kind;
        g()._launch_armed_special("yellow", c.tension, {0, -1});
        g()._react_to_events();
        ASSERT_EQ(player_balls(), 1);
        const GameBall& b = g().balls.back();
        EXPECT_EQ(b.special_kind, c.kind);
        // These two take their kind as their colour and ignore the yellow they were pulled from;
        // the missile keeps the colour of its button.
        EXPECT_EQ(b.color_name, c.kind);
        EXPECT_NEAR(b.speed, c.speed, 1e-9);
        EXPECT_NEAR(b.velocity.y, -c.speed, 1e-9);
        EXPECT_NEAR(b.radius, c.radius, 1e-9);
        EXPECT_EQ(b.special_hp, c.hp);
        EXPECT_LT(b.burst_settle_speed, 0.0);  // no full-charge burst
        EXPECT_TRUE(g().armed_special_kind.empty());
    }
}

TEST_F(PowerupTest, PulledSpecialGoesThroughTheReleaseAndLeavesTheFurballArmed) {
    // Level 1 would refuse yellow first; a special ignores the tutorial order.
    start(1);
    // With both armed the special must go first, and the furball must stay for a later shot.
    g().armed_special_kind = "crystal";
    g().furball_shot_armed = true;
    const Vec2 c = g()._button_center("yellow");
    g().handle_input(ev(EventKind::MousePress, c));
    p().set_left_button_held(true);
    // This pull reaches full tension: the 1300.5 expected below is the crystal's speed at tension
    // 1.0.
    g().handle_input(ev(EventKind::MouseMotion, c + Vec2{0, 300}));
    g().handle_input(ev(EventKind::MouseRelease, c + Vec2{0, 300}));
    ASSERT_EQ(player_balls(), 1);
    EXPECT_EQ(g().balls.back().special_kind, "crystal");
    EXPECT_NEAR(g().balls.back().speed, 1300.5, 1e-9);
    EXPECT_FALSE(g().balls.back().is_furball);
    EXPECT_TRUE(g().furball_shot_armed);
    EXPECT_TRUE(g().armed_special_kind.empty());
    EXPECT_EQ(g().shots_used, 1);
}

TEST_F(PowerupTest, SpecialRefusedWhenTheBoardIsClearOrTheShotsAreGone) {
    g().armed_special_kind = "antimatter";
    g().shots_used = g().shot_limit;
    // A ball still in flight: the level is not lost yet, the player waits.
    run("ball plain red 270 500 0 -300");
    g()._launch_armed_special("red", 0.8, {0, -1});
    g()._react_to_events();
    EXPECT_EQ(prompt(), "No shots left. Watch the board.");
    EXPECT_EQ(g().armed_special_kind, "antimatter");
    // The one ball is the plain red one placed above, so nothing was launched.
    EXPECT_EQ(player_balls(), 1);
    // With nothing in flight the pull fails the level instead.
    std::erase_if(g().balls, [](const GameBall& b) { return !b.is_target; });
    g()._launch_armed_special("red", 0.8, {0, -1});
    g()._react_to_events();
    EXPECT_TRUE(g().level_failed);
    EXPECT_EQ(g().armed_special_kind, "antimatter");

    start(2);
    g().armed_special_kind = "crystal";
    // Shots are left here, so the empty board alone causes the refusal.
    g().balls.clear();
    g()._launch_armed_special("red", 0.8, {0, -1});
    g()._react_to_events();
    EXPECT_EQ(prompt(), "Level clear. Tap to continue.");
    EXPECT_EQ(g().shots_used, 0);
    EXPECT_EQ(g().armed_special_kind, "crystal");
}

// ---- Furball ----------------------------------------------------------------------

TEST_F(PowerupTest, FurballStatusReadsArmedThenItsFuse) {
    EXPECT_EQ(g()._furball_status_text(), "");
    all_help_seen();
    g().coin_count = 1300;
    tap("furball");
    ASSERT_TRUE(g().powerup_confirm_active);
    g().handle_input(ev(EventKind::MousePress, confirm_ok()));
    EXPECT_TRUE(g().furball_shot_armed);
    EXPECT_EQ(g().coin_count, 100);
    EXPECT_EQ(prompt(), "Furball armed - your next shot!");
    EXPECT_NE(saved().find("furball_shot=1\n"), std::string::npos);
    EXPECT_EQ(g()._furball_status_text(), "x1");

    // An ordinary shot, not a special: it is the one that turns into the furball and uses up the
    // arming.
    g().handle_input(key_event("R"));
    ASSERT_EQ(player_balls(), 1);
    EXPECT_FALSE(g().furball_shot_armed);
    // Unlit, it has its whole fuse; any part of a second counts as one.
    EXPECT_EQ(g()._furball_status_text(), "6s");
    struct Case {
        double life;
        const char* text;
    };
    // Seconds are rounded up: 5.01 shows 6s, exactly 5.0 shows 5s and 0.2 still shows 1s.
    for (const Case c : {Case{6.0, "6s"}, Case{5.01, "6s"}, Case{5.0, "5s"}, Case{0.2, "1s"}}) {
        // Written directly with no frame run in between, so nothing burns off before the text is
        // read.
        g().balls.back().furball_life = c.life;
        EXPECT_EQ(g()._furball_status_text(), c.text) << c.life;
    }
    // Two furballs: the longer fuse shows.
    run("ball furball blue 100 300 0 -100");
    // The first furball still has 0.2 s from the last case, so the text comes from the 3.5 s of
    // this one, rounded up to 4.
    g().balls.back().furball_life = 3.5;
    EXPECT_EQ(g()._furball_status_text(), "4s");
}

// ---- The probe ----------------------------------------------------------------------

TEST_F(PowerupTest, ProbeTapsASlotLikeTheBar) {
    // The slot's help has not been read in this test, so the scripted tap stops at the help page
    // just as a tap on the bar would.
    run("coins 90\npowerup freeze");
    EXPECT_EQ(g().powerup_help_id, "freeze");
    std::istringstream in("powerup bomb_green\n");
    std::ostringstream out, err;
    // run_script is called directly here to get at its result and error text: an id without a slot
    // ends the script with 2 and is named in the message.
    EXPECT_EQ(runner->run_script(in, out, err), 2);
    EXPECT_NE(err.str().find("bomb_green"), std::string::npos);
}

}  // namespace
}  // namespace kw
