// SPDX-License-Identifier: MIT
#include "platform/sdl/soft_sprites.h"

#include "platform/sdl/surface_copy.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KW_SPRITES_AVX2 1
#include <immintrin.h>
#endif

namespace kw {

namespace {

// x * y / 255 for bytes, rounded, without a division.
inline Uint32 mul255(Uint32 x, Uint32 y) {
    const Uint32 t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

inline Uint32 argb(Uint32 a, Uint32 r, Uint32 g, Uint32 b) { return (a << 24) | (r << 16) | (g << 8) | b; }

}  // namespace

SpriteScratch::SpriteScratch(SDL_Renderer* renderer) : renderer_(renderer) {}

SpriteScratch::~SpriteScratch() { clear(); }

void SpriteScratch::clear() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    tw_ = th_ = 0;
    open_ = false;
}

bool SpriteScratch::begin(int w, int h, SpriteArea& area) {
    if (!renderer_ || w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return false;
    if (open_) {
        SDL_UnlockTexture(texture_);
        open_ = false;
    }
    if (w > tw_ || h > th_) {
        // Grown in steps, so a flash that swells does not remake it every frame.
        const int nw = std::min(MAX_SIDE, std::max(tw_, (w + 127) / 128 * 128));
        const int nh = std::min(MAX_SIDE, std::max(th_, (h + 127) / 128 * 128));
        SDL_Texture* fresh = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, nw, nh);
        if (!fresh) return false;
        SDL_SetTextureBlendMode(fresh, SDL_BLENDMODE_BLEND);
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = fresh;
        tw_ = nw;
        th_ = nh;
    }
    // Locking waits for any copy still queued from the scratch.
    const SDL_Rect rect{0, 0, w, h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &rect, &pixels, &pitch) != 0) return false;
    open_ = true;
    w_ = w;
    h_ = h;
    area = area_ = SpriteArea{static_cast<Uint32*>(pixels), pitch / 4, w, h};
    return true;
}

void SpriteScratch::put(int x, int y) {
    if (!open_) return;
    const SDL_Rect src{0, 0, w_, h_};
    const SDL_Rect dst{x, y, w_, h_};
    if (on_put_) on_put_(dst);
    ++puts_;
    // Onto the window's own surface the painted pixels are blended as they
    // lie, many at a time; elsewhere SDL copies them from the scratch.
    SDL_Surface* surface = surface_ ? surface_() : nullptr;
    const bool blended = surface && blend_pixels_to_surface(renderer_, surface, area_.pixels, area_.pitch, dst);
    SDL_UnlockTexture(texture_);
    open_ = false;
    if (!blended) SDL_RenderCopy(renderer_, texture_, &src, &dst);
}

int radial_steps(int w, int h, std::size_t lut_size) {
    const int full = int(lut_size) - 1;
    int steps = 256;
    while (steps < 1024 && steps < full && steps * 16 < w * h) steps *= 2;
    return std::min(steps, full);
}

namespace {

// The gradient's colours tinted for one draw, as finely as its size needs,
// so a pixel is one look-up (by squared distance times `steps`). Each is
// worked out the first time it is looked up: a spark's glow uses a few
// dozen of them.
class TintedSteps {
public:
    TintedSteps(const SpriteArea& area, const std::vector<Uint32>& lut, Tint8 tint)
        : lut_(lut), tint_(tint), full_(int(lut.size()) - 1), steps_(radial_steps(area.w, area.h, lut.size())) {
        colours_.assign(std::size_t(steps_) + 1, UNSET);
    }
    int steps() const { return steps_; }
    Uint32 operator[](std::size_t i) {
        Uint32& c = colours_[i];
        if (c == UNSET) c = tinted(lut_[i * std::size_t(full_) / std::size_t(steps_)]);
        return c;
    }
    // Every colour worked out, for a draw large enough to use most of them.
    const Uint32* all() {
        const std::size_t full = std::size_t(full_), steps = std::size_t(steps_);
        if (full % steps == 0) {
            // The same entries without a division each.
            const std::size_t stride = full / steps;
            for (std::size_t i = 0; i <= steps; ++i) colours_[i] = tinted(lut_[i * stride]);
        } else {
            for (std::size_t i = 0; i <= steps; ++i) (*this)[i];
        }
        return colours_.data();
    }

private:
    // Never a colour: a fully transparent one is kept as 0.
    static constexpr Uint32 UNSET = 1;
    Uint32 tinted(Uint32 c) const {
        const Uint32 a = mul255(c >> 24, tint_.a);
        return a == 0 ? 0u
                      : argb(a, mul255((c >> 16) & 0xff, tint_.r), mul255((c >> 8) & 0xff, tint_.g),
                             mul255(c & 0xff, tint_.b));
    }
    const std::vector<Uint32>& lut_;
    Tint8 tint_;
    int full_ = 0, steps_ = 0;
    std::vector<Uint32> colours_;
};

}  // namespace

