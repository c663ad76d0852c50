// SPDX-License-Identifier: MIT
#include "platform/sdl/linear_stretch.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KW_STRETCH_AVX2 1
#include <immintrin.h>
#endif

namespace kw {

namespace {

constexpr int PRECISION = 7;
constexpr int FRAC_ONE = 1 << PRECISION;

// SDL's walk along one axis: for each destination pixel the first of the
// two source pixels it reads and the weight of the second (0..128). Pixels
// before the first source centre read the first pixel alone, those past the
// last pair the last pixel alone. `same` marks them (a row then reads one
// source row twice, as SDL does; columns read the edge pair, weighted 0 or
// 128, which gives the same sums).
struct Axis {
    std::vector<int> index, frac;
    std::vector<bool> same;
};

Axis walk(int src_n, int dst_n, bool rows) {
    const int step = int((std::uint32_t(src_n) << 16) / std::uint32_t(dst_n));
    // The first centre, rounded as SDL rounds it, moved back half a pixel.
    const std::int64_t half = std::int64_t(step) * 0x8000;
    const int start = int((half + 0x8000) >> 16) - 0x8000;
    int left = 0, right = 0;
    for (int i = 0, fp = start; i < dst_n; ++i, fp += step) {
        if (fp < 0)
            ++left;
        else if (int(std::uint32_t(fp) >> 16) > src_n - 2)
            ++right;
    }
    Axis a;
    a.index.resize(std::size_t(dst_n));
    a.frac.resize(std::size_t(dst_n));
    a.same.resize(std::size_t(dst_n));
    // SDL's columns advance only across the middle; its rows every time.
    int fp = rows ? start : start + left * step;
    for (int i = 0; i < dst_n; ++i) {
        const std::size_t k = std::size_t(i);
        const bool before = i<left, after = i> dst_n - 1 - right;
        if (before || after) {
            a.same[k] = true;
            if (rows) {
                a.index[k] = before ? 0 : src_n - 1;
                a.frac[k] = 0;
            } else {
                a.index[k] = before ? 0 : src_n - 2;
                a.frac[k] = before ? 0 : FRAC_ONE;
            }
        } else {
            a.same[k] = false;
            a.index[k] = int(std::uint32_t(fp) >> 16);
            a.frac[k] = int((std::uint32_t(fp) >> (16 - PRECISION)) & (FRAC_ONE - 1));
        }
        if (rows || !(before || after)) fp += step;
    }
    return a;
}

#ifdef KW_STRETCH_AVX2

__attribute__((target("avx2"))) void stretch_avx2(const Uint32* src, int src_pitch, int sw, int sh, int dw, int dh,
                                                  const SDL_Rect& part, Uint32* dst, int dst_pitch) {
    const Axis xs = walk(sw, dw, false), ys = walk(sh, dh, true);
    // Per column the weights (128 - w, w) for each of a pixel's 4 channels.
    std::vector<std::int16_t> weights(std::size_t(dw) * 8);
    for (std::size_t j = 0; j < std::size_t(dw); ++j)
        for (std::size_t c = 0; c < 4; ++c) {
            weights[j * 8 + c * 2] = std::int16_t(FRAC_ONE - xs.frac[j]);
            weights[j * 8 + c * 2 + 1] = std::int16_t(xs.frac[j]);
        }
    auto weight = [&](int j) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data() + std::size_t(j) * 8));
    };
    // Left and right pixel's channels interleaved, so one multiply-add sums them.
    const __m256i interleave = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3,
                                                10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m256i zero = _mm256_setzero_si256();
    const int* xi = xs.index.data();
    auto pair = [](const Uint32* row, int x) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)); };
    const int j_end = part.x + part.w;
    for (int i = part.y; i < part.y + part.h; ++i) {
        const std::size_t k = std::size_t(i);
        const auto* s0 = reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(src) +
                                                         std::size_t(ys.index[k]) * std::size_t(src_pitch));
        const Uint32* s1 =
            ys.same[k] ? s0 : reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(s0) + src_pitch);
        const int h0 = ys.frac[k], h1 = FRAC_ONE - h0;
        const __m256i vh0 = _mm256_set1_epi16(short(h0)), vh1 = _mm256_set1_epi16(short(h1));
        // The part's column j lands at d[j - part.x].
        auto* d = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(dst) + std::size_t(i - part.y) * std::size_t(dst_pitch));
        int j = part.x;
        for (; j + 4 <= j_end; j += 4) {
            // Lane 0 holds the source pairs of pixels j and j+1, lane 1 those of j+2 and j+3.
            const __m256i top = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_unpacklo_epi64(pair(s0, xi[j]), pair(s0, xi[j + 1]))),
                _mm_unpacklo_epi64(pair(s0, xi[j + 2]), pair(s0, xi[j + 3])), 1);
            const __m256i bottom = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_unpacklo_epi64(pair(s1, xi[j]), pair(s1, xi[j + 1]))),
                _mm_unpacklo_epi64(pair(s1, xi[j + 2]), pair(s1, xi[j + 3])), 1);
            // Down first: 128 - h times the upper pixel plus h times the lower, in 16 bits.
            const __m256i even = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(top, zero), vh1),
                                                  _mm256_mullo_epi16(_mm256_unpacklo_epi8(bottom, zero), vh0));
            const __m256i odd = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(top, zero), vh1),
                                                 _mm256_mullo_epi16(_mm256_unpackhi_epi8(bottom, zero), vh0));
            // Then across, in 32 bits, and the 14 bits of weight shifted out.
            const __m256i w_even = _mm256_inserti128_si256(_mm256_castsi128_si256(weight(j)), weight(j + 2), 1);
            const __m256i w_odd = _mm256_inserti128_si256(_mm256_castsi128_si256(weight(j + 1)), weight(j + 3), 1);
            const __m256i p_even =
                _mm256_srli_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(even, interleave), w_even), 14);
            const __m256i p_odd = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(odd, interleave), w_odd), 14);
            const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(p_even, p_odd), zero);
            // Pixels j, j+1 sit low in lane 0, j+2, j+3 low in lane 1.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (j - part.x)),
                             _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08)));
        }
        for (; j < j_end; ++j) {
            const auto* a = reinterpret_cast<const Uint8*>(s0 + xi[j]);
            const auto* c = reinterpret_cast<const Uint8*>(s1 + xi[j]);
            const int w0 = xs.frac[std::size_t(j)], w1 = FRAC_ONE - w0;
            auto* out = reinterpret_cast<Uint8*>(d + (j - part.x));
            for (int ch = 0; ch < 4; ++ch) {
                const int l = h1 * a[ch] + h0 * c[ch], r = h1 * a[ch + 4] + h0 * c[ch + 4];
                out[ch] = Uint8((l * w1 + r * w0) >> 14);
            }
        }
    }
}

