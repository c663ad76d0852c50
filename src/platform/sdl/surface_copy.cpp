// SPDX-License-Identifier: MIT
#include "platform/sdl/surface_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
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

// A copy from a streaming ARGB texture with nothing of SDL's in between
// but `wanted`: no tint, no other blending.
bool plain(SDL_Texture* tex, SDL_BlendMode wanted) {
    Uint32 format = 0;
    int access = -1;
    if (SDL_QueryTexture(tex, &format, &access, nullptr, nullptr) != 0) return false;
    if (format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING) return false;
    SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetTextureBlendMode(tex, &mode);
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    return mode == wanted && r == 255 && g == 255 && b == 255 && a == 255;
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

namespace {

// Where SDL's blit of `dst`, one for one, writes on the surface: within the
// surface, the viewport and the clip. False when it would not land where
// the rectangles say; an empty `out` when it writes nothing.
bool landing(SDL_Renderer* renderer, SDL_Surface* target, const SDL_Rect& dst, SDL_Rect& out) {
    if (!renderer || !target || SDL_GetRenderTarget(renderer) || SDL_MUSTLOCK(target)) return false;
    if (dst.w <= 0 || dst.h <= 0 || !one_for_one(renderer)) return false;
    SDL_Rect bounds{0, 0, target->w, target->h}, viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    out = SDL_Rect{0, 0, 0, 0};
    if (!SDL_IntersectRect(&bounds, &viewport, &bounds)) return true;
    if (SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return true;
    }
    if (!SDL_IntersectRect(&dst, &bounds, &out)) out = SDL_Rect{0, 0, 0, 0};
    return true;
}

// The rows of `pixels` (`pitch` bytes apart; the one for `dst`'s top-left
// first) that land in `out`, handed to `row` with the surface's.
template <class Row>
void onto_rows(SDL_Surface* target, const void* pixels, int pitch, const SDL_Rect& dst, const SDL_Rect& out,
               Row row) {
    for (int y = 0; y < out.h; ++y) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                           std::size_t(out.y - dst.y + y) * std::size_t(pitch)) +
                           (out.x - dst.x);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                             std::size_t(out.y + y) * std::size_t(target->pitch)) +
                   out.x;
        row(from, to, out.w);
    }
}

bool within(SDL_Texture* tex, const SDL_Rect& src) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    return src.x >= 0 && src.y >= 0 && src.x + src.w <= tw && src.y + src.h <= th;
}

// A streaming texture locked, its pixels at `src`'s top-left, or null.
const void* lock_part(SDL_Texture* tex, const SDL_Rect& src, int& pitch) {
    void* pixels = nullptr;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return nullptr;
    return static_cast<const Uint8*>(pixels) + std::size_t(src.y) * std::size_t(pitch) + std::size_t(src.x) * 4;
}

// A part of a streaming texture copied with `mode` onto the surface, a row
// at a time by the row `row_for` picks for the surface (none: declined).
bool from_texture(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* tex, const SDL_Rect& src,
                  const SDL_Rect& dst, SDL_BlendMode mode, Row (*row_for)(const SDL_Surface*)) {
    if (!tex || src.w != dst.w || src.h != dst.h) return false;
    SDL_Rect out{};
    if (!landing(renderer, target, dst, out)) return false;
    const Row row = row_for(target);
    if (!row || !plain(tex, mode) || !within(tex, src)) return false;
    if (out.w <= 0) return true;
    // What was drawn before lies under the copy.
    SDL_RenderFlush(renderer);
    int pitch = 0;
    const void* pixels = lock_part(tex, src, pitch);
    if (!pixels) return false;
    onto_rows(target, pixels, pitch, dst, out, row);
#ifdef __SSE2__
    _mm_sfence();  // streamed rows land before anything reads them
#endif
    SDL_UnlockTexture(tex);
    return true;
}

}  // namespace

