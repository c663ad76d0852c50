// SPDX-License-Identifier: MIT
// Images drawn at a size other than their own, kept at that size.
//
// The software renderer stretches an image anew on every draw, into a
// temporary surface as large as the destination, and then blends that. The
// backgrounds and the frame console are drawn at the same on-screen size
// frame after frame, so the stretch is done once here, into a texture of
// exactly that size, and later draws copy it pixel for pixel. The stretch
// is SDL's own (the same filter into the same size), so the picture does
// not change by a single bit.
//
// A size is kept only once it has been asked for in two frames: an image
// that grows or shrinks every frame (a breathing glow, a press flash) is
// drawn directly and costs nothing here. Entries are bounded in number and
// in bytes, least recently used out first, so resizing the window again and
// again never adds up.
//
// On the software renderer a part kept at a new size takes over the pixels
// of one of its superseded sizes when they are large enough (the kept
// picture then fills the top left of its texture): a breathing background
// otherwise has a screen of memory allocated, cleared and freed for every
// new size, as costly as its stretch. Such textures are made a little
// larger than asked, so a slowly growing picture fits them for a while.
//
// A picture that covers all the screen shows (the menu's background, drawn
// a little larger than the screen) is kept for that part alone, when the
// stretch is ours: the same pixels where they show, a screen's worth of
// memory and of stretching rather than the whole picture's. Its part is
// always a screen in size, so each new size goes into its one texture.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/lru_map.h"
#include "platform/sdl/owned_texture.h"

namespace kw {

class StretchCache {
public:
    static constexpr std::size_t MAX_ENTRIES = 96;
    // Enough for a level's backgrounds and console and the menu's
    // background beside them at 1080 x 2340 (about 25 MB together).
    static constexpr std::size_t MAX_BYTES = std::size_t(40) << 20;
    // The largest picture kept: the room behind a large window's bars.
    static constexpr std::size_t MAX_PICTURE_BYTES = std::size_t(32) << 20;
    // Sizes seen once and not yet kept; forgotten wholesale past this.
    static constexpr std::size_t MAX_CANDIDATES = 512;
    // A stretch not drawn for this many frames is dropped: after a resize
    // the old sizes never come back, and need not wait to be crowded out.
    static constexpr std::uint64_t IDLE_FRAMES = 240;
    // When a part is kept at a new size, its other sizes not drawn in this
    // many frames go at once: a slowly breathing background takes a new
    // size every second or so and never goes back to the old ones, and a
    // full screen of pixels each would otherwise wait out IDLE_FRAMES.
    static constexpr std::uint64_t SUPERSEDED_FRAMES = 4;

    struct Key {
        std::uint64_t image;  // the source texture's id
        int sx, sy, sw, sh;   // the part of it, in its pixels
        int dw, dh;           // the on-screen size
        // The part of the dw x dh picture kept (all of it unless
        // keeps_parts says a part can be): what a screen shows of a
        // background larger than itself.
        int px = 0, py = 0, pw = 0, ph = 0;
        bool operator==(const Key&) const = default;
        bool whole() const { return px == 0 && py == 0 && pw == dw && ph == dh; }
    };

    explicit StretchCache(SDL_Renderer* renderer);
    ~StretchCache();
    StretchCache(const StretchCache&) = delete;
    StretchCache& operator=(const StretchCache&) = delete;

    // Room kept beyond a resized picture's size, in pixels each way.
    static constexpr int RESIZE_ROOM = 64;

    // Whether a part of `source` stretched to `key`'s size can be kept
    // alone (the stretch is ours, which can make any part of it).
    bool keeps_parts(SDL_Texture* source, const Key& key) const;

    // The stretched copy of `key`'s part of `source`, in the top left
    // `key.pw` x `key.ph` pixels of the texture, or null when it is not
    // (yet) kept: the caller then draws the source itself.
    // `picture`, when given, is set to a number that names this stretched
    // picture and no other, ever (a texture reused for a new size gets a new one).
    // `at_once`: a part (not the whole picture) is kept from its first frame
    // on, not its second (a background drawn on the frame, which would
    // otherwise be stretched by SDL through a buffer larger than the screen,
    // or a region's part of a picture drawn again over a kept layer), and is
    // never taken for a new size of the picture's other parts.
    // `whole_too`: with `at_once`, a whole picture is kept from its first
    // frame on as well (one drawn within a region drawn again, which must
    // be copied to be exact there).
    SDL_Texture* find(const Key& key, SDL_Texture* source, std::uint64_t* picture = nullptr, bool at_once = false,
                      bool whole_too = false);
    // The kept copy of `key`'s part, as find() gives it, but never made.
    SDL_Texture* find_kept(const Key& key, std::uint64_t* picture = nullptr);
    // `key`'s part of `source` stretched a band of rows at a time into one
    // small texture, each band handed to `draw` (that texture, the band's
    // first row within the part, its rows) before the next overwrites it:
    // the part's very pixels, kept nowhere, and no buffer of its size (SDL's
    // own stretch goes through one of the whole picture's). For a picture
    // drawn once, into a kept layer. False, with nothing drawn, where the
    // stretch cannot be ours (keeps_parts).
    static constexpr int BAND_ROWS = 32;
    bool stretch_in_bands(const Key& key, SDL_Texture* source, const std::function<void(SDL_Texture*, int, int)>& draw);
    // A new frame has begun (sizes asked for from now on are a later frame).
    void next_frame();
    // The stretches of an image that is gone: no later image has its id.
    void forget_image(std::uint64_t image);
    // Everything dropped (the renderer is going away).
    void clear();

    std::size_t entries() const { return kept_.size(); }
    std::size_t bytes() const { return kept_.bytes(); }
    std::uint64_t builds() const { return builds_; }
    // Textures made for kept pictures (a reused one is not counted again).
    std::uint64_t allocations() const { return allocations_; }

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Kept {
        OwnedTexture texture;
        int w, h;  // the texture's own size: key.pw x key.ph or more
        std::uint64_t picture;
    };
    // Other sizes of the same part not drawn for `superseded_after` frames go.
    SDL_Texture* find_or_build(const Key& key, SDL_Texture* source, bool at_once, bool whole_too);
    // Parts asked for at once supersede none: they lie beside each other.
    static constexpr std::uint64_t NOTHING_SUPERSEDED = ~std::uint64_t(0);
    SDL_Texture* build(const Key& key, SDL_Texture* source, std::uint64_t superseded_after = SUPERSEDED_FRAMES);
    // `part` of `key`'s picture stretched by us into the top left of `into`.
    bool stretch_into(const Key& key, SDL_Texture* source, const SDL_Rect& part, SDL_Texture* into);
    // Drops them; on the software renderer the texture of one that can hold
    // `key`'s picture is handed back instead of freed.
    OwnedTexture drop_superseded(const Key& key, std::uint64_t idle_frames, int& w, int& h, int access);

    SDL_Renderer* renderer_;
    bool usable_;
    bool software_;
    LruMap<Key, Kept, KeyHash> kept_{MAX_ENTRIES, MAX_BYTES};
    AskedTwice<Key, KeyHash> candidates_{MAX_CANDIDATES};
    std::uint64_t builds_ = 0;
    std::uint64_t allocations_ = 0;
    std::uint64_t pictures_ = 0;
    OwnedTexture band_;  // stretch_in_bands's, BAND_ROWS high
    int band_w_ = 0;
};

}  // namespace kw
