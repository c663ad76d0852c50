// SPDX-License-Identifier: MIT
// Small pictures painted by the CPU and blended in one plain copy, for the
// software renderer.
//
// SDL's software renderer is slow at exactly what effects are made of: a
// tinted image is blended by a generic per-pixel loop (several times slower
// than an untinted one), a turned image and every triangle go through a
// temporary surface of their own, and each change of tint re-plans the next
// copy. Here a glow, a streak, a tinted disc or a turned image is painted,
// already tinted, into a scratch texture, and copied from it with plain
// alpha blending, which SDL does with its fastest blitter and which skips
// the transparent pixels.
//
// Only the software renderer draws this way: an accelerated one tints and
// turns images for nothing.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kw {

// Straight-alpha ARGB pixels to paint, `pitch` pixels from one row to the next.
struct SpriteArea {
    Uint32* pixels = nullptr;
    int pitch = 0;
    int w = 0, h = 0;
    Uint32* row(int y) const { return pixels + std::size_t(y) * std::size_t(pitch); }
};

class SpriteScratch {
public:
    // Larger pictures are left to the renderer.
    static constexpr int MAX_SIDE = 1024;

    explicit SpriteScratch(SDL_Renderer* renderer);
    ~SpriteScratch();
    SpriteScratch(const SpriteScratch&) = delete;
    SpriteScratch& operator=(const SpriteScratch&) = delete;

    // A `w` x `h` area to paint every pixel of, until put(); false when the
    // scratch cannot hold it.
    bool begin(int w, int h, SpriteArea& area);
    // Blends the painted area onto the target with its top-left at (x, y).
    void put(int x, int y);
    // Told where each picture lands, before it is put there.
    void on_put(std::function<void(const SDL_Rect&)> listener) { on_put_ = std::move(listener); }
    // The surface the renderer draws into now, if the pictures may be
    // blended onto it directly (see blend_pixels_to_surface), or null.
    void draws_onto(std::function<SDL_Surface*()> surface) { surface_ = std::move(surface); }
    void clear();

    // How many pictures were put, for tests and benchmarks.
    std::uint64_t puts() const { return puts_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int tw_ = 0, th_ = 0;
    int w_ = 0, h_ = 0;
    bool open_ = false;
    std::uint64_t puts_ = 0;
    SpriteArea area_;
    std::function<void(const SDL_Rect&)> on_put_;
    std::function<SDL_Surface*()> surface_;
};

// A pixel's channels times a tint in 0..255 each, straight alpha.
struct Tint8 {
    Uint32 r = 255, g = 255, b = 255, a = 255;
};

// Painters. Each writes every pixel of `area`, whose top-left pixel is at
// (ox, oy) on the target; pixel centres are at +0.5.

// A radial falloff over the ellipse of half-sizes (hx, hy) about (cx, cy):
// `lut` holds the unmodulated ARGB colour at squared distances 0..1 (in
// lut.size() steps), the last entry beyond the rim.
void paint_radial(const SpriteArea& area, int ox, int oy, double cx, double cy, double hx, double hy,
                  const std::vector<Uint32>& lut, Tint8 tint);
// How many steps of the gradient a radial paint of w x h pixels tells
// apart (the look-up table of `lut_size` entries read that finely).
int radial_steps(int w, int h, std::size_t lut_size);
// The step of the gradient every pixel of paint_radial()'s area takes, for
// a gradient of `lut_size` entries: a glow whose tint changes every frame
// (a flash fading) but whose place does not is then one look-up a pixel.
struct RadialPlane {
    int w = 0, h = 0;
    int steps = 0;
    std::vector<Uint16> step;  // w x h, row by row
};
void radial_plane(RadialPlane& plane, int w, int h, int ox, int oy, double cx, double cy, double hx, double hy,
                  std::size_t lut_size);
// The very pixels paint_radial() gives for the plane's area.
void paint_radial_plane(const SpriteArea& area, const RadialPlane& plane, const std::vector<Uint32>& lut, Tint8 tint);
// The same gradient on a turned (or sheared) ellipse: a target pixel's
// offset from the centre (dx, dy) lies on the gradient at
// (m00 dx + m01 dy)^2 + (m10 dx + m11 dy)^2, 0 at the centre, 1 on the rim.
void paint_radial_turned(const SpriteArea& area, int ox, int oy, double cx, double cy, const double m[4],
                         const std::vector<Uint32>& lut, Tint8 tint);

// A straight stroke from a to b, `width` wide, whose sides fade over one
// pixel (half in, half out) and whose ends are cut square (smoothly, by how
// much of a pixel they cover); a stroke under a pixel wide keeps a pixel's
// footprint and gets fainter.
void paint_streak(const SpriteArea& area, int ox, int oy, double ax, double ay, double bx, double by, double width,
                  Tint8 color);

// A line through `points` (screen pixels), `width` wide, joined by
// overlapping its pieces at every inner point; smoothed as a streak is, or
// with hard sides (a pixel is in when its centre is). Where the pieces
// overlap a pixel takes the stronger, so joints are not blended twice.
void paint_polyline(const SpriteArea& area, int ox, int oy, const std::vector<double>& xy, bool closed, double width,
                    bool smooth, Tint8 color);

// Part of an alpha plane (`stride` bytes a row; the area's top-left takes
// its byte at (sx, sy)) in a single colour.
void paint_alpha(const SpriteArea& area, const std::vector<Uint8>& alpha, int stride, int sx, int sy, Tint8 color);

// An image turned and scaled: target pixel p takes the image pixel at
// floor(origin + p * step) (per axis, in image pixels) when inside it, as
// SDL's own triangles sample, times `tint` (channels may exceed 255: the
// colour is then brightened, as an added pass would).
struct ImageView {
    const Uint32* pixels = nullptr;  // the first pixel of the part used
    int w = 0, h = 0;                // the part's size
    int stride = 0;                  // pixels from one row of the image to the next
};
struct AffineMap {
    double u0, v0;   // image position at the area's top-left pixel centre
    double du_dx, dv_dx;  // per target pixel to the right
    double du_dy, dv_dy;  // per target pixel down
};
void paint_turned(const SpriteArea& area, const ImageView& image, const AffineMap& map, Tint8 tint);
// `count` pixels times `tint` as paint_turned() tints them: an image tinted
// so once and turned untinted gives the very pixels turning it tinted does.
void tint_pixels(const Uint32* in, Uint32* out, std::size_t count, Tint8 tint);

}  // namespace kw
