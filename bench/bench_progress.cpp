// SPDX-License-Identifier: MIT
// A frame with a save moment against one without: the save hands a snapshot
// to the writer and the frame goes on, so both cost the same. For scale, the
// third case writes on the frame as the game did before (fsync twice).
#include <benchmark/benchmark.h>

#include "probe_runner.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

// A level in live play, its first frame drawn (images and text loaded).
kw::Main& ready(kw::ProbeRunner& runner) {
    kw::Main& g = runner.game();
    g.current_level = 12;
    g._start_level();
    g.level_intro_active = false;
    runner.frame(FRAME);
    g.flush_progress();
    return g;
}

void BM_FrameWithoutSave(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    kw::Main& g = ready(runner);
    for (auto _ : state) {
        g.coin_count = (g.coin_count + 1) % 1000;
        runner.frame(FRAME);
    }
}
BENCHMARK(BM_FrameWithoutSave)->Unit(benchmark::kMillisecond);

void BM_FrameWithSaveMoment(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    kw::Main& g = ready(runner);
    for (auto _ : state) {
        g.coin_count = (g.coin_count + 1) % 1000;
        g._save_progress(g.current_level);  // as a tap on a power-up would
        runner.frame(FRAME);
    }
    g.flush_progress();  // after the timed loop
}
BENCHMARK(BM_FrameWithSaveMoment)->Unit(benchmark::kMillisecond);

void BM_FrameWritingOnTheFrame(benchmark::State& state) {
    kw::ProbeRunner runner(kw::ProbeOptions{});
    kw::Main& g = ready(runner);
    for (auto _ : state) {
        g.coin_count = (g.coin_count + 1) % 1000;
        g._save_progress(g.current_level);
        g.flush_progress();  // the write finishes before the frame goes on
        runner.frame(FRAME);
    }
}
BENCHMARK(BM_FrameWritingOnTheFrame)->Unit(benchmark::kMillisecond);

}  // namespace
