// SPDX-License-Identifier: MIT
#include "platform/sdl/tint_cache.h"

#include <algorithm>
#include <functional>

#include "platform/sdl/render_target.h"

namespace kw {

// Gives back a tinted copy of a picture, ready to be blended without modulation. A request goes
// through the kept textures first, then through the candidates, which decide whether it earns a
// texture of its own from build or shares the scratch through into_scratch. Both ways end in
// tint_into, which renders the source into the chosen texture. The frame count that the candidates
// are asked with moves on in next_frame, which also drops the idle entries, so it has to be called
// once a frame.
std::size_t TintCache::KeyHash::operator()(const Key& k) const {
    const std::uint64_t tint =
        (std::uint64_t(k.r) << 24) | (std::uint64_t(k.g) << 16) | (std::uint64_t(k.b) << 8) | k.a;
    return std::hash<std::uint64_t>()(k.image * 0x9e3779b97f4a7c15ULL ^ tint);
}

TintCache::TintCache(SDL_Renderer* renderer)
    : renderer_(renderer), usable_(renderer && SDL_RenderTargetSupported(renderer)) {}

TintCache::~TintCache() { clear(); }

void TintCache::clear() {
    kept_.clear();
    candidates_.clear();
    scratch_.reset();
    scratch_w_ = scratch_h_ = 0;
}

SDL_Texture* TintCache::find(const Key& key, SDL_Texture* source, int w, int h) {
    if (!usable_ || !source || !takes(w, h)) return nullptr;
    if (OwnedTexture* kept = kept_.find(key)) return kept->get();
    if (!candidates_.again(key, kept_.frame())) return into_scratch(key, source, w, h);
    // When build fails, the scratch may still be large enough to serve, so the draw is not given
    // up yet.
    if (SDL_Texture* kept = build(key, source, w, h)) return kept;
    return into_scratch(key, source, w, h);
}

SDL_Texture* TintCache::tinted_once(SDL_Color tint, SDL_Texture* source, int w, int h) {
    if (!usable_ || !source || !takes(w, h)) return nullptr;
    // The image id 0 is never looked up: tint_into reads only the tint from the key.
    return into_scratch({0, tint.r, tint.g, tint.b, tint.a}, source, w, h);
}

// The texture returned holds this picture only until the next call here overwrites it, so the
// caller has to draw it first.
SDL_Texture* TintCache::into_scratch(const Key& key, SDL_Texture* source, int w, int h) {
    if (!scratch_ || scratch_w_ < w || scratch_h_ < h) {
        // Grown to fit both the old and the new image, unless that would
        // pass the largest image it takes: then made for this one.
        int nw = std::max(scratch_w_, w), nh = std::max(scratch_h_, h);
        // A 2048 x 128 scratch and a 512 x 512 image would make 2048 x 512, over the 262144 pixels
        // allowed, so the scratch becomes 512 x 512.
        if (nw * nh > MAX_PIXELS) {
            nw = w;
            nh = h;
        }
        OwnedTexture grown(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, nw, nh));
        if (!grown) return nullptr;
        scratch_ = std::move(grown);
        scratch_w_ = nw;
        scratch_h_ = nh;
        SDL_SetTextureBlendMode(scratch_.get(), SDL_BLENDMODE_BLEND);
    }
    if (!tint_into(scratch_.get(), key, source, w, h)) return nullptr;
    ++scratch_uses_;
    return scratch_.get();
}

void TintCache::next_frame() {
    kept_.next_frame();
    kept_.drop_idle(IDLE_FRAMES);
}

SDL_Texture* TintCache::build(const Key& key, SDL_Texture* source, int w, int h) {
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    kept_.make_room(bytes);
    OwnedTexture tex(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!tex || !tint_into(tex.get(), key, source, w, h)) return nullptr;
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    ++builds_;
    return kept_.put(key, std::move(tex), bytes).get();
}

bool TintCache::tint_into(SDL_Texture* target, const Key& key, SDL_Texture* source, int w, int h) {
    // Copied, not blended, with the tint as modulation: each pixel becomes
    // the tinted colour SDL's tinted blend would lay down.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // The source is the caller's, so its modulation and blend mode are read here and put back
    // after the copy, whether or not that succeeded.
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_GetTextureBlendMode(source, &mode);
    bool ok = false;
    {
        const RenderTargetScope scope(renderer_, target);
        if (scope.ok()) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetTextureColorMod(source, key.r, key.g, key.b);
            SDL_SetTextureAlphaMod(source, key.a);
            SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
            const SDL_Rect all{0, 0, w, h};
            ok = SDL_RenderCopy(renderer_, source, &all, &all) == 0;
            SDL_SetTextureColorMod(source, r, g, b);
            SDL_SetTextureAlphaMod(source, a);
            SDL_SetTextureBlendMode(source, mode);
        }
    }
    return ok;
}

}  // namespace kw
