// Start menu, level select and settings. Still to be drawn and pressed.
#include "shell/main.h"

namespace kw {

void Main::_draw_menu_background() { platform.canvas().clear(Color::rgb8(24, 18, 30)); }
void Main::_draw_start_menu() { platform.canvas().clear(Color::rgb8(16, 12, 24)); }
void Main::_handle_start_menu_press(Vec2) {}
void Main::_handle_level_select_press(Vec2) {}
void Main::_handle_settings_press(Vec2) {}

}  // namespace kw
