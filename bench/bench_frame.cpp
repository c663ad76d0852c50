// SPDX-License-Identifier: MIT
// One in-level frame, update and draw, on the software renderer: level 30's
// twelve targets, ten player balls in flight and 300 particles, at the
// design size, at a tall phone's viewport and at that phone's full
// resolution, and in windows with bars.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "busy_arena.h"
#include "shapes.h"

namespace {

void fill_busy_frame(kw::Main& g) {
    kw::fill_busy_arena(g);
    const char* colors[] = {"orange", "green", "purple"};
    const char* kinds[] = {"puff", "spark", "ember", "flash", "ring"};
    for (int i = 0; i < 300; ++i) {
        const double a = i * 2.399;
        const kw::Vec2 at = g.arena.center() + kw::Vec2{std::cos(a), std::sin(a)} * (g.arena.w * 0.3 * (i % 7) / 7.0);
        g.particles.emplace_back(at, kw::Vec2{std::cos(a), std::sin(a)} * 60.0, kw::color_value(colors[i % 3]),
                                 3.0 + i % 5, kinds[i % 5], 4.0);
    }
}

void BM_LevelFrame(benchmark::State& state) {
    // Shape 1: the size is a window's, drawn through the presentation scale
    // (a 1080 x 2340 phone shows the 540 x 1170 viewport at twice the
    // detail); 2 and 3: the content of such a window alone (bench/shapes.h).
    kw::ProbeRunner runner(kw::bench_shape_options(int(state.range(0)), int(state.range(1)), int(state.range(2))));
    kw::Main& g = runner.game();
    fill_busy_frame(g);
    const std::vector<kw::GameBall> balls = g.balls;
    const std::vector<kw::BurstParticle> particles = g.particles;
    runner.frame(1.0 / 60.0);  // images and text load once, before timing
    kw::SdlCanvas& canvas = runner.platform().sdl_canvas();
    const double text_before = canvas.text_seconds();
    const auto wall_before = std::chrono::steady_clock::now();
    int frames = 0;
    for (auto _ : state) {
        runner.frame(1.0 / 60.0);
        // Start over before the balls slow down and the particles fade, so
        // every frame is as busy as the first.
        if (++frames == 60) {
            state.PauseTiming();
            g.balls = balls;
            g.particles = particles;
            g.level_failed = false;
            g.level_complete_pending = false;
            frames = 0;
            state.ResumeTiming();
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    // How much of the frame goes to drawing and measuring text.
    state.counters["text_share"] = wall > 0.0 ? (canvas.text_seconds() - text_before) / wall : 0.0;
    state.counters["text_ms"] =
        benchmark::Counter((canvas.text_seconds() - text_before) * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["balls"] = double(balls.size());
    state.counters["particles"] = double(particles.size());
    state.counters["text_rasterised"] = double(runner.platform().sdl_canvas().text_rasterizations());
    state.counters["painted_kept"] = double(canvas.painted_sprites().entries());
    state.counters["painted_builds"] = double(canvas.painted_sprites().builds());
    state.counters["glow_steps_kept"] = double(canvas.radial_planes().entries());
    state.counters["glow_steps_builds"] = double(canvas.radial_planes().builds());
    state.counters["sprites_put"] = double(canvas.sprites().puts());
}
// The design size; a tall phone's viewport one pixel for one; a viewport
// as large as that phone's screen (laid out at scale 2); and the phone's
// screen as the game shows it, the 540 x 1170 viewport drawn at scale 2;
// then a desktop's and a 4K screen's windows, each beside its content alone.
BENCHMARK(BM_LevelFrame)
    ->Args({540, 960, 0})
    ->Args({540, 1170, 0})
    ->Args({1080, 2340, 0})
    ->Args({1080, 2340, 1})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->Args({1920, 1080, 3})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 2})
    ->Args({3840, 2160, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace
