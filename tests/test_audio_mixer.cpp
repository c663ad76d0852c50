// SPDX-License-Identifier: MIT
// The mixer behind the device output, and the device output itself.
#include <gtest/gtest.h>
#include "portable.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <vector>

#include "audio/audio_constants.h"
#include "platform/audio_mixer.h"
#include "platform/headless/headless_audio.h"
#include "platform/platform.h"
#include "platform/sdl/data_dir.h"
#include "platform/sdl/file_length.h"
#include "platform/sdl/sdl_audio.h"

namespace kw {
namespace {

// A mixer over made-up sounds: "ramp" holds frames whose left sample is its
// index / 1000 and right sample minus that; "dc" is 100 frames of 0.8.
class MixerTest : public ::testing::Test {
protected:
    MixerTest()
        : mixer([this](const std::string& path) -> const DecodedSound* {
              ++loads[path];
              auto it = sounds.find(path);
              return it == sounds.end() ? nullptr : &it->second;
          }) {
        for (int n = 0; n < 100; ++n) {
            ramp_data.push_back(float(n) / 1000.0f);
            ramp_data.push_back(-float(n) / 1000.0f);
            dc_data.push_back(0.8f);
            dc_data.push_back(0.8f);
        }
        sounds["ramp"] = DecodedSound{ramp_data.data(), 100};
        sounds["dc"] = DecodedSound{dc_data.data(), 100};
    }
    std::vector<float> mix(int frames) {
        std::vector<float> out(std::size_t(frames) * 2, 0.0f);
        mixer.mix(out.data(), frames);
        return out;
    }

    std::vector<float> ramp_data, dc_data;
    std::map<std::string, DecodedSound> sounds;
    std::map<std::string, int> loads;
    AudioMixer mixer;
};

TEST_F(MixerTest, LoopWrapsOnTheNextSampleAndOneShotEnds) {
    const PlayerId loop = mixer.create_file_player("ramp", true);
    mixer.play(loop);
    const std::vector<float> out = mix(250);
    for (int n = 0; n < 250; ++n) {
        ASSERT_FLOAT_EQ(out[2 * n], float(n % 100) / 1000.0f) << n;
        ASSERT_FLOAT_EQ(out[2 * n + 1], -float(n % 100) / 1000.0f) << n;
    }
    EXPECT_TRUE(mixer.is_playing(loop));

    mixer.set_stream(loop, "ramp", false);  // the same sound, once
    EXPECT_FALSE(mixer.is_playing(loop));
    mixer.play(loop);
    const std::vector<float> once = mix(130);
    EXPECT_FLOAT_EQ(once[2 * 99], 0.099f);
    for (int n = 100; n < 130; ++n) EXPECT_EQ(once[2 * n], 0.0f) << n;
    EXPECT_FALSE(mixer.is_playing(loop));
    // Ending exactly on a buffer's last frame counts as ended at once.
    mixer.play(loop);
    mix(100);
    EXPECT_FALSE(mixer.is_playing(loop));
}

TEST_F(MixerTest, GainIsAnExactFactorThatGlidesOverOneBufferWhenItChanges) {
    const PlayerId p = mixer.create_file_player("dc", true);
    mixer.set_gain_db(p, 20.0 * std::log10(0.5));
    mixer.play(p);
    std::vector<float> out = mix(64);
    for (int n = 0; n < 64; ++n) ASSERT_NEAR(out[2 * n], 0.4f, 1e-6f) << n;
    // -37.3 dB: no 1/128 volume step lands on it.
    const double db = -37.3;
    const float target = 0.8f * float(std::pow(10.0, db / 20.0));
    mixer.set_gain_db(p, db);
    EXPECT_DOUBLE_EQ(mixer.gain_db(p), db);
    out = mix(64);
    // The first buffer glides from the old factor to the new one...
    EXPECT_NEAR(out[0], 0.4f + (target - 0.4f) / 64.0f, 1e-6f);
    for (int n = 1; n < 64; ++n) EXPECT_LT(out[2 * n], out[2 * (n - 1)]) << n;
    EXPECT_NEAR(out[2 * 63], target, 1e-6f);
    // ...and from then on it holds exactly.
    out = mix(64);
    for (int n = 0; n < 64; ++n) ASSERT_NEAR(out[2 * n], target, 1e-7f) << n;
    // A player that starts takes its gain at once, with no glide from old.
    mixer.stop(p);
    mixer.set_gain_db(p, 0.0);
    mixer.play(p);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.8f);
}

TEST_F(MixerTest, PauseKeepsThePositionAndStopRewinds) {
    const PlayerId p = mixer.create_file_player("ramp", true);
    mixer.play(p);
    mix(30);
    mixer.set_paused(p, true);
    EXPECT_TRUE(mixer.is_paused(p));
    EXPECT_TRUE(mixer.is_playing(p));
    for (float v : mix(50)) EXPECT_EQ(v, 0.0f);
    mixer.set_paused(p, false);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.030f);
    mixer.stop(p);
    EXPECT_FALSE(mixer.is_playing(p));
    EXPECT_EQ(mix(1)[0], 0.0f);
    mixer.play(p);
    EXPECT_EQ(mix(1)[0], 0.0f);  // frame 0 again
    EXPECT_FLOAT_EQ(mix(1)[0], 0.001f);
}

