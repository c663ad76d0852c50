// SPDX-License-Identifier: MIT
// Pictures painted by the CPU (soft_sprites.h) that come back frame after
// frame, kept painted.
//
// A ball's halo and highlights are the same picture wherever the ball is:
// the same gradient at the same size and tint, its centre at the same place
// within its box. Painting one costs as much as blending it; kept, only the
// blend is left. A key holds everything the painter's pixels depend on, so
// a kept picture is the very one painting it again would give. Only what is
// asked for in two frames is kept (a fading spark changes every frame), in
// a bounded store, least recently used out first, idle ones dropped, and a
// few new ones a frame. A glow whose alpha moves from frame to frame (a
// wall's flash, pulsing as it fades) is not kept at all: its alphas do come
// back, but each kept one was drawn two or three times before it went, and
// those large pictures held most of the store.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/lru_map.h"
#include "platform/sdl/owned_texture.h"
#include "platform/sdl/soft_sprites.h"

namespace kw {

class PaintedSprites {
public:
    static constexpr std::size_t MAX_ENTRIES = 256;
    static constexpr std::size_t MAX_BYTES = std::size_t(6) << 20;
    static constexpr std::size_t MAX_CANDIDATES = 1024;
    static constexpr std::uint64_t IDLE_FRAMES = 120;
    // Pictures kept anew in one frame, at most: a crowd of sparks whose
    // tints stay put for a frame or two would otherwise be kept and
    // crowded out again and again, each costing more than its painting.
    static constexpr int MAX_BUILDS_PER_FRAME = 4;

    struct Key {
        std::uint64_t source;     // the image or gradient painted from
        int w, h;                 // the painted box
        double p[4];              // the painter's own numbers, relative to the box
        std::uint32_t tint;       // as painted, 8 bits a channel, alpha on top
        bool operator==(const Key& o) const;
    };
    // Shapes and colours remembered for whether their alpha moves.
    static constexpr std::size_t MAX_SHADES = 256;

    explicit PaintedSprites(SDL_Renderer* renderer);

    // The kept picture of `key`, painted by `paint` (into every pixel of a
    // `key.w` x `key.h` area) the first time it is kept; null when it is
    // not (yet) kept: the caller then paints it the usual way.
    SDL_Texture* find(const Key& key, const std::function<void(const SpriteArea&)>& paint);
    void next_frame();
    void clear();

    std::size_t entries() const { return kept_.size(); }
    std::size_t bytes() const { return kept_.bytes(); }
    std::uint64_t builds() const { return builds_; }

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    // The alpha a shape and colour was first asked for at in the last frame
    // it was, which frame that was, and whether it was ever another one in
    // the frame before.
    struct Shade {
        std::uint32_t alpha;
        std::uint64_t frame;
        bool moves;
    };
    bool alpha_moves(const Key& key);
    SDL_Renderer* renderer_;
    LruMap<Key, OwnedTexture, KeyHash> kept_{MAX_ENTRIES, MAX_BYTES};
    AskedTwice<Key, KeyHash> candidates_{MAX_CANDIDATES};
    LruMap<Key, Shade, KeyHash> shades_{MAX_SHADES};
    std::uint64_t builds_ = 0;
    int builds_this_frame_ = 0;
};

// Upright glows that come back in the same place but another tint every
// frame (a wall's flash, pulsing and fading), kept as the gradient step of
// each pixel (soft_sprites.h's RadialPlane): painting one is then a look-up
// a pixel. Keyed by every number the steps depend on, where the glow lies
// on the target included, so the steps are the very ones working them out
// again gives; kept when asked for in two frames, bounded as PaintedSprites.
class RadialPlanes {
public:
    static constexpr std::size_t MAX_ENTRIES = 64;
    static constexpr std::size_t MAX_BYTES = std::size_t(6) << 20;
    // A busy frame asks for hundreds of small glows (sparks), each in a new
    // place every frame: kept steps save little on them, and remembering
    // them would crowd out the large ones.
    static constexpr int MIN_PIXELS = 64 * 64;
    static constexpr std::size_t MAX_CANDIDATES = 256;
    static constexpr std::uint64_t IDLE_FRAMES = 120;

    struct Key {
        std::uint64_t source;  // the gradient
        std::size_t lut_size;
        int x, y, w, h;        // the painted box on the target
        double cx, cy, hx, hy;
        bool operator==(const Key& o) const;
    };

    // The kept steps of `key`, worked out the first time it is kept; null
    // when it is not (yet) kept.
    const RadialPlane* find(const Key& key);
    void next_frame();
    void clear();

    std::size_t entries() const { return kept_.size(); }
    std::size_t bytes() const { return kept_.bytes(); }
    std::uint64_t builds() const { return builds_; }

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    LruMap<Key, RadialPlane, KeyHash> kept_{MAX_ENTRIES, MAX_BYTES};
    AskedTwice<Key, KeyHash> candidates_{MAX_CANDIDATES};
    std::uint64_t builds_ = 0;
};

}  // namespace kw