#endif

// Where SDL has no vector path at all (the browser's WebAssembly), it
// sums otherwise: each channel blended down is cut to 8 bits before the
// blend across, (w1 l + w0 r) >> 7 of (h1 t + h0 b) >> 7. This gives those
// pixels, two channels at a time in one 32-bit integer (every partial sum
// fits 16 bits), each source column's blend down worked out once per row:
// a column serves about one destination pixel, and the blend down is half
// the work.
constexpr Uint32 M = 0x00ff00ffu;

// One row's columns blended down, channels 0 and 2 in `even`, 1 and 3 in `odd`.
void blend_down(const Uint32* __restrict s0, const Uint32* __restrict s1, Uint32 h0, Uint32 h1,
                Uint32* __restrict even, Uint32* __restrict odd, std::size_t columns) {
    for (std::size_t c = 0; c < columns; ++c) {
        const Uint32 t = s0[c], b = s1[c];
        even[c] = ((h1 * (t & M) + h0 * (b & M)) >> PRECISION) & M;
        odd[c] = ((h1 * ((t >> 8) & M) + h0 * ((b >> 8) & M)) >> PRECISION) & M;
    }
}

// Then across: pixel j from columns at[j] and at[j] + 1, weighted 128 - w and w.
void blend_across(const Uint32* __restrict even, const Uint32* __restrict odd, const std::uint32_t* __restrict at,
                  const Uint32* __restrict weight, Uint32* __restrict d, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t x = at[j];
        const Uint32 w0 = weight[j], w1 = Uint32(FRAC_ONE) - w0;
        const Uint32 e = ((w1 * even[x] + w0 * even[x + 1]) >> PRECISION) & M;
        const Uint32 o = ((w1 * odd[x] + w0 * odd[x + 1]) >> PRECISION) & M;
        d[j] = e | (o << 8);
    }
}

}  // namespace

