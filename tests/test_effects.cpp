// SPDX-License-Identifier: MIT
// Particles, floating texts and the effects that make them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "audio/audio_constants.h"
#include "game_fixture.h"
#include "test_effects_recorder.h"
#include "ui/text_tables.h"

namespace kw {
namespace {

using Effect = std::function<void(Main&)>;

// Counts the particles of each kind from index `from` to the end of the list. A kind that does not
// occur gets no entry, so comparing the whole map also catches a kind that was not expected.
// Indexing the returned map with a missing kind gives 0, which is how a test can ask for a flash
// that has gone.
std::map<std::string, int> kinds_of(const std::vector<BurstParticle>& ps, std::size_t from = 0) {
    std::map<std::string, int> counts;
    for (std::size_t i = from; i < ps.size(); ++i) ++counts[ps[i].kind];
    return counts;
}

// Starts level 2 and then takes its balls away, so what a test finds in the particle and text
// lists comes from the effect it calls and not from play.
class EffectsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start(2);
        g().balls.clear();
    }
    // Builds a ball at a fixed point in flight. Its speed argument is taken from the velocity, so
    // the two cannot disagree, and its radius is LAUNCH_RADIUS, which the trail tests use as their
    // unit of distance.
    GameBall flying(Vec2 velocity, std::string color = "red") {
        return GameBall({270, 500}, velocity, velocity.length(), LAUNCH_RADIUS, std::move(color), false);
    }
};

