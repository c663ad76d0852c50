// SPDX-License-Identifier: MIT
// The level catalogue and the spawning of targets.
#include <cmath>
#include <set>

#include "game_fixture.h"

namespace kw {
namespace {

// Holds the expected catalogue of thirty levels and checks it against freshly started ones. Each
// row gives the counts and rule flags of one level, and a test starts that level and compares the
// board with them. Other tests reseed the game's random generator before a start and check what
// chance may change, such as jitter, speed and direction, and what it may not, such as colours and
// hit points. The last ones cover level numbers out of range and the state that a new start must
// clear.
struct CatalogueRow {
    int level, targets, shots;
    const char* layout;  // "tutorial", "grid", "mix"
    int columns, rows;
    bool repaint, hp, black_hole, merging, mixing;
    int targets_at_two_hp;
};

// The thirty levels, row for row as the catalogue defines them.
const CatalogueRow CATALOGUE_ROWS[] = {
    {1, 3, 9, "tutorial", 0, 0, false, false, false, false, false, 0},
    {2, 5, 12, "grid", 3, 2, false, false, false, false, false, 0},
    {3, 7, 15, "grid", 3, 3, false, false, false, false, false, 0},
    {4, 9, 17, "grid", 3, 3, false, false, false, false, false, 0},
    {5, 12, 21, "grid", 4, 3, false, false, false, false, false, 0},
    {6, 3, 11, "grid", 3, 1, true, false, false, false, false, 0},
    {7, 5, 13, "grid", 3, 2, true, false, false, false, false, 0},
    {8, 7, 16, "grid", 3, 3, true, false, false, false, false, 0},
    {9, 9, 19, "grid", 3, 3, true, false, false, false, false, 0},
    {10, 12, 23, "grid", 4, 3, true, false, false, false, false, 0},
    {11, 3, 12, "grid", 3, 1, true, true, false, false, false, 0},
    {12, 5, 15, "grid", 3, 2, true, true, false, false, false, 0},
    {13, 7, 19, "grid", 3, 3, true, true, false, false, false, 2},
    {14, 9, 22, "grid", 3, 3, true, true, false, false, false, 3},
    {15, 12, 26, "grid", 4, 3, true, true, false, false, false, 6},
    {16, 4, 12, "grid", 3, 2, true, true, true, false, false, 0},
    {17, 6, 15, "grid", 3, 2, true, true, true, false, false, 0},
    {18, 8, 18, "grid", 3, 3, true, true, true, false, false, 0},
    {19, 10, 21, "grid", 4, 3, true, true, true, false, false, 0},
    {20, 12, 24, "grid", 4, 3, true, true, true, false, false, 0},
    {21, 6, 17, "grid", 3, 2, true, true, false, true, false, 0},
    {22, 9, 21, "grid", 3, 3, true, true, false, true, false, 0},
    {23, 9, 22, "grid", 3, 3, true, true, true, true, false, 0},
    {24, 12, 26, "grid", 4, 3, true, true, true, true, false, 0},
    {25, 12, 28, "grid", 4, 3, true, true, true, true, false, 0},
    {26, 6, 19, "mix", 3, 2, true, true, false, true, true, 0},
    {27, 8, 23, "mix", 3, 3, true, true, false, true, true, 0},
    {28, 10, 27, "mix", 4, 3, true, true, false, true, true, 0},
    {29, 10, 29, "mix", 4, 3, true, true, true, true, true, 0},
    {30, 12, 33, "mix", 4, 3, true, true, true, true, true, 0},
};

class LevelTest : public GameTest {};

TEST_F(LevelTest, EveryLevelStartsAsTheCatalogueSays) {
    for (const CatalogueRow& row : CATALOGUE_ROWS) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        start(row.level);
        EXPECT_EQ(g().shot_limit, row.shots);
        // The base limit can be asked for without a running level and must agree with the limit
        // the started level uses.
        EXPECT_EQ(Main::_base_shot_limit_for_level(row.level), row.shots);
        EXPECT_EQ(g().shots_used, 0);
        // Right after a start the list holds nothing but targets, so its size equals the remaining
        // target count.
        EXPECT_EQ(int(g().balls.size()), row.targets);
        EXPECT_EQ(g()._remaining_target_count(), row.targets);
        EXPECT_EQ(g()._level_has_wall_recolor(), row.repaint);
        EXPECT_EQ(g()._level_has_target_hp(), row.hp);
        EXPECT_EQ(g()._level_has_black_holes(), row.black_hole);
        EXPECT_EQ(g().black_hole_enabled, row.black_hole);
        EXPECT_EQ(g()._level_has_target_merging(), row.merging);
        EXPECT_EQ(g()._level_has_color_mixing(), row.mixing);
        int at_two = 0;
        for (const GameBall& b : g().balls) {
            EXPECT_TRUE(b.is_target);
            EXPECT_DOUBLE_EQ(b.radius, TARGET_RADIUS);
            // From level 11 on, targets can hold two hit points even when they start with one, so
            // the maximum and the starting value are checked separately.
            EXPECT_EQ(b.max_hp, row.hp ? 2 : 1);
            at_two += b.hp == 2;
        }
        // Catches a start that fills each target to its maximum: among the levels with hit points,
        // just 13 to 15 begin with some targets at two.
        EXPECT_EQ(at_two, row.targets_at_two_hp);
        EXPECT_FALSE(g().menu_active);
    }
}

TEST_F(LevelTest, TutorialTargetsSitAtFixedPlaces) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A different seed each time shows that chance has no part in the tutorial places.
        g().rng.seed(100 + attempt);
        start(1);
        const Rect a = g().arena;
        ASSERT_EQ(g().balls.size(), 3u);
        const char* colors[] = {"red", "yellow", "blue"};
        // Places are fractions of the arena, so they move with the layout. In an arena 540 wide,
        // the red target sits at 0.22 x 540 = 118.8 from the left.
        const Vec2 places[] = {{a.x + 0.22 * a.w, a.y + 0.30 * a.h},
                               {a.x + 0.50 * a.w, a.y + 0.45 * a.h},
                               {a.x + 0.76 * a.w, a.y + 0.18 * a.h}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g().balls[i].color_name, colors[i]);
            EXPECT_DOUBLE_EQ(g().balls[i].position.x, places[i].x);
            EXPECT_DOUBLE_EQ(g().balls[i].position.y, places[i].y);
        }
    }
}

