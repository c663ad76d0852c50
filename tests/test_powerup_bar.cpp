// SPDX-License-Identifier: MIT
// The power-up bar: where its window and slots lie, how a touch becomes a
// scroll or a tap, the held slot's zoom, and what the slots show.
#include <cmath>
#include <functional>

#include "game_fixture.h"

namespace kw {
namespace {

// Exercises the power-up bar through the real game object: layout, hit testing, touch gestures,
// zoom and ripple timing, footer texts and drawn pixels. Input goes through handle_input or text
// commands given to run, time advances with "frame" commands, and draw renders a frame whose
// pixels px then reads. Each test starts on level 2 with the helps marked as read. Fixed
// coordinates such as (72, 890) fit the 540x960 layout, where the scale is 1 and the window spans
// x 10 to 530 and y 828 to 952. Code that changes the offset by hand must call
// _layout_powerup_slots before it relies on slot positions.
class PowerupBarTest : public GameTest {
protected:
    // The base set-up and start(2) have to come first, because the loop below writes into the
    // running game's own map.
    void SetUp() override {
        GameTest::SetUp();
        start(2);
        // Every help already read, so a tap goes straight to its purchase.
        for (auto& [id, seen] : g().powerup_help_seen) seen = true;
    }
    // Gives the slot's place after scrolling, so a scrolled-out slot can lie partly or wholly
    // outside the window.
    Rect slot(const std::string& id) { return g()._powerup_slot_rect(id); }
    Vec2 centre(const std::string& id) { return slot(id).center(); }
    void touch(EventKind kind, Vec2 at) { g().handle_input(ev(kind, at)); }
    // Sends no drag between press and release, so the release alone has to decide whether this was
    // a tap.
    void tap(Vec2 at) {
        touch(EventKind::TouchPress, at);
        touch(EventKind::TouchRelease, at);
    }
    void draw() { runner->draw_frame(); }
    // Coordinates are cut to whole pixels, not rounded: 228.8 reads column 228. The result belongs
    // to the last drawn frame, so save it before drawing again.
    SDL_Color px(double x, double y) { return p().read_pixel(int(x), int(y)); }
    // Alpha is left out; two colours count as equal when red, green and blue match exactly.
    static bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

// ---------------------------------------------------------------- layout

TEST_F(PowerupBarTest, NineSlotsInOneOrderOnEveryLevel) {
    // The order matters beyond looks: slot positions are computed from the index, and a drawing
    // test below reaches the freeze slot as index 1.
    const std::vector<std::string> order = {"aimer",   "freeze",     "bomb_red", "bomb_yellow", "bomb_blue",
                                            "crystal", "antimatter", "missile",  "furball"};
    for (int level : {1, 6, 17, 22, 28}) {
        start(level);
        std::vector<std::string> ids;
        for (const PowerupSlot& s : g().powerup_slots) ids.push_back(s.id);
        EXPECT_EQ(ids, order) << "level " << level;
    }
}

// The expected numbers come from the scale s. Nine slots of 124 s with eight gaps of 8 s make a
// row of 1180 s; less the 520 s window, 660 s can scroll. At 1080x2340 s is 2, which gives 1320.
// At 1920x1080 s is 1080 / 960 = 1.125, so the window is 585 wide and centred at (1920 - 585) / 2
// = 667.5.
TEST_F(PowerupBarTest, WindowAndSlotsFollowTheViewport) {
    struct Case {
        int w, h;
        Rect window;
        double scroll_max;
    };
    const Case cases[] = {
        {540, 960, {10, 828, 520, 124}, 660},
        {1080, 2340, {20, 2076, 1040, 248}, 1320},
        // Landscape: the height decides the scale, the window stays 520 s wide.
        {1920, 1080, {667.5, 931.5, 585, 139.5}, 1180 * 1.125 - 585},
    };
    for (const Case& c : cases) {
        make(c.w, c.h);
        start(2);
        const Main& m = g();
        const double s = m.layout_scale;
        EXPECT_NEAR(m.powerup_bar_rect.x, c.window.x, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(m.powerup_bar_rect.y, c.window.y, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(m.powerup_bar_rect.w, c.window.w, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(m.powerup_bar_rect.h, c.window.h, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(m.powerup_scroll_max, c.scroll_max, 1e-6) << c.w << "x" << c.h;
        // The bar ends 8 s above the bottom and 10 s below the launcher panel.
        EXPECT_NEAR(m.powerup_bar_rect.y + m.powerup_bar_rect.h, c.h - 8 * s, 1e-6);
        EXPECT_NEAR(m.powerup_bar_rect.y, m.launcher_panel.y + m.launcher_panel.h + 10 * s, 1e-6);
        for (std::size_t i = 0; i < m.powerup_slots.size(); ++i) {
            const Rect& r = m.powerup_slots[i].rect;
            // One step is 132 s, a 124 s slot plus its 8 s gap. The offset is zero here, so the
            // first slot starts exactly at the window's left edge.
            EXPECT_NEAR(r.x, c.window.x + double(i) * 132 * s, 1e-6) << i;
            EXPECT_NEAR(r.y, c.window.y, 1e-6);
            EXPECT_NEAR(r.w, 124 * s, 1e-6);
            EXPECT_NEAR(r.h, 124 * s, 1e-6);
        }
    }
}

// The offset is kept in pixels, not in scaled units. Shrinking from scale 2 to scale 1 cuts 1320
// down to 660, and growing back leaves 660, which is then only half of the limit.
TEST_F(PowerupBarTest, ScrollLastsThroughAResizeClampedAndResetsAtLevelStart) {
    make(1080, 2340);
    start(2);
    run("size 1080 2340");
    g().powerup_scroll_offset = 1320;
    g()._layout_powerup_slots();
    // Furball has index 8, so at scale 2 its left edge is 20 + 8 * 264 - 1320 = 812, and 248 more
    // gives 1060, the window's right edge.
    EXPECT_NEAR(slot("furball").x + slot("furball").w, 20 + 1040, 1e-6) << "the last slot ends the window";
    run("size 540 960");
    EXPECT_NEAR(g().powerup_scroll_offset, 660, 1e-9);
    run("size 1080 2340");
    EXPECT_NEAR(g().powerup_scroll_offset, 660, 1e-9) << "a layout keeps the offset within the limit";
    start(3);
    EXPECT_EQ(g().powerup_scroll_offset, 0.0);
    EXPECT_NEAR(slot("aimer").x, 20, 1e-6);
}

// Two questions are asked of each point: which slot a tap there would hit, and whether the bar
// claims the point at all. The claimed area is a little larger than the window: 8 beyond the right
// edge is in, 9 beyond the left or top edge is out.
TEST_F(PowerupBarTest, HitTestCoversVisibleSlotsInTheGrownWindowOnly) {
    struct Case {
        double offset;
        Vec2 at;
        const char* id;
        bool in_bar;
    };
    // At offset 0 the slots start at 10, 142, 274, 406 and 538, so bomb_yellow ends at 530 and
    // that edge still counts as a hit. At offset 62 the aimer spans -52 to 72, and at 660 the
    // furball spans 406 to 530.
    const Case cases[] = {
        {0, {72, 890}, "aimer", true},
        {0, {138, 890}, "", true},        // gap between aimer and freeze
        {0, {72, 822}, "", true},         // border above the slots
        {0, {72, 819}, "", false},        // above the grown window
        {0, {72, 959}, "", true},         // the grown border reaches the screen's bottom
        {0, {530, 890}, "bomb_yellow", true},
        // Inside the fifth slot's square, but that slot is wholly beyond the window.
        {0, {538, 890}, "", true},
        // The aimer half scrolled out: its visible part taps, the part beyond
        // the grown window does not.
        {62, {5, 890}, "aimer", true},
        {62, {1, 890}, "", false},
        {660, {530, 890}, "furball", true},
    };
    for (const Case& c : cases) {
        g().powerup_scroll_offset = c.offset;
        // The slot rectangles hold scrolled positions, so without a new layout the hit test would
        // still see the previous case's row.
        g()._layout_powerup_slots();
        EXPECT_EQ(g()._powerup_at(c.at), c.id) << c.offset << " at " << c.at.x << "," << c.at.y;
        EXPECT_EQ(g()._powerup_bar_contains_position(c.at), c.in_bar) << c.at.x << "," << c.at.y;
    }
}

TEST_F(PowerupBarTest, HitTestLaysTheBarOutWhenItHasNoSizeYet) {
    // Both the rectangle and the slot list are emptied, so a right answer shows that the hit test
    // itself rebuilt the layout.
    g().powerup_bar_rect = {};
    g().powerup_slots.clear();
    EXPECT_EQ(g()._powerup_at({72, 890}), "aimer");
    EXPECT_EQ(g().powerup_slots.size(), 9u);
}

// ---------------------------------------------------------------- touch

TEST_F(PowerupBarTest, AnEchoedPressIsOnePressWithOneSound) {
    g().coin_count = 500;
    g().sound_log.clear();
    // One finger: the touch, and the mouse press the platform makes of it.
    g().handle_input(ev(EventKind::TouchPress, centre("aimer")));
    // The echo arrives while the touch is still down. It must neither play a second sound nor lead
    // to a second purchase when its own release follows: 500 coins drop by 50 once, and the
    // charges end at 3, not 6.
    g().handle_input(ev(EventKind::MousePress, centre("aimer"), true));
    g().handle_input(ev(EventKind::TouchRelease, centre("aimer")));
    g().handle_input(ev(EventKind::MouseRelease, centre("aimer"), true));
    EXPECT_EQ(g().sound_log, std::vector<std::string>{"powerup_press"});
    EXPECT_EQ(g().aimer_charges, 3);
    EXPECT_EQ(g().coin_count, 450);
}

// The press only marks a candidate slot and plays the sound; the purchase waits for the release. A
// release 3 aside and 2 down, about 3.6 away, is still close enough to count.
TEST_F(PowerupBarTest, APressAndReleaseOnOneSlotBuysItAndPlaysThePressSound) {
    g().coin_count = 500;
    g().sound_log.clear();
    touch(EventKind::TouchPress, centre("aimer"));
    EXPECT_TRUE(g().powerup_touch_active);
    EXPECT_EQ(g().powerup_touch_candidate_id, "aimer");
    EXPECT_EQ(g().sound_log, std::vector<std::string>{"powerup_press"});
    // The bar has claimed the press, so it must not start a launch pull as well.
    EXPECT_FALSE(g().drag_active);
    touch(EventKind::TouchRelease, centre("aimer") + Vec2{3, 2});
    EXPECT_FALSE(g().powerup_touch_active);
    EXPECT_EQ(g().aimer_charges, 3);
    EXPECT_EQ(g().coin_count, 450);
}

TEST_F(PowerupBarTest, OnlyAStillPressAndReleaseOnTheSameSlotIsATap) {
    const double s = 1.0;
    struct Case {
        const char* what;
        std::vector<Vec2> moves;  // relative to the press, the last one is the release
        bool taps;
    };
    // Sideways, 8 is still a tap while 9 already scrolls. Returning to the start does not undo a
    // move that went too far, as the 10 s case shows. The last case travels about 8.5 in a
    // straight line and remains a tap.
    const Case cases[] = {
        {"still", {{0, 0}}, true},
        {"8 s aside and back", {{8 * s, 0}, {0, 0}}, true},
        {"release 9 s away", {{9 * s, 0}}, false},  // 9 s sideways already scrolls
        {"10 s aside and back", {{10 * s, 0}, {0, 0}}, false},
        {"up 10 s", {{0, -10 * s}}, false},
        {"down 6, aside 6", {{6, 6}}, true},
    };
    for (const Case& c : cases) {
        start(2);
        g().coin_count = 500;
        // Charges start at zero and coins at 500 in each case, so 3 charges can only come from a
        // tap in this case.
        g().aimer_charges = 0;
        g().last_powerup_press_id.clear();  // each case is a fresh press, not an echo
        const Vec2 at = centre("aimer");
        touch(EventKind::TouchPress, at);
        for (std::size_t i = 0; i + 1 < c.moves.size(); ++i) touch(EventKind::TouchDrag, at + c.moves[i]);
        // The last position is sent as a drag before the release, as a real finger would report
        // it, so the release itself adds no movement.
        touch(EventKind::TouchDrag, at + c.moves.back());
        touch(EventKind::TouchRelease, at + c.moves.back());
        EXPECT_EQ(g().aimer_charges, c.taps ? 3 : 0) << c.what;
        EXPECT_FALSE(g().powerup_touch_active) << c.what;
    }
    // A press on one slot released on the next one does nothing.
    g().last_powerup_press_id.clear();
    g().coin_count = 500;
    g().aimer_charges = 0;
    // x 130 lies on the aimer (10 to 134) and x 146 on freeze (142 to 266). No drag comes between
    // them, so the release has to notice the change by itself.
    touch(EventKind::TouchPress, {130, 890});
    touch(EventKind::TouchRelease, {146, 890});
    EXPECT_EQ(g().aimer_charges, 0);
    EXPECT_EQ(g().coin_count, 500);
}

TEST_F(PowerupBarTest, GapsAndBorderTakeThePressButNeverTap) {
    g().sound_log.clear();
    // In order: the gap between aimer and freeze, the border above the slots, and the border left
    // of the window. Each is claimed by the bar without a candidate slot, which also keeps the
    // press from starting a launch pull.
    for (Vec2 at : {Vec2{138, 890}, Vec2{72, 822}, Vec2{4, 890}}) {
        touch(EventKind::TouchPress, at);
        EXPECT_TRUE(g().powerup_touch_active) << at.x << "," << at.y;
        EXPECT_TRUE(g().powerup_touch_candidate_id.empty());
        EXPECT_FALSE(g().drag_active);
        touch(EventKind::TouchRelease, at);
        EXPECT_FALSE(g().powerup_help_active || g().powerup_confirm_active);
    }
    EXPECT_TRUE(g().sound_log.empty()) << "no slot, no press sound";
    // The gap can scroll the row.
    touch(EventKind::TouchPress, {138, 890});
    // A scroll needs no candidate slot: moving 100 to the left raises the offset from 0 to 100.
    touch(EventKind::TouchDrag, {38, 890});
    EXPECT_NEAR(g().powerup_scroll_offset, 100, 1e-9);
    touch(EventKind::TouchRelease, {38, 890});
}

// The offset is its value at the press minus the sideways distance from the press point, held
// between 0 and 660. It is not summed from drag to drag.
TEST_F(PowerupBarTest, DraggingScrollsWithTheFingerAndStopsAtBothEnds) {
    const Vec2 at{300, 890};
    touch(EventKind::TouchPress, at);
    touch(EventKind::TouchDrag, at + Vec2{30, 0});
    EXPECT_EQ(g().powerup_scroll_offset, 0.0) << "nothing to reveal to the left";
    // Measured from the press this is 150 to the left. Adding up steps would give 180, because the
    // finger first went 30 to the right. The full 150 counts; the small distance needed to start a
    // scroll is not taken off.
    touch(EventKind::TouchDrag, at + Vec2{-150, 4});
    EXPECT_NEAR(g().powerup_scroll_offset, 150, 1e-9);
    EXPECT_NEAR(slot("aimer").x, 10 - 150, 1e-9) << "the row follows the finger";
    touch(EventKind::TouchDrag, at + Vec2{-2000, 0});
    EXPECT_NEAR(g().powerup_scroll_offset, 660, 1e-9);
    touch(EventKind::TouchRelease, at + Vec2{-2000, 0});
    // A new touch starts from where the last one left the row.
    touch(EventKind::TouchPress, at);
    // The row starts at 660 from the touch before, so moving 100 to the right gives 560.
    touch(EventKind::TouchDrag, at + Vec2{100, 0});
    EXPECT_NEAR(g().powerup_scroll_offset, 560, 1e-9);
    touch(EventKind::TouchRelease, at + Vec2{100, 0});
}

TEST_F(PowerupBarTest, AMostlyVerticalMoveNeverScrolls) {
    const Vec2 at{300, 890};
    touch(EventKind::TouchPress, at);
    // 20 sideways would be enough to scroll by itself, but the 30 downwards outweighs it.
    touch(EventKind::TouchDrag, at + Vec2{20, 30});
    EXPECT_FALSE(g().powerup_touch_dragging);
    EXPECT_EQ(g().powerup_scroll_offset, 0.0);
    touch(EventKind::TouchRelease, at + Vec2{20, 30});
}

TEST_F(PowerupBarTest, MouseScrollsOnlyWithTheLeftButtonHeld) {
    const Vec2 at{300, 890};
    run("press 300 890");
    EXPECT_TRUE(g().powerup_touch_active);
    run("move 200 890");
    EXPECT_NEAR(g().powerup_scroll_offset, 100, 1e-9);
    // The motion handler has to look at the button's state, since no release event has been sent
    // yet. The offset stays at 100 although the pointer moves another 100.
    p().set_left_button_held(false);
    run("move 100 890");
    EXPECT_NEAR(g().powerup_scroll_offset, 100, 1e-9) << "button up: motion is only hovering";
    run("release 100 890");
    EXPECT_FALSE(g().powerup_touch_active);
    InputEvent right = ev(EventKind::MousePress, at);
    right.button = 3;
    g().handle_input(right);
    EXPECT_FALSE(g().powerup_touch_active) << "only the left button works the bar";
}

// While a launch pull is active, a press on the bar is still claimed but marked as blocked: it
// makes no sound, does not scroll and buys nothing. Claiming it keeps its release away from the
// pull.
TEST_F(PowerupBarTest, ASecondFingerOnTheBarDuringALaunchDragIsSwallowed) {
    g().coin_count = 500;
    const Vec2 red = g()._launcher_button_center("red");
    touch(EventKind::TouchPress, red);
    ASSERT_TRUE(g().drag_active);
    // Cleared after the launcher press, so the log holds only what the bar press adds.
    g().sound_log.clear();
    touch(EventKind::TouchPress, centre("aimer"));
    EXPECT_TRUE(g().powerup_touch_active);
    EXPECT_TRUE(g().powerup_touch_blocked);
    EXPECT_TRUE(g().sound_log.empty());
    touch(EventKind::TouchDrag, centre("aimer") + Vec2{-100, 0});
    EXPECT_EQ(g().powerup_scroll_offset, 0.0);
    // Fingers are not told apart: this release ends the bar touch, not the pull.
    const std::size_t balls = g().balls.size();
    touch(EventKind::TouchRelease, centre("aimer"));
    EXPECT_FALSE(g().powerup_touch_active);
    EXPECT_TRUE(g().drag_active);
    // An unchanged ball count shows that the release over the bar did not fire the pull.
    EXPECT_EQ(g().balls.size(), balls);
    EXPECT_EQ(g().aimer_charges, 0);
    EXPECT_EQ(g().coin_count, 500);
}

// A gesture belongs to the place where it began. y 880 is inside the bar, yet the release goes to
// the launcher and uses one shot.
TEST_F(PowerupBarTest, APullThatEndsOverTheBarStillLaunches) {
    const Vec2 red = g()._launcher_button_center("red");
    touch(EventKind::TouchPress, red);
    touch(EventKind::TouchDrag, {red.x, 880});
    touch(EventKind::TouchRelease, {red.x, 880});
    EXPECT_FALSE(g().drag_active);
    EXPECT_EQ(g().shots_used, 1);
}

TEST_F(PowerupBarTest, PausingOrAnewLevelEndsTheBarTouch) {
    touch(EventKind::TouchPress, centre("freeze"));
    ASSERT_TRUE(g().powerup_touch_active);
    // The finger on freeze has not been lifted. Pausing must drop that touch, or it would still be
    // pending when play goes on.
    touch(EventKind::TouchPress, g().pause_button_rect.center());
    ASSERT_TRUE(g().game_paused);
    EXPECT_FALSE(g().powerup_touch_active);
    touch(EventKind::TouchPress, g().pause_button_rect.center());
    touch(EventKind::TouchPress, centre("freeze"));
    // The level starts with the touch still down, so the later release has no press to pair with
    // and must not open the purchase confirmation.
    start(4);
    EXPECT_FALSE(g().powerup_touch_active);
    touch(EventKind::TouchRelease, centre("freeze"));
    EXPECT_FALSE(g().powerup_confirm_active) << "the release of a touch from before the level start is no tap";
}

// ---------------------------------------------------------------- zoom and ripple

TEST_F(PowerupBarTest, AHeldSlotZoomsTo12In006sAndBackIn009s) {
    touch(EventKind::TouchPress, centre("freeze"));
    EXPECT_TRUE(g()._powerup_slot_held("freeze"));
    EXPECT_FALSE(g()._powerup_slot_held("aimer"));
    run("frame 0.03");
    EXPECT_NEAR(g().powerup_press_zoom.at("freeze"), 1.1, 1e-9);
    run("frame 0.03");
    EXPECT_NEAR(g().powerup_press_zoom.at("freeze"), 1.2, 1e-9);
    run("frame 0.5");
    EXPECT_NEAR(g().powerup_press_zoom.at("freeze"), 1.2, 1e-9) << "never past the goal";
    // Turning into a scroll lets go of the slot.
    touch(EventKind::TouchDrag, centre("freeze") + Vec2{-20, 0});
    EXPECT_FALSE(g()._powerup_slot_held("freeze"));
    run("frame 0.045");
    EXPECT_NEAR(g().powerup_press_zoom.at("freeze"), 1.1, 1e-9);
    run("frame 0.045");
    EXPECT_FALSE(g().powerup_press_zoom.count("freeze"));
    touch(EventKind::TouchRelease, centre("freeze"));
    // Lifting the finger lets go as well.
    touch(EventKind::TouchPress, centre("bomb_red"));
    run("frame 0.06");
    // The release is 20 below the press, too far for a tap, so no purchase mixes with the zoom.
    touch(EventKind::TouchRelease, centre("bomb_red") + Vec2{0, 20});
    // 0.08 of the 0.09 s leaves about 1.2 - 0.178 = 1.022, so the entry is still there. The next
    // 0.01 s finishes the way back and removes it.
    run("frame 0.08");
    EXPECT_GT(g().powerup_press_zoom.at("bomb_red"), 1.001);
    run("frame 0.01");
    EXPECT_TRUE(g().powerup_press_zoom.empty());
    // A blocked touch never zooms.
    touch(EventKind::TouchPress, g()._launcher_button_center("blue"));
    touch(EventKind::TouchPress, centre("aimer"));
    run("frame 0.03");
    EXPECT_TRUE(g().powerup_press_zoom.empty());
}

TEST_F(PowerupBarTest, ZoomEasesInMenusAndPauseToo) {
    touch(EventKind::TouchPress, centre("aimer"));
    // The flag is set directly because a press on the pause button would end the bar touch, and
    // with it the hold under test.
    g().game_paused = true;
    run("frame 0.06");
    EXPECT_NEAR(g().powerup_press_zoom.at("aimer"), 1.2, 1e-9);
}

// A ripple stores its seconds left and is erased when they run out: 0.5 - 0.3 leaves 0.2, while
// 0.2 - 0.3 drops the aimer's entry in the same frame. The game is paused, so the countdown must
// not depend on play going on.
TEST_F(PowerupBarTest, RipplesRunOutInEveryInLevelFrame) {
    g().powerup_ripple["bomb_red"] = 0.5;
    g().powerup_ripple["aimer"] = 0.2;
    g().game_paused = true;
    run("frame 0.3");
    EXPECT_NEAR(g().powerup_ripple.at("bomb_red"), 0.2, 1e-9);
    EXPECT_FALSE(g().powerup_ripple.count("aimer"));
    run("frame 0.2");
    EXPECT_TRUE(g().powerup_ripple.empty());
}

// ---------------------------------------------------------------- what the slots read

TEST_F(PowerupBarTest, FootersAndChargingFollowTheState) {
    struct Case {
        const char* what;
        std::function<void(Main&)> set;
        const char* id;
        std::string footer;
        bool charging;
    };
    // A slot shows its price until it has something to use. The aimer shows its charges whether on
    // or off, but charges only when on. An armed missile or crystal reads READY only on its own
    // slot, and a running freeze leaves the freeze slot at its price.
    const std::vector<Case> cases = {
        {"price", [](Main&) {}, "missile", "$220", false},
        {"aimer without uses", [](Main&) {}, "aimer", "$50", false},
        {"aimer off with uses", [](Main& m) { m.aimer_charges = 2; m.aimer_armed = false; }, "aimer", "x2", false},
        {"aimer on with uses", [](Main& m) { m.aimer_charges = 2; m.aimer_armed = true; }, "aimer", "x2", true},
        {"missile armed", [](Main& m) { m.armed_special_kind = "missile"; }, "missile", "READY", true},
        {"another special armed", [](Main& m) { m.armed_special_kind = "crystal"; }, "missile", "$220", false},
        {"crystal armed", [](Main& m) { m.armed_special_kind = "crystal"; }, "crystal", "READY", true},
        {"furball armed", [](Main& m) { m.furball_shot_armed = true; }, "furball", "x1", true},
        {"furball gone", [](Main&) {}, "furball", "$1200", false},
        {"freeze never active", [](Main& m) { m.target_freeze_timer = 3.0; }, "freeze", "$90", false},
        {"bomb", [](Main&) {}, "bomb_blue", "$120", false},
    };
    for (const Case& c : cases) {
        start(2);
        g().aimer_charges = 0;
        g().aimer_armed = false;
        g().furball_shot_armed = false;
        // Runs after the resets above, so each case changes only the state it names.
        c.set(g());
        EXPECT_EQ(g()._powerup_slot_footer_text(c.id), c.footer) << c.what;
        EXPECT_EQ(g()._powerup_slot_charging(c.id), c.charging) << c.what;
    }
}

// Seconds are rounded up: 4.2 left reads "5s". The slot counts as charging during the flight even
// though no furball shot is armed any more.
TEST_F(PowerupBarTest, TheFurballSlotCountsTheFuseOfAFurballInFlight) {
    g().furball_shot_armed = false;
    run("ball furball red 270 500 0 -300");
    EXPECT_EQ(g()._powerup_slot_footer_text("furball"), "6s");
    EXPECT_TRUE(g()._powerup_slot_charging("furball"));
    g().balls.back().furball_life = 4.2;
    EXPECT_EQ(g()._powerup_slot_footer_text("furball"), "5s");
}

// The language is read at each call, so changing the setting takes effect without a new layout or
// level start.
TEST_F(PowerupBarTest, TitlesInEachLanguage) {
    EXPECT_EQ(g()._powerup_slot_look("bomb_yellow").title, "YELLOW BOMB");
    EXPECT_EQ(g()._powerup_slot_look("missile").title, "MSL");
    g().settings_language = "zh";
    EXPECT_EQ(g()._powerup_slot_look("bomb_red").title, "红色炸弹");
    EXPECT_EQ(g()._powerup_slot_look("bomb_yellow").title, "黄色炸弹");
    EXPECT_EQ(g()._powerup_slot_look("bomb_blue").title, "蓝色炸弹");
    EXPECT_EQ(g()._powerup_slot_look("crystal").active_footer, "就绪");
}

// ---------------------------------------------------------------- drawing

TEST_F(PowerupBarTest, ScrollArrowsShowWhereThereIsMoreRow) {
    // Each arrow's body, 4 s + a little inside the window's edge, halfway down.
    const Vec2 left{10 + 4 + 5, 890}, right{530 - 4 - 5, 890};
    struct Case {
        double offset;
        bool left_arrow, right_arrow;
    };
    for (const Case c : {Case{0, false, true}, Case{330, true, true}, Case{660, true, false}}) {
        g().powerup_scroll_offset = c.offset;
        // Also restores powerup_scroll_max, which the previous round set to zero to hide the
        // arrows.
        g()._layout_powerup_slots();
        draw();
        const SDL_Color with_l = px(left.x, left.y), with_r = px(right.x, right.y);
        g().powerup_scroll_max = 0.0;  // no arrows at all, the same row
        draw();
        EXPECT_EQ(!same(with_l, px(left.x, left.y)), c.left_arrow) << c.offset;
        EXPECT_EQ(!same(with_r, px(right.x, right.y)), c.right_arrow) << c.offset;
    }
}

TEST_F(PowerupBarTest, AZoomedSlotIsDrawnLargerAndOverItsNeighbour) {
    // Inside the freeze card, where an aimer at 1.5 reaches (the cards' art
    // has soft margins, so at 1.2 the pictures barely meet).
    const Vec2 probe{158, 890};
    draw();
    const SDL_Color resting = px(probe.x, probe.y);
    const SDL_Color gap = px(138, 860);
    g().powerup_press_zoom["aimer"] = 1.5;
    draw();
    const SDL_Color zoomed = px(probe.x, probe.y);
    EXPECT_FALSE(same(gap, px(138, 860))) << "the grown card covers the gap";
    // The same picture with the freeze slot gone: the aimer must already be on top.
    g().powerup_slots[1].rect.w = 0.0;
    draw();
    EXPECT_TRUE(same(zoomed, px(probe.x, probe.y)));
    EXPECT_FALSE(same(resting, zoomed));
}

// The bar lies low on the card, at 95.5% of its height, and runs from 10% to 90% of its width. The
// probes sit at a quarter and three quarters of that length, x 179.2 and 228.8, so with half the
// freeze left only the early one is still filled.
TEST_F(PowerupBarTest, TheFrozenSlotsBarDrainsWithTheFreeze) {
    const Rect r = slot("freeze");
    const double y = r.y + 0.955 * r.h;
    const double x_late = r.x + r.w * (0.1 + 0.8 * 0.75);  // past half the bar
    const double x_early = r.x + r.w * (0.1 + 0.8 * 0.25);
    g().target_freeze_timer = 5.0;
    draw();
    const SDL_Color full_late = px(x_late, y), full_early = px(x_early, y);
    EXPECT_GT(int(full_late.b), 200) << "an icy fill";
    g().target_freeze_timer = 2.5;
    draw();
    EXPECT_TRUE(same(full_early, px(x_early, y)));
    EXPECT_LT(int(px(x_late, y).b), 200) << "half the freeze left, half the bar";
}

// Both slots get the same ripple, so the unchanged freeze pixel shows that the drawing leaves that
// slot out, not that a ripple was missing.
TEST_F(PowerupBarTest, APurchaseRippleFlashesTheCardExceptOnTheFreezeSlot) {
    const Vec2 bomb = slot("bomb_red").position() + Vec2{20, 70};
    const Vec2 clock = slot("freeze").position() + Vec2{20, 70};
    draw();
    const SDL_Color bomb_before = px(bomb.x, bomb.y), clock_before = px(clock.x, clock.y);
    g().powerup_ripple["bomb_red"] = 0.5;
    g().powerup_ripple["freeze"] = 0.5;
    draw();
    EXPECT_FALSE(same(bomb_before, px(bomb.x, bomb.y)));
    EXPECT_TRUE(same(clock_before, px(clock.x, clock.y)));
}

TEST_F(PowerupBarTest, AChargedSlotGlowsBeyondItsCard) {
    // Down the strip left of the aimer card, where only its aura reaches.
    auto strip = [&] {
        int sum = 0;
        // Ten samples at x 5, left of the window's edge at 10, with red and green added up for
        // each.
        for (double y = 850; y <= 940; y += 10) sum += px(5, y).r + px(5, y).g;
        return sum;
    };
    g().aimer_charges = 2;
    // Charges stay at 2 for both drawings, so the armed flag is the only difference between them.
    g().aimer_armed = false;
    draw();
    const int off = strip();
    g().aimer_armed = true;
    draw();
    // The glow must add more than 400 over ten samples, an average of over 40 each, so a faint
    // change in a few pixels is not enough.
    EXPECT_GT(strip(), off + 10 * 40);
}

}  // namespace
}  // namespace kw
