// SPDX-License-Identifier: MIT
#include "platform/sdl/kept_layers.h"

#include <algorithm>

#include "platform/sdl/render_target.h"
#include "platform/sdl/row_copy.h"
#include "platform/sdl/surface_copy.h"

namespace kw {

namespace {

// Keeps painted screens, and strips read back from the target, as textures that later frames copy
// instead of painting again. draw() finds a layer by id, repaints it through paint_layer() when
// its key or screen differs, then copies the whole or just the changed parts; keep_part() and
// copy_part() do the like for strips. Layers sit in one vector, so adding or dropping one can
// invalidate pointers to the others, and code that runs a paint looks its layer up again by id.
// The painting flag shields a layer from removal while its paint runs.
bool same_rect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

KeptLayers::KeptLayers(SDL_Renderer* renderer)
    : renderer_(renderer),
      usable_(renderer && SDL_RenderTargetSupported(renderer)),
      software_(renderer_is_software(renderer)) {}

KeptLayers::~KeptLayers() { clear(); }

void KeptLayers::clear() {
    for (Layer& l : layers_)
        if (l.texture) SDL_DestroyTexture(l.texture);
    layers_.clear();
}

std::size_t KeptLayers::bytes() const {
    std::size_t n = 0;
    for (const Layer& l : layers_) n += std::size_t(l.at.w) * std::size_t(l.at.h) * SDL_BYTESPERPIXEL(l.format);
    return n;
}

void KeptLayers::drop(std::size_t index) {
    if (layers_[index].texture) SDL_DestroyTexture(layers_[index].texture);
    layers_.erase(layers_.begin() + std::ptrdiff_t(index));
}

void KeptLayers::next_frame() {
    ++frame_;
    // Backwards, since drop() closes the gap and would shift layers not yet looked at. A layer
    // last used in frame 10 survives frame 130 and goes in frame 131.
    for (std::size_t i = layers_.size(); i-- > 0;)
        if (!layers_[i].painting && layers_[i].last_used + IDLE_FRAMES < frame_) drop(i);
}

// The layer blends exactly as the target does only in the target's format.
// The software renderer draws into the window's surface, whose format need
// not be the display mode's: the page's is XBGR under an XRGB mode, and a
// layer kept in the mode's format has every pixel swapped on each copy.
Uint32 KeptLayers::target_format() const {
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_)) {
        SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr);
    } else if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
        const SDL_Surface* surface = software_ ? SDL_GetWindowSurface(window) : nullptr;
        format = surface ? surface->format->format : SDL_GetWindowPixelFormat(window);
    }
    // A texture cannot be created in an unknown format, so ARGB8888 stands in when neither a
    // target nor a window tells.
    return format == SDL_PIXELFORMAT_UNKNOWN ? Uint32(SDL_PIXELFORMAT_ARGB8888) : format;
}

