// The level-complete panel. Still to be drawn and animated.
#include "shell/main.h"

namespace kw {

void Main::_start_level_complete_panel() {}
void Main::_step_level_complete_panel(double) {}
void Main::_draw_level_complete_panel() {}

}  // namespace kw