// Every effect adds exactly its rows: the kinds and how many of each.
TEST_F(EffectsTest, EachEffectAddsItsParticlesByKind) {
    const Vec2 at{270, 500};
    struct Case {
        const char* name;
        Effect effect;
        std::map<std::string, int> kinds;
        std::vector<std::string> texts;
    };
    // Each row is a complete tally. The sums in the missile row show that it contains a whole
    // ordinary explosion plus its own 36 puffs, 24 sparks, 18 embers and 2 flashes, while the ring
    // is not doubled. A change to the plain explosion therefore has to be made in both rows.
    const std::vector<Case> cases = {
        {"explosion", [&](Main& m) { m._create_explosion(at, "red"); },
         {{"puff", 34}, {"spark", 22}, {"ember", 12}, {"flash", 1}, {"ring", 1}}, {}},
        {"missile explosion", [&](Main& m) { m._create_missile_explosion(at, "blue"); },
         {{"puff", 34 + 36}, {"spark", 22 + 24}, {"ember", 12 + 18}, {"flash", 1 + 2}, {"ring", 1}}, {"BOOM"}},
        {"crystal shatter", [&](Main& m) { m._create_crystal_shatter(at, 30); },
         {{"spark", 30}, {"puff", 10}, {"flash", 1}}, {}},
        {"furball burst", [&](Main& m) { m._create_furball_final_burst(at, 30); },
         {{"puff", 170}, {"spark", 30}, {"flash", 2}}, {}},
        {"full-charge muzzle", [&](Main& m) { m._create_full_charge_muzzle(at, {0, -1}, "yellow"); },
         {{"spark", 16}, {"flash", 1}}, {}},
        {"expiry puff", [&](Main& m) { m._create_shot_expire_feedback(at, "red"); },
         {{"puff", 12}}, {}},
        {"repaint burst", [&](Main& m) { m._create_recolor_feedback(at, "blue"); }, {{"puff", 8}}, {}},
        {"mix feedback", [&](Main& m) { m._create_mix_feedback(at, "green"); }, {{"puff", 14}}, {"MIX"}},
        {"merge feedback", [&](Main& m) { m._create_merge_feedback(at, "red"); }, {{"puff", 16}}, {"BIG"}},
        {"black hole swallowed", [&](Main& m) { m._create_black_hole_feedback(at, false); }, {{"puff", 22}}, {}},
        {"black hole destroyed", [&](Main& m) { m._create_black_hole_feedback(at, true); }, {{"puff", 22}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Effects append to the lists, so both are emptied before each row; otherwise the counts
        // of the row before would be added in.
        g().particles.clear();
        g()._clear_floating_texts();
        c.effect(g());
        // The maps must match exactly: an extra kind fails just as a wrong number does.
        EXPECT_EQ(kinds_of(g().particles), c.kinds);
        std::vector<std::string> texts;
        for (const FloatingText& t : g().floating_texts) texts.push_back(t.element.text);
        EXPECT_EQ(texts, c.texts);
    }
    // The totals the frame budget is planned around.
    g().particles.clear();
    // 34 puffs, 22 sparks, 12 embers, a flash and a ring make 70. The missile adds 80 to that for
    // 150, and the furball burst is 170 + 30 + 2 = 202.
    g()._create_explosion(at, "red");
    EXPECT_EQ(g().particles.size(), 70u);
    g().particles.clear();
    g()._create_missile_explosion(at, "red");
    EXPECT_EQ(g().particles.size(), 150u);
    g().particles.clear();
    g()._create_furball_final_burst(at, 30);
    EXPECT_EQ(g().particles.size(), 202u);
}

// The drawn values stay inside their ranges. Speeds are measured at
// creation, so rows with an extra push are checked apart.
TEST_F(EffectsTest, ParticleValuesStayInTheirRanges) {
    const Vec2 at{270, 500};
    // One row checks one kind out of the mix an effect makes. Bounds with equal ends, such as a
    // flash radius of 62 to 62, demand a fixed value instead of a random one.
    struct Row {
        const char* name;
        Effect effect;
        std::string kind;
        double speed_lo, speed_hi, radius_lo, radius_hi, life_lo, life_hi, alpha_lo, alpha_hi;
    };
    // A negative lower speed turns the speed check off for that row. The missile embers use it
    // because their push is already part of the velocity when the test reads it, so the drawn
    // speed can no longer be told apart.
    const double any = -1;
    const std::vector<Row> rows = {
        {"explosion puffs", [&](Main& m) { m._create_explosion(at, "red"); }, "puff", 110, 360, 3, 7, .42, .42, 1, 1},
        {"explosion sparks", [&](Main& m) { m._create_explosion(at, "red"); }, "spark", 320, 760, 1.4, 2.6, .32, .55,
         1, 1},
        {"explosion flash", [&](Main& m) { m._create_explosion(at, "red"); }, "flash", 0, 0, 62, 62, .13, .13, .95,
         .95},
        {"explosion ring", [&](Main& m) { m._create_explosion(at, "red"); }, "ring", 0, 0, 46, 46, .28, .28, .9, .9},
        {"crystal sparks", [&](Main& m) { m._create_crystal_shatter(at, 30); }, "spark", 160, 420, 1.6, 3.4, .3, .55,
         .92, .92},
        {"crystal flash", [&](Main& m) { m._create_crystal_shatter(at, 30); }, "flash", 0, 0, 90, 90, .14, .14, .95,
         .95},
        {"furball puffs", [&](Main& m) { m._create_furball_final_burst(at, 30); }, "puff", 12 * 0.55, 320 * 1.45, 1.6,
         9, 2.4, 4.2, .55, .9},
        {"furball sparks", [&](Main& m) { m._create_furball_final_burst(at, 30); }, "spark", 150, 720, 1.2, 4.2, .4,
         1.0, 1, 1},
        {"muzzle sparks", [&](Main& m) { m._create_full_charge_muzzle(at, {0, -1}, "red"); }, "spark", 260, 620, 1.8,
         3.4, .25, .45, 1, 1},
        {"muzzle flash", [&](Main& m) { m._create_full_charge_muzzle(at, {0, -1}, "red"); }, "flash", 0, 0, 60, 60,
         .14, .14, .9, .9},
        {"black hole puffs", [&](Main& m) { m._create_black_hole_feedback(at, true); }, "puff", 80, 230, 2.8, 6, .42,
         .42, .86, .86},
        {"missile embers", [&](Main& m) { m._create_missile_explosion(at, "red"); }, "ember", any, any, 1.6, 4.6, .45,
         1.3, 1, 1},
    };
    // Slack for rounding, since speeds are recomputed as vector lengths and a value may sit right
    // on its bound.
    const double eps = 1e-6;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g().particles.clear();
        r.effect(g());
        int seen = 0;
        for (const BurstParticle& p : g().particles) {
            if (p.kind != r.kind) continue;
            ++seen;
            if (r.speed_lo >= 0) {
                EXPECT_GE(p.velocity.length(), r.speed_lo - eps);
                EXPECT_LE(p.velocity.length(), r.speed_hi + eps);
            }
            EXPECT_GE(p.radius, r.radius_lo - eps);
            EXPECT_LE(p.radius, r.radius_hi + eps);
            EXPECT_GE(p.life, r.life_lo - eps);
            EXPECT_LE(p.life, r.life_hi + eps);
            // Holds for a particle that has not been stepped yet. Drawing works from the share of
            // life left, so a new particle has to start at a full share.
            EXPECT_DOUBLE_EQ(p.max_life, p.life);
            EXPECT_GE(p.color.a, r.alpha_lo - eps);
            EXPECT_LE(p.color.a, r.alpha_hi + eps);
        }
        // Without this, a row whose kind was never created would pass with no particle checked.
        EXPECT_GT(seen, 0);
    }
}

// Looks at the spread of whole groups, since a single random particle proves little. Negative y is
// up, so a clearly negative mean over the 12 embers shows the push, and for the furball the test
// counts how many puffs are slower than 160.
TEST_F(EffectsTest, ExplosionEmbersArePushedUpAndFurballFluffStaysNearTheCentre) {
    const Vec2 at{270, 500};
    g()._create_explosion(at, "red");
    double mean_vy = 0;
    int embers = 0;
    for (const BurstParticle& p : g().particles)
        if (p.kind == "ember") {
            mean_vy += p.velocity.y;
            ++embers;
            // Random speed up to 300 plus a push of at most 160.
            EXPECT_LE(p.velocity.length(), 460.0 + 1e-9);
        }
    ASSERT_EQ(embers, 12);
    // Without the push the mean would be about 0; with it about -100.
    EXPECT_LT(mean_vy / embers, -20.0);

    g().particles.clear();
    g()._create_furball_final_burst(at, 30);
    int slow = 0, puffs = 0;
    for (const BurstParticle& p : g().particles) {
        if (p.kind != "puff") continue;
        ++puffs;
        // The puffs are born inside nine tenths of the given radius, here within 27 px of the
        // centre, and are measured before any step has moved them.
        EXPECT_LE(p.position.distance_to(at), 0.9 * 30 + 1e-9);
        if (p.velocity.length() < 160) ++slow;
    }
    // The speed grows with the square of the shell: well over half stay slow.
    EXPECT_GT(slow, puffs * 6 / 10);
}

// Uses a slanted launch direction, so that a fan fixed to the vertical would fail. The flash stays
// at the centre of the ball, while each spark starts on the rim and flies straight out along its
// own radius.
TEST_F(EffectsTest, MuzzleSparksFanOutAlongTheLaunchFromTheBallsRim) {
    const Vec2 at{270, 700};
    const Vec2 dir = Vec2{1, -2}.normalized();
    g()._create_full_charge_muzzle(at, dir, "blue");
    for (const BurstParticle& p : g().particles) {
        if (p.kind != "spark") {
            EXPECT_EQ(p.position, at);
            continue;
        }
        const Vec2 out = p.position - at;
        EXPECT_NEAR(out.length(), LAUNCH_RADIUS, 1e-9);
        // Rounding can bring the dot product of two unit vectors slightly above 1, where acos
        // gives NaN, so it is clamped first. The result is the angle from the launch direction, at
        // most 0.55 rad to either side.
        const double turn = std::acos(std::clamp(out.normalized().dot(dir), -1.0, 1.0));
        EXPECT_LE(turn, 0.55 + 1e-9);
        EXPECT_NEAR(p.velocity.normalized().dot(out.normalized()), 1.0, 1e-9);
    }
}

// One step per kind: movement uses the velocity from before the step, then
// damping, then gravity.
TEST_F(EffectsTest, StepMovesThenDampsAndPullsByKind) {
    struct Case {
        std::string kind;
        double damping, gravity;
    };
    for (const Case& c : std::vector<Case>{{"spark", 0.9, 1250}, {"ember", 0.96, 620}, {"puff", 0.94, 0},
                                           {"flash", 0.94, 0}, {"ring", 0.94, 0}}) {
        SCOPED_TRACE(c.kind);
        g().particles.clear();
        // A velocity with both parts set lets the test tell damping from gravity: x shows damping
        // alone, y shows both.
        g().particles.emplace_back(Vec2{100, 100}, Vec2{200, -100}, Color{}, 3, c.kind, 1.0);
        g()._step_particles(0.1);
        const BurstParticle& p = g().particles.at(0);
        // Moved by the old velocity: 100 + 200 * 0.1 = 120, and 100 - 100 * 0.1 = 90. Damping
        // first would bring a spark only to 118.
        EXPECT_NEAR(p.position.x, 120, 1e-9);
        EXPECT_NEAR(p.position.y, 90, 1e-9);
        EXPECT_NEAR(p.velocity.x, 200 * c.damping, 1e-9);
        // Gravity is added after damping and is not damped in the same step. For a spark that is
        // -90 + 125 = 35; the other order would give (-100 + 125) * 0.9 = 22.5.
        EXPECT_NEAR(p.velocity.y, -100 * c.damping + c.gravity * 0.1, 1e-9);
        EXPECT_NEAR(p.life, 0.9, 1e-12);
    }
}

TEST_F(EffectsTest, ParticlesDieExactlyAtTheEndOfTheirLifeKeepingOrder) {
    g()._create_explosion({270, 500}, "red");
    // The flash lives 0.13 s: there after 0.12 s, gone at 0.13 s.
    g()._step_particles(0.065);
    // 0.065 + 0.055 makes 0.12 s, one hundredth short of the flash's life; the next step of 0.01
    // uses that up.
    g()._step_particles(0.055);
    EXPECT_EQ(kinds_of(g().particles)["flash"], 1);
    g()._step_particles(0.01);
    EXPECT_EQ(kinds_of(g().particles)["flash"], 0);
    // Survivors keep their order: all 34 puffs (0.42 s) still lead the list.
    ASSERT_GE(g().particles.size(), 34u);
    // Dead particles have to be taken out without moving others into their place. Filling the gap
    // with the last particle would change the order in which the rest are drawn.
    for (int i = 0; i < 34; ++i) EXPECT_EQ(g().particles[std::size_t(i)].kind, "puff");
    // 0.93 s in all, longer than any particle of a plain explosion lives.
    g()._step_particles(0.8);
    EXPECT_TRUE(g().particles.empty());
}

// Runs the same three checks on both trails: a list above the cap, a list just at it, and a ball
// with hardly any speed, which has no useful direction to trail behind.
TEST_F(EffectsTest, TrailsStopAboveTheCapAndForABallAtRest) {
    for (bool missile : {false, true}) {
        SCOPED_TRACE(missile ? "missile" : "burst");
        auto emit = [&](const GameBall& b) {
            missile ? g()._emit_missile_trail(b.position, b.velocity, b.radius)
                    : g()._emit_burst_trail(b.position, b.velocity, b.radius, b.color_name);
        };
        GameBall ball = flying({0, -600});
        // 261 is the smallest size at which a trail adds nothing; at 260 it still emits.
        g().particles.assign(261, BurstParticle({0, 0}, {}, Color{}, 1, "puff", 5.0));
        emit(ball);
        EXPECT_EQ(g().particles.size(), 261u);
        g().particles.resize(260);
        emit(ball);
        // The cap is compared before emitting, so a trail may carry the list past it: a burst
        // trail adds 2 for 262, a missile trail 3 or 4 for 263 or 264.
        EXPECT_GE(g().particles.size(), 262u);
        EXPECT_LE(g().particles.size(), 264u);
        g().particles.clear();
        GameBall still = flying({0.01, 0.02});
        emit(still);
        EXPECT_TRUE(g().particles.empty());
    }
    // One-off bursts ignore the cap.
    g().particles.assign(400, BurstParticle({0, 0}, {}, Color{}, 1, "puff", 5.0));
    g()._create_explosion({270, 500}, "red");
    // 400 + 70: the explosion adds its full number although the list is far above the trails' cap.
    EXPECT_EQ(g().particles.size(), 470u);
}

// Measures everything in the ball's own frame: d points along the flight and side across it. For a
// velocity of (300, -400) they are (0.6, -0.8) and (0.8, 0.6). A negative dot product with d means
// behind the ball, hence the minus signs.
TEST_F(EffectsTest, TrailParticlesLeaveBehindTheBall) {
    const Vec2 v{300, -400};
    const Vec2 d = v.normalized();
    const Vec2 side{-d.y, d.x};
    GameBall ball = flying(v);
    const double r = ball.radius;
    // Two particles a call make 100, which stays below the trails' cap, so no call is refused.
    for (int i = 0; i < 50; ++i) g()._emit_burst_trail(ball.position, ball.velocity, r, ball.color_name);
    ASSERT_EQ(g().particles.size(), 100u);
    for (const BurstParticle& p : g().particles) {
        const Vec2 off = p.position - ball.position;
        EXPECT_GE(-off.dot(d), 1.1 * r - 1e-9);
        EXPECT_LE(-off.dot(d), 1.6 * r + 1e-9);
        EXPECT_LE(std::abs(off.dot(side)), 4.0 + 1e-9);
        EXPECT_GE(-p.velocity.dot(d), 60 - 1e-9);
        EXPECT_LE(-p.velocity.dot(d), 160 + 1e-9);
        EXPECT_LE(std::abs(p.velocity.dot(side)), 30 + 1e-9);
        EXPECT_EQ(p.kind, "spark");
        EXPECT_FLOAT_EQ(p.color.a, 0.8f);
        EXPECT_DOUBLE_EQ(p.life, 0.28);
    }
    // The exhaust: flame close behind, smoke further back, the odd spark.
    g().particles.clear();
    int sparks = 0;
    const int steps = 400;
    for (int i = 0; i < steps; ++i) {
        const std::size_t before = g().particles.size();
        g()._emit_missile_trail(ball.position, ball.velocity, r);
        const std::size_t added = g().particles.size() - before;
        ASSERT_TRUE(added == 3 || added == 4);
        for (std::size_t k = before; k < g().particles.size(); ++k) {
            const BurstParticle& p = g().particles[k];
            const double back = -(p.position - ball.position).dot(d);
            // Each call appends in a fixed order, and the test tells the parts apart by their
            // place in the batch: two flame particles, then one smoke particle, then perhaps a
            // spark. Reordering the emission breaks these checks even if it looks the same on
            // screen.
            if (k < before + 2) {
                EXPECT_GE(back, 1.15 * r - 1e-9);
                EXPECT_LE(back, 1.55 * r + 1e-9);
                EXPECT_DOUBLE_EQ(p.life, 0.3);
            } else if (k == before + 2) {
                EXPECT_GE(back, 1.8 * r - 1e-9);
                EXPECT_LE(back, 2.4 * r + 1e-9);
                EXPECT_DOUBLE_EQ(p.life, 0.6);
                EXPECT_FLOAT_EQ(p.color.a, 0.5f);
            } else {
                EXPECT_EQ(p.kind, "spark");
                // The spark starts exactly one radius back, level with the tail of the ball,
                // closer than flame or smoke.
                EXPECT_NEAR(back, r, 1e-9);
                ++sparks;
            }
        }
        // Emptied after each step so that 400 steps do not run into the trails' cap.
        g().particles.clear();
    }
    // About one step in three throws a spark.
    EXPECT_GT(sparks, steps * 25 / 100);
    // The count must lie between 100 and 180, where one in three gives about 133. The wide band
    // leaves room for chance.
    EXPECT_LT(sparks, steps * 45 / 100);
}

TEST_F(EffectsTest, PraiseRisesAboveThePointClampedEightPixelsFromTheEdges) {
    struct Case {
        double x;
        // The box is centred on x and then clamped: x = 270 gives 270 - 190 = 80, x = 197 gives 7
        // and is lifted to 8, and x = 530 gives 340 and is held at 540 - 380 - 8 = 152.
        double expected_left;
    };
    // 540 wide: the box is 380, so its left edge lives in [8, 152].
    for (const Case& c : std::vector<Case>{{270, 80}, {20, 8}, {197, 8}, {530, 152}, {300, 110}}) {
        SCOPED_TRACE(c.x);
        g()._clear_floating_texts();
        g()._spawn_perfect_text({c.x, 400}, "blue");
        ASSERT_EQ(g().floating_texts.size(), 1u);
        const FloatingText& t = g().floating_texts[0];
        EXPECT_DOUBLE_EQ(t.element.position.x, c.expected_left);
        // Half the box height of 40 centres the box on the point, and 30 more lifts it above.
        EXPECT_DOUBLE_EQ(t.element.position.y, 400 - 40 - 30);
        EXPECT_EQ(t.element.box_size, (Vec2{380, 80}));
        // The pivot is the middle of the box, so the pop scales around the centre and the word
        // does not slide sideways.
        EXPECT_EQ(t.element.pivot, (Vec2{190, 40}));
        EXPECT_TRUE(t.popup);
        EXPECT_DOUBLE_EQ(t.life, 1.3);
        EXPECT_DOUBLE_EQ(t.element.scale, 0.72);
        EXPECT_EQ(t.element.size, 46);
        EXPECT_EQ(t.element.outline_size, 7);
        // The element on the layer is the one the record describes.
        const auto shown = p().list_text_layer().element(t.label);
        // The record keeps its own copy of the element besides the one shown under its label, so
        // the two have to be compared.
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->text, t.element.text);
        EXPECT_EQ(shown->position, t.element.position);
    }
}

