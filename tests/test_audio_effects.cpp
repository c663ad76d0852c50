// SPDX-License-Identifier: MIT
// The synthesised effects: lengths, gates, room rules, pitch and the queues.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>

#include "audio/audio_constants.h"
#include "game_fixture.h"

namespace kw {
namespace {

// Plays the game's synthesised sounds on a headless platform and compares the frames pushed into
// its two queues with lengths, limits and formulas written out here. A test usually drains both
// queues, sets the gate timers or the free room, triggers one effect on the game and then takes
// the captured frames. Sample-exact checks copy the game's random generator before the sound and
// swap that copy in afterwards, so the expected noise comes from the same draws in the same order.
// Taking a capture does not free room in a queue; only the passing of audio time does. Frame
// counts are at 44100 per second, so 7056 frames last 0.16 s.
constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Starts on level 2 with the balls removed and both queues drained, so what a test captures comes
// from the sounds it triggers itself.
class EffectTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start(2);
        g().balls.clear();
        drain();
    }
    HeadlessAudio& audio() { return p().headless_audio(); }
    // Looks the id up in the game on every call, so a test that replaces the game's queue gets the
    // new one from here at once.
    PlayerId main_queue() { return g().audio_player; }
    PlayerId collision_queue() { return g().collision_audio_player; }

    // Empties both queues and forgets what they captured.
    void drain() {
        // Ten seconds outlast the longest queue used here, which holds one second. This empties
        // the queues and, below, the captures and the log, but it sets no gate timer: a test that
        // repeats a gated sound must open the gate itself.
        audio().advance(10.0);
        audio().take_capture(main_queue());
        audio().take_capture(collision_queue());
        g().sound_log.clear();
    }
    // Leaves exactly `room` free frames in a queue (captures cleared).
    void leave_room(PlayerId queue, int room) {
        // Fills the queue with silence until only the wanted room is left. In the main queue of
        // 12348 frames, a room of 257 means pushing 12091. A failed ASSERT here ends only this
        // helper, not the test that called it.
        const int fill = audio().frames_available(queue) - room;
        ASSERT_GE(fill, 0);
        // Two floats to a frame, left and right, while push_frames counts in frames.
        std::vector<float> silence(std::size_t(fill) * 2, 0.0f);
        ASSERT_EQ(audio().push_frames(queue, silence.data(), fill), fill);
        // The silence was captured too; without this take it would be counted as part of the
        // effect under test.
        audio().take_capture(queue);
        ASSERT_EQ(audio().frames_available(queue), room);
    }
    // The left channel of what a queue took since the last take; checks
    // that both channels carry the same sample.
    std::vector<double> take(PlayerId queue) {
        // Takes the capture and so clears it, but leaves the frames queued: a second take straight
        // after gives nothing, while the queue stays as full as before.
        const std::vector<float> capture = audio().take_capture(queue);
        std::vector<double> mono;
        for (std::size_t i = 0; i + 1 < capture.size(); i += 2) {
            EXPECT_EQ(capture[i], capture[i + 1]) << "frame " << i / 2;
            mono.push_back(capture[i]);
        }
        return mono;
    }
};

// One effect with its expected outcome. The name is also the exact entry the effect must leave in
// the sound log, and frames is its full length when the queue has room for it.
struct EffectCase {
    const char* name;
    bool collision_queue;
    std::function<void(Main&)> play;
    int frames;
};

std::vector<EffectCase> all_effects() {
    return {
        {"ui_click", false, [](Main& m) { m._play_ui_click_sound(); }, 1984},
        {"wall_bounce", false, [](Main& m) { m._play_wall_bounce_sound(1.0); }, 7056},
        {"swallow", false, [](Main& m) { m._play_swallow_sound(); }, 18522},
        {"warning", false, [](Main& m) { m._play_warning_sound(); }, 22932},
        {"powerup_press", false, [](Main& m) { m._play_powerup_press_sound(); }, 5292},
        {"explosion", false, [](Main& m) { m._play_explosion_sound("red"); }, 7056},
        {"coin_chime", false, [](Main& m) { m._play_coin_chime(3); }, 2425},
        {"collision", true, [](Main& m) { m._play_collision_sound(1.0); }, 3263},
    };
}