// Grid cells, jitter bounds and colours by index, over many seeds.
TEST_F(LevelTest, GridAndMixTargetsStayWithinTheirJitteredCells) {
    struct Case { int level; double top, span, jx, jy; };
    // Top and span are fractions of the arena height, and the last two values are the largest
    // jitter in pixels. The mixed levels start a little higher, spread a little more and jitter
    // less.
    const Case cases[] = {{2, 0.12, 0.48, 12, 10}, {5, 0.12, 0.48, 12, 10}, {16, 0.12, 0.48, 12, 10},
                          {26, 0.11, 0.5, 10, 8},  {30, 0.11, 0.5, 10, 8}};
    for (const Case& c : cases) {
        // The table starts at index 0 and levels start at 1.
        const int n = LEVEL_TARGET_COUNTS[c.level - 1];
        const int columns = n <= 9 ? 3 : 4;
        // Division rounded up, so a partly filled last row still counts: 5 targets in 3 columns
        // need 2 rows, 12 in 4 columns need 3.
        const int rows = (n + columns - 1) / columns;
        const std::vector<std::string> mix = Main::_color_mix_target_sequence_for_level(c.level);
        double max_dx = 0, max_dy = 0;
        for (int seed = 0; seed < 60; ++seed) {
            // The seed has to be set before the start, because the start is what draws the jitter.
            g().rng.seed(seed);
            start(c.level);
            const Rect a = g().arena;
            const double m = 0.16 * a.w;
            ASSERT_EQ(int(g().balls.size()), n);
            for (int i = 0; i < n; ++i) {
                const GameBall& b = g().balls[i];
                // The centre of the cell between the side margins. In an arena 540 wide, the
                // margin is 86.4 and three columns share 367.2, so the first centre lies at 86.4 +
                // 61.2 = 147.6.
                const double cx = a.x + m + (a.w - 2 * m) * ((i % columns) + 0.5) / columns;
                // i / columns is an integer division that gives the row. With 2 rows in an arena
                // 320 high, the first row lies 38.4 + 38.4 = 76.8 below its top.
                const double cy = a.y + c.top * a.h + c.span * a.h * ((i / columns) + 0.5) / rows;
                max_dx = std::max(max_dx, std::abs(b.position.x - cx));
                max_dy = std::max(max_dy, std::abs(b.position.y - cy));
                // The colour depends on the index alone: from level 26 it comes from the mixed
                // sequence, before that it repeats every three targets.
                EXPECT_EQ(b.color_name, c.level >= 26 ? mix[i] : std::string(COLOR_ORDER[i % 3]));
            }
        }
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_LE(max_dx, c.jx + 1e-9);
        EXPECT_LE(max_dy, c.jy + 1e-9);
        // The jitter really is used, not left at zero.
        EXPECT_GT(max_dx, c.jx * 0.7);
        EXPECT_GT(max_dy, c.jy * 0.7);
    }
}

