// Sound requests of the game. The players and the synthesised effects are
// still to be written; until then every request is silent.
#include "shell/main.h"

namespace kw {

void Main::_play_ui_click_sound() {}
void Main::_play_wall_bounce_sound(double) {}
void Main::_play_collision_sound(double) {}
void Main::_play_warning_sound() {}
void Main::_play_explosion_sound(const std::string&) {}
void Main::_play_sfx(const std::string&) {}
void Main::_start_victory_music() {}
void Main::_start_meow_loop() {}
void Main::_play_bgm(const std::string&) {}
void Main::_apply_audio_settings() {}

}  // namespace kw