TEST_F(EffectsTest, PraiseIsAWordOfTheLanguageInItsTargetsColourAndSpeaks) {
    struct Case {
        std::string language;
        const std::vector<std::string>* words;
    };
    for (const Case& c : std::vector<Case>{{"en", &perfect_praise_texts()},
                                           {"zh", &perfect_praise_texts_zh()},
                                           {"zh_hant", &perfect_praise_texts_zh_hant()}}) {
        SCOPED_TRACE(c.language);
        g().settings_language = c.language;
        g()._clear_floating_texts();
        g()._spawn_perfect_text({270, 400}, "red");
        const std::string& word = g().floating_texts.at(0).element.text;
        // Any word of the list will do, since the test does not control which one is picked.
        EXPECT_NE(std::find(c.words->begin(), c.words->end(), word), c.words->end()) << word;
        // The voice player now holds that word's clip.
        std::string clip;
        // The clip is looked up by the word itself, so a praise word and its entry in the stream
        // table must be spelled alike.
        for (const auto& [text, path] : PRAISE_VOICE_STREAMS)
            if (text == word) clip = path;
        EXPECT_EQ(p().audio().stream(g().voice_player), clip);
    }
    g().settings_language = "en";
    // Lightened base for the fill, darkened base for the outline; gold for a
    // name without a colour.
    const Color red = color_value("red");
    // This is still the red praise left by the last language of the loop. Lightening goes 12% of
    // the way to white and darkening keeps 38%, so a channel of 0.5 becomes 0.56 in the fill and
    // 0.19 in the outline.
    const TextElement& e = g().floating_texts.at(0).element;
    EXPECT_NEAR(e.color.r, red.r + (1 - red.r) * 0.12, 1e-6);
    EXPECT_NEAR(e.color.g, red.g + (1 - red.g) * 0.12, 1e-6);
    EXPECT_NEAR(e.outline_color.r, red.r * 0.38, 1e-6);
    EXPECT_NEAR(e.outline_color.b, red.b * 0.38, 1e-6);
    // Clearing the list ends what `e` refers to, so it must not be read below this point.
    g()._clear_floating_texts();
    g()._spawn_perfect_text({270, 400}, "");
    const Color gold = Color::rgb8(0xff, 0xd8, 0x3d);
    // Blue is gold's lowest channel and shows the lightening best: 61 / 255 is about 0.239 and
    // becomes about 0.330.
    EXPECT_NEAR(g().floating_texts.at(0).element.color.b, gold.b + (1 - gold.b) * 0.12, 1e-6);
}