TEST_F(MixerTest, PlayersAddUpAndTheSumIsClipped) {
    const PlayerId a = mixer.create_file_player("dc", true), b = mixer.create_file_player("dc", true);
    mixer.play(a);
    mixer.play(b);
    for (float v : mix(10)) EXPECT_EQ(v, 1.0f);
    mixer.set_gain_db(b, -80.0);
    mixer.set_gain_db(a, -80.0);
    mix(10);  // the glide
    for (float v : mix(10)) EXPECT_NEAR(v, 1.6e-4f, 1e-6f);
}

TEST_F(MixerTest, GeneratorQueuesPlayInOrderAndReportTheirRoom) {
    const PlayerId g = mixer.create_generator(100.0 / 44100.0);
    EXPECT_EQ(mixer.frames_available(g), 100);
    std::vector<float> a(60 * 2, 0.25f), b(60 * 2, -0.5f);
    EXPECT_EQ(mixer.push_frames(g, a.data(), 60), 60);
    EXPECT_EQ(mixer.push_frames(g, b.data(), 60), 40);  // the rest is dropped
    EXPECT_EQ(mixer.frames_available(g), 0);
    // A queue that is not started keeps its frames.
    mix(50);
    EXPECT_EQ(mixer.frames_available(g), 0);
    mixer.play(g);
    std::vector<float> out = mix(50);
    EXPECT_EQ(mixer.frames_available(g), 50);
    for (int n = 0; n < 50; ++n) ASSERT_EQ(out[2 * n], 0.25f) << n;
    // Wrapping round the ring keeps the order; an empty queue is silence.
    std::vector<float> c(30 * 2, 0.125f);
    EXPECT_EQ(mixer.push_frames(g, c.data(), 30), 30);
    out = mix(100);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(out[2 * n], 0.25f) << n;
    for (int n = 10; n < 50; ++n) EXPECT_EQ(out[2 * n], -0.5f) << n;
    for (int n = 50; n < 80; ++n) EXPECT_EQ(out[2 * n], 0.125f) << n;
    for (int n = 80; n < 100; ++n) EXPECT_EQ(out[2 * n], 0.0f) << n;
    EXPECT_EQ(mixer.frames_available(g), 100);
}

TEST_F(MixerTest, MissingSoundsPlayNothingAndDecodeOnce) {
    const PlayerId p = mixer.create_file_player("nowhere.ogg", false);
    mixer.play(p);
    EXPECT_FALSE(mixer.is_playing(p));
    mixer.preload("ramp");
    mixer.set_stream(p, "ramp", false);
    mixer.play(p);
    EXPECT_TRUE(mixer.is_playing(p));
    EXPECT_EQ(mixer.stream(p), "ramp");
    // The mixer asks its loader each time; the device's loader caches (below).
    EXPECT_EQ(loads["ramp"], 2);
    // Generators take no stream.
    const PlayerId g = mixer.create_generator(0.01);
    mixer.set_stream(g, "ramp", true);
    EXPECT_EQ(mixer.stream(g), "");
}

TEST(HeadlessLengths, OneShotsOfEitherFormatEndWhenTheirLengthHasPlayed) {
    HeadlessAudio audio(find_data_dir());
    // 34,523 frames of furball pop (MP3, as decoded gaplessly) and 42,090
    // of glass (OGG).
    const struct {
        const char* path;
        double seconds;
    } cases[] = {{SFX_FURBALL_POP_STREAM, 34523.0 / 44100.0}, {SFX_GLASS_SHATTER_STREAM, 42090.0 / 44100.0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(c.seconds, audio_file_seconds(asset_file(c.path)), 1e-9);
        const PlayerId p = audio.create_file_player(c.path, false);
        audio.play(p);
        audio.advance(c.seconds - 0.001);
        EXPECT_TRUE(audio.is_playing(p)) << c.path;
        audio.advance(0.002);
        EXPECT_FALSE(audio.is_playing(p)) << c.path;
    }
    // The loops are exactly as long as they were cut.
    EXPECT_DOUBLE_EQ(audio_file_seconds(asset_file(MEOW_LOOP_STREAM)), 3.2);
    EXPECT_DOUBLE_EQ(audio_file_seconds(asset_file(CHARGING_LOOP_STREAM)), 3.0);
    EXPECT_LT(audio_file_seconds(asset_file("assets/audio/none.mp3")), 0.0);
}

// The real device, opened on SDL's dummy driver where tests run.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = std::make_unique<SdlAudio>(find_data_dir());
        if (!device->ok()) GTEST_SKIP() << "no audio device: " << device->error();
    }
    void TearDown() override { device.reset(); }
    std::unique_ptr<SdlAudio> device;
};

