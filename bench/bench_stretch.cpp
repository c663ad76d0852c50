// SPDX-License-Identifier: MIT
// One new size of the breathing menu background at 1080 x 2340 (its picture
// drawn 10 % larger than the screen): SDL's linear stretch, /0, beside ours,
// /1, which gives the same pixels; /2 is ours without vector instructions,
// with SDL's plain sums, as the browser runs it, and /3 ours for the part
// the screen shows.
#include <benchmark/benchmark.h>

#include "platform/sdl/linear_stretch.h"

namespace {

void BM_MenuBackgroundStretch(benchmark::State& state) {
    const int way = int(state.range(0));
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
    const SDL_Rect screen{(out->w - 1080) / 2, (out->h - 2340) / 2, 1080, 2340};
    for (auto _ : state) {
        if (way == 0)
            SDL_SoftStretchLinear(image, nullptr, out, &whole);
        else if (way == 2)
            kw::stretch_linear_plain_part(px, image->pitch, image->w, image->h, out->w, out->h, whole,
                                          static_cast<Uint32*>(out->pixels), out->pitch);
        else
            kw::stretch_linear_part(px, image->pitch, image->w, image->h, out->w, out->h, way == 3 ? screen : whole,
                                    static_cast<Uint32*>(out->pixels), out->pitch);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(image);
    SDL_FreeSurface(out);
}
BENCHMARK(BM_MenuBackgroundStretch)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