// Size and format must match as well as the key, as pixels kept for another screen would land
// wrongly. The clip is not compared here; draw() does that for itself.
KeptLayers::Layer* KeptLayers::kept(int id, const LayerKey& key) {
    int w = 0, h = 0;
    if (!usable_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return nullptr;
    const Uint32 format = target_format();
    for (Layer& l : layers_)
        if (l.id == id && l.w == w && l.h == h && l.format == format && l.key == key) return &l;
    return nullptr;
}

bool KeptLayers::copy_part(int id, const LayerKey& key, const SDL_Rect& px) {
    Layer* layer = kept(id, key);
    if (!layer) return false;
    // A strip cannot give back what lies outside it.
    SDL_Rect inside;
    if (!layer->whole() && (!SDL_IntersectRect(&px, &layer->at, &inside) || !same_rect(inside, px))) return false;
    layer->last_used = frame_;
    // Within the texture: SDL would otherwise fit what is left of the
    // source to the whole destination, a stretch.
    SDL_Rect part;
    // A whole-screen layer gets here even with `px` partly or fully off the screen. With no
    // overlap there is nothing to restore, which counts as success.
    if (!SDL_IntersectRect(&px, &layer->at, &part)) return true;
    // Target pixels become texture pixels: for a strip lying at x = 100, target column 120 is
    // texture column 20.
    const SDL_Rect from{part.x - layer->at.x, part.y - layer->at.y, part.w, part.h};
    SDL_SetTextureBlendMode(layer->texture, SDL_BLENDMODE_NONE);
    if (copy_out(*layer, &part, 1)) return true;
    return copy_rows(renderer_, layer->texture, from, part, software_) == 0;
}

// The parts serve as both source and destination, which holds only where the texture starts at the
// target's origin. That is why strips are refused.
bool KeptLayers::copy_out(const Layer& layer, const SDL_Rect* parts, std::size_t count) {
    if (!software_ || !surface_ || !layer.whole()) return false;
    return copy_target_to_surface(renderer_, surface_(), layer.texture, parts, count);
}

// Inner layers are not drawn while the outer one is merely copied, so without this they would go
// idle and be missing at its next repaint.
void KeptLayers::used(Layer& layer) {
    layer.last_used = frame_;
    for (int id : layer.inner)
        if (Layer* inner = find(id)) inner->last_used = frame_;
}

KeptLayers::Layer* KeptLayers::find(int id) {
    for (Layer& l : layers_)
        if (l.id == id) return &l;
    return nullptr;
}

KeptLayers::Layer* KeptLayers::paint_layer(Layer& layer, bool clipped, const SDL_Rect& clip,
                                           const std::function<void()>& start, const std::function<void()>& paint) {
    // Its paint may draw other layers (which may move this one in memory).
    const int id = layer.id;
    // The old key goes before the first pixel does, so a half-painted picture is not found under
    // it. draw() sets the new key once the painting has succeeded.
    layer.key = LayerKey{};
    layer.version = ++versions_;
    layer.inner.clear();
    layer.painting = true;
    layer.last_used = frame_;
    bool painted = false;
    {
        const RenderTargetScope scope(renderer_, layer.texture);
        if (scope.ok()) {
            start();
            // SDL does not carry the clip over to a texture target, so it is set again here, after
            // `start` has laid the background.
            SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
            paint();
            painted = true;
        }
    }
    Layer* found = find(id);
    if (!found) return nullptr;
    found->painting = false;
    // The texture could not become the target and holds no picture, so the layer is dropped rather
    // than left to be copied.
    if (!painted) {
        drop(std::size_t(found - layers_.data()));
        return nullptr;
    }
    return found;
}

// Leaves at most MAX_LAYERS - 1 layers, so that the caller may add one. Fails when those left are
// all being painted or are `keep`. Layer pointers taken before the call may no longer hold.
bool KeptLayers::make_room(int keep) {
    // The oldest goes, never one whose paint is drawing this one.
    while (layers_.size() >= MAX_LAYERS) {
        Layer* oldest = nullptr;
        for (Layer& l : layers_)
            if (!l.painting && l.id != keep && (!oldest || l.last_used < oldest->last_used)) oldest = &l;
        if (!oldest) return false;
        drop(std::size_t(oldest - layers_.data()));
    }
    return true;
}

bool KeptLayers::part(int id, const LayerKey& key, SDL_Rect& part) {
    Layer* layer = kept(id, key);
    if (!layer || layer->painting) return false;
    layer->last_used = frame_;
    part = layer->part;
    return true;
}

bool KeptLayers::keep_part(int id, const LayerKey& key, int under, const SDL_Rect& px) {
    int w = 0, h = 0;
    if (!usable_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    const SDL_Rect all{0, 0, w, h};
    SDL_Rect part;
    if (!SDL_IntersectRect(&px, &all, &part)) return false;
    // The old layer of this id goes before the new one is made, so a failure further on leaves the
    // id without a layer.
    if (Layer* old = find(id)) {
        if (old->painting) return false;
        drop(std::size_t(old - layers_.data()));
    }
    // Kept while a layer is painted: the outer one keeps this one alive.
    for (Layer& outer : layers_)
        if (outer.painting && std::find(outer.inner.begin(), outer.inner.end(), id) == outer.inner.end())
            outer.inner.push_back(id);
    // `under` is spared: the strip was drawn over it, and restoring that picture needs both.
    if (!make_room(under)) return false;
    const Uint32 format = target_format();
    // Streaming, because the pixels are read straight into the locked texture.
    SDL_Texture* tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, part.w, part.h);
    if (!tex) return false;
    void* pixels = nullptr;
    int pitch = 0;
    bool read = false;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
        read = SDL_RenderReadPixels(renderer_, &part, format, pixels, pitch) == 0;
        SDL_UnlockTexture(tex);
    }
    // The texture is not in layers_ yet, so nothing else would free it.
    if (!read) {
        SDL_DestroyTexture(tex);
        return false;
    }
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_Rect clip{0, 0, 0, 0};
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
    // `part` is given twice: as the area part() reports and as the place of the texture on the
    // target. w and h stay those of the screen, so whole() is false unless the strip fills it.
    layers_.push_back(Layer{id, key, tex, w, h, format, clipped, clip, frame_, false, part, ++versions_, part, {}});
    ++builds_;
    return true;
}

