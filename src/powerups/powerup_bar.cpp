// The power-up bar and its dialogs. The catalogue, purchases and effects
// are not built yet: the bar is not laid out, draws nothing and takes no
// input, and its dialogs never open.
#include "shell/main.h"

namespace kw {

void Main::_draw_powerup_bar() {}
bool Main::_handle_powerup_input(const InputEvent&) { return false; }

}  // namespace kw