void paint_radial_turned(const SpriteArea& area, int ox, int oy, double cx, double cy, const double m[4],
                         const std::vector<Uint32>& lut, Tint8 tint) {
    TintedSteps tinted(area, lut, tint);
    const int steps = tinted.steps();
    const Uint32 beyond = tinted[std::size_t(steps)];
    for (int y = 0; y < area.h; ++y) {
        Uint32* out = area.row(y);
        const double dy = oy + y + 0.5 - cy;
        // Along a row both coordinates move by a fixed step per pixel.
        double a = m[0] * (ox + 0.5 - cx) + m[1] * dy, b = m[2] * (ox + 0.5 - cx) + m[3] * dy;
        for (int x = 0; x < area.w; ++x, a += m[0], b += m[2]) {
            const double t = a * a + b * b;
            out[x] = t >= 1.0 ? beyond : tinted[std::size_t(t * steps)];
        }
    }
}

namespace {

// The pixels of an upright radial paint, each the gradient step at its
// squared distance (`steps` beyond the rim), handed to `value` and written
// as what it gives: colours, or the steps themselves.
template <class T, class Value, class Span>
void walk_radial(T* pixels, std::size_t pitch, int w, int h, int ox, int oy, double cx, double cy, double hx,
                 double hy, int steps, Value value, Span span) {
    const T beyond = value(std::size_t(steps));
    const double kx = 1.0 / (hx * hx), ky = 1.0 / (hy * hy);
    // A centre on a pixel corner or a pixel centre (every upright glow's)
    // makes the picture its own mirror image: the second half is copied.
    const double mx = 2.0 * (cx - ox) - 1.0, my = 2.0 * (cy - oy) - 1.0;
    const bool mirror_x = mx == std::floor(mx) && std::abs(mx) < 1e6;
    const bool mirror_y = my == std::floor(my) && std::abs(my) < 1e6;
    auto row = [&](int y) { return pixels + std::size_t(y) * pitch; };
    for (int y = 0; y < h; ++y) {
        T* out = row(y);
        if (mirror_y) {
            const int twin = int(my) - y;
            if (twin >= 0 && twin < y) {
                std::copy(row(twin), row(twin) + w, out);
                continue;
            }
        }
        const double dy = oy + y + 0.5 - cy;
        const double ty = dy * dy * ky;
        if (ty >= 1.0) {
            std::fill(out, out + w, beyond);
            continue;
        }
        // Only the pixels inside the rim are looked up.
        const double reach = hx * std::sqrt(1.0 - ty);
        const int x0 = std::clamp(int(std::floor(cx - reach - ox - 0.5)), 0, w);
        const int x1 = std::clamp(int(std::ceil(cx + reach - ox - 0.5)) + 1, x0, w);
        std::fill(out, out + x0, beyond);
        auto at = [&](int x) {
            const double dx = ox + x + 0.5 - cx;
            const double t = dx * dx * kx + ty;
            return t >= 1.0 ? beyond : value(std::size_t(t * steps));
        };
        // The left half looked up, the right half its mirror where it has one.
        const int half = mirror_x ? std::clamp(int(mx) / 2 + 1, x0, x1) : x1;
        for (int x = span(out, x0, half, kx, ty); x < half; ++x) out[x] = at(x);
        for (int x = half; x < x1; ++x) {
            const int twin = int(mx) - x;
            out[x] = twin >= x0 && twin < half ? out[twin] : at(x);
        }
        std::fill(out + x1, out + w, beyond);
    }
}

}  // namespace

