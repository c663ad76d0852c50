// SPDX-License-Identifier: MIT
// Drawing into a texture for a while, then back to wherever drawing went
// before, with that target's viewport and clip exactly as they were; and
// whether a renderer is SDL's software one.
#pragma once

#include <SDL.h>

namespace kw {

inline bool renderer_is_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

class RenderTargetScope {
public:
    RenderTargetScope(SDL_Renderer* renderer, SDL_Texture* target) : renderer_(renderer) {
        previous_ = SDL_GetRenderTarget(renderer_);
        SDL_RenderGetViewport(renderer_, &viewport_);
        clipped_ = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
        if (clipped_) SDL_RenderGetClipRect(renderer_, &clip_);
        ok_ = SDL_SetRenderTarget(renderer_, target) == 0;
    }
    ~RenderTargetScope() {
        SDL_SetRenderTarget(renderer_, previous_);
        SDL_RenderSetViewport(renderer_, &viewport_);
        SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
    }
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;
    bool ok() const { return ok_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* previous_ = nullptr;
    SDL_Rect viewport_{};
    SDL_Rect clip_{};
    bool clipped_ = false;
    bool ok_ = false;
};

}  // namespace kw
