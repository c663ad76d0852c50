// SPDX-License-Identifier: MIT
#include "platform/sdl/painted_sprites.h"

#include <cstring>

namespace kw {

// Chooses which CPU-painted pictures and gradient step planes to keep, and hands kept ones back by
// key. Both find methods refuse sizes out of range, return a kept entry on a hit, and otherwise
// build one only when the candidates say the key has come back. Pictures pass two further gates: a
// steady alpha and a per-frame build budget. These checks read the frame count that next_frame
// advances.
bool PaintedSprites::Key::operator==(const Key& o) const {
    // Bit for bit: the painter is given these very numbers.
    return source == o.source && w == o.w && h == o.h && tint == o.tint && std::memcmp(p, o.p, sizeof p) == 0;
}

// Hashes the same bits that operator== compares, so equal keys hash alike; 0.0 and -0.0 are
// different keys in both.
std::size_t PaintedSprites::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.source * 0x9e3779b97f4a7c15ULL;
    auto mix = [&h](std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix((std::uint64_t(std::uint32_t(k.w)) << 32) | std::uint32_t(k.h));
    mix(k.tint);
    for (double v : k.p) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    }
    return std::size_t(h);
}

PaintedSprites::PaintedSprites(SDL_Renderer* renderer) : renderer_(renderer) {}

void PaintedSprites::clear() {
    kept_.clear();
    candidates_.clear();
    shades_.clear();
}

void PaintedSprites::next_frame() {
    kept_.next_frame();
    kept_.drop_idle(IDLE_FRAMES);
    shades_.next_frame();
    shades_.drop_idle(IDLE_FRAMES);
    builds_this_frame_ = 0;
}

// Compares the alpha with the one recorded in the frame just before. Asked for at 200 in frame 10
// and 180 in frame 11, a shape is marked as moving and stays so while its shade is remembered; if
// it next comes in frame 12 instead, the new alpha is only recorded.
bool PaintedSprites::alpha_moves(const Key& key) {
    Key shape = key;
    // With alpha cleared, tints 0x80ff0000 and 0x40ff0000 share one shade.
    shape.tint &= 0x00ffffffu;
    const std::uint32_t alpha = key.tint >> 24;
    const std::uint64_t now = kept_.frame();
    Shade* shade = shades_.find(shape);
    if (!shade) {
        shades_.put(shape, Shade{alpha, now, false});
        return false;
    }
    // The first alpha asked for in each frame is compared: two in one frame
    // are two glows of one shape drawn in the same order every frame.
    if (shade->frame == now) return shade->moves;
    if (shade->alpha != alpha && shade->frame + 1 == now) shade->moves = true;
    shade->alpha = alpha;
    shade->frame = now;
    return shade->moves;
}

SDL_Texture* PaintedSprites::find(const Key& key, const std::function<void(const SpriteArea&)>& paint) {
    if (!renderer_ || key.w <= 0 || key.h <= 0 || key.w > SpriteScratch::MAX_SIDE || key.h > SpriteScratch::MAX_SIDE)
        return nullptr;
    if (OwnedTexture* kept = kept_.find(key)) return kept->get();
    // The order matters: a key whose alpha moves, or that comes after the frame's builds are used
    // up, never reaches the candidates in this call.
    if (alpha_moves(key) || builds_this_frame_ >= MAX_BUILDS_PER_FRAME || !candidates_.again(key, kept_.frame()))
        return nullptr;
    const std::size_t bytes = std::size_t(key.w) * std::size_t(key.h) * 4;
    kept_.make_room(bytes);
    OwnedTexture tex(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, key.w, key.h));
    if (!tex) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex.get(), nullptr, &pixels, &pitch) != 0) return nullptr;
    // SDL gives the pitch in bytes, the area takes it in 4-byte pixels.
    paint(SpriteArea{static_cast<Uint32*>(pixels), pitch / 4, key.w, key.h});
    SDL_UnlockTexture(tex.get());
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    ++builds_;
    ++builds_this_frame_;
    // The store owns the texture, so the returned pointer is good only while its entry is kept.
    return kept_.put(key, std::move(tex), bytes).get();
}

bool RadialPlanes::Key::operator==(const Key& o) const {
    return source == o.source && lut_size == o.lut_size && x == o.x && y == o.y && w == o.w && h == o.h &&
           std::memcmp(&cx, &o.cx, sizeof cx) == 0 && std::memcmp(&cy, &o.cy, sizeof cy) == 0 &&
           std::memcmp(&hx, &o.hx, sizeof hx) == 0 && std::memcmp(&hy, &o.hy, sizeof hy) == 0;
}

std::size_t RadialPlanes::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.source * 0x9e3779b97f4a7c15ULL;
    auto mix = [&h](std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(k.lut_size);
    // Without the inner cast a negative y would sign-extend over the half that holds x.
    mix((std::uint64_t(std::uint32_t(k.x)) << 32) | std::uint32_t(k.y));
    mix((std::uint64_t(std::uint32_t(k.w)) << 32) | std::uint32_t(k.h));
    for (double v : {k.cx, k.cy, k.hx, k.hy}) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    }
    return std::size_t(h);
}

void RadialPlanes::next_frame() {
    kept_.next_frame();
    kept_.drop_idle(IDLE_FRAMES);
}

void RadialPlanes::clear() {
    kept_.clear();
    candidates_.clear();
}

const RadialPlane* RadialPlanes::find(const Key& key) {
    // A 64 x 64 box has 4096 pixels and just passes; 100 x 40 has 4000 and is turned away.
    if (key.w <= 0 || key.h <= 0 || key.w > SpriteScratch::MAX_SIDE || key.h > SpriteScratch::MAX_SIDE ||
        key.w * key.h < MIN_PIXELS)
        return nullptr;
    if (const RadialPlane* kept = kept_.find(key)) return kept;
    if (!candidates_.again(key, kept_.frame())) return nullptr;
    RadialPlane plane;
    radial_plane(plane, key.w, key.h, key.x, key.y, key.cx, key.cy, key.hx, key.hy, key.lut_size);
    // Measured before the move below, which may leave the steps empty.
    const std::size_t bytes = plane.step.size() * sizeof(Uint16);
    ++builds_;
    return &kept_.put(key, std::move(plane), bytes);
}

}  // namespace kw