#ifdef KW_SPRITES_AVX2
// The pixels [x0, x1) of a radial row, four at a time: the same sums in
// doubles as walk_radial's, each rounded as there, and the colour of the
// step each lands on (`steps` beyond the rim). Returns where it stopped.
__attribute__((target("avx2"))) static int radial_span_avx2(const Uint32* colours, int steps, int ox, double cx, double kx,
                                                     double ty, int x0, int x1, Uint32* out) {
    const __m256d half = _mm256_set1_pd(0.5), centre = _mm256_set1_pd(cx), k = _mm256_set1_pd(kx);
    const __m256d row = _mm256_set1_pd(ty), one = _mm256_set1_pd(1.0), scale = _mm256_set1_pd(double(steps));
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        const __m128i px = _mm_add_epi32(_mm_set1_epi32(ox + x), _mm_setr_epi32(0, 1, 2, 3));
        const __m256d dx = _mm256_sub_pd(_mm256_add_pd(_mm256_cvtepi32_pd(px), half), centre);
        const __m256d t = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(dx, dx), k), row);
        // At or beyond the rim, 1 times steps: the step past the last.
        const __m128i step = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_min_pd(t, one), scale));
        alignas(16) int at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), step);
        out[x] = colours[at[0]];
        out[x + 1] = colours[at[1]];
        out[x + 2] = colours[at[2]];
        out[x + 3] = colours[at[3]];
    }
    return x;
}
#endif

void paint_radial(const SpriteArea& area, int ox, int oy, double cx, double cy, double hx, double hy,
                  const std::vector<Uint32>& lut, Tint8 tint) {
    TintedSteps tinted(area, lut, tint);
    const int steps = tinted.steps();
    auto value = [&](std::size_t i) { return tinted[i]; };
#ifdef KW_SPRITES_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // Large enough that most steps are looked up anyway: all worked out
    // first, then four pixels at a time.
    if (avx2 && area.w * area.h >= steps) {
        const Uint32* colours = tinted.all();
        walk_radial(area.pixels, std::size_t(area.pitch), area.w, area.h, ox, oy, cx, cy, hx, hy, steps, value,
                    [&](Uint32* out, int x0, int x1, double kx, double ty) {
                        return radial_span_avx2(colours, steps, ox, cx, kx, ty, x0, x1, out);
                    });
        return;
    }
#endif
    walk_radial(area.pixels, std::size_t(area.pitch), area.w, area.h, ox, oy, cx, cy, hx, hy, steps, value,
                [](Uint32*, int x0, int, double, double) { return x0; });
}

void radial_plane(RadialPlane& plane, int w, int h, int ox, int oy, double cx, double cy, double hx, double hy,
                  std::size_t lut_size) {
    plane.w = w;
    plane.h = h;
    plane.steps = radial_steps(w, h, lut_size);
    plane.step.assign(std::size_t(w) * std::size_t(h), 0);
    walk_radial(plane.step.data(), std::size_t(w), w, h, ox, oy, cx, cy, hx, hy, plane.steps,
                [](std::size_t i) { return Uint16(i); }, [](Uint16*, int x0, int, double, double) { return x0; });
}

void paint_radial_plane(const SpriteArea& area, const RadialPlane& plane, const std::vector<Uint32>& lut, Tint8 tint) {
    TintedSteps tinted(area, lut, tint);
    // Every colour of the draw at once: a lookup a pixel is then all that is left.
    std::vector<Uint32> colours(std::size_t(plane.steps) + 1);
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = tinted[i];
    const int w = area.w;
    const Uint32* __restrict from = colours.data();
    for (int y = 0; y < area.h; ++y) {
        Uint32* __restrict out = area.row(y);
        const Uint16* __restrict in = plane.step.data() + std::size_t(y) * std::size_t(plane.w);
        for (int x = 0; x < w; ++x) out[x] = from[in[x]];
    }
}

#ifdef KW_SPRITES_AVX2
// A streak's pixels [x0, x1) of the row `py` below its start, four at a
// time: paint_streak's sums in doubles, each rounded as there. A clamp's
// zero may come out with the other sign, which changes no pixel: a cover
// of either zero is no pixel. Returns where it stopped.
__attribute__((target("avx2"))) static inline __m256d clamp01(__m256d v) {
    return _mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), _mm256_set1_pd(1.0));
}

