// One frame as every platform paints it, so the window, the probe and the
// browser show the same picture.
#pragma once

#include "platform/platform.h"
#include "platform/sdl/sdl_canvas.h"

namespace kw {

// How dark the backdrop beside the viewport is drawn: it frames the game
// without competing with it.
inline constexpr Color BAR_DIM{0.0f, 0.0f, 0.0f, 0.55f};

// Clears the whole target to black; where the screen leaves room beside the
// viewport, the game's backdrop over the whole window, dimmed; then the
// game's draw pass and the text layer, kept inside the viewport.
void paint_frame(SdlCanvas& canvas, TextLayer& text_layer, Game& game);

}  // namespace kw
