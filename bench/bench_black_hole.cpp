// SPDX-License-Identifier: MIT
// The black hole's placement when no draw is clear (all 33 candidates are
// measured against every ball), and a simulation step with missiles homing,
// a furball loose and balls spiralling into the hole.
#include <benchmark/benchmark.h>

#include "probe_runner.h"

namespace {

void BM_BlackHolePlacementCrowded(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    kw::Main& g = runner.game();
    g.current_level = 30;
    g._start_level();
    g.level_intro_active = false;
    // Thirty big balls over the spawn area: no candidate is ever 14 px clear.
    const kw::Rect bounds = g._black_hole_spawn_bounds();
    for (int i = 0; i < 30; ++i) {
        kw::GameBall b({bounds.x + bounds.w * (i % 10) / 9.0, bounds.y + bounds.h * (i / 10) / 2.0}, {0, 0}, 0.0,
                       40.0, "red", false);
        g.balls.push_back(b);
    }
    for (auto _ : state) benchmark::DoNotOptimize(g._random_black_hole_position());
    state.counters["balls"] = double(g.balls.size());
}
BENCHMARK(BM_BlackHolePlacementCrowded);

void BM_StepBallsSpecials(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    kw::Main& g = runner.game();
    g.current_level = 24;  // twelve targets and a black hole
    g._start_level();
    g.level_intro_active = false;
    const char* colors[] = {"red", "yellow", "blue"};
    for (int i = 0; i < 6; ++i) {
        kw::GameBall m({100.0 + 60.0 * i, g.arena.y + g.arena.h - 40.0}, {0.0, -kw::MISSILE_START_SPEED},
                       kw::MISSILE_START_SPEED, kw::LAUNCH_RADIUS * kw::MISSILE_BALL_RADIUS_SCALE, colors[i % 3],
                       false);
        m.special_kind = "missile";
        g.balls.push_back(m);
    }
    kw::GameBall f(g.arena.center(), {300.0, -200.0}, 360.0, kw::LAUNCH_RADIUS * kw::PINK_FURBALL_RADIUS_SCALE,
                   "red", false);
    f.is_furball = true;
    g.balls.push_back(f);
    for (int i = 0; i < 4; ++i) {
        kw::GameBall s(g.black_hole_position + kw::Vec2{30.0, 0.0}.rotated(i), {0, 0}, 0.0, kw::LAUNCH_RADIUS,
                       colors[i % 3], false);
        s.swallow_timer = 0.0;
        s.swallow_base_radius = s.radius;
        g.balls.push_back(s);
    }
    const std::vector<kw::GameBall> start = g.balls;
    const kw::Vec2 hole = g.black_hole_position;
    int steps = 0;
    for (auto _ : state) {
        g._step_balls(1.0 / 60.0);
        benchmark::DoNotOptimize(g.balls.data());
        // Start over before the swallows end and the missiles land.
        if (++steps == 20) {
            state.PauseTiming();
            g.balls = start;
            g.black_hole_active = true;
            g.black_hole_position = hole;
            g.particles.clear();
            g.level_failed = false;
            g.level_complete_pending = false;
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.counters["balls"] = double(start.size());
}
BENCHMARK(BM_StepBallsSpecials);

}  // namespace

namespace {

// The black hole drawn alone as it turns and breathes, at 540 x 960: the
// turned image every frame, nothing cached from one angle to the next.
// Argument 1: painted by the CPU, as the software renderer now draws it;
// 0: through SDL's own textured triangles, as before.
void BM_DrawBlackHole(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    runner.platform().sdl_canvas().set_paints_sprites(state.range(0) != 0);
    kw::Main& g = runner.game();
    g.current_level = 24;
    g._start_level();
    g.level_intro_active = false;
    g.black_hole_active = true;
    runner.frame(1.0 / 60.0);
    for (auto _ : state) {
        g.effects_anim_time += 1.0 / 60.0;
        g._draw_black_hole();
    }
}
BENCHMARK(BM_DrawBlackHole)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Twelve targets and ten player balls, all turned, with their glows
// (argument as above).
void BM_DrawTurningBalls(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    runner.platform().sdl_canvas().set_paints_sprites(state.range(0) != 0);
    kw::Main& g = runner.game();
    g.current_level = 24;
    g._start_level();
    g.level_intro_active = false;
    const char* colors[] = {"red", "yellow", "blue"};
    for (int i = 0; i < 10; ++i) {
        kw::GameBall b({g.arena.x + g.arena.w * (0.1 + 0.08 * i), g.arena.y + g.arena.h * 0.8}, {0, -300}, 300.0,
                       kw::LAUNCH_RADIUS, colors[i % 3], false);
        g.balls.push_back(b);
    }
    runner.frame(1.0 / 60.0);
    double turn = 0.0;
    for (auto _ : state) {
        turn += 0.05;
        for (kw::GameBall& b : g.balls) b.spin_angle = turn;
        g._draw_balls();
    }
    state.counters["balls"] = double(g.balls.size());
}
BENCHMARK(BM_DrawTurningBalls)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
