// Balls and arena objects. Flat stand-ins until the real art is drawn.
#include "shell/main.h"

namespace kw {

void Main::_draw_disco_lights() {}
void Main::_draw_black_hole() {}

void Main::_draw_balls() {
    Canvas& canvas = platform.canvas();
    for (const GameBall& ball : balls) canvas.fill_circle(ball.position, ball.radius, color_value(ball.color_name));
}

void Main::_draw_missile_locks() {}

}  // namespace kw