TEST_F(DeviceTest, EveryFileDecodesToTheLengthItWasMadeWith) {
    // The MP3 loops come back exactly as long as they were cut: the decoder
    // trims the encoder's delay and padding, so the loop has no gap.
    const struct {
        const char* path;
        long long frames;
    } exact[] = {{MEOW_LOOP_STREAM, 141120}, {CHARGING_LOOP_STREAM, 132300}, {SFX_MISSILE_FLIGHT_STREAM, 105840},
                 {MENU_BGM_STREAM, 2688000}, {LEVEL_BGM_PLAYLIST[0], 2419200}};
    for (const auto& e : exact) EXPECT_EQ(device->decoded_frames(e.path), e.frames) << e.path;
    // Every other file: decoded whole, as long as the mixer says it plays,
    // which is how the headless audio knows when a one-shot ends.
    std::vector<std::string> all = {VICTORY_MUSIC_STREAM,     SFX_FREEZE_STREAM,       SFX_DEMO_COMPLETE_STREAM,
                                    SFX_ANTIMATTER_STREAM,    SFX_GLASS_SHATTER_STREAM, SFX_FURBALL_POP_STREAM,
                                    SFX_MISSILE_EXPLOSION_STREAM, MEOW_LOOP_STREAM,     CHARGING_LOOP_STREAM};
    for (const auto& [text, voice] : PRAISE_VOICE_STREAMS) all.push_back(voice);
    for (const std::string& path : all) {
        const std::string file = asset_file(path);
        const double seconds = audio_file_seconds(file);
        ASSERT_GT(seconds, 0.0) << path;
        EXPECT_NEAR(double(device->decoded_frames(path)), seconds * 44100.0, 0.5) << path;
    }
    EXPECT_EQ(device->decoded_frames("assets/audio/none.ogg"), 0);
}

TEST_F(DeviceTest, MusicPlaysFromItsFileAndEffectsAreKeptIn16Bits) {
    const PlayerId music = device->create_file_player("", true);
    device->set_gain_db(music, -8.0);
    device->set_stream(music, MENU_BGM_STREAM, true);
    EXPECT_TRUE(device->streams(music));
    EXPECT_EQ(device->stream(music), MENU_BGM_STREAM);
    EXPECT_DOUBLE_EQ(device->gain_db(music), -8.0);  // kept across the change to streaming
    device->play(music);
    EXPECT_TRUE(device->is_playing(music));
    // No one hears the dummy device: the music is not decoded for it.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && SDL_strcasecmp(driver, "dummy") == 0) EXPECT_EQ(Mix_PlayingMusic(), 0);
    device->set_paused(music, true);
    EXPECT_TRUE(device->is_paused(music));
    EXPECT_TRUE(device->is_playing(music));  // paused still counts as playing
    device->set_paused(music, false);
    device->stop(music);
    EXPECT_FALSE(device->is_playing(music));
    // One stream at a time: another player given long music decodes it.
    const PlayerId other = device->create_file_player(LEVEL_BGM_PLAYLIST[0], true);
    EXPECT_FALSE(device->streams(other));
    // A short file on the music player goes back to the mixer.
    device->set_stream(music, SFX_FREEZE_STREAM, false);
    EXPECT_FALSE(device->streams(music));
    EXPECT_EQ(device->stream(music), SFX_FREEZE_STREAM);
    EXPECT_EQ(device->decoded_bytes(), 0u);  // nothing decoded yet: players decode when played

    // Preloaded effects are decoded by the worker, without being asked for
    // again, into two 16-bit samples a frame.
    device->preload(SFX_GLASS_SHATTER_STREAM);
    const Uint64 until = SDL_GetTicks64() + 8000;
    while (device->decoded_bytes() == 0 && SDL_GetTicks64() < until) SDL_Delay(10);
    EXPECT_EQ(device->decoded_bytes(), std::size_t(device->decoded_frames(SFX_GLASS_SHATTER_STREAM)) * 4);
    EXPECT_GT(device->decoded_bytes(), 0u);
    device->preload(MENU_BGM_STREAM);  // long: never decoded ahead
    SDL_Delay(50);
    EXPECT_EQ(device->decoded_bytes(), std::size_t(device->decoded_frames(SFX_GLASS_SHATTER_STREAM)) * 4);
}

