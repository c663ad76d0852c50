// SPDX-License-Identifier: MIT
// Whole frames of the screens a player sees most, update and software draw
// as the probe makes them, at the design size, at a tall phone's full
// resolution and in windows of other shapes: the start menu, a quiet level (level 30's twelve targets, no
// shot yet) and the busy arena (the same with ten player balls in flight),
// the level ones also with their still backdrop drawn step by step, and the
// busy arena with its wall tubes flashing one after another, as a rally of
// bounces keeps them.
// Then start-up to the first drawn frame, and memory across many resizes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <random>
#include <utility>

#include "busy_arena.h"
#include "shapes.h"

namespace {

enum class Scene { Menu, Quiet, Busy, Flashing };

// `keep_layers` off draws the level's still backdrop step by step every
// frame, as before it was kept: the two side by side show what keeping saves.
void run_scene(benchmark::State& state, Scene scene, bool keep_layers = true) {
    kw::ProbeRunner runner(kw::bench_shape_options(int(state.range(0)), int(state.range(1)), int(state.range(2))));
    kw::Main& g = runner.game();
    kw::SdlCanvas& canvas = runner.platform().sdl_canvas();
    canvas.keep_layers(keep_layers);
    if (scene == Scene::Quiet) {
        g.current_level = 30;
        g._start_level();
        g.level_intro_active = false;
    } else if (scene == Scene::Busy || scene == Scene::Flashing) {
        kw::fill_busy_arena(g);
    }
    // A tube lit every few frames, in turn round the six: two or three glow
    // at once, each at another point of its fade.
    const double tube_ys[] = {0.15, 0.5, 0.85};
    auto flash_next = [&](int n) {
        if (scene != Scene::Flashing || n % 5 != 0) return;
        const int k = (n / 5) % 6;
        g._flash_wall_tube(k % 2 ? "right" : "left", g.arena.y + g.arena.h * tube_ys[k / 2]);
    };
    const std::vector<kw::GameBall> balls = g.balls;
    // Images, text and kept stretches are made in the first frames, not timed.
    int flashes = 0;
    for (int i = 0; i < 3; ++i) {
        flash_next(flashes++);
        runner.frame(1.0 / 60.0);
    }
    const std::uint64_t builds = canvas.kept_layers().builds(), regions = canvas.exact_region_redraws();
    int frames = 0;
    std::int64_t timed = 0;
    for (auto _ : state) {
        flash_next(flashes++);
        runner.frame(1.0 / 60.0);
        ++timed;
        if (scene != Scene::Quiet && scene != Scene::Menu && ++frames == 60) {
            // Start over before the balls slow down, so every frame is as busy.
            state.PauseTiming();
            g.balls = balls;
            g.particles.clear();
            g.level_failed = false;
            g.level_complete_pending = false;
            frames = 0;
            state.ResumeTiming();
        }
    }
    // How often the kept backdrop had to be painted anew, how many flashing
    // regions were drawn again over it, and the memory it holds.
    if (timed > 0) {
        state.counters["layer_builds_per_frame"] = double(canvas.kept_layers().builds() - builds) / double(timed);
        state.counters["regions_per_frame"] = double(canvas.exact_region_redraws() - regions) / double(timed);
    }
    state.counters["kept_layers_mb"] = double(canvas.kept_layers().bytes()) / 1048576.0;
    state.counters["tints_kept_mb"] = double(canvas.tint_cache().bytes()) / 1048576.0;
    state.counters["stretches_kept_mb"] = double(canvas.stretch_cache().bytes()) / 1048576.0;
    state.counters["stretch_builds"] = double(canvas.stretch_cache().builds());
    state.counters["stretch_textures_made"] = double(canvas.stretch_cache().allocations());
    state.counters["glow_steps_builds"] = double(canvas.radial_planes().builds());
    state.counters["glow_steps_kept_mb"] = double(canvas.radial_planes().bytes()) / 1048576.0;
    state.counters["painted_kept_mb"] = double(canvas.painted_sprites().bytes()) / 1048576.0;
    state.counters["discs_kept_mb"] = double(canvas.disc_cache().bytes()) / 1048576.0;
}

void BM_MenuFrame(benchmark::State& state) { run_scene(state, Scene::Menu); }
void BM_QuietLevelFrame(benchmark::State& state) { run_scene(state, Scene::Quiet); }
void BM_BusyArenaFrame(benchmark::State& state) { run_scene(state, Scene::Busy); }
void BM_FlashingArenaFrame(benchmark::State& state) { run_scene(state, Scene::Flashing); }
// Width, height and shape (bench/shapes.h): the design size, a tall phone,
// that phone as a window, and windows with bars next to their content alone.
void screen_shapes(benchmark::internal::Benchmark* b) {
    b->Args({540, 960, 0})->Args({1080, 2340, 0})->Args({1080, 2340, 1});
    for (auto [w, h] : {std::pair{540, 960}, {1920, 1080}, {3840, 2160}})
        b->Args({w, h, 1})->Args({w, h, 2})->Args({w, h, 3});
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_MenuFrame)->Apply(screen_shapes);
BENCHMARK(BM_QuietLevelFrame)->Args({540, 960, 0})->Args({1080, 2340, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyArenaFrame)->Apply(screen_shapes);
BENCHMARK(BM_FlashingArenaFrame)->Args({540, 1170, 1})->Args({1080, 2340, 1})->Unit(benchmark::kMillisecond);
void BM_QuietLevelFrameDrawnStepByStep(benchmark::State& state) { run_scene(state, Scene::Quiet, false); }
void BM_BusyArenaFrameDrawnStepByStep(benchmark::State& state) { run_scene(state, Scene::Busy, false); }
BENCHMARK(BM_QuietLevelFrameDrawnStepByStep)->Args({540, 960, 0})->Args({1080, 2340, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyArenaFrameDrawnStepByStep)->Args({540, 960, 0})->Args({1080, 2340, 0})->Unit(benchmark::kMillisecond);

// From nothing to the first drawn start-menu frame in the probe: the game
// object's start-up (sound set-up, progress, layout) and one frame.
void BM_StartupToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto runner = std::make_unique<kw::ProbeRunner>(kw::ProbeOptions{});
        runner->frame(1.0 / 60.0);
        state.PauseTiming();  // tearing down is not start-up
        runner.reset();
        state.ResumeTiming();
    }
}

// Memory resident now, after handing freed memory back to the system, so
// that what is counted is what is still held.
double resident_mb() {
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// 2,000 window sizes one after the other, a frame drawn at each, in a level
// with text and stretched images at every size: memory after the first 100
// against memory at the end. Anything cached per size must stay bounded.
void BM_ResizeMemory(benchmark::State& state) {
    for (auto _ : state) {
        kw::ProbeRunner runner(kw::ProbeOptions{});
        kw::Main& g = runner.game();
        g.current_level = 30;
        g._start_level();
        g.level_intro_active = false;
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> width(270, 900), tall(150, 220);
        double after_100 = 0.0;
        for (int i = 1; i <= 2000; ++i) {
            const int w = width(rng);
            runner.platform().resize(w, w * tall(rng) / 100);
            g.resized();
            // Each size stays for two frames, as a window being dragged does.
            runner.frame(1.0 / 60.0);
            runner.frame(1.0 / 60.0);
            // The probe's own records of every sound (what a dump would
            // print) are not the game's memory: drop them as a dump does.
            kw::HeadlessAudio& audio = runner.platform().headless_audio();
            audio.clear_events();
            for (kw::PlayerId p : audio.players()) audio.take_capture(p);
            g.sound_log.clear();
            if (i == 100) after_100 = resident_mb();
            if (i == 100 || i == 2000) {
                const kw::SdlCanvas& c = runner.platform().sdl_canvas();
                std::fprintf(stderr,
                             "after %d resizes: stretches %.1f MB, discs %.1f MB in %zu, %zu texts, %zu faces, "
                             "kept layers %.1f MB\n",
                             i, c.stretch_cache().bytes() / 1048576.0, c.disc_cache().bytes() / 1048576.0,
                             c.disc_cache().entries(), c.text_cache_size(), c.open_font_count(),
                             c.kept_layers().bytes() / 1048576.0);
            }
        }
        const double at_end = resident_mb();
        state.counters["mb_after_100"] = after_100;
        state.counters["mb_after_2000"] = at_end;
        state.counters["growth_pct"] = after_100 > 0.0 ? 100.0 * (at_end - after_100) / after_100 : 0.0;
        std::fprintf(stderr, "resident memory: %.1f MB after 100 resizes, %.1f MB after 2,000\n", after_100, at_end);
        if (at_end > after_100 * 1.10) state.SkipWithError("memory grew by more than 10 % over 2,000 resizes");
    }
}
// NEW GAME pressed on the start menu right after a level, with no level
// select between: the press and level 1's first frame, whose pictures rest
// on the menu and are decoded ahead from the press on.
void BM_NewGameAfterALevel(benchmark::State& state) {
    kw::ProbeOptions options;
    options.width = int(state.range(0));
    options.height = int(state.range(1));
    kw::ProbeRunner runner(options);
    kw::Main& g = runner.game();
    for (auto _ : state) {
        state.PauseTiming();
        g.current_level = 1;
        g._start_level();
        for (int i = 0; i < 10; ++i) runner.frame(1.0 / 60.0);
        g._return_to_start_menu();
        for (int i = 0; i < 10; ++i) runner.frame(1.0 / 30.0);
        const kw::Rect restart = kw::Main::_button_rect(g.start_menu_buttons, "restart");
        state.ResumeTiming();
        g._handle_start_menu_press(restart.center());
        runner.frame(1.0 / 60.0);
    }
}

BENCHMARK(BM_StartupToFirstMenuFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewGameAfterALevel)->Args({540, 1170})->Args({1080, 2340})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
