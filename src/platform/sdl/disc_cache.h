// SPDX-License-Identifier: MIT
// Round shapes as small images: a filled disc or a ring, white with an
// antialiased edge, kept by size and by where its centre falls within a
// pixel (in quarters), and tinted when drawn.
//
// The software renderer fills every triangle of a shape through a
// temporary surface of its own, so a disc of 50 triangles costs 50
// allocations and blends; the same disc copied from an image is one blend.
// Sizes are kept to a quarter of a pixel, which no eye tells from exact.
//
// A spark shrinks by a quarter pixel every frame or two, and each step at
// each of its sixteen places within a pixel is a shape of its own: shapes
// not drawn for a while go, or a level's sparks fill the store with shapes
// drawn once.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/lru_map.h"
#include "platform/sdl/owned_texture.h"

namespace kw {

class DiscCache {
public:
    static constexpr int STEPS = 4;  // per pixel, for radius, ring width and centre
    static constexpr std::size_t MAX_ENTRIES = 1024;
    static constexpr std::size_t MAX_BYTES = std::size_t(8) << 20;
    static constexpr double MAX_RADIUS = 256.0;  // larger circles stay geometry
    static constexpr std::uint64_t IDLE_FRAMES = 120;

    struct Key {
        int radius;  // quarters of a pixel
        int width;   // quarters of a pixel; 0 for a filled disc
        int phase_x, phase_y;  // 0 .. STEPS - 1
        bool operator==(const Key&) const = default;
    };
    // Where the image of a circle goes: its top-left pixel and its size.
    struct Placement {
        Key key;
        int x, y, size;
    };

    explicit DiscCache(SDL_Renderer* renderer);
    ~DiscCache();
    DiscCache(const DiscCache&) = delete;
    DiscCache& operator=(const DiscCache&) = delete;

    // The key and place of a circle of `radius` about (cx, cy) in screen
    // pixels, stroked `width` wide (0: filled).
    static Placement place(double cx, double cy, double radius, double width);
    // The white image of `key`, made on first use; null when it cannot be.
    SDL_Texture* find(const Key& key, int size);
    // Its coverage alone, `size` x `size` bytes, for painting it in a colour,
    // and the smallest box around what it covers (the image has margins
    // for the centre's place within its pixel).
    struct Coverage {
        const std::vector<Uint8>* alpha;
        int x0, y0, x1, y1;  // [x0, x1) x [y0, y1); empty when nothing is covered
    };
    Coverage coverage(const Key& key, int size);
    // A frame begins: shapes not drawn in the last IDLE_FRAMES go.
    void next_frame();
    void clear();

    std::size_t entries() const { return shapes_.size(); }
    std::size_t bytes() const { return shapes_.bytes(); }

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Shape {
        std::vector<Uint8> alpha;
        int x0, y0, x1, y1;    // what it covers
        OwnedTexture texture;  // made from `alpha` when first asked for
    };
    Shape& shape(const Key& key, int size);

    SDL_Renderer* renderer_;
    LruMap<Key, Shape, KeyHash> shapes_{MAX_ENTRIES, MAX_BYTES};
};

}  // namespace kw