__attribute__((target("avx2"))) static int streak_span_avx2(Uint32* out, int x0, int x1, int ox, double ax, double py,
                                                     double ux, double uy, double outer, double len, Uint32 alpha,
                                                     Uint32 rgb) {
    const __m256d half = _mm256_set1_pd(0.5), start = _mm256_set1_pd(ax), zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0), vx = _mm256_set1_pd(ux), vy = _mm256_set1_pd(uy);
    const __m256d row_along = _mm256_set1_pd(py * uy), row_across = _mm256_set1_pd(py * ux);
    const __m256d rim = _mm256_set1_pd(outer), length = _mm256_set1_pd(len), a = _mm256_set1_pd(double(alpha));
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m128i colour = _mm_set1_epi32(int(rgb));
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        const __m128i at = _mm_add_epi32(_mm_set1_epi32(ox + x), _mm_setr_epi32(0, 1, 2, 3));
        const __m256d px = _mm256_sub_pd(_mm256_add_pd(_mm256_cvtepi32_pd(at), half), start);
        const __m256d along = _mm256_add_pd(_mm256_mul_pd(px, vx), row_along);
        const __m256d across = _mm256_andnot_pd(sign, _mm256_sub_pd(_mm256_mul_pd(px, vy), row_across));
        const __m256d side = _mm256_min_pd(_mm256_sub_pd(rim, across), one);
        const __m256d lengthwise = _mm256_sub_pd(clamp01(_mm256_add_pd(along, half)),
                                                 clamp01(_mm256_add_pd(_mm256_sub_pd(along, length), half)));
        const __m256d cover = _mm256_mul_pd(side, lengthwise);
        const __m128i level = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(cover, a), half));
        const __m128i shown = _mm256_cvtpd_epi32(_mm256_and_pd(_mm256_cmp_pd(cover, zero, _CMP_GT_OQ), one));
        const __m128i pixel = _mm_or_si128(_mm_slli_epi32(level, 24), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(pixel, _mm_sub_epi32(_mm_setzero_si128(), shown)));
    }
    return x;
}
#endif

void paint_streak(const SpriteArea& area, int ox, int oy, double ax, double ay, double bx, double by, double width,
                  Tint8 color) {
    const double len = std::hypot(bx - ax, by - ay);
    Uint32 alpha = color.a;
    if (width < 1.0) {
        alpha = Uint32(std::lround(alpha * width));
        width = 1.0;
    }
    const double ux = len > 0.0 ? (bx - ax) / len : 1.0, uy = len > 0.0 ? (by - ay) / len : 0.0;
    const double outer = width * 0.5 + 0.5;
    const Uint32 rgb = argb(0, color.r, color.g, color.b);
#ifdef KW_SPRITES_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    // The pixels of a row that can be touched: inside the band across the
    // line and within half a pixel of its ends (each a range of x).
    auto narrow = [](double lo_value, double hi_value, double base, double slope, double& lo, double& hi) {
        // base + slope * px within [lo_value, hi_value]
        if (std::abs(slope) < 1e-9) {
            if (base < lo_value || base > hi_value) hi = lo - 1.0;
            return;
        }
        double a = (lo_value - base) / slope, b = (hi_value - base) / slope;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    };
    for (int y = 0; y < area.h; ++y) {
        Uint32* out = area.row(y);
        const double py = oy + y + 0.5 - ay;
        double lo = -1e9, hi = 1e9;  // in px
        narrow(-outer, outer, -py * ux, uy, lo, hi);
        narrow(-0.5, len + 0.5, py * uy, ux, lo, hi);
        // px = ox + x + 0.5 - ax
        const double shift = ax - ox - 0.5;
        const int x0 = hi < lo ? 0 : std::clamp(int(std::floor(lo + shift)), 0, area.w);
        const int x1 = hi < lo ? 0 : std::clamp(int(std::floor(hi + shift)) + 2, x0, area.w);
        std::fill(out, out + x0, 0u);
        int x = x0;
#ifdef KW_SPRITES_AVX2
        if (avx2) x = streak_span_avx2(out, x0, x1, ox, ax, py, ux, uy, outer, len, alpha, rgb);
#endif
        for (; x < x1; ++x) {
            const double px = ox + x + 0.5 - ax;
            const double along = px * ux + py * uy;
            const double across = std::abs(px * uy - py * ux);
            // Across: the side's fade; along: the part of the pixel's
            // length that the line covers, so its ends do not flicker as
            // a spark shortens.
            const double side = std::min(outer - across, 1.0);
            const double lengthwise = std::clamp(along + 0.5, 0.0, 1.0) - std::clamp(along - len + 0.5, 0.0, 1.0);
            const double cover = side * lengthwise;
            out[x] = cover <= 0.0 ? 0u : (Uint32(cover * alpha + 0.5) << 24) | rgb;
        }
        std::fill(out + x1, out + area.w, 0u);
    }
}

