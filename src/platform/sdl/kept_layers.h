// SPDX-License-Identifier: MIT
// Still pictures kept between frames: the backdrop of a level is the same
// frame after frame, so it is drawn once into a texture of the screen's
// size and format and, while nothing in it changes, copied whole.
//
// The picture opens the frame over a clear colour, so drawing it into a
// texture of the target's own format cleared with that colour, and copying
// that without blending, gives the target the very bytes drawing it
// directly would have: every blend sees the same pixels beneath it.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/canvas.h"

namespace kw {

class KeptLayers {
public:
    // Each is a whole screen (or a strip of one, see keep_part): a few cover
    // every kind of frame a level has.
    static constexpr std::size_t MAX_LAYERS = 5;
    // A layer not drawn for this many frames is freed (the start menu and
    // the frames of a rare state do not hold screens of memory).
    static constexpr std::uint64_t IDLE_FRAMES = 120;

    explicit KeptLayers(SDL_Renderer* renderer);
    ~KeptLayers();
    KeptLayers(const KeptLayers&) = delete;
    KeptLayers& operator=(const KeptLayers&) = delete;

    // Copies layer `id` onto the current target when it was kept with
    // `key` for a target of this size, format and clip; otherwise calls
    // `paint` with the layer's texture as the target (cleared to
    // `background`, clipped as the target is), keeps it, and copies it.
    // False when no layer can be made: nothing was drawn, the caller draws
    // directly.
    //
    // `shown` names the picture of the layer (version()) the target still
    // shows from an earlier copy, everywhere but within `changed` (target
    // pixels drawn over since): when the layer is that very picture, only
    // those parts are copied back. A whole screen copied every frame costs
    // more than the busiest level's balls.
    bool draw(int id, const LayerKey& key, SDL_Color background, const std::function<void()>& paint,
              std::uint64_t shown = 0, const std::vector<SDL_Rect>& changed = {});
    // Which picture layer `id` holds: a new number each time it is painted,
    // 0 when there is none.
    std::uint64_t version(int id) const;
    // Keeps the target's pixels within `px` as layer `id` with `key`: what
    // was drawn there over layer `under` (which stays), where nothing else
    // was. Only that part is kept, not a screen: a strip drawn over a kept
    // picture needs none of the rest. False when it cannot be kept. Kept so
    // while another layer is painted, it is kept as long as that one is drawn.
    bool keep_part(int id, const LayerKey& key, int under, const SDL_Rect& px);
    // The part of layer `id`, when it is kept with `key`.
    bool part(int id, const LayerKey& key, SDL_Rect& part);
    // Copies part `px` (target pixels) of layer `id` back onto the target,
    // without blending; false unless it was kept with `key` for a target of
    // this size and format, and, kept as a part, holds all of `px`.
    bool copy_part(int id, const LayerKey& key, const SDL_Rect& px);
    // The surface the renderer draws into now, if whole-screen layers may
    // be copied onto it by reading them out (see copy_target_to_surface),
    // or null.
    void draws_onto(std::function<SDL_Surface*()> surface) { surface_ = std::move(surface); }
    // A new frame has begun.
    void next_frame();
    // Everything freed (the renderer is going away).
    void clear();

    bool usable() const { return usable_; }
    std::size_t count() const { return layers_.size(); }
    std::size_t bytes() const;
    std::uint64_t builds() const { return builds_; }
    // Copies that restored only the parts drawn over, for tests and benchmarks.
    std::uint64_t partial_copies() const { return partial_copies_; }

private:
    struct Layer {
        int id;
        LayerKey key;
        SDL_Texture* texture;
        int w, h;  // the target's size
        Uint32 format;
        bool clipped;
        SDL_Rect clip;
        std::uint64_t last_used;
        bool painting;  // its paint is running
        SDL_Rect part;  // what was drawn over another layer, if it was
        std::uint64_t version;
        SDL_Rect at;  // where the texture lies on the target: all of it, or `part`
        // Layers drawn while this one was painted: kept as long as it is
        // drawn, since painting it or a part of it again needs them.
        std::vector<int> inner;
        bool whole() const { return at.x == 0 && at.y == 0 && at.w == w && at.h == h; }
    };
    // Paints `layer`: `start` lays its first pixels, then `paint` draws
    // under the target's clip. The layer found again after (painting may
    // move it), or null when it is gone or could not be painted.
    Layer* paint_layer(Layer& layer, bool clipped, const SDL_Rect& clip, const std::function<void()>& start,
                       const std::function<void()>& paint);
    // Room for one more layer, never taking one being painted or `keep`.
    bool make_room(int keep);
    Uint32 target_format() const;
    Layer* find(int id);
    // `layer` was drawn this frame, and so, for their sake, its inner ones.
    void used(Layer& layer);
    // The layer `id` if it was kept with `key` for the current target.
    Layer* kept(int id, const LayerKey& key);
    void drop(std::size_t index);
    // Parts of a whole-screen layer copied straight onto the surface; false
    // when they must go through SDL's copy.
    bool copy_out(const Layer& layer, const SDL_Rect* parts, std::size_t count);

    SDL_Renderer* renderer_;
    bool usable_;
    bool software_;  // copies kept off SDL's streaming stores (row_copy.h)
    std::vector<Layer> layers_;
    std::uint64_t frame_ = 0;
    std::uint64_t builds_ = 0;
    std::uint64_t versions_ = 0;
    std::uint64_t partial_copies_ = 0;
    std::function<SDL_Surface*()> surface_;
};

}  // namespace kw
