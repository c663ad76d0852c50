#include "platform/sdl/paint_frame.h"

namespace kw {

void paint_frame(SdlCanvas& canvas, TextLayer& text_layer, Game& game) {
    canvas.clip_to_content(false);
    canvas.reset_transform();
    const Presentation& p = canvas.presentation();
    // A full-screen fill costs a good part of a frame without a GPU.
    if (p.has_bars() || !game.draw_covers_viewport()) canvas.clear_target({0, 0, 0, 1});
    if (p.has_bars()) {
        const Rect area = p.window_in_viewport();
        game.draw_backdrop(area);
        canvas.reset_transform();
        canvas.fill_rect(area, BAR_DIM);
        // Backgrounds drawn a little larger than the viewport (the slow
        // zoom of the menu's) must not spill onto the dimmed bars.
        canvas.clip_to_content(true);
    }
    game.draw();
    canvas.reset_transform();
    text_layer.draw_all(canvas);
    canvas.reset_transform();
    canvas.clip_to_content(false);
}

}  // namespace kw
