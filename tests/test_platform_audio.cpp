// SPDX-License-Identifier: MIT
// The headless audio: recorded requests and generator queues with real room.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/headless/headless_audio.h"
#include "platform/sdl/data_dir.h"
#include "platform/sdl/silent_audio.h"
#include "portable.h"
#include "wav_writer.h"

using kw::AudioEvent;
using kw::HeadlessAudio;

namespace {

// Checks a headless audio backend, a silent one and a WAV writer by the numbers they hand back.
// The headless tests push interleaved stereo floats into a generator's queue, move time on by hand
// with advance() and count what was accepted, dropped, queued or captured, so those counts are
// exact. A queue drains after play() and while not paused, which fixes the order of calls in each
// test. File players are followed through recorded events and is_playing(). The silent backend
// drains in real time, so its push is held to bounds. This helper gives both samples of a frame
// the same value.
std::vector<float> frames(int count, float value = 0.25f) { return std::vector<float>(std::size_t(count) * 2, value); }

}  // namespace

// Capacity is seconds times 44100: 0.28 s gives 12348 frames. A zero-length buffer still gets a
// valid id, and a single frame's worth of time must not round down to nothing.
TEST(HeadlessAudio, GeneratorCapacityIsBufferTimesRate) {
    HeadlessAudio audio;
    const struct {
        double seconds;
        int frames;
    } cases[] = {{0.28, 12348}, {0.12, 5292}, {0.0, 0}, {1.0 / 44100.0, 1}};
    for (const auto& c : cases) {
        const kw::PlayerId g = audio.create_generator(c.seconds);
        EXPECT_GT(g, 0);
        EXPECT_EQ(audio.capacity_frames(g), c.frames) << c.seconds;
        EXPECT_EQ(audio.frames_available(g), c.frames) << c.seconds;
    }
}

TEST(HeadlessAudio, FullQueueDropsTheRestAndDrainsWithGameTime) {
    HeadlessAudio audio;
    const kw::PlayerId g = audio.create_generator(0.12);  // 5292 frames
    audio.play(g);
    auto block = frames(5000);
    EXPECT_EQ(audio.push_frames(g, block.data(), 5000), 5000);
    EXPECT_EQ(audio.frames_available(g), 292);
    // Only 292 of the 1000 frames fit, so a push may be accepted in part; the other 708 are
    // counted as dropped, not kept for later.
    EXPECT_EQ(audio.push_frames(g, block.data(), 1000), 292);
    EXPECT_EQ(audio.frames_available(g), 0);
    EXPECT_EQ(audio.dropped_frames(g), 708);
    EXPECT_EQ(audio.push_frames(g, block.data(), 10), 0);

    audio.advance(0.01);  // 441 frames out
    EXPECT_EQ(audio.frames_available(g), 441);
    // Fractions of a frame add up instead of getting lost.
    for (int i = 0; i < 100; ++i) audio.advance(1.0 / 60.0 / 100.0);
    // Each of the 100 steps is worth 7.35 frames. Cutting every step to whole frames would free
    // 700; carrying the remainder frees 735.
    EXPECT_EQ(audio.frames_available(g), 441 + 735);
    // Ten seconds ask for 441000 frames while 4116 are left, so the count must stop at zero and
    // not go negative.
    audio.advance(10.0);
    EXPECT_EQ(audio.queued_frames(g), 0);
}

TEST(HeadlessAudio, QueueDrainsOnlyWhilePlaying) {
    HeadlessAudio audio;
    const kw::PlayerId g = audio.create_generator(0.1);
    auto block = frames(1000);
    audio.push_frames(g, block.data(), 1000);
    audio.advance(0.5);
    EXPECT_EQ(audio.queued_frames(g), 1000);  // never started
    audio.play(g);
    audio.set_paused(g, true);
    audio.advance(0.5);
    EXPECT_EQ(audio.queued_frames(g), 1000);
    audio.set_paused(g, false);
    audio.advance(0.01);
    // Only the last 0.01 s counts: 1000 - 441 = 559. The time spent paused is not made up on
    // resuming.
    EXPECT_EQ(audio.queued_frames(g), 559);
}

