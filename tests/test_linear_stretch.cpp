// SPDX-License-Identifier: MIT
// Our linear stretch must give SDL's pixels exactly, at any pair of sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sdl/linear_stretch.h"

TEST(LinearStretch, MatchesSdlBitForBit) {
    if (!kw::own_linear_stretch_available()) GTEST_SKIP() << "no AVX2 here: SDL stretches";
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 300, 220, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(image, nullptr);
    // Noise in every channel, alpha included, so any rounding shows.
    Uint32 seed = 2024;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) {
            seed = seed * 1103515245u + 12345u;
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch)[x] = seed ^ (seed >> 15);
        }
    const struct {
        SDL_Rect part;
        int dw, dh;
    } cases[] = {
        {{0, 0, 300, 220}, 330, 242},  // a breathing background's few per cent
        {{0, 0, 300, 220}, 150, 110},  // halved
        {{7, 3, 201, 97}, 613, 41},    // part of the image, odd sizes, squashed
        {{0, 0, 2, 2}, 7, 5},          // the smallest image SDL stretches linearly
        {{10, 10, 2, 40}, 300, 9},    {{0, 0, 300, 220}, 1, 1}, {{0, 0, 300, 220}, 3, 517}, {{100, 50, 3, 3}, 4, 4},
    };
    for (const auto& c : cases) {
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, c.dw, c.dh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, c.dw + 3, c.dh, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(sdl && ours);
        SDL_Rect whole{0, 0, c.dw, c.dh};
        ASSERT_EQ(SDL_SoftStretchLinear(image, &c.part, sdl, &whole), 0) << SDL_GetError();
        const auto* from =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + c.part.y * image->pitch) +
            c.part.x;
        ASSERT_TRUE(kw::stretch_linear(from, image->pitch, c.part.w, c.part.h, static_cast<Uint32*>(ours->pixels),
                                       ours->pitch, c.dw, c.dh));
        int rows_differing = 0;
        for (int y = 0; y < c.dh; ++y)
            rows_differing +=
                std::memcmp(static_cast<Uint8*>(sdl->pixels) + y * sdl->pitch,
                            static_cast<Uint8*>(ours->pixels) + y * ours->pitch, std::size_t(c.dw) * 4) != 0;
        EXPECT_EQ(rows_differing, 0) << c.part.w << "x" << c.part.h << " to " << c.dw << "x" << c.dh;
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(ours);
    }
    // One pixel wide is not stretched linearly: declined, not guessed.
    std::vector<Uint32> out(16);
    EXPECT_FALSE(
        kw::stretch_linear(static_cast<const Uint32*>(image->pixels), image->pitch, 1, 20, out.data(), 16, 4, 4));
    SDL_FreeSurface(image);
}