TEST_F(EffectsTest, PraisePopsPastFullSizeSettlesAndFadesWithoutDrifting) {
    g()._spawn_perfect_text({270, 400}, "yellow");
    const Vec2 where = g().floating_texts[0].element.position;
    // dt is the time added by the step; scale and opacity are what must hold after it. The scale
    // climbs from 0.72 to 1.16 in 0.16 s, settles at 1 by 0.36 s and passes 0.94 and 1.08 halfway
    // through each leg. The opacity falls evenly over the whole 1.3 s.
    struct Step {
        double dt, scale, opacity;
    };
    // Elapsed 0.08, 0.16, 0.26, 0.36, 0.9.
    const std::vector<Step> steps = {{0.08, 0.72 + 0.44 * 0.5, 1 - 0.08 / 1.3},
                                     {0.08, 1.16, 1 - 0.16 / 1.3},
                                     {0.10, 1.16 + (1.0 - 1.16) * 0.5, 1 - 0.26 / 1.3},
                                     {0.10, 1.0, 1 - 0.36 / 1.3},
                                     {0.54, 1.0, 1 - 0.9 / 1.3}};
    for (const Step& s : steps) {
        g()._step_floating_texts(s.dt);
        const FloatingText& t = g().floating_texts.at(0);
        EXPECT_NEAR(t.element.scale, s.scale, 1e-9);
        EXPECT_NEAR(t.element.opacity, s.opacity, 1e-9);
        EXPECT_EQ(t.element.position, where);
        EXPECT_NEAR(p().list_text_layer().element(t.label)->scale, s.scale, 1e-9);
    }
    // Saved beforehand, because the record that holds the label is gone once the text has expired.
    const int label = g().floating_texts[0].label;
    // 0.9 + 0.4 reaches the full 1.3 s, and both the record and its element on the layer must go.
    g()._step_floating_texts(0.4);
    EXPECT_TRUE(g().floating_texts.empty());
    EXPECT_FALSE(p().list_text_layer().element(label).has_value());
}

