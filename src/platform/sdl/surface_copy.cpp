// SPDX-License-Identifier: MIT
#include "platform/sdl/surface_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kw {

namespace {

// One row each, as SDL's blitters for these layouts write it.
void row_argb(const Uint32* src, Uint32* dst, int n) { std::memcpy(dst, src, std::size_t(n) * 4); }

// X11's layout. The rows are written past the cache: at a large window
// the copy is most of a menu frame, and every cache line read in only to be
// overwritten adds half again to its traffic; the display server reads the
// surface next, from memory either way. (The menu at 3840 x 2160 cost about
// a point of a core less so, though the blends drawn over a fifth of it
// then read their pixels from memory.)
void row_xrgb(const Uint32* src, Uint32* dst, int n) {
    int i = 0;
#ifdef __SSE2__
    for (; i < n && (reinterpret_cast<std::uintptr_t>(dst + i) & 15) != 0; ++i) dst[i] = src[i] & 0x00ffffffu;
    const __m128i mask = _mm_set1_epi32(0x00ffffff);
    for (; i + 4 <= n; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), mask));
#endif
    for (; i < n; ++i) dst[i] = src[i] & 0x00ffffffu;
}

void row_xbgr(const Uint32* src, Uint32* dst, int n) {
    for (int i = 0; i < n; ++i) {
        const Uint32 s = src[i];
        dst[i] = (dst[i] & 0xff000000u) | ((s & 0xffu) << 16) | (s & 0xff00u) | ((s >> 16) & 0xffu);
    }
}

using Row = void (*)(const Uint32*, Uint32*, int);

Row row_for(Uint32 target_format) {
    switch (target_format) {
        case SDL_PIXELFORMAT_ARGB8888: return row_argb;
        case SDL_PIXELFORMAT_RGB888: return row_xrgb;
        case SDL_PIXELFORMAT_BGR888: return row_xbgr;
        default: return nullptr;
    }
}

// A copy with nothing of SDL's in between: no tint, no blending.
bool plain_copy(SDL_Texture* tex) {
    Uint32 format = 0;
    int access = -1;
    if (SDL_QueryTexture(tex, &format, &access, nullptr, nullptr) != 0) return false;
    if (format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING) return false;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetTextureBlendMode(tex, &mode);
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    return mode == SDL_BLENDMODE_NONE && r == 255 && g == 255 && b == 255 && a == 255;
}

// Drawing lands on the surface exactly where the game's rectangles say.
bool one_for_one(SDL_Renderer* renderer) {
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    float sx = 0.0f, sy = 0.0f;
    SDL_RenderGetScale(renderer, &sx, &sy);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    return viewport.x == 0 && viewport.y == 0 && sx == 1.0f && sy == 1.0f && lw == 0 && lh == 0;
}

}  // namespace

void make_opaque(SDL_Surface* surface, const SDL_Rect& part) {
    // Two pixels to a step: the module this serves has no vector
    // instructions to count on.
    constexpr std::uint64_t opaque = 0xff000000ff000000u;
    for (int y = part.y; y < part.y + part.h; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + std::size_t(y) * std::size_t(surface->pitch) +
                    std::size_t(part.x) * 4;
        int x = 0;
        for (; x + 2 <= part.w; x += 2, row += 8) {
            std::uint64_t two;
            std::memcpy(&two, row, 8);
            two |= opaque;
            std::memcpy(row, &two, 8);
        }
        if (x < part.w) row[3] = 0xff;
    }
}

SDL_Surface* software_target_surface(SDL_Renderer* renderer, SDL_Surface* given) {
    if (!renderer || SDL_GetRenderTarget(renderer)) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    return window ? SDL_GetWindowSurface(window) : given;
}

bool copy_opaque_to_surface(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* tex, const SDL_Rect& src,
                            const SDL_Rect& dst) {
    if (!renderer || !target || !tex || SDL_GetRenderTarget(renderer) || SDL_MUSTLOCK(target)) return false;
    if (src.w != dst.w || src.h != dst.h || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0) return false;
    const Row row = row_for(target->format->format);
    if (!row || !plain_copy(tex) || !one_for_one(renderer)) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (src.x + src.w > tw || src.y + src.h > th) return false;
    // Where SDL's blit would write: the rectangle within the clip and the surface.
    SDL_Rect bounds{0, 0, target->w, target->h};
    if (SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return true;
    }
    SDL_Rect out{};
    if (!SDL_IntersectRect(&dst, &bounds, &out)) return true;
    // What was drawn before lies under the copy.
    SDL_RenderFlush(renderer);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
    const int from_x = src.x + (out.x - dst.x), from_y = src.y + (out.y - dst.y);
    for (int y = 0; y < out.h; ++y) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                           std::size_t(from_y + y) * std::size_t(pitch)) +
                           from_x;
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                             std::size_t(out.y + y) * std::size_t(target->pitch)) +
                   out.x;
        row(from, to, out.w);
    }
#ifdef __SSE2__
    _mm_sfence();  // the streamed rows land before anything reads them
#endif
    SDL_UnlockTexture(tex);
    return true;
}

}  // namespace kw
