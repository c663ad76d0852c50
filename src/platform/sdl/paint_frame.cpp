// SPDX-License-Identifier: MIT
#include "platform/sdl/paint_frame.h"

#include "platform/sdl/render_target.h"

namespace kw {

FramePainter::FramePainter(SDL_Renderer* renderer, bool target_keeps_pixels)
    : renderer_(renderer), target_keeps_pixels_(target_keeps_pixels) {}

FramePainter::~FramePainter() {
    if (kept_) SDL_DestroyTexture(kept_);
}

void FramePainter::compose_bars(SdlCanvas& canvas, Game& game) {
    const Rect area = canvas.presentation().window_in_viewport();
    auto compose = [&] {
        canvas.clear_target({0, 0, 0, 1});
        game.draw_backdrop(area);
        canvas.reset_transform();
        canvas.fill_rect(area, BAR_DIM);
        game.draw_over_dimmed_backdrop(area);
        canvas.reset_transform();
    };
    if (target_keeps_pixels_) {
        compose();
    } else {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (kept_ && (kept_w_ != w || kept_h_ != h)) {
            SDL_DestroyTexture(kept_);
            kept_ = nullptr;
        }
        if (!kept_) {
            kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            kept_w_ = w;
            kept_h_ = h;
        }
        bool kept = false;
        if (kept_) {
            const RenderTargetScope scope(renderer_, kept_);
            if (scope.ok()) {
                compose();
                kept = true;
            }
        }
        // Without a texture to keep them in, the bars are drawn every frame.
        if (!kept) {
            composed_ = false;
            compose();
            return;
        }
    }
    composed_ = true;
    ++compositions_;
}

void FramePainter::copy_kept_bars(const SdlCanvas& canvas) {
    // The four bands around the content, from the kept picture as it is.
    const SDL_Rect c = canvas.content_pixels();
    const int w = kept_w_, h = kept_h_;
    const SDL_Rect bands[] = {{0, 0, w, c.y},
                              {0, c.y + c.h, w, h - c.y - c.h},
                              {0, c.y, c.x, c.h},
                              {c.x + c.w, c.y, w - c.x - c.w, c.h}};
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    for (const SDL_Rect& band : bands)
        if (band.w > 0 && band.h > 0) SDL_RenderCopy(renderer_, kept_, &band, &band);
}

SDL_Rect FramePainter::paint(SdlCanvas& canvas, TextLayer& text_layer, Game& game) {
    canvas.clip_to_content(false);
    canvas.reset_transform();
    const Presentation& p = canvas.presentation();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect changed{0, 0, w, h};
    if (p.has_bars()) {
        const LayerKey key = LayerKey(game.backdrop_key()).add(p.window).add(p.viewport).add(p.pixel_scale).add(p.content);
        if (!composed_ || !(key == key_)) {
            key_ = key;
            compose_bars(canvas, game);
        } else if (target_keeps_pixels_) {
            changed = canvas.content_pixels();
        }
        if (!target_keeps_pixels_ && composed_ && kept_) copy_kept_bars(canvas);
        // Backgrounds drawn a little larger than the viewport (the slow
        // zoom of the menu's) must not spill onto the bars.
        canvas.clip_to_content(true);
        if (!game.draw_covers_viewport()) canvas.clear_content({0, 0, 0, 1});
    } else {
        // The content covers the whole target: no bars are left on it.
        composed_ = false;
        if (kept_) {
            SDL_DestroyTexture(kept_);
            kept_ = nullptr;
        }
        // A full-screen fill costs a good part of a frame without a GPU.
        if (!game.draw_covers_viewport()) canvas.clear_target({0, 0, 0, 1});
    }
    game.draw();
    canvas.reset_transform();
    text_layer.draw_all(canvas);
    canvas.reset_transform();
    canvas.clip_to_content(false);
    return changed;
}

}  // namespace kw