TEST(HeadlessAudio, CaptureKeepsAcceptedFramesInOrder) {
    HeadlessAudio audio;
    const kw::PlayerId g = audio.create_generator(0.001);  // 44 frames
    std::vector<float> ramp;
    // Frame i holds i on the left and -i on the right, so a lost, reordered or channel-swapped
    // frame shows in the values.
    for (int i = 0; i < 60; ++i) {
        ramp.push_back(float(i));
        ramp.push_back(-float(i));
    }
    EXPECT_EQ(audio.push_frames(g, ramp.data(), 60), 44);
    auto cap = audio.take_capture(g);
    ASSERT_EQ(cap.size(), 88u);
    // Samples 86 and 87 are the two channels of frame 43, the last one accepted; frames 44 to 59
    // were refused and must not be captured.
    EXPECT_EQ(cap[86], 43.0f);
    EXPECT_EQ(cap[87], -43.0f);
    // Taking the capture empties it, so a second take returns nothing.
    EXPECT_TRUE(audio.take_capture(g).empty());
}

// Hours of play record no more than the last minute of each queue: the
// most a `wav` command writes.
TEST(HeadlessAudio, CaptureKeepsTheNewestMinuteOnly) {
    HeadlessAudio audio;
    const kw::PlayerId g = audio.create_generator(1.0);
    audio.play(g);
    std::vector<float> second(2 * kw::AUDIO_FRAME_RATE);
    const int seconds = 3 * kw::MAX_CAPTURE_FRAMES / kw::AUDIO_FRAME_RATE / 2;  // one and a half times the most kept
    for (int i = 0; i < seconds; ++i) {
        // Each second is filled with its own number, so the ends of the capture tell which seconds
        // were kept.
        std::fill(second.begin(), second.end(), float(i));
        ASSERT_EQ(audio.push_frames(g, second.data(), kw::AUDIO_FRAME_RATE), kw::AUDIO_FRAME_RATE);
        // The queue holds one second and is now full; without this drain the next push would be
        // refused.
        audio.advance(1.0);
    }
    const auto cap = audio.take_capture(g);
    ASSERT_EQ(cap.size(), 2u * kw::MAX_CAPTURE_FRAMES);
    // With a minute kept, 90 seconds are pushed: 0 to 29 are gone, the capture starts at 30 and
    // ends at 89.
    EXPECT_EQ(cap.front(), float(seconds - kw::MAX_CAPTURE_FRAMES / kw::AUDIO_FRAME_RATE));
    EXPECT_EQ(cap.back(), float(seconds - 1));
}

TEST(HeadlessAudio, RecordsEveryRequest) {
    HeadlessAudio audio;
    const kw::PlayerId music = audio.create_file_player("assets/audio/menu_bgm.ogg", true);
    const kw::PlayerId sfx = audio.create_file_player("", false);
    audio.set_gain_db(music, -6.0);
    audio.play(music);
    audio.set_paused(music, true);
    audio.set_paused(music, true);  // no change, no event
    audio.set_paused(music, false);
    audio.set_stream(sfx, "assets/audio/sfx/sfx_freeze.ogg", false);
    audio.play(sfx);
    audio.stop(music);
    // The number's meaning depends on the event: the loop flag for a created player, decibels for
    // a gain. A play event names the stream set at that moment, so the sfx player shows the file
    // it was given after creation.
    const std::vector<AudioEvent> want = {
        {"create_file", music, 1.0, "assets/audio/menu_bgm.ogg"},
        {"create_file", sfx, 0.0, ""},
        {"gain", music, -6.0, ""},
        {"play", music, 0.0, "assets/audio/menu_bgm.ogg"},
        {"pause", music, 0.0, ""},
        {"resume", music, 0.0, ""},
        {"set_stream", sfx, 0.0, "assets/audio/sfx/sfx_freeze.ogg"},
        {"play", sfx, 0.0, "assets/audio/sfx/sfx_freeze.ogg"},
        {"stop", music, 0.0, ""},
    };
    EXPECT_EQ(audio.events(), want);
    EXPECT_EQ(audio.gain_db(music), -6.0);
    EXPECT_EQ(audio.stream(sfx), "assets/audio/sfx/sfx_freeze.ogg");
    EXPECT_FALSE(audio.is_playing(music));
    EXPECT_TRUE(audio.is_playing(sfx));
}

