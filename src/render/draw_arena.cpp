// The arena, its wall tubes and the frame console. Flat stand-ins until the
// real art is drawn.
#include "shell/main.h"

namespace kw {

void Main::_draw_arena() {
    Canvas& canvas = platform.canvas();
    canvas.fill_rect(arena, Color::rgb8(10, 12, 28));
    const double seg = arena.h / 3.0;
    for (int k = 0; k < 3; ++k) {
        const double y = arena.y + k * seg;
        canvas.fill_rect({FC_SIDE_INNER * fc_scale, y, WALL_TUBE_WIDTH, seg},
                         color_value(std::string(LEFT_WALL_COLORS[std::size_t(k)])));
        canvas.fill_rect({arena.w - WALL_TUBE_WIDTH - FC_SIDE_INNER * fc_scale, y, WALL_TUBE_WIDTH, seg},
                         color_value(std::string(RIGHT_WALL_COLORS[std::size_t(k)])));
    }
}

}  // namespace kw