TEST_F(LevelTest, TargetsStartDownwardAtOneOfThreeSpeeds) {
    std::set<double> speeds;
    int left = 0, right = 0;
    for (int seed = 0; seed < 40; ++seed) {
        g().rng.seed(seed);
        start(5);
        for (const GameBall& b : g().balls) {
            speeds.insert(b.speed);
            EXPECT_NEAR(b.velocity.length(), b.speed, 1e-9);
            // Within 45 degrees of straight down.
            EXPECT_GT(b.velocity.y, 0.0);
            // With the downward part positive, a side part no larger than it means at most 45
            // degrees to either side.
            EXPECT_LE(std::abs(b.velocity.x), b.velocity.y + 1e-9);
            (b.velocity.x < 0 ? left : right)++;
        }
    }
    // Comparing whole sets shows both that no other speed occurs and that each of the three does.
    // They are 0.5, 1 and 1.5 times 331.5.
    EXPECT_EQ(speeds, (std::set<double>{165.75, 331.5, 497.25}));
    // 40 starts with 12 targets give 480 directions, so more than 100 on each side leaves wide
    // room for chance while still catching a fixed side.
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
}

TEST_F(LevelTest, MixedSequencesMatchTheirLevels) {
    for (int level = 26; level <= 30; ++level) {
        const auto seq = Main::_color_mix_target_sequence_for_level(level);
        // Targets take their colour from this sequence by index, so it must be as long as the
        // target count of the level.
        EXPECT_EQ(int(seq.size()), LEVEL_TARGET_COUNTS[level - 1]);
        for (const auto& c : seq) EXPECT_TRUE(is_mixed_color(c));
    }
    // The order is not a plain cycle: each colour comes twice in a row first, then the three
    // alternate until ten are reached.
    EXPECT_EQ(Main::_color_mix_target_sequence_for_level(28),
              (std::vector<std::string>{"orange", "orange", "green", "green", "purple", "purple", "orange", "green",
                                        "purple", "orange"}));
}

TEST_F(LevelTest, InitialHitPointsFollowTheLevelRule) {
    struct Case { int level; std::vector<int> hp; };
    // In level 13 every fourth target starts with two hit points, in 14 every third and in 15
    // every second, counting from index 0. Levels 5, 11 and 16 start with one each.
    const Case cases[] = {
        {5, {1, 1, 1, 1}},
        {11, {1, 1, 1}},
        {13, {2, 1, 1, 1, 2, 1, 1}},
        {14, {2, 1, 1, 2, 1, 1, 2, 1, 1}},
        {15, {2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1}},
        {16, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Setting the number is enough, since the rule depends on the level and the index and no
        // board is needed.
        g().current_level = c.level;
        for (int i = 0; i < int(c.hp.size()); ++i)
            EXPECT_EQ(g()._initial_target_hp(i), c.hp[i]) << "level " << c.level << " index " << i;
    }
}

TEST_F(LevelTest, LevelNumberIsClampedAndNextLevelWraps) {
    g().current_level = 45;
    g()._start_level();
    // A number that is too high is brought down to the last level, which also sets up the wrap
    // below from 30 back to 1.
    EXPECT_EQ(g().current_level, 30);
    g()._start_next_level();
    EXPECT_EQ(g().current_level, 1);
    g().current_level = 0;
    g()._start_level();
    EXPECT_EQ(g().current_level, 1);
}

TEST_F(LevelTest, LevelStartResetsThePreviousPlay) {
    start(7);
    // Each of these would disturb a new try if it were left over, so they are all set before the
    // same level starts again.
    g().shots_used = 5;
    g().game_paused = true;
    g().level_failed = true;
    g().armed_special_kind = "crystal";
    g().furball_shot_armed = true;
    g().invalid_prompt_timer = 0.5;
    g().balls.push_back(GameBall({100, 500}, {0, -300}, 300, LAUNCH_RADIUS, "red", false));
    start(7);
    EXPECT_EQ(g().shots_used, 0);
    EXPECT_FALSE(g().game_paused);
    EXPECT_FALSE(g().level_failed);
    EXPECT_TRUE(g().armed_special_kind.empty());
    EXPECT_TRUE(g().furball_shot_armed);  // an armed furball carries over
    EXPECT_EQ(g().invalid_prompt_timer, 0.0);
    // The launched ball added above is gone too, which leaves the five targets of level 7.
    EXPECT_EQ(int(g().balls.size()), 5);
}

}  // namespace
}  // namespace kw