void stretch_linear_plain_part(const Uint32* src, int src_pitch, int sw, int sh, int dw, int dh, const SDL_Rect& part,
                               Uint32* dst, int dst_pitch) {
    const Axis xs = walk(sw, dw, false), ys = walk(sh, dh, true);
    const int j0 = part.x, j1 = part.x + part.w;
    // The source columns the part reads, each with its right-hand neighbour.
    const int x_first = xs.index[std::size_t(j0)], x_last = xs.index[std::size_t(j1 - 1)] + 1;
    const std::size_t columns = std::size_t(x_last - x_first + 1);
    // Channels 0 and 2 (`even`) and 1 and 3 (`odd`) of each column blended down.
    std::vector<Uint32> even(columns), odd(columns);
    std::vector<std::uint32_t> at(std::size_t(part.w));
    std::vector<Uint32> weight(std::size_t(part.w));
    for (int j = j0; j < j1; ++j) {
        at[std::size_t(j - j0)] = std::uint32_t(xs.index[std::size_t(j)] - x_first);
        weight[std::size_t(j - j0)] = Uint32(xs.frac[std::size_t(j)]);
    }
    for (int i = part.y; i < part.y + part.h; ++i) {
        const std::size_t k = std::size_t(i);
        auto* d = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(dst) + std::size_t(i - part.y) * std::size_t(dst_pitch));
        if (i > part.y && ys.index[k] == ys.index[k - 1] && ys.frac[k] == ys.frac[k - 1] &&
            ys.same[k] == ys.same[k - 1]) {
            // The very rows and weight of the row above: the same pixels.
            std::memcpy(d, reinterpret_cast<const Uint8*>(d) - dst_pitch, std::size_t(part.w) * 4);
            continue;
        }
        const auto* s0 = reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(src) +
                                                         std::size_t(ys.index[k]) * std::size_t(src_pitch)) + x_first;
        const Uint32* s1 =
            ys.same[k] ? s0 : reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(s0) + src_pitch);
        const Uint32 h0 = Uint32(ys.frac[k]), h1 = Uint32(FRAC_ONE) - h0;
        blend_down(s0, s1, h0, h1, even.data(), odd.data(), columns);
        blend_across(even.data(), odd.data(), at.data(), weight.data(), d, std::size_t(part.w));
    }
}

#if !defined(__SSE2__) && !defined(__ARM_NEON)
#define KW_STRETCH_PLAIN 1
#endif

bool own_linear_stretch_available() {
#if defined(KW_STRETCH_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#elif defined(KW_STRETCH_PLAIN)
    return true;
#else
    // SDL's own vector path, which ours does not copy without AVX2.
    return false;
#endif
}

bool stretch_linear_part(const Uint32* src, int src_pitch, int sw, int sh, int dw, int dh, const SDL_Rect& part,
                         Uint32* dst, int dst_pitch) {
    // SDL's linear path reads a pair of pixels each way (one pixel wide, it
    // reads outside the image); and its steps are 16.16 fixed point.
    constexpr int MOST = 16384;
    if (!src || !dst || sw < 2 || sh < 2 || dw < 1 || dh < 1 || sw > MOST || sh > MOST || dw > MOST || dh > MOST)
        return false;
    if (part.x < 0 || part.y < 0 || part.w < 1 || part.h < 1 || part.x + part.w > dw || part.y + part.h > dh)
        return false;
    if (!own_linear_stretch_available()) return false;
#if defined(KW_STRETCH_AVX2)
    stretch_avx2(src, src_pitch, sw, sh, dw, dh, part, dst, dst_pitch);
    return true;
#elif defined(KW_STRETCH_PLAIN)
    stretch_linear_plain_part(src, src_pitch, sw, sh, dw, dh, part, dst, dst_pitch);
    return true;
#else
    (void)src_pitch;
    (void)dst_pitch;
    return false;
#endif
}

bool stretch_linear(const Uint32* src, int src_pitch, int sw, int sh, Uint32* dst, int dst_pitch, int dw, int dh) {
    return stretch_linear_part(src, src_pitch, sw, sh, dw, dh, SDL_Rect{0, 0, dw, dh}, dst, dst_pitch);
}

}  // namespace kw