TEST(HeadlessAudio, FilePlayersPlayUntilStoppedOrFinished) {
    // The missile's flight loop is 2.4 s long, as SDL_mixer reads it.
    const std::string flight = "assets/audio/sfx/sfx_missile_flight.ogg";
    HeadlessAudio audio(kw::find_data_dir());
    const kw::PlayerId once = audio.create_file_player(flight, false);
    const kw::PlayerId looped = audio.create_file_player(flight, true);
    // With no file there is no length to run out, so this player goes on until it is stopped.
    const kw::PlayerId unknown = audio.create_file_player("assets/audio/missing.mp3", false);
    for (auto p : {once, looped, unknown}) {
        EXPECT_FALSE(audio.is_playing(p));
        audio.play(p);
    }
    audio.advance(1.5);
    EXPECT_TRUE(audio.is_playing(once));
    audio.set_paused(once, true);
    audio.advance(5.0);  // a paused player keeps its place
    EXPECT_TRUE(audio.is_playing(once));
    audio.set_paused(once, false);
    // Played time is now 1.5 + 0.8 = 2.3 s, just short of the 2.4 s length; the next 0.2 s passes
    // it. The paused 5 s must not count.
    audio.advance(0.8);
    EXPECT_TRUE(audio.is_playing(once));
    audio.advance(0.2);
    EXPECT_FALSE(audio.is_playing(once));
    EXPECT_TRUE(audio.is_playing(looped));
    EXPECT_TRUE(audio.is_playing(unknown));
    audio.stop(looped);
    EXPECT_FALSE(audio.is_playing(looped));
    audio.play(once);  // from the start again
    EXPECT_TRUE(audio.is_playing(once));
}

TEST(WavWriter, WritesAHeaderAndClippedSamples) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kwirlo_test_" + std::to_string(kw::testing_support::process_id()) + ".wav"))
                                 .string();
    const std::vector<float> data = {0.0f, 1.0f, -1.0f, 2.0f, 0.5f, -0.5f};
    ASSERT_TRUE(kw::write_wav_stereo16(path, data));
    // Read and closed before it is removed: Windows removes no open file.
    const std::string bytes = kw::testing_support::slurp(path);
    const std::vector<unsigned char> b(bytes.begin(), bytes.end());
    // 44 bytes of header, then six samples of two bytes each.
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
    // WAV numbers are little-endian. The top byte is made unsigned before its shift, since a byte
    // of 128 or more would otherwise reach the sign bit of an int.
    auto u32 = [&](int at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | unsigned(b[at + 3]) << 24; };
    auto s16 = [&](int at) { return int16_t(b[at] | b[at + 1] << 8); };
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(40), 12u);
    EXPECT_EQ(s16(22), 2);  // channels
    EXPECT_EQ(s16(34), 16);
    // Full scale is 32767 both ways, so -1 gives -32767 and 2.0 is clipped to 32767. A half is
    // 16383.5, rounded to 16384.
    const int want[] = {0, 32767, -32767, 32767, 16384, -16384};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s16(44 + 2 * i), want[i]) << i;
    std::filesystem::remove(path);
    EXPECT_FALSE(kw::write_wav_stereo16("/nonexistent-dir/x.wav", data));
}

TEST(SilentAudio, KeepsStateAndRefusesWhatDoesNotFit) {
    kw::SilentAudio audio;
    const kw::PlayerId g = audio.create_generator(0.12);
    const kw::PlayerId music = audio.create_file_player("", true);
    EXPECT_NE(g, music);
    EXPECT_EQ(audio.frames_available(g), 5292);
    audio.play(g);
    std::vector<float> block(2 * 44100, 0.0f);
    // The queue drains with real time, so a little room may open at once,
    // but never more than was drained.
    const int first = audio.push_frames(g, block.data(), 44100);
    EXPECT_GE(first, 5292);
    // A full second is offered to a 0.12 s queue, so some must be refused unless the push itself
    // takes most of a second.
    EXPECT_LT(first, 44100);
    EXPECT_LE(audio.frames_available(g), 5292);
    EXPECT_EQ(audio.frames_available(music), 0);

    EXPECT_FALSE(audio.is_playing(music));
    audio.play(music);  // no stream yet: nothing to play
    EXPECT_FALSE(audio.is_playing(music));
    audio.set_stream(music, "assets/audio/menu_bgm.ogg", true);
    audio.set_gain_db(music, -4.5);
    audio.play(music);
    EXPECT_TRUE(audio.is_playing(music));
    audio.set_paused(music, true);
    EXPECT_TRUE(audio.is_paused(music));
    // A paused player still counts as playing; stop() ends both states but leaves the stream and
    // gain as they were set.
    EXPECT_TRUE(audio.is_playing(music));
    audio.stop(music);
    EXPECT_FALSE(audio.is_playing(music));
    EXPECT_FALSE(audio.is_paused(music));
    EXPECT_EQ(audio.stream(music), "assets/audio/menu_bgm.ogg");
    EXPECT_EQ(audio.gain_db(music), -4.5);
}