void paint_polyline(const SpriteArea& area, int ox, int oy, const std::vector<double>& xy, bool closed, double width,
                    bool smooth, Tint8 color) {
    for (int y = 0; y < area.h; ++y) std::fill(area.row(y), area.row(y) + area.w, 0u);
    Uint32 alpha = color.a;
    if (smooth && width < 1.0) {
        alpha = Uint32(std::lround(alpha * width));
        width = 1.0;
    }
    const double half = width * 0.5, outer = smooth ? half + 0.5 : half;
    const Uint32 rgb = argb(0, color.r, color.g, color.b);
    const int n = int(xy.size() / 2);
    const int pieces = closed ? n : n - 1;
    for (int i = 0; i < pieces; ++i) {
        const int j = (i + 1) % n;
        const double ax = xy[2 * i], ay = xy[2 * i + 1], bx = xy[2 * j], by = xy[2 * j + 1];
        const double len = std::hypot(bx - ax, by - ay);
        if (!(len > 0.0)) continue;
        const double ux = (bx - ax) / len, uy = (by - ay) / len;
        // Inner ends reach half the width on, which fills the joint.
        const double start = (closed || i > 0) ? -half : 0.0;
        const double end = len + ((closed || i + 1 < pieces) ? half : 0.0);
        const double pad = outer + half + 1.0;
        const int x0 = std::max(0, int(std::floor(std::min(ax, bx) - pad)) - ox);
        const int y0 = std::max(0, int(std::floor(std::min(ay, by) - pad)) - oy);
        const int x1 = std::min(area.w, int(std::ceil(std::max(ax, bx) + pad)) - ox);
        const int y1 = std::min(area.h, int(std::ceil(std::max(ay, by) + pad)) - oy);
        for (int y = y0; y < y1; ++y) {
            Uint32* out = area.row(y);
            const double py = oy + y + 0.5 - ay;
            for (int x = x0; x < x1; ++x) {
                const double px = ox + x + 0.5 - ax;
                const double along = px * ux + py * uy;
                const double across = std::abs(px * uy - py * ux);
                double cover;
                if (smooth) {
                    const double side = std::min(outer - across, 1.0);
                    cover = side * (std::clamp(along - start + 0.5, 0.0, 1.0) - std::clamp(along - end + 0.5, 0.0, 1.0));
                } else {
                    cover = across <= half && along >= start && along < end ? 1.0 : 0.0;
                }
                if (cover <= 0.0) continue;
                const Uint32 a = Uint32(cover * alpha + 0.5);
                if (a > (out[x] >> 24)) out[x] = (a << 24) | rgb;
            }
        }
    }
}

void paint_alpha(const SpriteArea& area, const std::vector<Uint8>& alpha, int stride, int sx, int sy, Tint8 color) {
    const Uint32 rgb = argb(0, color.r, color.g, color.b), tint_a = color.a;
    // Plain locals and no branch, so the compiler does many pixels at once.
    const int w = area.w;
    for (int y = 0; y < area.h; ++y) {
        Uint32* __restrict out = area.row(y);
        const Uint8* __restrict in = alpha.data() + std::size_t(sy + y) * std::size_t(stride) + std::size_t(sx);
        for (int x = 0; x < w; ++x) {
            const Uint32 a = mul255(in[x], tint_a);
            out[x] = (a << 24) | (a == 0 ? 0u : rgb);
        }
    }
}

namespace {

// A pixel of a turned image times the tint, as paint_turned() gives it.
inline Uint32 tinted_pixel(Uint32 c, Tint8 tint) {
    const Uint32 a = mul255(c >> 24, tint.a);
    const Uint32 r = std::min<Uint32>(255, mul255((c >> 16) & 0xff, tint.r));
    const Uint32 g = std::min<Uint32>(255, mul255((c >> 8) & 0xff, tint.g));
    const Uint32 b = std::min<Uint32>(255, mul255(c & 0xff, tint.b));
    return argb(a, r, g, b);
}

}  // namespace

void tint_pixels(const Uint32* in, Uint32* out, std::size_t count, Tint8 tint) {
    for (std::size_t i = 0; i < count; ++i) out[i] = tinted_pixel(in[i], tint);
}

