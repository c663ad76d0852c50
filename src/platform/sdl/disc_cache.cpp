// SPDX-License-Identifier: MIT
#include "platform/sdl/disc_cache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace kw {

// Rasterises discs and rings into alpha masks and keeps them for reuse. place() snaps a circle to
// quarter-pixel steps and yields the key, the image's corner and its size; shape() looks the key
// up or paints its mask, and coverage() and find() both draw on that one entry. find() adds a
// texture on first request. The size passed with a key must be the one place() gave, because
// shape() works the centre out from it and it is not part of the key.
std::size_t DiscCache::KeyHash::operator()(const Key& k) const {
    return std::hash<std::uint64_t>()((std::uint64_t(std::uint32_t(k.radius)) << 32) ^
                                      (std::uint64_t(std::uint32_t(k.width)) << 8) ^
                                      std::uint64_t(k.phase_x * STEPS + k.phase_y));
}

DiscCache::DiscCache(SDL_Renderer* renderer) : renderer_(renderer) {}

DiscCache::~DiscCache() { clear(); }

void DiscCache::clear() { shapes_.clear(); }

void DiscCache::next_frame() {
    shapes_.next_frame();
    shapes_.drop_idle(IDLE_FRAMES);
}

DiscCache::Placement DiscCache::place(double cx, double cy, double radius, double width) {
    Placement p;
    p.key.radius = int(std::lround(radius * STEPS));
    // A stroke too thin to round to a step still counts as one, since 0 would turn the ring into a
    // filled disc: 0.1 gives 0.4, rounds to 0 and is raised to 1.
    p.key.width = width > 0.0 ? std::max(1, int(std::lround(width * STEPS))) : 0;
    const double r = double(p.key.radius) / STEPS, w = double(p.key.width) / STEPS;
    // Room for the feather and the centre's offset within its pixel.
    const int half = int(std::ceil(r + 0.5 * std::max(w, 1.0) + 1.0)) + 1;
    // shape() undoes this sum to find the centre. A filled disc of radius 3 gives half = ceil(4.5)
    // + 1 = 6 and size 14, and (14 - 2) / 2 is 6 again.
    p.size = 2 * half + 2;
    const double fx = std::floor(cx), fy = std::floor(cy);
    int qx = int(std::lround((cx - fx) * STEPS)), qy = int(std::lround((cy - fy) * STEPS));
    int ix = int(fx), iy = int(fy);
    // Rounding can reach the next pixel: cx = 10.9 gives 3.6 steps, rounded to 4, which becomes
    // phase 0 of pixel 11.
    if (qx == STEPS) qx = 0, ++ix;
    if (qy == STEPS) qy = 0, ++iy;
    p.key.phase_x = qx;
    p.key.phase_y = qy;
    p.x = ix - half;
    p.y = iy - half;
    return p;
}

DiscCache::Shape& DiscCache::shape(const Key& key, int size) {
    if (Shape* kept = shapes_.find(key)) return *kept;
    const std::size_t bytes = std::size_t(size) * std::size_t(size);
    const double r = double(key.radius) / STEPS;
    const double w = double(key.width) / STEPS;
    const double half = double((size - 2) / 2);
    const double cx = half + double(key.phase_x) / STEPS, cy = half + double(key.phase_y) / STEPS;
    // The edge fades over one pixel, half inside and half outside, as the
    // feathered geometry did; a ring thinner than a pixel keeps a pixel's
    // footprint and gets fainter instead.
    const double stroke = std::max(w, 1.0), faint = std::min(w, 1.0);
    std::vector<Uint8> alpha(bytes);
    // The box starts inside out, so a mask with nothing in it keeps x0 >= x1 and reads as empty.
    int x0 = size, y0 = size, x1 = 0, y1 = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // On the rim of a filled disc d equals r, so a is 0.5 and the stored byte 128. A ring
            // a quarter pixel wide peaks at 0.25, stored as 64.
            double a = key.width == 0 ? r + 0.5 - d : (0.5 * stroke + 0.5 - std::abs(d - r)) * faint;
            a = std::clamp(a, 0.0, key.width == 0 ? 1.0 : faint);
            const Uint8 v = Uint8(std::lround(a * 255.0));
            alpha[std::size_t(y) * size + x] = v;
            if (v) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    return shapes_.put(key, Shape{std::move(alpha), x0, y0, x1, y1, nullptr}, bytes);
}

// The mask still belongs to the cache: the pointer is good only while the entry is kept.
DiscCache::Coverage DiscCache::coverage(const Key& key, int size) {
    const Shape& e = shape(key, size);
    return {&e.alpha, e.x0, e.y0, e.x1, e.y1};
}

SDL_Texture* DiscCache::find(const Key& key, int size) {
    if (!renderer_) return nullptr;
    Shape& e = shape(key, size);
    if (e.texture) return e.texture.get();
    std::vector<Uint32> pixels(std::size_t(size) * std::size_t(size));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = (Uint32(e.alpha[i]) << 24) | 0x00ffffffu;
    OwnedTexture tex(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size));
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex.get(), nullptr, pixels.data(), size * 4);
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    e.texture = std::move(tex);
    // Room made behind it: the shape just used stays.
    shapes_.add_bytes(key, pixels.size() * 4);
    return e.texture.get();
}

}  // namespace kw
