// The simulation step on the busiest arena: level 30's twelve targets with
// ten player balls in flight.
#include <benchmark/benchmark.h>

#include "probe_runner.h"

namespace {

void fill_busy_arena(kw::Main& g) {
    g.current_level = 30;
    g._start_level();
    g.level_intro_active = false;
    const char* colors[] = {"orange", "green", "purple"};
    for (int i = 0; i < 10; ++i) {
        // Mixed balls: the only player balls a level-30 cap lets fly together.
        kw::GameBall b({120.0 + 30.0 * i, g.arena.y + g.arena.h - 40.0}, {40.0 * (i - 5), -700.0}, 0.0,
                       kw::LAUNCH_RADIUS * kw::MIXED_BALL_RADIUS_SCALE, colors[i % 3], false);
        b.speed = b.velocity.length();
        g.balls.push_back(b);
    }
}

void BM_StepBallsLevel30(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    kw::Main& g = runner.game();
    fill_busy_arena(g);
    const std::vector<kw::GameBall> start = g.balls;
    int steps = 0;
    for (auto _ : state) {
        g._step_balls(1.0 / 60.0);
        benchmark::DoNotOptimize(g.balls.data());
        // Start over before the shots wear out, so every step is a busy one.
        if (++steps == 120) {
            state.PauseTiming();
            g.balls = start;
            g.level_failed = false;
            g.level_complete_pending = false;
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.counters["balls"] = double(start.size());
}
BENCHMARK(BM_StepBallsLevel30);

}  // namespace
