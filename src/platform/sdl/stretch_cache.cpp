// SPDX-License-Identifier: MIT
#include "platform/sdl/stretch_cache.h"

#include <algorithm>
#include <functional>

#include "platform/sdl/linear_stretch.h"
#include "platform/sdl/render_target.h"

namespace kw {

std::size_t StretchCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.image);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh, k.px, k.py, k.pw, k.ph})
        h ^= std::hash<int>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

namespace {

bool same_part(const StretchCache::Key& a, const StretchCache::Key& b) {
    return a.image == b.image && a.sx == b.sx && a.sy == b.sy && a.sw == b.sw && a.sh == b.sh;
}

int access_of(SDL_Texture* tex) {
    int access = -1;
    SDL_QueryTexture(tex, nullptr, &access, nullptr, nullptr);
    return access;
}

// Whether the stretch can be ours: SDL's linear stretch of a source whose
// pixels can be read in place.
bool own_stretch(SDL_Texture* source, const StretchCache::Key& key) {
    if (!own_linear_stretch_available() || key.sw < 2 || key.sh < 2) return false;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(source, &mode);
    Uint32 format = 0;
    SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
    return mode == SDL_ScaleModeLinear && format == SDL_PIXELFORMAT_ARGB8888 &&
           access_of(source) == SDL_TEXTUREACCESS_STREAMING;
}

}  // namespace

StretchCache::StretchCache(SDL_Renderer* renderer)
    : renderer_(renderer),
      usable_(renderer && SDL_RenderTargetSupported(renderer)),
      software_(renderer_is_software(renderer)) {}

StretchCache::~StretchCache() { clear(); }

void StretchCache::forget_image(std::uint64_t image) {
    kept_.drop_if([image](const Key& key, const Kept&, std::uint64_t) { return key.image == image; });
}

void StretchCache::clear() {
    kept_.clear();
    candidates_.clear();
    band_.reset();
    band_w_ = 0;
}

bool StretchCache::keeps_parts(SDL_Texture* source, const Key& key) const {
    return usable_ && software_ && source && own_stretch(source, key);
}

SDL_Texture* StretchCache::find(const Key& key, SDL_Texture* source, std::uint64_t* picture, bool at_once,
                                 bool whole_too) {
    SDL_Texture* found = find_or_build(key, source, at_once, whole_too);
    // What was found or built is the most recent entry.
    if (found && picture) *picture = kept_.front().picture;
    return found;
}

SDL_Texture* StretchCache::find_kept(const Key& key, std::uint64_t* picture) {
    Kept* kept = usable_ ? kept_.find(key) : nullptr;
    if (!kept) return nullptr;
    if (picture) *picture = kept->picture;
    return kept->texture.get();
}

bool StretchCache::stretch_into(const Key& key, SDL_Texture* source, const SDL_Rect& part, SDL_Texture* into) {
    void* from = nullptr;
    void* to = nullptr;
    int from_pitch = 0, to_pitch = 0;
    const SDL_Rect area{0, 0, part.w, part.h};
    bool ok = false;
    if (SDL_LockTexture(source, nullptr, &from, &from_pitch) == 0) {
        if (SDL_LockTexture(into, &area, &to, &to_pitch) == 0) {
            const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from) +
                                                              std::size_t(key.sy) * std::size_t(from_pitch)) +
                              key.sx;
            ok = stretch_linear_part(src, from_pitch, key.sw, key.sh, key.dw, key.dh, part, static_cast<Uint32*>(to),
                                     to_pitch);
            SDL_UnlockTexture(into);
        }
        SDL_UnlockTexture(source);
    }
    return ok;
}

bool StretchCache::stretch_in_bands(const Key& key, SDL_Texture* source,
                                    const std::function<void(SDL_Texture*, int, int)>& draw) {
    if (key.dw <= 0 || key.dh <= 0 || key.sw <= 0 || key.sh <= 0 || key.pw <= 0 || key.ph <= 0 || key.px < 0 ||
        key.py < 0 || key.px + key.pw > key.dw || key.py + key.ph > key.dh || !keeps_parts(source, key))
        return false;
    if (!band_ || band_w_ < key.pw) {
        band_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, key.pw,
                                      BAND_ROWS));
        band_w_ = band_ ? key.pw : 0;
        if (!band_) return false;
        SDL_SetTextureScaleMode(band_.get(), SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(band_.get(), SDL_BLENDMODE_BLEND);
    }
    for (int y = 0; y < key.ph; y += BAND_ROWS) {
        const int rows = std::min(BAND_ROWS, key.ph - y);
        const bool ok = stretch_into(key, source, SDL_Rect{key.px, key.py + y, key.pw, rows}, band_.get());
        // A first band that fails leaves the draw to SDL; a later one cannot
        // (the bands before it are drawn), and is not expected where the first worked.
        if (!ok) return y > 0;
        draw(band_.get(), y, rows);
    }
    return true;
}

