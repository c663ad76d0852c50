// SPDX-License-Identifier: MIT
// Sound costs on the two threads: each synthesised effect computed in full
// on the game thread at the moment it is asked for, and one device buffer
// (512 frames) mixed on the audio thread with every player sounding.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/audio_mixer.h"
#include "probe_runner.h"

namespace {

struct Effect {
    const char* name;
    std::function<void(kw::Main&)> play;
};

const std::vector<Effect>& effects() {
    static const std::vector<Effect> list = {
        {"ui_click", [](kw::Main& m) { m._play_ui_click_sound(); }},
        {"wall_bounce", [](kw::Main& m) { m._play_wall_bounce_sound(1.0); }},
        {"swallow", [](kw::Main& m) { m._play_swallow_sound(); }},
        {"warning", [](kw::Main& m) { m._play_warning_sound(); }},
        {"powerup_press", [](kw::Main& m) { m._play_powerup_press_sound(); }},
        {"explosion", [](kw::Main& m) { m._play_explosion_sound("orange"); }},
        {"coin_chime", [](kw::Main& m) { m._play_coin_chime(4); }},
        {"collision", [](kw::Main& m) { m._play_collision_sound(1.0); }},
    };
    return list;
}

void BM_SynthesiseEffect(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    kw::Main& g = runner.game();
    g.current_level = 2;
    g._start_level();
    kw::HeadlessAudio& audio = runner.platform().headless_audio();
    const Effect& effect = effects()[std::size_t(state.range(0))];
    state.SetLabel(effect.name);
    for (auto _ : state) {
        // Untimed: empty queues and open gates, so every run pushes in full.
        state.PauseTiming();
        audio.advance(10.0);
        audio.take_capture(g.audio_player);
        audio.take_capture(g.collision_audio_player);
        g.wall_sound_timer = g.collision_sound_timer = 0.0;
        state.ResumeTiming();
        effect.play(g);
    }
}
BENCHMARK(BM_SynthesiseEffect)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

void BM_MixDeviceBuffer(benchmark::State& state) {
    // Eight looping file players with gains that change every buffer (a
    // fade), and two full generator queues.
    std::vector<float> samples(44100 * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * float(std::sin(0.01 * double(i)));
    const kw::DecodedSound sound{samples.data(), 44100};
    kw::AudioMixer mixer([&](const std::string&) { return &sound; });
    std::vector<kw::PlayerId> files;
    for (int i = 0; i < 8; ++i) {
        files.push_back(mixer.create_file_player("tone", true));
        mixer.play(files.back());
    }
    const kw::PlayerId queues[] = {mixer.create_generator(0.28), mixer.create_generator(0.12)};
    std::vector<float> block(12348 * 2, 0.05f);
    for (kw::PlayerId q : queues) mixer.play(q);
    std::vector<float> out(512 * 2);
    double gain = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        for (kw::PlayerId q : queues) mixer.push_frames(q, block.data(), mixer.frames_available(q));
        gain = gain < -30.0 ? 0.0 : gain - 0.5;
        for (kw::PlayerId f : files) mixer.set_gain_db(f, gain);
        std::fill(out.begin(), out.end(), 0.0f);
        state.ResumeTiming();
        mixer.mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixDeviceBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