TEST_F(EffectsTest, HitPointTextsRiseAndAreGoneAfterTheirLife) {
    g()._spawn_hp_change_text("-1", {200, 300}, Color::rgb8(0xff, 0xfe, 0xfd));
    g()._spawn_hp_change_text("+1", {200, 300}, color_value("red"));
    ASSERT_EQ(g().floating_texts.size(), 2u);
    const FloatingText& first = g().floating_texts[0];
    // The box of 76 by 34 is centred on the point across, 200 - 38 = 162, and its top lies 26 px
    // above it.
    EXPECT_EQ(first.element.position, (Vec2{162, 274}));
    EXPECT_EQ(first.element.box_size, (Vec2{76, 34}));
    EXPECT_EQ(first.element.size, 22);
    EXPECT_EQ(first.element.outline_size, 4);
    EXPECT_FALSE(first.popup);
    EXPECT_DOUBLE_EQ(first.life, 0.85);
    // Both share the point and rise together at 42 px/s.
    g()._step_floating_texts(0.5);
    for (const FloatingText& t : g().floating_texts) {
        // Half a second at 42 px/s is 21 px up. The 0.35 s left of 0.85 s give the opacity, and
        // the scale stays at 1 because these texts do not pop.
        EXPECT_NEAR(t.element.position.y, 274 - 21, 1e-9);
        EXPECT_DOUBLE_EQ(t.element.position.x, 162);
        EXPECT_NEAR(t.element.opacity, 0.35 / 0.85, 1e-9);
        EXPECT_DOUBLE_EQ(t.element.scale, 1.0);
    }
    const int before = p().text_layer().count();
    g()._step_floating_texts(0.35);
    EXPECT_TRUE(g().floating_texts.empty());
    EXPECT_EQ(p().text_layer().count(), before - 2);
}