bool copy_opaque_to_surface(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* tex, const SDL_Rect& src,
                            const SDL_Rect& dst) {
    return from_texture(renderer, target, tex, src, dst, SDL_BLENDMODE_NONE,
                        [](const SDL_Surface* surface) { return row_for(surface->format->format); });
}

bool copy_target_to_surface(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* tex, const SDL_Rect* parts,
                            std::size_t count) {
    if (!tex || !renderer || !target) return false;
    Uint32 format = 0;
    int access = -1, tw = 0, th = 0;
    if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0) return false;
    SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetTextureBlendMode(tex, &mode);
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    // A plain copy in the surface's own layout, which SDL makes byte for byte.
    if (access != SDL_TEXTUREACCESS_TARGET || format != target->format->format || SDL_BYTESPERPIXEL(format) != 4 ||
        mode != SDL_BLENDMODE_NONE || r != 255 || g != 255 || b != 255 || a != 255)
        return false;
    SDL_Rect bounds{};
    if (!landing(renderer, target, SDL_Rect{0, 0, tw, th}, bounds)) return false;
    if (bounds.w <= 0) return true;
    // The picture is read out while it is the target, straight into the
    // surface: SDL reads a picture out of its own layout with a plain memory
    // copy a row, where its copy of a part whose rows are off 16 bytes
    // moves eight bytes at a time. Switching back restores the viewport
    // and the clip.
    if (SDL_SetRenderTarget(renderer, tex) != 0) return false;
    for (std::size_t i = 0; i < count; ++i) {
        SDL_Rect part{};
        if (!SDL_IntersectRect(&parts[i], &bounds, &part)) continue;
        Uint8* at = static_cast<Uint8*>(target->pixels) + std::size_t(part.y) * std::size_t(target->pitch) +
                    std::size_t(part.x) * 4;
        SDL_RenderReadPixels(renderer, &part, format, at, target->pitch);
    }
    SDL_SetRenderTarget(renderer, nullptr);
    return true;
}

// ---- Blending

// SDL's blitter for a straight-alpha ARGB picture blended onto an XRGB or
// ARGB surface is, on x86-64, its MMX loop: each channel, the alpha one
// too, (s m >> 8) + (d (255 - a) >> 8), where m is the source's alpha a and
// 255 for the alpha channel itself; a pixel of alpha 0 leaves the target
// as it was and one of 255 replaces it. That loop takes a pixel at a time
// and branches on each; the same sums on four pixels at once give the same
// bytes. Elsewhere SDL blends with other sums, and the blend is left to it.
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define KW_BLEND_AS_SDL_MMX 1
#endif

namespace {

#ifdef KW_BLEND_AS_SDL_MMX
inline Uint32 blend_pixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const Uint32 na = 255 - a;
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const Uint32 m = shift == 24 ? 255 : a;
        const Uint32 c = (((s >> shift) & 0xff) * m >> 8) + (((d >> shift) & 0xff) * na >> 8);
        out |= std::min<Uint32>(c, 255) << shift;
    }
    return out;
}

// Four pixels' channels as 16-bit lanes times their factors, >> 8.
inline __m128i scaled(__m128i px, __m128i factor) { return _mm_srli_epi16(_mm_mullo_epi16(px, factor), 8); }

// Eight at a time where the machine can. The 256-bit unpacks work within
// each half, and the pack puts each half's pixels back in their order.
__attribute__((target("avx2"))) inline __m256i scaled(__m256i px, __m256i factor) {
    return _mm256_srli_epi16(_mm256_mullo_epi16(px, factor), 8);
}

