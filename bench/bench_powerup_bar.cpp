// SPDX-License-Identifier: MIT
// The power-up bar's share of a frame: one pass of the bar alone, resting
// and in its busiest look (guide on, a special and a furball armed, a
// freeze running, two purchase ripples and a held slot), scrolled to the
// middle so both arrows and five cards show.
#include <benchmark/benchmark.h>

#include "probe_runner.h"

namespace {

void BM_PowerupBarDraw(benchmark::State& state) {
    kw::ProbeOptions options;
    options.width = int(state.range(0));
    options.height = int(state.range(1));
    kw::ProbeRunner runner(options);
    kw::Main& g = runner.game();
    g.current_level = 2;
    g._start_level();
    g.level_intro_active = false;
    const bool busy = state.range(2) != 0;
    if (busy) {
        g.aimer_charges = 3;
        g.aimer_armed = true;
        g.armed_special_kind = "crystal";
        g.furball_shot_armed = true;
        g.target_freeze_timer = 3.0;
        g.powerup_ripple["bomb_red"] = 0.3;
        g.powerup_ripple["bomb_yellow"] = 0.4;
        g.powerup_press_zoom["bomb_blue"] = 1.2;
    }
    g.powerup_scroll_offset = g.powerup_scroll_max / 2.0;
    g._layout_powerup_slots();
    runner.draw_frame();  // images and text load once, before timing
    for (auto _ : state) {
        g.effects_anim_time += 1.0 / 60.0;
        g._draw_powerup_bar();
    }
    state.SetLabel(busy ? "busy" : "resting");
}
BENCHMARK(BM_PowerupBarDraw)
    ->Args({540, 960, 0})
    ->Args({540, 960, 1})
    ->Args({1080, 2340, 0})
    ->Args({1080, 2340, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
