// SPDX-License-Identifier: MIT
// One frame as every platform paints it, so the window, the probe and the
// browser show the same picture.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/sdl/sdl_canvas.h"

namespace kw {

// How dark the backdrop beside the viewport is drawn: it frames the game
// without competing with it.
inline constexpr Color BAR_DIM{0.0f, 0.0f, 0.0f, 0.55f};

// Paints frames onto a canvas's target: the game's draw pass and the text
// layer, kept inside the viewport; where the screen leaves room beside the
// viewport, the bars: the game's backdrop over the whole window, dimmed.
//
// The bars are a still picture. Drawn on every frame they cost many times
// the content at a wide window (a 1920 x 1080 one is three parts bars to
// one of content), so they are composed only when the window's shape or
// what the game shows there (`Game::backdrop_key`) changes. A target that
// keeps its pixels from one frame to the next (SDL's software renderer,
// into a window's surface or a texture) keeps them there, and a frame
// touches and presents the content's pixels alone; any other target gets
// them copied from a texture of their own, which a GPU does for nothing.
class FramePainter {
public:
    // `target_keeps_pixels`: whether what was drawn on the target is still
    // there when the next frame begins.
    FramePainter(SDL_Renderer* renderer, bool target_keeps_pixels);
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // Paints one frame; returns the part of the target it changed, in
    // target pixels (the whole target when the bars were composed).
    SDL_Rect paint(SdlCanvas& canvas, TextLayer& text_layer, Game& game);
    // The target lost its pixels (a window's new surface): the next frame
    // composes the bars again.
    void forget_bars() { composed_ = false; }
    // How many times the bars were composed so far.
    std::uint64_t bar_compositions() const { return compositions_; }

private:
    void compose_bars(SdlCanvas& canvas, Game& game);
    void copy_kept_bars(const SdlCanvas& canvas);

    SDL_Renderer* renderer_;
    bool target_keeps_pixels_;
    bool composed_ = false;
    LayerKey key_;
    // Where the bars are kept when the target does not keep them itself.
    SDL_Texture* kept_ = nullptr;
    int kept_w_ = 0, kept_h_ = 0;
    std::uint64_t compositions_ = 0;
};

}  // namespace kw
