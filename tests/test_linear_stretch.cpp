// SPDX-License-Identifier: MIT
// Our linear stretch must give SDL's pixels exactly, at any pair of sizes,
// the whole picture or any part of it, with SDL's vector sums and with
// its plain ones (the browser's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sdl/linear_stretch.h"

namespace {

// SDL 2's plain stretch (SDL_stretch.c's scale_mat, used where SDL has no
// vector path), transcribed a channel at a time: the pixels our plain sums
// must give. On this machine SDL itself takes its SSE2 path instead.
std::vector<Uint32> sdl_plain_stretch(const Uint32* src, int pitch, int sw, int sh, int dw, int dh) {
    struct Walk {
        int start, step, left, right;
    };
    const auto walk = [](int src_n, int dst_n) {
        Walk w{};
        w.step = int((Uint32(src_n) << 16) / Uint32(dst_n));
        const Sint64 lo = Sint64(w.step) * 0x8000;
        w.start = int((lo + 0x8000) >> 16) - 0x8000;
        for (int i = 0, fp = w.start; i < dst_n; ++i, fp += w.step) {
            if (fp < 0) ++w.left;
            else if (int(Uint32(fp) >> 16) > src_n - 2) ++w.right;
        }
        return w;
    };
    const auto interpol = [](Uint32 c0, Uint32 c1, int frac0, int frac1) {
        Uint32 out = 0;
        for (int ch = 0; ch < 32; ch += 8)
            out |= ((Uint32(frac1) * ((c0 >> ch) & 0xff) + Uint32(frac0) * ((c1 >> ch) & 0xff)) >> 7) << ch;
        return out;
    };
    const Walk ww = walk(sw, dw), wh = walk(sh, dh);
    std::vector<Uint32> out(std::size_t(dw) * std::size_t(dh));
    int fp_h = wh.start;
    for (int i = 0; i < dh; ++i, fp_h += wh.step) {
        const bool padded = i < wh.left || i > dh - 1 - wh.right;
        const int row = padded ? (i < wh.left ? 0 : sh - 1) : int(Uint32(fp_h) >> 16);
        const int fh0 = padded ? 0 : int((Uint32(fp_h) >> 9) & 127);
        const Uint32* r0 = reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(src) + row * pitch);
        const Uint32* r1 = padded ? r0 : reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(r0) + pitch);
        int fp_w = ww.start + ww.left * ww.step;
        for (int j = 0; j < dw; ++j) {
            int x = 0, fw0 = 0;
            if (j < ww.left) {
                x = 0;
            } else if (j > dw - 1 - ww.right) {
                x = sw - 2;
                fw0 = 128;
            } else {
                x = int(Uint32(fp_w) >> 16);
                fw0 = int((Uint32(fp_w) >> 9) & 127);
                fp_w += ww.step;
            }
            const Uint32 left = interpol(r0[x], r1[x], fh0, 128 - fh0);
            const Uint32 right = interpol(r0[x + 1], r1[x + 1], fh0, 128 - fh0);
            out[std::size_t(i) * std::size_t(dw) + std::size_t(j)] = interpol(left, right, fw0, 128 - fw0);
        }
    }
    return out;
}

}  // namespace

TEST(LinearStretch, MatchesSdlBitForBit) {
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
    // Whole, and parts of it: the middle (a background larger than the
    // screen), a corner, one column, one pixel. Each must be that part of SDL's whole.
    const auto parts = [](int dw, int dh) {
        return std::vector<SDL_Rect>{{0, 0, dw, dh},
                                     {dw / 7, dh / 5, std::max(1, dw * 5 / 7), std::max(1, dh * 3 / 5)},
                                     {dw - std::max(1, dw / 3), dh - std::max(1, dh / 3), std::max(1, dw / 3), std::max(1, dh / 3)},
                                     {dw / 2, 0, 1, dh},
                                     {dw - 1, dh - 1, 1, 1}};
    };
    for (const auto& c : cases) {
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, c.dw, c.dh, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(sdl);
        SDL_Rect whole{0, 0, c.dw, c.dh};
        ASSERT_EQ(SDL_SoftStretchLinear(image, &c.part, sdl, &whole), 0) << SDL_GetError();
        const auto* from =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + c.part.y * image->pitch) +
            c.part.x;
        const std::vector<Uint32> plain = sdl_plain_stretch(from, image->pitch, c.part.w, c.part.h, c.dw, c.dh);
        for (const bool vector : {true, false})
            for (const SDL_Rect& part : parts(c.dw, c.dh)) {
                // The vector sums against SDL here, the plain ones against SDL's plain sums.
                if (vector && !kw::own_linear_stretch_available()) continue;
                // A wider pitch than the part, so a row written too long shows.
                const int pitch_px = part.w + 3;
                std::vector<Uint32> ours(std::size_t(pitch_px) * std::size_t(part.h), 0xdeadbeefu);
                if (vector)
                    ASSERT_TRUE(kw::stretch_linear_part(from, image->pitch, c.part.w, c.part.h, c.dw, c.dh, part,
                                                        ours.data(), pitch_px * 4));
                else
                    kw::stretch_linear_plain_part(from, image->pitch, c.part.w, c.part.h, c.dw, c.dh, part,
                                                  ours.data(), pitch_px * 4);
                int rows_differing = 0, outside = 0;
                for (int y = 0; y < part.h; ++y) {
                    const Uint32* theirs =
                        vector ? reinterpret_cast<const Uint32*>(static_cast<Uint8*>(sdl->pixels) +
                                                                 (part.y + y) * sdl->pitch) + part.x
                               : plain.data() + std::size_t(part.y + y) * std::size_t(c.dw) + std::size_t(part.x);
                    const Uint32* mine = ours.data() + std::size_t(y) * std::size_t(pitch_px);
                    rows_differing += std::memcmp(theirs, mine, std::size_t(part.w) * 4) != 0;
                    for (int x = part.w; x < pitch_px; ++x) outside += mine[x] != 0xdeadbeefu;
                }
                EXPECT_EQ(rows_differing, 0) << c.part.w << "x" << c.part.h << " to " << c.dw << "x" << c.dh
                                             << ", part at " << part.x << "," << part.y << " " << part.w << "x"
                                             << part.h << (vector ? "" : ", plain sums");
                EXPECT_EQ(outside, 0);
            }
        // The whole through the plain call too.
        if (kw::own_linear_stretch_available()) {
            std::vector<Uint32> all(std::size_t(c.dw) * std::size_t(c.dh));
            ASSERT_TRUE(kw::stretch_linear(from, image->pitch, c.part.w, c.part.h, all.data(), c.dw * 4, c.dw, c.dh));
            for (int y = 0; y < c.dh; ++y)
                EXPECT_EQ(std::memcmp(static_cast<Uint8*>(sdl->pixels) + y * sdl->pitch,
                                      all.data() + std::size_t(y) * c.dw, std::size_t(c.dw) * 4),
                          0);
        }
        SDL_FreeSurface(sdl);
    }
    // A part outside the picture is refused.
    std::vector<Uint32> few(16);
    EXPECT_FALSE(kw::stretch_linear_part(static_cast<const Uint32*>(image->pixels), image->pitch, 20, 20, 4, 4,
                                         SDL_Rect{2, 0, 3, 1}, few.data(), 16));
    // One pixel wide is not stretched linearly: declined, not guessed.
    std::vector<Uint32> out(16);
    EXPECT_FALSE(
        kw::stretch_linear(static_cast<const Uint32*>(image->pixels), image->pitch, 1, 20, out.data(), 16, 4, 4));
    SDL_FreeSurface(image);
}
