// SPDX-License-Identifier: MIT
// The heaviest effects frame we expect: a furball's last burst (202
// particles) landing on a frame already full of explosions, a missile blast
// and their floating texts, over level 30's arena. Timed is one whole frame:
// the update and the headless draw at 540 x 960, text layer included.
#include <benchmark/benchmark.h>

#include <string>

#include "probe_runner.h"

namespace {

struct EffectsScene {
    std::vector<kw::GameBall> balls;
    std::vector<kw::BurstParticle> particles;
};

EffectsScene fill_effects_frame(kw::Main& g) {
    g.current_level = 30;
    g._start_level();
    g.level_intro_active = false;
    const kw::Rect a = g.arena;
    const char* colors[] = {"orange", "green", "purple", "red"};
    // Four pops in the same frame, as when a colour bomb clears a row.
    for (int i = 0; i < 4; ++i)
        g._create_explosion({a.x + a.w * (0.2 + 0.2 * i), a.y + a.h * 0.35}, colors[i]);
    g._create_missile_explosion({a.x + a.w * 0.5, a.y + a.h * 0.55}, "green");
    g._create_furball_final_burst({a.x + a.w * 0.5, a.y + a.h * 0.45}, kw::LAUNCH_RADIUS * kw::PINK_FURBALL_RADIUS_SCALE);
    g._spawn_perfect_text({a.x + a.w * 0.3, a.y + a.h * 0.35}, "orange");
    return {g.balls, g.particles};
}

// Argument 0: the same arena without the effects, for comparison; 2: the
// effects drawn through SDL's own triangles and tinted blits rather than
// painted by the CPU, as the software renderer drew them before.
void BM_EffectsWorstFrame(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    runner.platform().sdl_canvas().set_paints_sprites(state.range(0) != 2);
    kw::Main& g = runner.game();
    EffectsScene scene = fill_effects_frame(g);
    if (state.range(0) == 0) {
        scene.particles.clear();
        g.particles.clear();
        g._clear_floating_texts();
    }
    for (auto _ : state) {
        runner.frame(1.0 / 60.0);
        // Every timed frame starts from the same full burst.
        state.PauseTiming();
        g.balls = scene.balls;
        g.particles = scene.particles;
        for (kw::FloatingText& t : g.floating_texts) t.life = t.max_life;
        g.level_complete_pending = false;
        g.level_failed = false;
        state.ResumeTiming();
    }
    state.counters["particles"] = double(scene.particles.size());
    state.counters["texts"] = double(g.floating_texts.size());
}
BENCHMARK(BM_EffectsWorstFrame)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The same particles alone: their step and their drawing, without the rest
// of the frame, to see what the effects themselves cost.
void BM_EffectsParticlesOnly(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    kw::Main& g = runner.game();
    const EffectsScene scene = fill_effects_frame(g);
    for (auto _ : state) {
        g._step_particles(1.0 / 60.0);
        g._draw_particles();
        state.PauseTiming();
        g.particles = scene.particles;
        state.ResumeTiming();
    }
    state.counters["particles"] = double(scene.particles.size());
}
BENCHMARK(BM_EffectsParticlesOnly)->Unit(benchmark::kMillisecond);

// Drawing 200 particles of one kind, halfway through their lives: which
// primitive the frame's budget goes to.
void BM_DrawParticleKind(benchmark::State& state) {
    static const char* kinds[] = {"puff", "spark", "ember", "flash", "ring"};
    const char* kind = kinds[state.range(0)];
    kw::ProbeRunner runner(kw::ProbeOptions{});
    kw::Main& g = runner.game();
    g.current_level = 2;
    g._start_level();
    g.particles.clear();
    const kw::Rect a = g.arena;
    // Sizes typical of each kind in the bursts: flashes are the big glows.
    const double radius = std::string(kind) == "flash" ? 62.0 : std::string(kind) == "ring" ? 46.0 : 4.0;
    for (int i = 0; i < 200; ++i) {
        kw::BurstParticle p({a.x + a.w * (0.1 + 0.8 * (i % 20) / 19.0), a.y + a.h * (0.1 + 0.8 * (i / 20) / 9.0)},
                            {300.0, -200.0}, kw::Color{1.0f, 0.6f, 0.3f, 1.0f}, radius, kind, 0.4);
        p.life = 0.2;
        g.particles.push_back(p);
    }
    for (auto _ : state) g._draw_particles();
    state.SetLabel(kind);
}
BENCHMARK(BM_DrawParticleKind)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