// 0 also while the layer is being painted: draw() takes a `shown` of 0 as no known picture and
// copies everything.
std::uint64_t KeptLayers::version(int id) const {
    for (const Layer& l : layers_)
        if (l.id == id) return l.painting ? 0 : l.version;
    return 0;
}

bool KeptLayers::draw(int id, const LayerKey& key, SDL_Color background, const std::function<void()>& paint,
                      std::uint64_t shown, const std::vector<SDL_Rect>& changed) {
    if (!usable_) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    const Uint32 format = target_format();
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_Rect clip{0, 0, 0, 0};
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);

    // Drawn into another being painted: the outer one keeps this one alive.
    for (Layer& outer : layers_)
        if (outer.painting && outer.id != id && std::find(outer.inner.begin(), outer.inner.end(), id) == outer.inner.end())
            outer.inner.push_back(id);
    Layer* layer = find(id);
    // The clip counts because the picture was painted under it: what lay outside holds just the
    // background.
    const bool same_screen = layer && layer->w == w && layer->h == h && layer->whole() && layer->format == format &&
                             layer->clipped == clipped && (!clipped || same_rect(layer->clip, clip));
    if (!layer || !same_screen || !(layer->key == key)) {
        if (layer && layer->painting) return false;  // drawn into itself
        // A texture for another screen cannot be reused. If only the key changed, it is kept and
        // painted over.
        if (layer && !same_screen) {
            drop(std::size_t(layer - layers_.data()));
            layer = nullptr;
        }
        if (!layer) {
            if (!make_room(0)) return false;
            SDL_Texture* tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!tex) return false;
            layers_.push_back(Layer{id, {}, tex, w, h, format, clipped, clip, frame_, false, {0, 0, 0, 0}, 0, {0, 0, w, h}, {}});
            layer = &layers_.back();
        }
        layer = paint_layer(
            *layer, clipped, clip,
            [&] {
                SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
                SDL_RenderClear(renderer_);  // all of it, whatever the clip
            },
            paint);
        if (!layer) return false;
        layer->key = key;
        ++builds_;
    }
    used(*layer);
    SDL_SetTextureBlendMode(layer->texture, SDL_BLENDMODE_NONE);
    const SDL_Rect all{0, 0, w, h};
    // A repaint takes a new version, so a target showing picture 7 no longer matches a layer now
    // at 8 and gets the whole copy.
    if (shown == 0 || layer->version != shown) {
        if (!copy_out(*layer, &all, 1)) copy_rows(renderer_, layer->texture, all, all, software_);
        return true;
    }
    // The rest of the target still shows this picture. An empty `changed` leaves the target as it
    // is.
    if (!copy_out(*layer, changed.data(), changed.size()))
        for (const SDL_Rect& r : changed) {
            SDL_Rect part;
            if (SDL_IntersectRect(&r, &all, &part)) copy_rows(renderer_, layer->texture, part, part, software_);
        }
    ++partial_copies_;
    return true;
}

}  // namespace kw