SDL_Texture* StretchCache::find_or_build(const Key& key, SDL_Texture* source, bool at_once, bool whole_too) {
    if (!usable_ || !source || key.dw <= 0 || key.dh <= 0 || key.sw <= 0 || key.sh <= 0) return nullptr;
    if (key.pw <= 0 || key.ph <= 0 || key.px < 0 || key.py < 0 || key.px + key.pw > key.dw || key.py + key.ph > key.dh)
        return nullptr;
    if (Kept* kept = kept_.find(key)) return kept->texture.get();
    if (!key.whole() && !keeps_parts(source, key)) return nullptr;
    // One image would crowd out all others. Judged by the whole picture, part
    // or not: a picture that large is the room behind a large window's bars,
    // painted once per window shape.
    if (std::size_t(key.dw) * std::size_t(key.dh) * 4 > MAX_PICTURE_BYTES) return nullptr;
    // A part kept at another size and drawn a frame ago is an image that
    // grows or shrinks slowly (the breathing menu background): its new size
    // will stay too, and stretching it here at once spares one full stretch.
    // A part asked for at once is not one: it is another part of a
    // picture drawn at one size (a region's, beside another region's).
    const std::uint64_t frame = kept_.frame();
    const bool resizing = !at_once && kept_.any_of([&](const Key& k, const Kept&, std::uint64_t last_used) {
        return same_part(k, key) && last_used + 1 >= frame;
    });
    if (resizing) {
        // Its sizes before the last one will not come back either. A
        // background kept for the part a screen shows always keeps a part
        // of the same size: its new size goes into the one texture it has,
        // rather than beside the last one (a screen's worth of memory).
        candidates_.forget(key);
        return build(key, source, key.whole() ? 1 : 0);
    }
    if (!candidates_.again(key, frame) && !(at_once && (whole_too || !key.whole()))) return nullptr;
    return build(key, source, at_once ? NOTHING_SUPERSEDED : SUPERSEDED_FRAMES);
}

OwnedTexture StretchCache::drop_superseded(const Key& key, std::uint64_t idle_frames, int& w, int& h, int access) {
    OwnedTexture reused;
    if (idle_frames == NOTHING_SUPERSEDED) return reused;
    const std::uint64_t frame = kept_.frame();
    kept_.drop_if([&](const Key& k, Kept& e, std::uint64_t last_used) {
        if (!same_part(k, key) || last_used + idle_frames >= frame) return false;
        const bool fits = software_ && !reused && e.texture && e.w >= key.pw && e.h >= key.ph &&
                          access_of(e.texture.get()) == access;
        if (fits) {
            reused = std::move(e.texture);
            w = e.w;
            h = e.h;
        }
        return true;
    });
    return reused;
}

void StretchCache::next_frame() {
    kept_.next_frame();
    kept_.drop_idle(IDLE_FRAMES);
}

SDL_Texture* StretchCache::build(const Key& key, SDL_Texture* source, std::uint64_t superseded_after) {
    int w = key.pw, h = key.ph;
    const bool own = software_ && own_stretch(source, key);
    if (!own && !key.whole()) return nullptr;  // SDL stretches the whole picture only
    const int access = own ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET;
    OwnedTexture tex = drop_superseded(key, superseded_after, w, h, access);
    const bool resizing = superseded_after < SUPERSEDED_FRAMES;  // see find()
    if (!tex && software_ && resizing) {
        w = (key.pw + RESIZE_ROOM - 1) / RESIZE_ROOM * RESIZE_ROOM;
        h = (key.ph + RESIZE_ROOM - 1) / RESIZE_ROOM * RESIZE_ROOM;
    }
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    kept_.make_room(bytes);
    if (!tex) {
        tex.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, w, h));
        if (!tex) return nullptr;
        ++allocations_;
    }
    // The stretch itself: the source copied, not blended, over the whole
    // new texture with the source's own filter. Tint and blending are the
    // draw's business, later, exactly as they would have been.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_GetTextureBlendMode(source, &mode);
    bool ok = false;
    if (own) {
        // SDL's stretch, ours: the same pixels, about twice as fast.
        ok = stretch_into(key, source, SDL_Rect{key.px, key.py, key.pw, key.ph}, tex.get());
    } else {
        const RenderTargetScope scope(renderer_, tex.get());
        if (scope.ok()) {
            SDL_SetTextureColorMod(source, 255, 255, 255);
            SDL_SetTextureAlphaMod(source, 255);
            SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
            const SDL_Rect src{key.sx, key.sy, key.sw, key.sh}, dst{0, 0, key.dw, key.dh};
            ok = SDL_RenderCopy(renderer_, source, &src, &dst) == 0;
            SDL_SetTextureColorMod(source, r, g, b);
            SDL_SetTextureAlphaMod(source, a);
            SDL_SetTextureBlendMode(source, mode);
        }
    }
    if (!ok) return nullptr;
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    ++builds_;
    return kept_.put(key, Kept{std::move(tex), w, h, ++pictures_}, bytes).texture.get();
}

}  // namespace kw
