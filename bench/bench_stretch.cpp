// SPDX-License-Identifier: MIT
// One new size of the breathing menu background at 1080 x 2340 (its picture
// drawn 10 % larger than the screen): SDL's linear stretch, /0, beside ours,
// /1, which gives the same pixels.
#include <benchmark/benchmark.h>

#include "platform/sdl/linear_stretch.h"

namespace {

void BM_MenuBackgroundStretch(benchmark::State& state) {
    const bool ours = state.range(0) == 1;
    if (ours && !kw::own_linear_stretch_available()) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 1080, 2340, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 1188, 2574, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!image || !out) {
        state.SkipWithError("no surfaces");
        return;
    }
    Uint32 seed = 7;
    auto* px = static_cast<Uint32*>(image->pixels);
    for (int i = 0; i < image->w * image->h; ++i) px[i] = seed = seed * 1103515245u + 12345u;
    SDL_Rect whole{0, 0, out->w, out->h};
    for (auto _ : state) {
        if (ours)
            kw::stretch_linear(px, image->pitch, image->w, image->h, static_cast<Uint32*>(out->pixels), out->pitch,
                               out->w, out->h);
        else
            SDL_SoftStretchLinear(image, nullptr, out, &whole);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(image);
    SDL_FreeSurface(out);
}
BENCHMARK(BM_MenuBackgroundStretch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