TEST_F(EffectsTest, LevelStartAndMenuSweepEveryParticleAndText) {
    // The number of elements with no effect text showing. Both ways out of a level must return to
    // it, so an element left behind without a record is noticed too.
    const int base_elements = p().text_layer().count();
    for (bool to_menu : {false, true}) {
        SCOPED_TRACE(to_menu ? "menu" : "level start");
        start(2);
        g()._create_missile_explosion({270, 500}, "red");
        g()._spawn_perfect_text({270, 500}, "red");
        ASSERT_FALSE(g().particles.empty());
        // Two texts: the BOOM of the missile explosion and the praise word.
        ASSERT_EQ(p().text_layer().count(), base_elements + 2);
        if (to_menu) g()._return_to_start_menu();
        else start(3);
        EXPECT_TRUE(g().particles.empty());
        EXPECT_TRUE(g().floating_texts.empty());
        EXPECT_EQ(p().text_layer().count(), base_elements);
    }
}

// A pop through the real pair pass: the particles appear in the same frame,
// already aged once before they are drawn.
TEST_F(EffectsTest, APopInPlayBurstsAndEveryParticleIsAgedBeforeItIsDrawn) {
    // Both balls are red, so the hit pops the target. The plain ball covers 600 * 0.016 = 9.6 px a
    // frame, which brings the centres from 60 px to 40.8 after two frames and 31.2 after three.
    run("level 2\nclear\nball target red 270 500 0 0\nball plain red 270 560 0 -600\n");
    // 60 px apart, closing at 600 px/s: they touch in the third frame.
    run("frame 0.016 2\n");
    ASSERT_TRUE(g().particles.empty());
    run("frame 0.016\n");
    ASSERT_EQ(g()._remaining_target_count(), 0);
    // The explosion, and the praise of a first-contact hit.
    EXPECT_EQ(kinds_of(g().particles)["ring"], 1);
    EXPECT_GE(g().particles.size(), 70u);
    // A life below max_life shows that the particle step runs after the pair pass within the
    // frame. The reverse order would leave new particles at full life here.
    for (const BurstParticle& q : g().particles) EXPECT_LT(q.life, q.max_life);
    ASSERT_EQ(g().floating_texts.size(), 1u);
    EXPECT_TRUE(g().floating_texts[0].popup);
    EXPECT_LT(g().floating_texts[0].life, 1.3);
}

