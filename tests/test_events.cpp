// SPDX-License-Identifier: MIT
// The simulation writes down what happened; only the reaction makes the
// particles, texts and sounds, and the simulation's sources know nothing of
// drawing or sound.
#include <filesystem>
#include <fstream>
#include <regex>

#include "game_fixture.h"

namespace kw {
namespace {

class EventTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        g().sound_log_enabled = true;
    }
    void level(int n) {
        start(n);
        g().balls.clear();
        g().frame_events.clear();
        g().sound_log.clear();
    }
    template <class E>
    std::vector<E> recorded() const {
        std::vector<E> found;
        for (const GameEvent& e : runner->game().frame_events)
            if (const E* x = std::get_if<E>(&e)) found.push_back(*x);
        return found;
    }
};

TEST_F(EventTest, APopIsRecordedWithPlaceAndColourAndShownOnlyByTheReaction) {
    level(2);
    g().balls.emplace_back(Vec2{200, 440}, Vec2{}, 0.0, TARGET_RADIUS, "red", true);
    g().balls.emplace_back(Vec2{200, 470}, Vec2{0, -500}, 500.0, LAUNCH_RADIUS, "red", false);
    g()._resolve_ball_collisions();
    // The rule has acted: both balls are gone and the hit is counted.
    EXPECT_TRUE(g().balls.empty());
    EXPECT_EQ(g().level_perfect_hits, 1);
    // What happened, in order, and nothing shown yet.
    ASSERT_EQ(g().frame_events.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<event::BallsCollided>(g().frame_events[0]));
    EXPECT_TRUE(std::holds_alternative<event::PerfectHit>(g().frame_events[1]));
    const auto pops = recorded<event::BallPopped>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].point, (Vec2{200, 455}));
    EXPECT_EQ(pops[0].color_name, "red");
    EXPECT_TRUE(g().particles.empty());
    EXPECT_TRUE(g().floating_texts.empty());
    EXPECT_TRUE(g().sound_log.empty());

    g()._react_to_events();
    EXPECT_TRUE(g().frame_events.empty());
    EXPECT_EQ(g().particles.size(), std::size_t(PARTICLE_COUNT + 22 + 12 + 2));
    ASSERT_EQ(g().floating_texts.size(), 1u);  // the praise
    const auto& log = g().sound_log;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "collision");
    EXPECT_EQ(log.back(), "explosion");
}

TEST_F(EventTest, DamageBounceWallAndMergeAreRecordedAsTheyHappen) {
    // A target with hit points takes one and the shot bounces off it.
    level(11);
    GameBall t(Vec2{200, 440}, Vec2{}, 0.0, TARGET_RADIUS, "red", true);
    t.max_hp = t.hp = 2;
    g().balls.push_back(t);
    g().balls.emplace_back(Vec2{200, 470}, Vec2{0, -500}, 500.0, LAUNCH_RADIUS, "red", false);
    g()._resolve_ball_collisions();
    ASSERT_EQ(recorded<event::TargetDamaged>().size(), 1u);
    EXPECT_TRUE(recorded<event::BallPopped>().empty());
    g()._react_to_events();
    ASSERT_EQ(g().floating_texts.size(), 2u);
    EXPECT_EQ(g().floating_texts.back().element.text, "-1");

    // A player ball off the left wall: the tube flashes and the bounce sounds.
    level(2);
    GameBall shot(Vec2{g().arena.x + 5, 500}, Vec2{-400, 0}, 400.0, LAUNCH_RADIUS, "blue", false);
    g()._resolve_wall_collision(shot);
    const auto walls = recorded<event::SideWallTouched>();
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].side, "left");
    ASSERT_EQ(recorded<event::ShotBouncedOffWall>().size(), 1u);
    EXPECT_TRUE(g().wall_flash_timers.empty());
    g()._react_to_events();
    EXPECT_EQ(g().wall_flash_timers.size(), 1u);
    EXPECT_EQ(g().sound_log, std::vector<std::string>{"wall_bounce"});

    // Two red targets merge on level 21.
    level(21);
    g().balls.emplace_back(Vec2{200, 440}, Vec2{100, 0}, 100.0, TARGET_RADIUS, "red", true);
    g().balls.emplace_back(Vec2{230, 440}, Vec2{-50, 10}, 51.0, TARGET_RADIUS, "red", true);
    g()._resolve_ball_collisions();
    const auto merges = recorded<event::TargetsMerged>();
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0].point, (Vec2{215, 440}));
    EXPECT_EQ(merges[0].color_name, "red");
    g()._react_to_events();
    EXPECT_EQ(g().floating_texts.back().element.text, "BIG");
}

TEST_F(EventTest, AFrameReactsToItsOwnEventsBeforeItEnds) {
    level(2);
    g().balls.emplace_back(Vec2{200, 440}, Vec2{}, 0.0, TARGET_RADIUS, "red", true);
    g().balls.emplace_back(Vec2{120, 600}, Vec2{}, 0.0, TARGET_RADIUS, "blue", true);
    g().balls.emplace_back(Vec2{200, 470}, Vec2{0, -500}, 500.0, LAUNCH_RADIUS, "red", false);
    g().update(1.0 / 60.0);
    EXPECT_TRUE(g().frame_events.empty());
    EXPECT_FALSE(g().particles.empty());
    // A level start drops whatever the old level left unshown.
    g()._record(event::BallPopped{{270, 500}, "red"});
    start(2);
    EXPECT_TRUE(g().frame_events.empty());
}

// Simulation and launcher sources include nothing of drawing, screens or
// sound: they only record what happened.
TEST(EventBoundary, SimulationAndLauncherIncludeNoDrawingScreenOrSound) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(KWIRLO_SOURCE_DATA_DIR) / "src";
    const std::regex forbidden(R"(^\s*#\s*include\s*"(render|ui|audio)/)");
    int files = 0;
    for (const char* folder : {"sim", "launcher"}) {
        ASSERT_TRUE(fs::is_directory(src / folder)) << folder;
        for (const auto& entry : fs::directory_iterator(src / folder)) {
            if (!entry.is_regular_file()) continue;
            ++files;
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                EXPECT_FALSE(std::regex_search(line, forbidden)) << entry.path() << ":" << number << ": " << line;
            }
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace kw
