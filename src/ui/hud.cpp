// The HUD, prompt tag, back and pause buttons and the pause overlay.
// Flat stand-ins until the real art is drawn.
#include "shell/main.h"

namespace kw {

void Main::_draw_back_button() {}
void Main::_draw_top_hud() {}
void Main::_draw_prompt_tag() {}
void Main::_draw_pause_overlay() {
    if (!game_paused) return;
    const Vec2 vp = platform.viewport_size();
    platform.canvas().fill_rect({0, 0, vp.x, vp.y}, Color{0, 0, 0, 0.5f});
}
void Main::_draw_pause_button() {}

}  // namespace kw