// Checks what the particles put on the recording canvas. The level's balls and particles are
// removed first, so the indexes into the recorded calls refer to what a test added itself.
class EffectsDrawTest : public RecordedGameTest {
protected:
    void SetUp() override {
        RecordedGameTest::SetUp();
        start(2);
        g().balls.clear();
        g().particles.clear();
    }
    // Position and colour are fixed because the expectations build on them: the alpha of 0.8
    // returns in the tints, and x = 270 sets the phase of the ember's flicker.
    void add(const std::string& kind, double radius, double life, Vec2 velocity = {}) {
        g().particles.emplace_back(Vec2{270, 500}, velocity, Color{1, 0.5f, 0.25f, 0.8f}, radius, kind, life);
    }
    void draw() {
        // Drops the calls recorded so far, so that each draw is counted from index 0.
        canvas().forget();
        g()._draw_particles();
    }
};

TEST_F(EffectsDrawTest, FlashSwellsToOnePointTwoTimesItsRadiusAsItFades) {
    add("flash", 62, 0.13);
    draw();
    ASSERT_EQ(canvas().textures.size(), 1u);
    EXPECT_NEAR(canvas().textures[0].dst.w / 2, 62 * 0.55, 1e-9);
    EXPECT_EQ(canvas().textures[0].dst.center(), (Vec2{270, 500}));
    EXPECT_NEAR(canvas().textures[0].tint.a, 0.8, 1e-6);
    // Stops just short of 0.13 s: at the full life the flash would be removed and there would be
    // nothing to measure. The radius has then grown from 34.1 to nearly 74.4 px.
    g()._step_particles(0.1299);
    draw();
    ASSERT_EQ(canvas().textures.size(), 1u);
    EXPECT_NEAR(canvas().textures[0].dst.w / 2, 62 * 1.2, 0.1);
    EXPECT_LT(canvas().textures[0].tint.a, 0.01);
}

TEST_F(EffectsDrawTest, SparkStreaksShortenAsTheySlowAndFall) {
    add("spark", 2, 0.5, {760, 0});
    draw();
    ASSERT_EQ(canvas().lines.size(), 2u);
    // The streak, then its whiter core, both ending at the spark.
    EXPECT_NEAR(canvas().lines[0].from.distance_to(canvas().lines[0].to), 38.0, 1e-9);
    // At 760 px/s the core is 16.72 px long, less than half of the 38 px streak. Both lengths
    // follow the speed.
    EXPECT_NEAR(canvas().lines[1].from.distance_to(canvas().lines[1].to), 760 * 0.022, 1e-9);
    EXPECT_DOUBLE_EQ(canvas().lines[0].width, 2.0);
    EXPECT_DOUBLE_EQ(canvas().lines[1].width, 1.2);
    // The test colour has its lowest channel in blue, so a shift towards white shows there; the
    // alpha must not change with it.
    EXPECT_GT(canvas().lines[1].color.b, canvas().lines[0].color.b);
    EXPECT_FLOAT_EQ(canvas().lines[1].color.a, canvas().lines[0].color.a);
    double y0 = g().particles[0].position.y;
    double vy = 0;
    // Twenty steps take a third of a second, so the spark with its 0.5 s is still alive at index
    // 0. Its fall starts from vy = 0 and must gain speed in every step, so gravity has to outweigh
    // the damping throughout.
    for (int i = 0; i < 20; ++i) {
        g()._step_particles(1.0 / 60);
        EXPECT_GT(g().particles[0].velocity.y, vy);
        vy = g().particles[0].velocity.y;
    }
    EXPECT_GT(g().particles[0].position.y, y0);
    draw();
    EXPECT_LT(canvas().lines[0].from.distance_to(canvas().lines[0].to), 20.0);
}