__attribute__((target("avx2"))) int blend_row_avx2(const Uint32* src, Uint32* dst, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha_lane = _mm256_set1_epi64x(0x00ff000000000000);
    const __m256i all = _mm256_set1_epi16(0x00ff);
    const __m256i opaque = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i none = _mm256_cmpeq_epi32(a, zero);
        if (_mm256_movemask_epi8(none) == -1) continue;
        const __m256i full = _mm256_cmpeq_epi32(a, opaque);
        if (_mm256_movemask_epi8(full) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i aa = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i a_lo = _mm256_unpacklo_epi32(aa, aa), a_hi = _mm256_unpackhi_epi32(aa, aa);
        const __m256i lo =
            _mm256_add_epi16(scaled(_mm256_unpacklo_epi8(s, zero), _mm256_or_si256(a_lo, alpha_lane)),
                             scaled(_mm256_unpacklo_epi8(d, zero), _mm256_xor_si256(a_lo, all)));
        const __m256i hi =
            _mm256_add_epi16(scaled(_mm256_unpackhi_epi8(s, zero), _mm256_or_si256(a_hi, alpha_lane)),
                             scaled(_mm256_unpackhi_epi8(d, zero), _mm256_xor_si256(a_hi, all)));
        const __m256i mixed = _mm256_packus_epi16(lo, hi);
        const __m256i out = _mm256_blendv_epi8(_mm256_blendv_epi8(mixed, s, full), d, none);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    return i;
}

void blend_row_argb(const Uint32* src, Uint32* dst, int n) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha_lane = _mm_set1_epi64x(0x00ff000000000000);
    const __m128i all = _mm_set1_epi16(0x00ff);
    const __m128i opaque = _mm_set1_epi32(255);
    int i = avx2 ? blend_row_avx2(src, dst, n) : 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i none = _mm_cmpeq_epi32(a, zero);
        if (_mm_movemask_epi8(none) == 0xffff) continue;  // wholly transparent: the common case at a sprite's edge
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // a in both halves of each pixel, then each pixel's a in its four lanes.
        const __m128i aa = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const __m128i a_lo = _mm_unpacklo_epi32(aa, aa), a_hi = _mm_unpackhi_epi32(aa, aa);
        const __m128i lo = _mm_add_epi16(scaled(_mm_unpacklo_epi8(s, zero), _mm_or_si128(a_lo, alpha_lane)),
                                         scaled(_mm_unpacklo_epi8(d, zero), _mm_xor_si128(a_lo, all)));
        const __m128i hi = _mm_add_epi16(scaled(_mm_unpackhi_epi8(s, zero), _mm_or_si128(a_hi, alpha_lane)),
                                         scaled(_mm_unpackhi_epi8(d, zero), _mm_xor_si128(a_hi, all)));
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        const __m128i full = _mm_cmpeq_epi32(a, opaque);
        const __m128i kept = _mm_or_si128(_mm_and_si128(none, d), _mm_and_si128(full, s));
        const __m128i out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(none, full), mixed), kept);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    for (; i < n; ++i) dst[i] = blend_pixel(src[i], dst[i]);
}
#endif

// The blend of a row onto this surface as SDL's, or none where SDL blends
// with other sums.
Row blend_row_for(const SDL_Surface* target) {
#ifdef KW_BLEND_AS_SDL_MMX
    const Uint32 f = target->format->format;
    if (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888) return blend_row_argb;
#else
    (void)target;
#endif
    return nullptr;
}

}  // namespace

bool blend_to_surface(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* tex, const SDL_Rect& src,
                      const SDL_Rect& dst) {
    return from_texture(renderer, target, tex, src, dst, SDL_BLENDMODE_BLEND, blend_row_for);
}

bool blend_pixels_to_surface(SDL_Renderer* renderer, SDL_Surface* target, const Uint32* pixels, int stride,
                             const SDL_Rect& dst) {
    SDL_Rect out{};
    if (!pixels || !landing(renderer, target, dst, out)) return false;
    const Row row = blend_row_for(target);
    if (!row) return false;
    if (out.w <= 0) return true;
    SDL_RenderFlush(renderer);
    onto_rows(target, pixels, stride * 4, dst, out, row);
    return true;
}

}  // namespace kw