TEST_F(EffectTest, EachEffectHasItsLengthAndStaysWithinFullScale) {
    EXPECT_EQ(audio().capacity_frames(main_queue()), 12348);
    EXPECT_EQ(audio().capacity_frames(collision_queue()), 5292);
    // Queues of a second, so that even the swallow and the warning fit whole.
    for (PlayerId* queue : {&g().audio_player, &g().collision_audio_player}) {
        *queue = audio().create_generator(1.0);
        audio().play(*queue);
    }
    for (const EffectCase& c : all_effects()) {
        drain();
        // A closed gate would swallow the sound, and drain() leaves the timers as they are.
        g().wall_sound_timer = g().collision_sound_timer = 0.0;
        const PlayerId queue = c.collision_queue ? collision_queue() : main_queue();
        c.play(g());
        const std::vector<double> x = take(queue);
        EXPECT_EQ(int(x.size()), c.frames) << c.name;
        // The queues were made in this test, so their dropped count starts at zero and any loss by
        // an earlier effect would show here as well.
        EXPECT_EQ(audio().dropped_frames(queue), 0) << c.name;
        double peak = 0.0, energy = 0.0;
        for (double v : x) {
            peak = std::max(peak, std::abs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 1.0) << c.name;
        EXPECT_GT(peak, 0.05) << c.name;  // audible, not an empty buffer
        // The root mean square over the whole length: a single loud click followed by silence
        // could pass the peak check but not this one.
        EXPECT_GT(std::sqrt(energy / double(x.size())), 0.005) << c.name;
        EXPECT_EQ(g().sound_log, std::vector<std::string>{c.name});
    }
}

TEST_F(EffectTest, TheMainQueueSqueezesTheSwallowAndCutsTheWarning) {
    // 0.28 s of room: the swallow fits itself in, the warning loses its end.
    g()._play_swallow_sound();
    EXPECT_EQ(take(main_queue()).size(), 12348u);
    // The swallow filled the queue to its last frame, and taking the capture freed nothing.
    // Without this drain the warning would find no room at all.
    drain();
    g()._play_warning_sound();
    EXPECT_EQ(take(main_queue()).size(), 12348u);
    // The count covers both effects, so it also proves that the swallow dropped nothing: it was
    // made shorter before it was pushed, whereas the warning lost 10584 frames.
    EXPECT_EQ(audio().dropped_frames(main_queue()), 22932 - 12348);
}

TEST_F(EffectTest, WallContactsCloserThanTheGateGiveOneSound) {
    // 0.03 s apart: the second contact meets the closed gate.
    g()._play_wall_bounce_sound(0.5);
    // Moves both level time and audio time on. Of the 0.06 s the first contact put on the gate,
    // 0.03 s are left when the second one comes.
    runner->frame(0.03);
    g()._play_wall_bounce_sound(0.5);
    EXPECT_EQ(take(main_queue()).size(), 7056u);
    EXPECT_EQ(g().sound_log, std::vector<std::string>{"wall_bounce"});

    // 0.07 s apart: two sounds, the second queued behind the first.
    runner->frame(0.07);
    drain();
    g()._play_wall_bounce_sound(0.5);
    runner->frame(0.07);
    g()._play_wall_bounce_sound(0.5);
    // Two bounces are 14112 frames, more than the queue holds. They fit because 3087 frames were
    // played in between: 3969 were still queued, which left room for 8379.
    EXPECT_EQ(take(main_queue()).size(), 2u * 7056u);
    EXPECT_EQ(audio().queued_frames(main_queue()), 2 * 7056 - 3087);  // 0.07 s already played
}

// The rows come in pairs around each floor. A room equal to the floor gives no sound, no log entry
// and no closed gate; one frame more gives a sound cut to that room. The explosion has no floor
// and takes even 10 frames.
TEST_F(EffectTest, GatedEffectsNeedMoreThanTheirFloorOfRoom) {
    struct Case {
        const char* name;
        bool collision_queue;
        std::function<void(Main&)> play;
        int room;
        int pushed;
        double gate_after;  // the effect's own gate timer afterwards
    };
    const Case cases[] = {
        {"collision", true, [](Main& m) { m._play_collision_sound(0.5); }, 256, 0, 0.0},
        {"collision", true, [](Main& m) { m._play_collision_sound(0.5); }, 257, 257, 0.045},
        {"wall_bounce", false, [](Main& m) { m._play_wall_bounce_sound(0.5); }, 256, 0, 0.0},
        {"wall_bounce", false, [](Main& m) { m._play_wall_bounce_sound(0.5); }, 257, 257, 0.06},
        {"swallow", false, [](Main& m) { m._play_swallow_sound(); }, 256, 0, 0.0},
        {"swallow", false, [](Main& m) { m._play_swallow_sound(); }, 257, 257, 0.0},
        {"coin_chime", false, [](Main& m) { m._play_coin_chime(0); }, 64, 0, 0.0},
        {"coin_chime", false, [](Main& m) { m._play_coin_chime(0); }, 65, 65, 0.0},
        {"explosion", false, [](Main& m) { m._play_explosion_sound("blue"); }, 10, 10, 0.0},
        {"explosion", false, [](Main& m) { m._play_explosion_sound("blue"); }, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        drain();
        g().wall_sound_timer = g().collision_sound_timer = 0.0;
        const PlayerId queue = c.collision_queue ? collision_queue() : main_queue();
        leave_room(queue, c.room);
        c.play(g());
        EXPECT_EQ(int(take(queue).size()), c.pushed) << c.name << " room " << c.room;
        // The swallow, chime and explosion have no timer of their own in this table; for them this
        // checks that they leave the wall's gate alone.
        const double gate = c.collision_queue ? g().collision_sound_timer : g().wall_sound_timer;
        EXPECT_DOUBLE_EQ(gate, c.gate_after) << c.name << " room " << c.room;
        EXPECT_EQ(g().sound_log.size(), c.pushed > 0 ? 1u : 0u) << c.name << " room " << c.room;
    }
}

TEST_F(EffectTest, SilentCollisionLeavesTheGateOpenForTheNextContact) {
    // 200 frames are below the collision's floor of 256, so the contact stays silent.
    leave_room(collision_queue(), 200);
    g()._play_collision_sound(0.8);
    EXPECT_EQ(g().collision_sound_timer, 0.0);
    EXPECT_TRUE(take(collision_queue()).empty());
    // 0.01 s later the queue has drained enough: this contact sounds at once.
    runner->frame(0.01);  // 441 frames out: room 641
    g()._play_collision_sound(0.8);
    EXPECT_EQ(take(collision_queue()).size(), 641u);
    EXPECT_DOUBLE_EQ(g().collision_sound_timer, 0.045);
    // And the gate now holds the next one for 0.045 s of level time.
    runner->frame(0.04);
    // The 0.04 s freed 1764 frames, so room is no longer the obstacle: the silence comes from the
    // 0.005 s still on the gate. The 0.006 s that follow open it.
    g()._play_collision_sound(0.8);
    EXPECT_TRUE(take(collision_queue()).empty());
    runner->frame(0.006);
    g()._play_collision_sound(0.8);
    EXPECT_FALSE(take(collision_queue()).empty());
}

TEST_F(EffectTest, NeverSkippedEffectsAreCutShortByAFullQueue) {
    const struct {
        const char* name;
        std::function<void(Main&)> play;
        int frames;
    } cases[] = {
        {"ui_click", [](Main& m) { m._play_ui_click_sound(); }, 1984},
        {"powerup_press", [](Main& m) { m._play_powerup_press_sound(); }, 5292},
        {"warning", [](Main& m) { m._play_warning_sound(); }, 22932},
    };
    for (const auto& c : cases) {
        for (int room : {40, 0}) {
            drain();
            leave_room(main_queue(), room);
            // The dropped count runs on from case to case, so only the difference belongs to this
            // effect. With a room of 40 the warning must lose 22892 frames.
            const long long dropped = audio().dropped_frames(main_queue());
            c.play(g());
            EXPECT_EQ(int(take(main_queue()).size()), room) << c.name;
            EXPECT_EQ(audio().dropped_frames(main_queue()) - dropped, c.frames - room) << c.name;
            // Only an effect that got frames in counts as heard.
            EXPECT_EQ(g().sound_log.size(), room > 0 ? 1u : 0u) << c.name << " room " << room;
        }
    }
}

// The fall of the swallow, sample by sample, in a room of `length` seconds,
// with the noise taken from a copy of the game's generator.
std::vector<double> swallow_as_written(Main& m, std::mt19937_64 rng, int frames) {
    // Puts the copied generator into the game so that _randf_range draws from it; the swap at the
    // end gives the game its own state back. The loop must draw exactly once per frame, or the
    // noise slips against the sound it is compared with.
    std::swap(m.rng, rng);
    const double length = frames / 44100.0;
    std::vector<double> x;
    double phase = 0.0;
    for (int n = 0; n < frames; ++n) {
        // p is the share of the shortened length, not of 0.42 s, so the sweep covers its whole
        // range in any room. It starts at 0 and stays just below 1 on the last frame.
        const double t = n / 44100.0, p = t / length;
        // The phase is a running sum of steps, because the pitch changes from frame to frame. The
        // step is added before the sine is taken, so frame 0 already stands one step of 760 Hz in.
        phase += TWO_PI * (760.0 + (68.0 - 760.0) * std::pow(p, 0.55)) / 44100.0;
        const double body = 0.55 * std::sin(phase * (1.0 + 0.22 * std::sin(TWO_PI * 13.0 * t)));
        const double whoosh = 0.28 * m._randf_range(-1.0, 1.0) * (1.0 - p);
        const double rumble = 0.35 * std::sin(TWO_PI * 46.0 * t) * p;
        // Rises over the first 0.02 s (882 frames) and then falls with the cube of p, reaching
        // zero where the room ends.
        const double e = std::min(t / 0.02, 1.0) * (1.0 - p * p * p);
        x.push_back(std::clamp(0.6 * e * (body + whoosh + rumble), -1.0, 1.0));
    }
    std::swap(m.rng, rng);
    return x;
}

TEST_F(EffectTest, SwallowSqueezedIntoASmallRoomStillFallsAllTheWay) {
    for (int room : {8820, 12348}) {  // 0.2 s, and room for the whole 0.42 s
        drain();
        leave_room(main_queue(), room);
        // Must be copied before the sound is played, since playing it uses up draws.
        const std::mt19937_64 before = g().rng;
        g()._play_swallow_sound();
        const std::vector<double> x = take(main_queue());
        const int frames = std::min(room, 18522);
        ASSERT_EQ(int(x.size()), frames);
        const std::vector<double> expected = swallow_as_written(g(), before, frames);
        double worst = 0.0;
        for (int n = 0; n < frames; ++n) worst = std::max(worst, std::abs(x[n] - expected[n]));
        EXPECT_LT(worst, 1e-6) << "room " << room;
        // The sweep ends in silence at the end of the room, not cut mid-fall.
        double tail = 0.0;
        // In a room of 8820 the last 20 frames have p of at least 0.9977, where the envelope is
        // below 0.007, so the samples stay well under the limit.
        for (int n = frames - 20; n < frames; ++n) tail = std::max(tail, std::abs(x[n]));
        EXPECT_LT(tail, 0.01) << "room " << room;
        // The phase step at the start is 760 Hz and at the end 68 Hz: the
        // last frame's sweep frequency is reached exactly at p = 1.
        const double p_last = double(frames - 1) / frames;
        EXPECT_NEAR(760.0 + (68.0 - 760.0) * std::pow(p_last, 0.55), 68.0, 0.1);
    }
}

TEST_F(EffectTest, PopChirpStartsAtItsColoursPitch) {
    const struct {
        const char* color;
        double start_hz;
    } cases[] = {{"orange", 962.6}, {"red", 748.0}, {"purple", 1542.6}, {"crystal", 748.0}};
    for (const auto& c : cases) {
        drain();
        std::mt19937_64 rng = g().rng;
        g()._play_explosion_sound(c.color);
        const std::vector<double> x = take(main_queue());
        ASSERT_EQ(x.size(), 7056u);
        // Take the noise out again with the same draws: what is left is the
        // chirp's body, whose first phase step is the start pitch.
        std::swap(g().rng, rng);
        double phase = 0.0;
        for (int n = 0; n < 400; ++n) {
            const double t = n / 44100.0;
            const double snap = 0.6 * g()._randf_range(-1.0, 1.0) * std::exp(-140.0 * t);
            // Undoes the overall gain of 0.92 and subtracts the noise. The draw above happens on
            // every frame, even one that is not compared, to stay in step with the sound.
            const double body = x[n] / 0.92 - snap;
            if (n == 0) {
                EXPECT_NEAR(body, 0.78 * std::sin(TWO_PI * c.start_hz / 44100.0), 1e-6) << c.color;
            }
            // The pitch decays from its start towards 110 Hz. At t = 0 the two terms add up to one
            // step of start_hz, which is what the check on frame 0 relies on.
            phase += TWO_PI * (c.start_hz - 110.0) * std::exp(-13.0 * t) / 44100.0 + TWO_PI * 110.0 / 44100.0;
            // Noise and body can reach 0.92 * (0.6 + 0.78) = 1.27, so samples near full scale may
            // have been clipped and the body cannot be recovered from them.
            if (std::abs(x[n]) < 0.9) {
                EXPECT_NEAR(body, 0.78 * std::sin(phase) * std::exp(-24.0 * t), 2e-6) << c.color << " frame " << n;
            }
        }
        std::swap(g().rng, rng);
    }
}

TEST_F(EffectTest, WallAndCollisionSoundsFollowTheirFormulasToTheLastFrame) {
    // Written out in closed form, with the draws of a copy of the generator.
    for (double intensity : {0.35, 1.0}) {
        drain();
        g().wall_sound_timer = 0.0;
        std::mt19937_64 rng = g().rng;
        g()._play_wall_bounce_sound(intensity);
        const std::vector<double> x = take(main_queue());
        ASSERT_EQ(x.size(), 7056u);
        std::swap(g().rng, rng);
        // The bell's pitch is drawn once, before the noise of the frames; drawing it later would
        // shift the whole sequence. The volume is 0.216 at intensity 0.35 and 0.32 at 1.
        const double fb = g()._randf_range(1180.0, 1290.0), v = 0.16 + 0.16 * intensity;
        double worst = 0.0;
        for (int n = 0; n < 7056; ++n) {
            const double t = n / 44100.0;
            const double snap = 0.55 * g()._randf_range(-1.0, 1.0) * std::exp(-520.0 * t);
            const double bell = 0.62 * std::sin(TWO_PI * fb * t) * std::exp(-22.0 * t) +
                                0.4 * std::sin(TWO_PI * 2.32 * fb * t) * std::exp(-34.0 * t) +
                                0.24 * std::sin(TWO_PI * 3.86 * fb * t) * std::exp(-52.0 * t);
            const double body = 0.3 * std::sin(TWO_PI * 420.0 * t) * std::exp(-60.0 * t);
            worst = std::max(worst, std::abs(x[n] - std::clamp(v * (snap + bell + body), -1.0, 1.0)));
        }
        // Gives the game back the state it had after playing, so the next round goes on from
        // there.
        std::swap(g().rng, rng);
        EXPECT_LT(worst, 1e-6) << "wall, intensity " << intensity;
    }
    for (double intensity : {0.32, 0.8}) {
        drain();
        g().collision_sound_timer = 0.0;
        std::mt19937_64 rng = g().rng;
        g()._play_collision_sound(intensity);
        const std::vector<double> x = take(collision_queue());
        ASSERT_EQ(x.size(), 3263u);
        std::swap(g().rng, rng);
        const double fk = g()._randf_range(820.0, 980.0);
        // The overtone is a multiple of the knock's pitch, drawn second, and the ping comes third.
        // Separate statements fix this order, which has to match the effect's.
        const double fo = fk * g()._randf_range(1.85, 2.05);
        const double fp = g()._randf_range(3100.0, 3700.0);
        const double v = 0.24 + 0.22 * intensity;
        double worst = 0.0;
        for (int n = 0; n < 3263; ++n) {
            const double t = n / 44100.0;
            const double snap = 0.9 * g()._randf_range(-1.0, 1.0) * std::exp(-420.0 * t);
            const double knock = 0.85 * std::sin(TWO_PI * fk * t) * std::exp(-62.0 * t) +
                                 0.45 * std::sin(TWO_PI * fo * t) * std::exp(-95.0 * t);
            const double ping = 0.3 * std::sin(TWO_PI * fp * t) * std::exp(-130.0 * t);
            worst = std::max(worst, std::abs(x[n] - std::clamp(v * (snap + knock + ping), -1.0, 1.0)));
        }
        std::swap(g().rng, rng);
        EXPECT_LT(worst, 1e-6) << "collision, intensity " << intensity;
    }
}

// Counts the crossings between negative and non-negative samples. Zero counts as non-negative, so
// a step from 0 up to a positive value is no change, and 1, 0, -1 gives one.
int sign_changes(const std::vector<double>& x) {
    int changes = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if ((x[i - 1] < 0.0) != (x[i] < 0.0)) ++changes;
    return changes;
}

TEST_F(EffectTest, CoinChimesClimbBySemitonesAndStartOverAtNine) {
    std::vector<std::vector<double>> chimes;
    for (int k = 0; k <= 9; ++k) {
        drain();
        g()._play_coin_chime(k);
        chimes.push_back(take(main_queue()));
        ASSERT_EQ(chimes.back().size(), 2425u);
    }
    // The chime uses no random draws that differ between calls, so the step after the ninth can be
    // compared with the first sample for sample.
    EXPECT_EQ(chimes[9], chimes[0]);
    for (int k = 0; k < 9; ++k) {
        // The fundamental dominates: two zero crossings per period.
        const double f = 880.0 * std::pow(2.0, k / 12.0);
        // At step 0 this is 2 * 880 * 2425 / 44100, about 97 crossings; at step 8 about 154.
        EXPECT_NEAR(sign_changes(chimes[k]), 2.0 * f * 2425.0 / 44100.0, 3.0) << "step " << k;
        if (k > 0) {
            EXPECT_NE(chimes[k], chimes[k - 1]);
        }
    }
    drain();
    // 22 is two full rounds of nine plus 4, so it must sound like step 4.
    g()._play_coin_chime(18 + 4);
    EXPECT_EQ(take(main_queue()), chimes[4]);
}

TEST_F(EffectTest, CollisionLoudnessFollowsIntensityAndDrawsFromTheGameGenerator) {
    const std::mt19937_64 seed_state = g().rng;
    // Plays one collision from a given generator state with the queue empty and the gate open, so
    // two calls differ only by what is passed in.
    auto collision = [&](double intensity, const std::mt19937_64& state) {
        drain();
        g().collision_sound_timer = 0.0;
        g().rng = state;
        g()._play_collision_sound(intensity);
        return take(collision_queue());
    };
    const std::vector<double> soft = collision(0.0, seed_state), loud = collision(1.0, seed_state),
                              again = collision(1.0, seed_state);
    EXPECT_EQ(loud, again);  // the same draws give the same knock
    ASSERT_EQ(soft.size(), loud.size());
    int compared = 0;
    for (std::size_t n = 0; n < soft.size(); ++n) {
        // At intensity 1 the parts can add up to 0.46 * 2.5 = 1.15 and be clipped. The soft one
        // peaks at 0.24 * 2.5 = 0.6 at most, so only the loud one needs this test.
        if (std::abs(loud[n]) >= 1.0) continue;  // clipped at the very start
        EXPECT_NEAR(loud[n], soft[n] * (0.46 / 0.24), 1e-5) << n;
        ++compared;
    }
    // Makes sure the skipped samples are few: more than 3000 of the 3263 were really compared.
    EXPECT_GT(compared, 3000);
    EXPECT_NE(collision(1.0, std::mt19937_64(99)), loud) << "a new generator state gives a new knock";
    // Intensities beyond 1 count as 1.
    EXPECT_EQ(collision(7.0, seed_state), loud);
}

TEST_F(EffectTest, BallBouncingOffTheSideWallSoundsThroughThePlayLoop) {
    const double left = g().arena.x + g().wall_tube_inset;
    // A red target far away keeps the red shot within its colour's cap.
    g().balls.emplace_back(Vec2{left + 200.0, g().arena.y + 60.0}, Vec2{}, 0.0, TARGET_RADIUS, "red", true);
    g().target_freeze_timer = 10.0;
    // The ball starts 2 units short of touching the wall. At 600 a second it covers 10 units in
    // the one frame below, enough to reach the wall.
    g().balls.emplace_back(Vec2{left + LAUNCH_RADIUS + 2.0, 500.0}, Vec2{-600.0, 0.0}, 600.0, LAUNCH_RADIUS,
                           "red", false);
    runner->frame(1.0 / 60.0);
    EXPECT_EQ(g().sound_log, std::vector<std::string>{"wall_bounce"});
    // The full 0.06 s is still there after the frame, so the frame's own countdown took nothing
    // from the gate this contact closed.
    EXPECT_DOUBLE_EQ(g().wall_sound_timer, 0.06);
}

TEST_F(EffectTest, ProbeListsSoundsSinceTheLastDumpAndWritesEachQueue) {
    const std::string dir = runner->data_dir();
    run("dump\n");  // forget what start-up and the level start played
    g()._play_ui_click_sound();
    g()._play_collision_sound(0.5);
    g()._play_sfx(SFX_ANTIMATTER_STREAM);
    // The dump also clears the list, which is why the next one shows no sounds.
    nlohmann::json j = runner->dump();
    EXPECT_EQ(j["sounds"], nlohmann::json::array({"ui_click", "collision", SFX_ANTIMATTER_STREAM}));
    EXPECT_EQ(j["music"], "assets/audio/level_bgm_1.ogg");
    EXPECT_EQ(runner->dump()["sounds"], nlohmann::json::array());

    run("wav " + dir + "/main.wav\nwav_collision " + dir + "/collision.wav\nwav " + dir + "/empty.wav\n");
    auto file_size = [&](const std::string& name) { return std::filesystem::file_size(dir + "/" + name); };
    // Only the click's frames are in the main queue's file: the streamed effect played above
    // appears in the log but adds no frames here.
    EXPECT_EQ(file_size("main.wav"), 44u + 1984u * 4u);  // 16-bit stereo frames after the header
    EXPECT_EQ(file_size("collision.wav"), 44u + 3263u * 4u);
    EXPECT_EQ(file_size("empty.wav"), 44u);  // nothing pushed since the last one

    // A won level stops the music: the dump says none plays.
    g()._start_victory_music();
    EXPECT_EQ(runner->dump()["music"], "");
}

}  // namespace
}  // namespace kw