TEST_F(DeviceTest, QueuesDrainAsTheDeviceConsumesThem) {
    const PlayerId g = device->create_generator(0.28);
    device->play(g);
    std::vector<float> block(12348 * 2, 0.0f);
    ASSERT_EQ(device->push_frames(g, block.data(), 12348), 12348);
    EXPECT_LT(device->frames_available(g), 2048);
    // The dummy device plays in real time: soon it has room again.
    const Uint64 until = SDL_GetTicks64() + 8000;
    while (device->frames_available(g) < 12348 && SDL_GetTicks64() < until) SDL_Delay(20);
    EXPECT_EQ(device->frames_available(g), 12348);
}

TEST(DiskDevice, WhatIsPushedComesOutOfTheDeviceAtItsGain) {
    // SDL's disk driver writes the device's output to a file: in a child
    // process, a queue at -6.0206 dB (a factor of 0.5) and a sample file at
    // 0 dB play into it; here the file is read back.
    // One file per build folder (the working folder of its suite), so that
    // several builds' suites may run at once; the same name in the child,
    // which on Windows is a new process that works the name out again.
    const std::string out = (std::filesystem::current_path() / "kwirlo-disk-audio.raw").string();
    std::filesystem::remove(out);
    EXPECT_EXIT(
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            testing_support::set_env("SDL_AUDIODRIVER", "disk");
            testing_support::set_env("SDL_DISKAUDIOFILE", out.c_str());
            auto audio = std::make_unique<SdlAudio>(find_data_dir());
            if (!audio->ok()) std::exit(3);
            const PlayerId q = audio->create_generator(0.28);
            audio->set_gain_db(q, 20.0 * std::log10(0.5));
            audio->play(q);
            std::vector<float> tone;
            for (int n = 0; n < 4410; ++n) {
                const float x = 0.6f * float(std::sin(2.0 * std::numbers::pi * 441.0 * n / 44100.0));
                tone.push_back(x);
                tone.push_back(-x);
            }
            audio->push_frames(q, tone.data(), 4410);
            SDL_Delay(600);
            const PlayerId shatter = audio->create_file_player(SFX_GLASS_SHATTER_STREAM, false);
            audio->play(shatter);
            // 0.95 s long; a loaded machine may play it late, never forever.
            const Uint64 until = SDL_GetTicks64() + 8000;
            while (audio->is_playing(shatter) && SDL_GetTicks64() < until) SDL_Delay(20);
            const bool finished = !audio->is_playing(shatter);
            audio.reset();
            std::exit(finished ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(std::filesystem::exists(out));
    std::ifstream file(out, std::ios::binary);
    std::vector<float> frames(std::filesystem::file_size(out) / sizeof(float));
    file.read(reinterpret_cast<char*>(frames.data()), std::streamsize(frames.size() * sizeof(float)));
    ASSERT_GT(frames.size(), 2u * 44100u);
    // The tone: half its amplitude, left and right opposite. Its first frame
    // is a zero, so it starts one frame before the first sound.
    std::size_t first = 0;
    while (first < frames.size() && frames[first] == 0.0f) ++first;
    ASSERT_GE(first, 2u);
    first = (first / 2 - 1) * 2;
    ASSERT_LT(first + 2 * 4410, frames.size());
    for (int n = 0; n < 4410; ++n) {
        const float x = 0.3f * float(std::sin(2.0 * std::numbers::pi * 441.0 * n / 44100.0));
        ASSERT_NEAR(frames[first + 2 * n], x, 1e-6f) << n;
        ASSERT_NEAR(frames[first + 2 * n + 1], -x, 1e-6f) << n;
    }
    // Then silence until the shatter, which is heard.
    double shatter_energy = 0.0;
    for (std::size_t i = first + 2 * 4410; i < frames.size(); ++i) shatter_energy += double(frames[i]) * frames[i];
    EXPECT_GT(shatter_energy, 10.0);
    file.close();  // Windows removes no open file
    std::filesystem::remove(out);
}

TEST(NoDevice, TheGameGetsSilentAudioThatStillKeepsTheQueues) {
    // In a child process, so that the broken driver stays there. The player
    // is told why there is no sound, in every build.
    EXPECT_EXIT(
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            testing_support::set_env("SDL_AUDIODRIVER", "no-such-driver");
            std::unique_ptr<Audio> audio = open_sdl_audio();
            const bool silent = dynamic_cast<SdlAudio*>(audio.get()) == nullptr;
            const PlayerId q = audio->create_generator(0.1);
            audio->play(q);
            std::vector<float> block(100 * 2, 0.5f);
            const PlayerId m = audio->create_file_player(MENU_BGM_STREAM, true);
            audio->play(m);
            const bool ok = silent && audio->push_frames(q, block.data(), 100) == 100 && audio->is_playing(m);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "kwirlo: no sound \\(");
}

}  // namespace
}  // namespace kw