TEST_F(EffectsDrawTest, RingWidensAndThinsWhilePuffsShrinkAndEmbersGlow) {
    add("ring", 46, 0.28);
    add("puff", 6, 0.42);
    add("ember", 3, 0.6);
    draw();
    ASSERT_EQ(canvas().arcs.size(), 1u);
    EXPECT_NEAR(canvas().arcs[0].radius, 46 * 0.35, 1e-9);
    EXPECT_NEAR(canvas().arcs[0].width, 3.5, 1e-9);
    EXPECT_EQ(canvas().arcs[0].points, 40);
    EXPECT_NEAR(canvas().arcs[0].end - canvas().arcs[0].start, 2 * std::numbers::pi, 1e-9);
    // Circles come in the order the particles were added: the puff at 0, the core of the ember at
    // 1. The ember's glow is the one texture.
    ASSERT_EQ(canvas().circles.size(), 2u);
    EXPECT_NEAR(canvas().circles[0].radius, 6, 1e-9);
    // The same flicker the drawing uses, read from the same clock. It swings between 0.44 and 1,
    // so the ember's core stays between about 2.5 and 3 px and the glow's alpha between 0.176 and
    // 0.4.
    const double f = 0.72 + 0.28 * std::sin(g().effects_anim_time * 31 + 270 * 0.11);
    EXPECT_NEAR(canvas().circles[1].radius, 3 * (0.7 + 0.3 * f), 1e-9);
    ASSERT_EQ(canvas().textures.size(), 1u);
    EXPECT_NEAR(canvas().textures[0].dst.w, 2 * 3 * 3, 1e-9);
    EXPECT_NEAR(canvas().textures[0].tint.a, 0.8 * f * 0.5, 1e-6);
    // Halfway through their lives.
    g()._step_particles(0.14);
    draw();
    // After 0.14 s the ring is at half its life: radius 46 * 0.675 = 31.05 and half the width. The
    // puff has 0.28 of 0.42 s left and shrinks with that share, from 6 to 4 px.
    EXPECT_NEAR(canvas().arcs[0].radius, 46 * (0.35 + 0.65 * 0.5), 1e-9);
    EXPECT_NEAR(canvas().arcs[0].width, 1.75, 1e-9);
    EXPECT_NEAR(canvas().circles[0].radius, 6 * (0.28 / 0.42), 1e-9);
}

TEST_F(EffectsDrawTest, WarmUpOnlyWithADisplayAndOnlyAtTheFirstStart) {
    // Headless: nothing at all.
    EXPECT_TRUE(g().particles.empty());
    EXPECT_TRUE(g().floating_texts.empty());
    EXPECT_FALSE(g().effects_warmed);

    // From here on the game has a display, and its first level start is the one that warms up.
    make(true);
    start(2);
    EXPECT_TRUE(g().effects_warmed);
    EXPECT_EQ(kinds_of(g().particles), (std::map<std::string, int>{{"puff", 1}, {"spark", 1}, {"flash", 1}}));
    for (const BurstParticle& q : g().particles) {
        EXPECT_EQ(q.position, g().arena.center());
        EXPECT_EQ(q.velocity, Vec2{});
        EXPECT_FLOAT_EQ(q.color.a, 0.02f);
    }
    // The warm-up text is not a floating text. It has its own label and timer, so code that walks
    // the floating texts does not reach it.
    EXPECT_TRUE(g().floating_texts.empty());
    EXPECT_DOUBLE_EQ(g().warm_up_text_timer, 0.2);
    const auto t = p().list_text_layer().element(g().warm_up_text_label);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->position, (Vec2{8, -6}));
    EXPECT_EQ(t->size, 46);
    EXPECT_EQ(t->outline_size, 7);
    EXPECT_FLOAT_EQ(t->color.a, 0.02f);
    EXPECT_FLOAT_EQ(t->outline_color.a, 0.02f);
    std::string expected;
    for (const auto* list : {&perfect_praise_texts(), &perfect_praise_texts_zh(), &perfect_praise_texts_zh_hant()})
        for (const std::string& w : *list) expected += (expected.empty() ? "" : " ") + w;
    EXPECT_EQ(t->text, expected + " +1-REZADA");
    // The voice player was tried under silence and got its gain back.
    EXPECT_EQ(p().audio().stream(g().voice_player), "assets/audio/praise/en_bullseye.ogg");  // the language in use's
    EXPECT_FALSE(p().audio().is_playing(g().voice_player));
    EXPECT_GT(p().audio().gain_db(g().voice_player), -80.0);

    // The next level start adds nothing.
    start(3);
    EXPECT_TRUE(g().particles.empty());
    EXPECT_TRUE(g().floating_texts.empty());
    // Label 0 means that there is no warm-up text. The level start has dropped the earlier one
    // although its 0.2 s had not run out.
    EXPECT_EQ(g().warm_up_text_label, 0);
}

TEST_F(EffectsDrawTest, TheWarmUpTextIsGoneInAFifthOfASecondEvenBehindTheFirstIntro) {
    make(true);
    g().current_level = 1;
    g()._start_level();
    ASSERT_TRUE(g().level_intro_active);
    // Kept because the game sets its own label back to 0 when the text goes, and the layer is
    // asked about the old one afterwards.
    const int label = g().warm_up_text_label;
    ASSERT_GT(label, 0);
    // The intro holds everything else still; the warm-up text fades anyway.
    g().update(0.1);
    const auto half = p().list_text_layer().element(label);
    ASSERT_TRUE(half.has_value());
    // 0.1 s of the 0.2 s are left, so the text stands at half its opacity.
    EXPECT_NEAR(half->opacity, 0.5, 1e-9);
    // 0.21 s in all, a little past the end, so rounding cannot keep the text alive.
    g().update(0.11);
    EXPECT_FALSE(p().list_text_layer().element(label).has_value());
    EXPECT_EQ(g().warm_up_text_label, 0);
    // The intro is still open, so it was the timer that removed the text and not the end of the
    // intro.
    EXPECT_TRUE(g().level_intro_active);
}

}  // namespace
}  // namespace kw
