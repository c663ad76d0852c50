// SPDX-License-Identifier: MIT
// A committed picture's pixels, straight RGBA, for tests that judge the art
// by what the game does with it.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kw {

struct Picture {
    int w = 0, h = 0;
    std::vector<Uint8> rgba;
    explicit Picture(const std::string& asset) {
        SDL_Surface* loaded = IMG_Load((std::string(KWIRLO_SOURCE_DATA_DIR) + "/" + asset).c_str());
        if (!loaded) return;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!s) return;
        w = s->w, h = s->h;
        rgba.resize(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(&rgba[std::size_t(y) * w * 4], static_cast<Uint8*>(s->pixels) + y * s->pitch, std::size_t(w) * 4);
        SDL_FreeSurface(s);
    }
    const Uint8* at(int x, int y) const { return &rgba[(std::size_t(y) * w + x) * 4]; }
    // What a dialog shows of this picture drawn over an opaque disc of
    // `radius` (a fraction of the width) about its centre, in `backing`.
    Picture& backed(double radius, const Uint8 backing[3]) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Uint8* p = &rgba[(std::size_t(y) * w + x) * 4];
                if (std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) > radius * w) continue;
                const double a = p[3] / 255.0;
                for (int k = 0; k < 3; ++k) p[k] = Uint8(std::lround(p[k] * a + backing[k] * (1.0 - a)));
                p[3] = 255;
            }
        return *this;
    }
    bool opaque(int x, int y) const { return at(x, y)[3] >= 250; }
    // The boards are blue enamel; parchment, wood and brass are warm.
    bool enamel(int x, int y) const { return opaque(x, y) && at(x, y)[2] > at(x, y)[0] + 8; }
};

}  // namespace kw
