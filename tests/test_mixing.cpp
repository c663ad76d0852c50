// SPDX-License-Identifier: MIT
// Colour classes and mixing, and the drag-to-mix launch: the colour algebra,
// the gesture that locks and retargets a mix, the rules of a mixed launch and
// the ball it puts into the arena, with and without an armed special.
#include <cmath>

#include "game_fixture.h"
#include "sim/pair_rules.h"

namespace kw {
namespace {

// ---- Colour algebra ------------------------------------------------

TEST(ColorMixing, MixedColourForEachPairInEitherOrder) {
    // The three primary pairs appear in both orders because the gesture can begin on either
    // button. Every other row expects an empty string, which means "no mix": a colour with itself,
    // a mixed colour used as an ingredient, a special's name, or no colour at all.
    struct Case { const char* first; const char* second; const char* mix; };
    const Case cases[] = {
        {"red", "yellow", "orange"}, {"yellow", "red", "orange"}, {"yellow", "blue", "green"},
        {"blue", "yellow", "green"}, {"red", "blue", "purple"},   {"blue", "red", "purple"},
        {"red", "red", ""},          {"blue", "blue", ""},        {"orange", "red", ""},
        {"red", "orange", ""},       {"crystal", "blue", ""},     {"antimatter", "red", ""},
        {"", "red", ""},             {"green", "purple", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixed_color_for_pair(c.first, c.second), c.mix) << c.first << " + " << c.second;
}

// Walks both colour lists and requires that no entry of one belongs to the other class, so a
// colour added to both lists fails here.
TEST(ColorMixing, ColourClassesAreTheTwoLists) {
    for (std::string_view c : COLOR_ORDER) {
        // The loop variable is a string_view, which does not convert implicitly to std::string,
        // hence the explicit construction.
        EXPECT_TRUE(is_primary_color(std::string(c)));
        EXPECT_FALSE(is_mixed_color(std::string(c)));
    }
    for (std::string_view c : MIXED_COLOR_ORDER) {
        EXPECT_TRUE(is_mixed_color(std::string(c)));
        EXPECT_FALSE(is_primary_color(std::string(c)));
    }
    // Words outside both lists belong to neither class. "Red" shows that the match is
    // case-sensitive, and the specials' names are not colours here.
    for (const char* c : {"crystal", "antimatter", "", "Red", "pink"}) {
        EXPECT_FALSE(is_primary_color(c)) << c;
        EXPECT_FALSE(is_mixed_color(c)) << c;
    }
}

// Helpers for driving a mix by hand. A test usually calls start(level), sets the board with
// only_targets, adds shots with flying, and then runs mix_and_release. That order matters because
// only_targets empties the whole ball list, including balls in flight. Results are read back
// through player_balls, last_player_ball, prompt and the drag fields of g().
class MixTest : public GameTest {
protected:
    Vec2 button(const char* color) { return g()._button_center(color); }
    double max_pull() { return g()._max_pull(); }
    // Turns a tension into a pointer position. The y axis grows downwards, so a tension of 0.5 is
    // a point half of max_pull below the button's centre. The sideways part is a plain distance
    // and is not scaled by max_pull.
    Vec2 pulled(const char* color, double tension, double sideways = 0.0) {
        return button(color) + Vec2{sideways, tension * max_pull()};
    }
    int player_balls() {
        int n = 0;
        // is_target separates the two kinds of ball in the shared list, and the negated flag adds
        // 1 for each ball that is not a target.
        for (const GameBall& b : g().balls) n += !b.is_target;
        return n;
    }
    // Searches from the back, so it finds the player ball added last. The result is null when
    // there is none, which is why tests assert player_balls() before dereferencing it. It points
    // into g().balls, so adding or removing balls can leave it dangling.
    const GameBall* last_player_ball() {
        for (auto it = g().balls.rbegin(); it != g().balls.rend(); ++it)
            if (!it->is_target) return &*it;
        return nullptr;
    }
    bool text_shown(const std::string& text) {
        for (const FloatingText& t : g().floating_texts)
            if (t.element.text == text) return true;
        return false;
    }
    // Replaces every ball on the board with resting targets in one row at y 420, 50 apart: three
    // colours land at x 140, 190 and 240. An empty list leaves a board with no balls at all.
    void only_targets(const std::vector<std::string>& colors) {
        g().balls.clear();
        double x = 140;
        for (const std::string& c : colors) {
            GameBall t({x, 420}, {0, 0}, 0, TARGET_RADIUS, c, true);
            t.max_hp = TARGET_HP_MAX;
            g().balls.push_back(t);
            x += 50;
        }
    }
    // Appends player balls already moving up, without going through a launch, so shots_used stays
    // as it was. They sit at the end of the list, which lets a test drop one with pop_back.
    void flying(const std::string& color, int count) {
        for (int k = 0; k < count; ++k) {
            GameBall b({150.0 + 60 * k, 560}, {0, -300}, 300, 22.4, color, false);
            g().balls.push_back(b);
        }
    }
    // Press the first button, slide onto the partner and pull it down.
    void mix_and_release(const char* first, const char* partner, double tension) {
        // The slide must reach the partner before the release, because the lock is made in
        // _update_drag and the pull is then measured from the partner's button. Releasing straight
        // from the first button would skip that step.
        g()._begin_drag(button(first));
        g()._update_drag(button(partner));
        g()._release_drag(pulled(partner, tension));
        // Lets the game handle what the release caused before the test looks at balls, prompts and
        // texts. Tests that call the drag methods themselves do this too.
        g()._react_to_events();
    }
    std::string prompt() { return g().invalid_prompt_text; }
};

// ---- The gesture --------------------------------------------------------------

TEST_F(MixTest, RedSlidRightOntoYellowLocksOrangeAndLaunchesFromTheYellowColumn) {
    // Level 26 is the lowest level used here on which a mix locks. NoLockBeforeTheMixingLevels
    // shows that 25 still refuses it.
    start(26);
    g()._begin_drag(button("red"));
    ASSERT_TRUE(g().drag_active);
    EXPECT_FALSE(g().drag_mix_locked);
    g()._update_drag(button("yellow"));
    EXPECT_TRUE(g().drag_mix_locked);
    EXPECT_EQ(g().drag_mix_first_color, "red");
    EXPECT_EQ(g().drag_mix_result_color, "orange");
    // The lock moves the drag over to the partner: drag_color becomes yellow while
    // drag_mix_first_color remembers red. Pull, tension and launch column all follow drag_color
    // from here on.
    EXPECT_EQ(g().drag_color, "yellow") << "the yellow socket is the one pulled";
    EXPECT_EQ(g().drag_position, button("yellow"));
    g()._update_drag(pulled("yellow", 0.5));
    // Had the pull still been measured from red, the sideways distance between the two buttons
    // would distort this value.
    EXPECT_NEAR(g()._launch_tension(), 0.5, 1e-9);
    g()._release_drag(pulled("yellow", 0.5));
    g()._react_to_events();
    EXPECT_FALSE(g().drag_active);
    EXPECT_FALSE(g().drag_mix_locked) << "the end of the drag clears the lock";
    EXPECT_EQ(g().drag_mix_result_color, "");
    ASSERT_EQ(player_balls(), 1);
    const GameBall& b = *last_player_ball();
    EXPECT_EQ(b.color_name, "orange");
    EXPECT_EQ(b.special_kind, "");
    EXPECT_DOUBLE_EQ(b.radius, 22.4);
    EXPECT_DOUBLE_EQ(b.position.x, button("yellow").x);
    // The ball starts 24 above the arena's bottom edge, in the partner's column.
    EXPECT_DOUBLE_EQ(b.position.y, g().arena.y + g().arena.h - 24.0);
    // Speed grows linearly with tension from 318.75 to 1083.75, so half a pull gives 318.75 + 765
    // * 0.5 = 701.25.
    EXPECT_NEAR(b.speed, 318.75 + (1083.75 - 318.75) * 0.5, 1e-9);
    EXPECT_NEAR(b.velocity.x, 0.0, 1e-9);
    EXPECT_NEAR(b.velocity.y, -b.speed, 1e-9);
    EXPECT_EQ(b.special_hp, 1);
    EXPECT_EQ(g().shots_used, 1);
    EXPECT_TRUE(text_shown("MIX"));
    // Only the pulled socket's cap flips. Red merely started the gesture, so its timer must not be
    // running.
    EXPECT_GT(g().cap_flip_timers["yellow"], 0.0);
    EXPECT_LE(g().cap_flip_timers["red"], 0.0);
}

TEST_F(MixTest, APullStraightDownNeverLocks) {
    start(26);
    g()._begin_drag(button("red"));
    for (double t : {0.05, 0.3, 0.7, 1.0}) {
        g()._update_drag(pulled("red", t));
        EXPECT_FALSE(g().drag_mix_locked) << t;
    }
    // Released at full tension, so a pull that is too weak cannot be the reason why no ball
    // appears.
    g()._release_drag(pulled("red", 1.0));
    g()._react_to_events();
    EXPECT_EQ(player_balls(), 0);
    EXPECT_EQ(prompt(), "No RED target path yet.") << "a plain launch, refused by the caps";
    EXPECT_EQ(g().shots_used, 0);
}

// Writes drag_raw_position directly to test the direction check alone, without _update_drag
// changing the lock in between.
TEST_F(MixTest, TheGestureMustBeHorizontalToLock) {
    start(26);
    g()._begin_drag(button("red"));
    const Vec2 r = button("red"), y = button("yellow");
    const double dx = y.x - r.x;
    // Half of dx sideways against a whole dx down: the vertical part is larger, so the gesture is
    // not horizontal.
    g().drag_raw_position = r + Vec2{0.5 * dx, dx};  // more down than sideways
    EXPECT_FALSE(g()._drag_gesture_is_horizontal());
    // A partner found by a steep slide does not lock: the gesture decides first.
    g().drag_raw_position = y;
    g().drag_mix_first_color.clear();
    EXPECT_TRUE(g()._drag_gesture_is_horizontal());
    g().drag_raw_position = r + Vec2{10, 10};
    EXPECT_TRUE(g()._drag_gesture_is_horizontal()) << "equal parts count as sideways";
    // Sizes are compared without their signs: 10 sideways against 10.5 vertically fails, although
    // both parts are negative. Together with the equal case above, this pins the limit at sideways
    // >= vertical.
    g().drag_raw_position = r + Vec2{-10, -10.5};
    EXPECT_FALSE(g()._drag_gesture_is_horizontal());
    // Locked: the anchor is the first button, not the partner.
    g()._update_drag(y);
    ASSERT_TRUE(g().drag_mix_locked);
    // This point tells the two possible anchors apart. From yellow it would be 0 sideways and 20
    // down, which is not horizontal. From red, the whole distance between the buttons counts as
    // sideways.
    g().drag_raw_position = y + Vec2{0, 20};
    EXPECT_TRUE(g()._drag_gesture_is_horizontal()) << "measured from red, far to the left";
    // No drag colour: never horizontal.
    g()._clear_drag();
    EXPECT_FALSE(g()._drag_gesture_is_horizontal());
}

TEST_F(MixTest, PartnerSearchReachesWithin86PercentOfTheButtonRadius) {
    start(26);
    const double reach = g().button_radius * MIX_DRAG_OVERLAP_DISTANCE_RATIO;
    // With the 86 percent ratio, 30.96 corresponds to a button radius of 36.
    EXPECT_NEAR(reach, 30.96, 1e-9);
    EXPECT_EQ(g()._drag_mix_target_at(button("yellow")), "") << "no drag yet";
    g()._begin_drag(button("red"));
    // The two offsets bracket the edge of the reach, a hair inside and a hair outside. The exact
    // edge is avoided because rounding could decide it either way.
    EXPECT_EQ(g()._drag_mix_target_at(button("yellow") + Vec2{-reach + 1e-9, 0}), "yellow");
    EXPECT_EQ(g()._drag_mix_target_at(button("yellow") + Vec2{-reach - 1e-6, 0}), "");
    EXPECT_EQ(g()._drag_mix_target_at(button("blue")), "blue");
    EXPECT_EQ(g()._drag_mix_target_at(button("red")), "") << "never the button being dragged";
    // A slide that ends short of the partner's inner circle locks nothing.
    g()._update_drag(button("yellow") + Vec2{-reach - 2, 0});
    EXPECT_FALSE(g().drag_mix_locked);
    g()._update_drag(button("yellow") + Vec2{-reach + 1, 0});
    EXPECT_TRUE(g().drag_mix_locked);
}

// A locked mix can change its partner while it is not yet pulled down. The first colour stays the
// base, so crossing to blue gives red + blue = purple and not yellow + blue = green.
TEST_F(MixTest, RedAcrossYellowTowardsBlueChangesOrangeToPurple) {
    start(26);
    g()._begin_drag(button("red"));
    g()._update_drag(button("yellow"));
    EXPECT_EQ(g().drag_mix_result_color, "orange");
    g()._update_drag(button("blue"));
    EXPECT_EQ(g().drag_color, "blue");
    EXPECT_EQ(g().drag_mix_result_color, "purple");
    EXPECT_EQ(g().drag_mix_first_color, "red");
    EXPECT_EQ(g().drag_position, button("blue"));
    g()._release_drag(pulled("blue", 0.4));
    g()._react_to_events();
    ASSERT_EQ(player_balls(), 1);
    EXPECT_EQ(last_player_ball()->color_name, "purple");
    EXPECT_DOUBLE_EQ(last_player_ball()->position.x, button("blue").x);
}

TEST_F(MixTest, OncePulledThePartnerIsFixed) {
    start(26);
    // Just under the retarget limit over blue: it changes.
    g()._begin_drag(button("red"));
    g()._update_drag(button("yellow"));
    // A pull of 0.07 lies just below the limit of 0.08, so a hand that sinks a little while
    // sliding can still change partner.
    g()._update_drag(button("blue") + Vec2{0, 0.07 * max_pull()});
    EXPECT_EQ(g().drag_mix_result_color, "purple");
    // Ends the first drag so that the second half begins without a lock.
    g()._clear_drag();
    // Pulled to at least 0.08 over blue: it stays orange.
    g()._begin_drag(button("red"));
    g()._update_drag(button("yellow"));
    // Now the yellow socket is really pulled before the pointer wanders over blue. Without a fixed
    // partner, a wide sideways aim could switch the colour in the middle of a shot.
    g()._update_drag(pulled("yellow", 0.2));
    g()._update_drag(button("blue") + Vec2{0, 0.09 * max_pull()});
    EXPECT_EQ(g().drag_color, "yellow");
    EXPECT_EQ(g().drag_mix_result_color, "orange");
}

TEST_F(MixTest, SlidingBackOntoTheFirstButtonKeepsTheLock) {
    start(26);
    g()._begin_drag(button("red"));
    g()._update_drag(button("yellow"));
    // Red with red has no mix, so taking the first button as a new partner would leave an empty
    // result. The existing partner and mix are kept instead.
    g()._update_drag(button("red"));
    EXPECT_TRUE(g().drag_mix_locked);
    EXPECT_EQ(g().drag_color, "yellow");
    EXPECT_EQ(g().drag_mix_result_color, "orange");
    EXPECT_EQ(g().drag_mix_first_color, "red");
}

TEST_F(MixTest, EveryPairLocksItsMix) {
    struct Case { const char* first; const char* partner; const char* mix; };
    for (const Case& c : {Case{"red", "yellow", "orange"}, Case{"yellow", "red", "orange"},
                          Case{"yellow", "blue", "green"}, Case{"blue", "yellow", "green"},
                          Case{"red", "blue", "purple"}, Case{"blue", "red", "purple"}}) {
        // Each pair gets a fresh level. The single update then jumps straight to the partner, so
        // red onto blue gives purple without orange having been locked first.
        start(26);
        g()._begin_drag(button(c.first));
        g()._update_drag(button(c.partner));
        EXPECT_EQ(g().drag_mix_result_color, c.mix) << c.first << " onto " << c.partner;
        EXPECT_EQ(g().drag_color, c.partner);
        g()._clear_drag();
    }
}

TEST_F(MixTest, AWeakPullOfALockedMixLaunchesNothing) {
    start(26);
    // A tension of 0.17 is below the least pull that launches. The refusal costs no shot, and the
    // drag must still be cleared, which the new drag from blue checks.
    mix_and_release("red", "yellow", 0.17);
    EXPECT_EQ(player_balls(), 0);
    EXPECT_EQ(prompt(), "Pull down farther, then release.");
    EXPECT_EQ(g().shots_used, 0);
    // The next drag starts unlocked.
    g()._begin_drag(button("blue"));
    EXPECT_FALSE(g().drag_mix_locked);
    EXPECT_EQ(g().drag_color, "blue");
}

TEST_F(MixTest, NoLockBeforeTheMixingLevels) {
    for (int level : {2, 21, 25}) {
        start(level);
        g()._begin_drag(button("red"));
        // The drag itself must work on these levels. Otherwise the missing lock would prove
        // nothing about mixing.
        ASSERT_TRUE(g().drag_active) << level;
        g()._update_drag(button("yellow"));
        EXPECT_FALSE(g().drag_mix_locked) << level;
        EXPECT_EQ(g().drag_color, "red") << level;
        EXPECT_EQ(g()._drag_mix_target_at(button("yellow")), "") << level;
        g()._clear_drag();
    }
}

TEST_F(MixTest, AFullPullGivesTheSpeedBonusButNoBurst) {
    start(26);
    mix_and_release("yellow", "blue", 1.0);
    ASSERT_EQ(player_balls(), 1);
    const GameBall& b = *last_player_ball();
    EXPECT_EQ(b.color_name, "green");
    // The linear rule reaches 1083.75 at full tension, and the bonus multiplies it by 1.2: 1083.75
    // * 1.2 = 1300.5.
    EXPECT_NEAR(b.speed, 1300.5, 1e-9);
    // A settle speed of -1 is what a ball without a burst carries.
    EXPECT_DOUBLE_EQ(b.burst_settle_speed, -1.0);
}

TEST_F(MixTest, ASidewaysPullAimsAwayFromItLikeAPlainShot) {
    start(26);
    g()._begin_drag(button("red"));
    g()._update_drag(button("yellow"));
    g()._update_drag(pulled("yellow", 0.5, 20.0));
    // The expected direction has to be taken before the release, because the release ends the drag
    // and its state is cleared.
    const Vec2 expected = g()._launch_direction_for_color("yellow", g().drag_position);
    g()._release_drag(pulled("yellow", 0.5, 20.0));
    g()._react_to_events();
    ASSERT_EQ(player_balls(), 1);
    const Vec2 v = last_player_ball()->velocity.normalized();
    EXPECT_NEAR(v.x, expected.x, 1e-9);
    EXPECT_NEAR(v.y, expected.y, 1e-9);
    // The pull went 20 to the right, so the ball must head left.
    EXPECT_LT(v.x, 0.0);
}

// ---- The rules of a mixed launch ---------------------------------------------

TEST_F(MixTest, TheCapOfAMixedColourIsItsTargetCount) {
    start(26);
    only_targets({"orange", "orange", "green"});
    // Two orange balls against two orange targets fill the cap exactly. The green target does not
    // raise it.
    flying("orange", 2);
    mix_and_release("red", "yellow", 0.5);
    EXPECT_EQ(player_balls(), 2);
    EXPECT_EQ(prompt(), "ORANGE shots match target count.");
    EXPECT_EQ(g().shots_used, 0);
    // One fewer in flight: allowed.
    g().balls.pop_back();
    mix_and_release("red", "yellow", 0.5);
    EXPECT_EQ(player_balls(), 2);
    EXPECT_EQ(g().shots_used, 1);
}

TEST_F(MixTest, OneMixedBallOfAColourThatNoTargetHas) {
    start(26);
    only_targets({"green", "purple"});
    // With no orange target the cap is one ball rather than zero, so the first mix flies. The
    // second is refused while that ball is in the list, and reversing the pair makes no difference
    // because the cap looks at the resulting colour.
    mix_and_release("red", "yellow", 0.5);
    ASSERT_EQ(player_balls(), 1);
    EXPECT_EQ(last_player_ball()->color_name, "orange");
    mix_and_release("yellow", "red", 0.5);
    EXPECT_EQ(player_balls(), 1);
    EXPECT_EQ(prompt(), "ORANGE shots match target count.");
}

TEST_F(MixTest, ClearedBoardAndSpentShotsRefuse) {
    start(26);
    only_targets({});
    mix_and_release("red", "yellow", 0.5);
    EXPECT_EQ(player_balls(), 0);
    EXPECT_EQ(prompt(), "Level clear. Tap to continue.");

    // No shot left with a ball still flying: a message.
    start(26);
    only_targets({"orange"});
    flying("green", 1);
    // Spends all shots without launching. The green ball still in flight is what keeps the level
    // from failing here.
    g().shots_used = g().shot_limit;
    mix_and_release("red", "yellow", 0.5);
    EXPECT_EQ(player_balls(), 1);
    EXPECT_EQ(prompt(), "No shots left. Watch the board.");
    EXPECT_FALSE(g().level_failed);

    // No shot left and nothing flying: the level fails and nothing is shown.
    start(26);
    only_targets({"orange"});
    g().shots_used = g().shot_limit;
    // Emptied by hand so that the check for an empty prompt below cannot be affected by an older
    // message.
    g().invalid_prompt_text.clear();
    mix_and_release("red", "yellow", 0.5);
    EXPECT_TRUE(g().level_failed);
    EXPECT_EQ(prompt(), "");
}

TEST_F(MixTest, EachMixedLaunchCountsAShotAndUsesAnAimerCharge) {
    start(26);
    // With a single charge, the launch both takes the count from 1 to 0 and disarms the aimer.
    g().aimer_armed = true;
    g().aimer_charges = 1;
    mix_and_release("blue", "red", 0.5);
    EXPECT_EQ(g().shots_used, 1);
    EXPECT_EQ(g().aimer_charges, 0);
    EXPECT_FALSE(g().aimer_armed);
}

TEST_F(MixTest, AnArmedFurballIsLeftForTheNextPlainLaunch) {
    start(26);
    g().furball_shot_armed = true;
    mix_and_release("red", "yellow", 0.5);
    ASSERT_EQ(player_balls(), 1);
    // A mix does not consume the armed furball: the ball has the ordinary radius of 22.4 and the
    // flag stays set.
    EXPECT_FALSE(last_player_ball()->is_furball);
    EXPECT_DOUBLE_EQ(last_player_ball()->radius, 22.4);
    EXPECT_TRUE(g().furball_shot_armed);
}

// ---- A mixed launch with an armed special ---------------------------------------

TEST_F(MixTest, AnArmedMissileNeedsATargetOfTheMix) {
    start(26);
    only_targets({"green", "purple"});
    g().armed_special_kind = "missile";
    // A plain orange mix would be allowed on this board, since one ball may fly without a matching
    // target. The missile is stricter and needs a target of the mixed colour.
    mix_and_release("red", "yellow", 0.5);
    EXPECT_EQ(player_balls(), 0);
    EXPECT_EQ(prompt(), "No ORANGE target for missile.");
    EXPECT_EQ(g().armed_special_kind, "missile") << "a refusal keeps it armed";
    EXPECT_EQ(g().shots_used, 0);
    // With a green target the green missile flies, at its start speed.
    mix_and_release("yellow", "blue", 0.9);
    ASSERT_EQ(player_balls(), 1);
    const GameBall& m = *last_player_ball();
    EXPECT_EQ(m.special_kind, "missile");
    EXPECT_EQ(m.color_name, "green");
    EXPECT_DOUBLE_EQ(m.radius, 21.2);
    // The pull does not set the missile's speed. At tension 0.9 the linear rule would give 318.75
    // + 765 * 0.9 = 1007.25, but the missile starts at 198.9.
    EXPECT_NEAR(m.speed, 198.9, 1e-9);
    EXPECT_NEAR(m.velocity.length(), 198.9, 1e-9);
    EXPECT_EQ(m.special_hp, 1);
    EXPECT_DOUBLE_EQ(m.position.x, button("blue").x);
    EXPECT_EQ(g().armed_special_kind, "");
    EXPECT_EQ(g().shots_used, 1);
}

TEST_F(MixTest, AnArmedCrystalOrAntimatterIsCarriedByTheMixAndUsedUp) {
    struct Case { const char* kind; double radius; int hp; };
    for (const Case& c : {Case{"crystal", 30.0, CRYSTAL_BALL_HP}, Case{"antimatter", 21.2, 1}}) {
        start(26);
        only_targets({"green", "purple"});  // no orange target: fine for these
        g().armed_special_kind = c.kind;
        // A marker value set only in memory. Finding 777 in the saved file afterwards proves that
        // the launch itself wrote the progress.
        g().coin_count = 777;
        mix_and_release("red", "yellow", 0.5);
        ASSERT_EQ(player_balls(), 1) << c.kind;
        const GameBall& b = *last_player_ball();
        // special_kind and color_name are separate fields, so the ball carries the special and
        // still counts as orange by name. Its speed follows the ordinary pull rule, 701.25 at half
        // tension.
        EXPECT_EQ(b.special_kind, c.kind);
        EXPECT_EQ(b.color_name, "orange") << "the mixed colour stays its colour name";
        EXPECT_DOUBLE_EQ(b.radius, c.radius) << c.kind;
        EXPECT_EQ(b.special_hp, c.hp) << c.kind;
        EXPECT_NEAR(b.speed, 318.75 + (1083.75 - 318.75) * 0.5, 1e-9);
        EXPECT_EQ(g().armed_special_kind, "");
        EXPECT_TRUE(text_shown("MIX"));
        // The disarmed special is saved at once.
        const auto file = saved_file();
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->get_int("progress", "coins").value_or(-1), 777) << c.kind;
    }
}

TEST_F(MixTest, AnArmedSpecialLiftsTheCap) {
    start(26);
    // One target and one ball in flight would refuse an ordinary orange mix. The armed crystal is
    // the only reason why this one launches.
    only_targets({"orange"});
    flying("orange", 1);
    g().armed_special_kind = "crystal";
    mix_and_release("red", "yellow", 0.5);
    EXPECT_EQ(player_balls(), 2);
    EXPECT_EQ(last_player_ball()->special_kind, "crystal");
}

TEST_F(MixTest, MixedLaunchSpecialKinds) {
    EXPECT_TRUE(Main::_is_mixed_launch_special("missile"));
    EXPECT_TRUE(Main::_is_mixed_launch_special("crystal"));
    EXPECT_TRUE(Main::_is_mixed_launch_special("antimatter"));
    // An empty kind means that nothing is armed. The furball is not on this list, which fits its
    // staying armed through a mixed launch.
    EXPECT_FALSE(Main::_is_mixed_launch_special(""));
    EXPECT_FALSE(Main::_is_mixed_launch_special("furball"));
}

TEST_F(MixTest, AnEmptyMixedColourLaunchesNothing) {
    start(26);
    // Calls the launch step directly with a valid socket, pull and direction, so the empty mix is
    // the only thing that can stop it.
    g()._launch_drag_mixed_color("yellow", "", 0.5, {0, -1});
    g()._react_to_events();
    EXPECT_EQ(player_balls(), 0);
    EXPECT_EQ(g().shots_used, 0);
}

// ---- Mixed colours in the arena --------------------------------------

TEST_F(MixTest, OnlyAnOrangeMixedBallPopsAnOrangeTarget) {
    struct Case { const char* color; const char* special; bool pops; };
    // A match needs the mixed colour itself, so green fails, and so does red although it is an
    // ingredient of orange. The last row has the right colour name but carries antimatter, and
    // that keeps it from popping the target.
    for (const Case& c : {Case{"green", "", false}, Case{"orange", "", true}, Case{"red", "", false},
                          Case{"orange", "antimatter", false}}) {
        start(27);
        only_targets({});
        GameBall t({270, 450}, {0, 0}, 0, TARGET_RADIUS, "orange", true);
        g().balls.push_back(t);
        g().balls.push_back(t);
        // The second copy is moved well away from the ball's path. It leaves one target on the
        // board after a pop, so the expected count is 1 and the board is not cleared.
        g().balls.back().position = {150, 600};
        GameBall b({270, 490}, {0, -500}, 500, 22.4, c.color, false);
        b.special_kind = c.special;
        g().balls.push_back(b);
        g()._resolve_ball_collisions();
        g()._react_to_events();
        EXPECT_EQ(g()._target_count_for_color("orange"), c.pops ? 1 : 2) << c.color << " " << c.special;
    }
}

TEST_F(MixTest, AMixedTargetKeepsItsColourOnTheWallTubes) {
    start(26);
    only_targets({});
    const Rect& A = g().arena;
    const double left = A.x + g().wall_tube_inset;
    // Red segment at the top third, yellow in the middle third of the left wall.
    for (double y : {A.y + A.h * 0.15, A.y + A.h * 0.5}) {
        // The target overlaps the left tube and moves into it, so the collision really takes
        // place. It is a local object handed straight to the resolver and never joins g().balls.
        GameBall t({left + 10, y}, {-150, 0}, 150, TARGET_RADIUS, "orange", true);
        // One hit point below its maximum, so a charge from the tube would show as hp 2.
        t.hp = 1;
        t.max_hp = 2;
        g()._resolve_wall_collision(t);
        g()._react_to_events();
        EXPECT_EQ(t.color_name, "orange");
        EXPECT_EQ(t.hp, 1) << "never charged either";
        // A cooldown still at zero shows that no recolouring was started, not merely that the
        // colour came out the same.
        EXPECT_DOUBLE_EQ(t.wall_recolor_cooldown, 0.0);
    }
}

TEST_F(MixTest, AMixedBallLastsTwentyContactsAPlainBallTen) {
    start(26);
    only_targets({"orange", "green"});
    GameBall mixed({200, 560}, {0, -500}, 500, 22.4, "orange", false);
    // The contact count is set by hand to test both sides of the limit: 19 contacts keep the ball
    // and 20 remove it.
    mixed.collision_count = 19;
    g().balls.push_back(mixed);
    g()._expire_spent_launcher_balls();
    g()._react_to_events();
    EXPECT_EQ(player_balls(), 1);
    g().balls.back().collision_count = 20;
    g()._expire_spent_launcher_balls();
    g()._react_to_events();
    EXPECT_EQ(player_balls(), 0);
    // A plain red ball is asked for its limit directly. The doubled life belongs to the mixed
    // colour.
    EXPECT_EQ(player_ball_contact_limit(GameBall({}, {}, 1, 20, "red", false)), 10);
}

// ---- Through the real input path ---------------------------------------------

TEST_F(MixTest, ATouchDragLocksAndFiresAMix) {
    start(26);
    g().handle_input(ev(EventKind::TouchPress, button("blue")));
    // The midpoint between the buttons is outside the partner's reach, so no lock may happen yet.
    g().handle_input(ev(EventKind::TouchDrag, (button("blue") + button("yellow")) * 0.5));
    EXPECT_FALSE(g().drag_mix_locked);
    g().handle_input(ev(EventKind::TouchDrag, button("yellow")));
    EXPECT_TRUE(g().drag_mix_locked);
    EXPECT_EQ(g().drag_mix_result_color, "green");
    g().handle_input(ev(EventKind::TouchDrag, pulled("yellow", 0.6)));
    g().handle_input(ev(EventKind::TouchRelease, pulled("yellow", 0.6)));
    // No _react_to_events call is needed here, as the ball is already there once handle_input
    // returns.
    ASSERT_EQ(player_balls(), 1);
    EXPECT_EQ(last_player_ball()->color_name, "green");
    EXPECT_DOUBLE_EQ(last_player_ball()->position.x, button("yellow").x);
}

// ---- The mix keys ---------------------------------------------------------------

// O, G and P stand for the drag-to-mix of their pair released at the
// keyboard's 55 % straight up: the ball must be the very one that gesture makes.
TEST_F(MixTest, EachMixKeyLaunchesWhatItsDragWouldAtKeyboardPower) {
    struct Case { const char* key; const char* first; const char* partner; const char* mix; };
    // The lower-case "g" among the capitals checks that the keys work in either case.
    for (const Case& c : {Case{"O", "red", "yellow", "orange"}, Case{"g", "yellow", "blue", "green"},
                          Case{"P", "red", "blue", "purple"}}) {
        for (int level : {26, 30}) {
            start(level);
            mix_and_release(c.first, c.partner, KEYBOARD_LAUNCH_TENSION);
            ASSERT_EQ(player_balls(), 1) << c.key << " " << level;
            // A copy, not a reference: the next start(level) rebuilds the board, and a reference
            // into the old ball list could not be used after it.
            const GameBall dragged = *last_player_ball();
            const int dragged_shots = g().shots_used;

            start(level);
            g().handle_input(key_event(c.key));
            ASSERT_EQ(player_balls(), 1) << c.key << " " << level;
            const GameBall& keyed = *last_player_ball();
            EXPECT_EQ(keyed.color_name, c.mix) << c.key;
            EXPECT_EQ(keyed.position, dragged.position) << c.key;
            EXPECT_DOUBLE_EQ(keyed.position.x, button(c.partner).x) << c.key;
            EXPECT_DOUBLE_EQ(keyed.velocity.x, dragged.velocity.x) << c.key;  // 0 and -0 alike
            EXPECT_DOUBLE_EQ(keyed.velocity.y, dragged.velocity.y) << c.key;
            // Keyboard power is a tension of 0.55, so the speed is 318.75 + 765 * 0.55 = 739.5.
            EXPECT_DOUBLE_EQ(keyed.speed, 739.5) << c.key;
            EXPECT_DOUBLE_EQ(keyed.radius, dragged.radius) << c.key;
            EXPECT_EQ(g().shots_used, dragged_shots) << c.key;
            EXPECT_TRUE(text_shown("MIX")) << c.key;
            // Holding the key fires once.
            g().handle_input(key_event(c.key, true));
            EXPECT_EQ(player_balls(), 1) << c.key;
        }
    }
}

TEST_F(MixTest, MixKeysAreRefusedWithTheDragsMessages) {
    // The same board refused through the gesture and through the key.
    struct Case { const char* what; std::vector<std::string> targets; std::string flying; std::string armed; };
    const std::vector<Case> cases{
        {"cap", {"orange"}, "orange", ""},
        {"clear board", {}, "", ""},
        {"missile without target", {"green"}, "", "missile"},
    };
    for (const Case& c : cases) {
        std::string messages[2];
        // The first pass uses the gesture and the second the key, each on a newly built board, so
        // messages[0] is the reference for messages[1].
        for (int by_key = 0; by_key < 2; ++by_key) {
            start(27);
            only_targets(c.targets);
            if (!c.flying.empty()) flying(c.flying, 1);
            g().armed_special_kind = c.armed;
            g().invalid_prompt_text.clear();
            if (by_key) g().handle_input(key_event("O"));
            else mix_and_release("red", "yellow", KEYBOARD_LAUNCH_TENSION);
            messages[by_key] = prompt();
            EXPECT_EQ(g().shots_used, 0) << c.what;
            EXPECT_EQ(g().armed_special_kind, c.armed) << c.what;
        }
        // Without this check, two empty prompts would count as equal and a refusal that says
        // nothing would pass.
        EXPECT_FALSE(messages[0].empty()) << c.what;
        EXPECT_EQ(messages[1], messages[0]) << c.what;
    }
    // An armed crystal rides the keyed mix and is used up, as on a drag.
    start(28);
    g().armed_special_kind = "crystal";
    g().handle_input(key_event("P"));
    ASSERT_EQ(player_balls(), 1);
    EXPECT_EQ(last_player_ball()->special_kind, "crystal");
    EXPECT_EQ(last_player_ball()->color_name, "purple");
    EXPECT_EQ(g().armed_special_kind, "");
}

// On levels without mixing the keys are ignored, not refused: there is no ball, no shot used and
// no message.
TEST_F(MixTest, MixKeysDoNothingWhereNoMixCanLock) {
    for (int level : {1, 6, 25}) {
        start(level);
        g().invalid_prompt_text.clear();
        for (const char* key : {"O", "G", "P"}) g().handle_input(key_event(key));
        EXPECT_EQ(player_balls(), 0) << level;
        EXPECT_EQ(g().shots_used, 0) << level;
        EXPECT_EQ(prompt(), "") << level;
    }
    // Nor do they while the game is paused.
    start(26);
    g().game_paused = true;
    g().handle_input(key_event("O"));
    EXPECT_EQ(player_balls(), 0);
}

}  // namespace
}  // namespace kw
