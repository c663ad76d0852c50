// The in-level dialogs. Still to be drawn; the failed dialog's button and
// the demo-complete dialog are not laid out yet.
#include "shell/main.h"

namespace kw {

void Main::_layout_level_failed_dialog() {}

void Main::_show_trial_end_dialog() {
    trial_end_active = true;
    _clear_drag();
}

void Main::_draw_trial_end_dialog() {}
void Main::_draw_level_intro_dialog() {}
void Main::_draw_powerup_help_dialog() {}
void Main::_draw_powerup_confirm_dialog() {}
void Main::_draw_level_failed_dialog() {}
void Main::_handle_level_intro_press(Vec2) {}
void Main::_handle_trial_end_press(Vec2) {}

}  // namespace kw
