// SPDX-License-Identifier: MIT
// Images drawn tinted at their own size (or from the stretch cache), kept tinted.
//
// The software renderer blends a tinted image through its generic
// per-pixel loop, several times slower than its plain alpha blend: the
// outlined labels of the start menu's buttons took a fifth of its frame.
// Such an image is tinted first, by SDL itself (copied with that modulation
// into a texture), and that is blended untinted. The tinted colours are the
// very ones SDL's tinted blend computes; only the blend rounds a little
// differently (a level or two, rarely four, where the image is partly
// see-through). Drawn with the same tint in two frames running, the tinted
// image is kept; otherwise it is tinted into one shared scratch texture for
// the draw. Either way a draw gives the same pixels, so what a frame shows
// does not depend on what earlier frames drew. Stretched pictures from the
// stretch cache are tinted the same way, and so is each band of a size not
// kept (yet), tinted in the scratch for its draw alone: the first frame of
// a size (a new screen's first, its stretches dropped) shows what the
// frames after it show.
//
// Kept entries are bounded in number and in bytes, least recently used out
// first, and dropped when not drawn for a while.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "platform/lru_map.h"
#include "platform/sdl/owned_texture.h"

namespace kw {

class TintCache {
public:
    static constexpr std::size_t MAX_ENTRIES = 128;
    static constexpr std::size_t MAX_BYTES = std::size_t(2) << 20;
    static constexpr std::size_t MAX_CANDIDATES = 512;
    static constexpr std::uint64_t IDLE_FRAMES = 120;
    // Images larger than this are always drawn tinted directly (lines of
    // text and buttons are far smaller): the scratch never grows past it.
    static constexpr int MAX_W = 2048, MAX_H = 512, MAX_PIXELS = 512 * 512;
    static bool takes(int w, int h) { return w > 0 && h > 0 && w <= MAX_W && h <= MAX_H && w * h <= MAX_PIXELS; }

    struct Key {
        std::uint64_t image;  // the source texture's id
        Uint8 r, g, b, a;     // the tint, as SDL modulates with it
        bool operator==(const Key&) const = default;
    };

    explicit TintCache(SDL_Renderer* renderer);
    ~TintCache();
    TintCache(const TintCache&) = delete;
    TintCache& operator=(const TintCache&) = delete;

    // `source` (w x h) tinted as `key` says, in the top left w x h pixels of
    // the texture returned, blended untinted; null when the image is too
    // large or no texture can be made: the caller then draws it tinted.
    SDL_Texture* find(const Key& key, SDL_Texture* source, int w, int h);
    // `source` (w x h) tinted into the scratch, for one draw and kept
    // nowhere: a picture whose pixels are not the same from one draw to the
    // next (a band of a stretch) drawn as `find` draws the kept ones. Null
    // as `find` is.
    SDL_Texture* tinted_once(SDL_Color tint, SDL_Texture* source, int w, int h);
    void next_frame();
    void clear();

    std::size_t entries() const { return kept_.size(); }
    std::size_t bytes() const { return kept_.bytes(); }
    std::uint64_t builds() const { return builds_; }
    std::uint64_t scratch_uses() const { return scratch_uses_; }

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    SDL_Texture* build(const Key& key, SDL_Texture* source, int w, int h);
    SDL_Texture* into_scratch(const Key& key, SDL_Texture* source, int w, int h);
    // Copies `source`'s top left w x h into `target`'s, modulated by `key`.
    bool tint_into(SDL_Texture* target, const Key& key, SDL_Texture* source, int w, int h);

    SDL_Renderer* renderer_;
    bool usable_;
    LruMap<Key, OwnedTexture, KeyHash> kept_{MAX_ENTRIES, MAX_BYTES};
    AskedTwice<Key, KeyHash> candidates_{MAX_CANDIDATES};
    std::uint64_t builds_ = 0;
    std::uint64_t scratch_uses_ = 0;
    OwnedTexture scratch_;
    int scratch_w_ = 0, scratch_h_ = 0;
};

}  // namespace kw