#ifdef KW_SPRITES_AVX2
namespace {

// The untinted look-ups of [x0, x1), every pixel surely inside the image,
// four at a time: the same sums in doubles (a product, then a sum, each
// rounded as the plain loop rounds it) and the same truncation. Returns
// where it stopped.
__attribute__((target("avx2"))) int turned_span_avx2(const Uint32* pixels, int stride, double u_row, double v_row,
                                                     double du_dx, double dv_dx, int x0, int x1, Uint32* out) {
    const __m256d du = _mm256_set1_pd(du_dx), dv = _mm256_set1_pd(dv_dx);
    const __m256d u0 = _mm256_set1_pd(u_row), v0 = _mm256_set1_pd(v_row);
    const __m128i pitch = _mm_set1_epi32(stride);
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        const __m256d xs = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3)));
        const __m128i iu = _mm256_cvttpd_epi32(_mm256_add_pd(u0, _mm256_mul_pd(xs, du)));
        const __m128i iv = _mm256_cvttpd_epi32(_mm256_add_pd(v0, _mm256_mul_pd(xs, dv)));
        alignas(16) int at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(_mm_mullo_epi32(iv, pitch), iu));
        // Four plain loads: quicker than a gather on the processors we run on.
        out[x] = pixels[at[0]];
        out[x + 1] = pixels[at[1]];
        out[x + 2] = pixels[at[2]];
        out[x + 3] = pixels[at[3]];
    }
    return x;
}

}  // namespace
#endif

void paint_turned(const SpriteArea& area, const ImageView& image, const AffineMap& map, Tint8 tint) {
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    // x such that lo <= base + slope * x < hi, narrowed into [first, last).
    auto narrow = [](double base, double slope, double lo, double hi, double& first, double& last) {
        if (std::abs(slope) < 1e-12) {
            if (!(base >= lo && base < hi)) last = first;
            return;
        }
        double a = (lo - base) / slope, b = (hi - base) / slope;
        if (a > b) std::swap(a, b);
        first = std::max(first, a);
        last = std::min(last, b);
    };
    // Pixels a thousandth of an image pixel inside its edges, and a target
    // pixel in from where that is reached, are inside however the sums
    // round: they are looked up without testing.
    constexpr double SURELY_IN = 1e-3;
    const std::size_t stride = std::size_t(image.stride);
#ifdef KW_SPRITES_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // Indices as 32-bit lanes.
    const bool gathers = avx2 && std::size_t(image.h) * stride < (std::size_t(1) << 30);
#endif
    for (int y = 0; y < area.h; ++y) {
        Uint32* out = area.row(y);
        const double u_row = map.u0 + y * map.du_dy, v_row = map.v0 + y * map.dv_dy;
        double first = 0.0, last = area.w;
        narrow(u_row, map.du_dx, 0.0, image.w, first, last);
        narrow(v_row, map.dv_dx, 0.0, image.h, first, last);
        // A pixel either side of the span is tested exactly below.
        const int x0 = last <= first ? 0 : std::clamp(int(std::floor(first)) - 1, 0, area.w);
        const int x1 = last <= first ? 0 : std::clamp(int(std::ceil(last)) + 1, x0, area.w);
        double in_first = first, in_last = last;
        narrow(u_row, map.du_dx, SURELY_IN, image.w - SURELY_IN, in_first, in_last);
        narrow(v_row, map.dv_dx, SURELY_IN, image.h - SURELY_IN, in_first, in_last);
        int i0 = x1, i1 = x1;
        if (in_last - in_first > 2.0) {
            i0 = std::clamp(int(std::ceil(in_first)) + 1, x0, x1);
            i1 = std::clamp(int(std::floor(in_last)) - 1, i0, x1);
        }
        std::fill(out, out + x0, 0u);
        std::fill(out + x1, out + area.w, 0u);
        auto tested = [&](int x) {
            const double u = u_row + x * map.du_dx, v = v_row + x * map.dv_dx;
            if (!(u >= 0.0 && v >= 0.0 && u < image.w && v < image.h)) return 0u;
            const Uint32 c = image.pixels[std::size_t(int(v)) * stride + std::size_t(int(u))];
            return plain ? c : tinted_pixel(c, tint);
        };
        for (int x = x0; x < i0; ++x) out[x] = tested(x);
        if (plain) {
            int x = i0;
#ifdef KW_SPRITES_AVX2
            if (gathers) x = turned_span_avx2(image.pixels, int(stride), u_row, v_row, map.du_dx, map.dv_dx, i0, i1, out);
#endif
            for (; x < i1; ++x) {
                const double u = u_row + x * map.du_dx, v = v_row + x * map.dv_dx;
                out[x] = image.pixels[std::size_t(int(v)) * stride + std::size_t(int(u))];
            }
        } else {
            for (int x = i0; x < i1; ++x) {
                const double u = u_row + x * map.du_dx, v = v_row + x * map.dv_dx;
                out[x] = tinted_pixel(image.pixels[std::size_t(int(v)) * stride + std::size_t(int(u))], tint);
            }
        }
        for (int x = i1; x < x1; ++x) out[x] = tested(x);
    }
}

}  // namespace kw
