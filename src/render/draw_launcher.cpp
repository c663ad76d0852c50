// Launcher buttons, bands and aim guides. Flat stand-ins until the real art
// is drawn.
#include "shell/main.h"

namespace kw {

void Main::_draw_launcher() {
    Canvas& canvas = platform.canvas();
    for (std::string_view c : COLOR_ORDER) {
        const std::string color(c);
        canvas.fill_circle(_button_center(color), button_radius, color_value(color));
    }
}

void Main::_draw_launcher_bands() {
    if (!drag_active) return;
    Canvas& canvas = platform.canvas();
    canvas.draw_line(_button_center(drag_color), drag_position, Color::rgb8(120, 70, 40), 4.0, true);
    canvas.fill_circle(drag_position, LAUNCH_RADIUS, color_value(drag_color));
}

}  // namespace kw
