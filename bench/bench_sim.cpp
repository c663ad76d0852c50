// SPDX-License-Identifier: MIT
// The simulation step on the busiest arena: level 30's twelve targets with
// ten player balls in flight.
#include <benchmark/benchmark.h>

#include "busy_arena.h"

namespace {

void BM_StepBallsLevel30(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    kw::Main& g = runner.game();
    kw::fill_busy_arena(g);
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
