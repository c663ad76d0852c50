// Dialog and panel layouts that the dialog code fills in.
#include "shell/main.h"

namespace kw {

void Main::_layout_failed_dialog() {}
void Main::_start_level_complete_panel() {}

}  // namespace kw

namespace kw {

void Main::_open_trial_end_dialog() {
    trial_end_active = true;
    _clear_drag();
}

}  // namespace kw
