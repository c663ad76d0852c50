// Particle and floating-text effects. The particle motion and the effects'
// bodies are still to be written; until then these leave the lists alone.
#include "shell/main.h"

namespace kw {

void Main::_create_recolor_feedback(Vec2, const std::string&) {}
void Main::_spawn_hp_change_text(const std::string&, Vec2, Color) {}
void Main::_emit_burst_trail(GameBall&) {}
void Main::_step_particles(double) {}
void Main::_draw_particles() {}
void Main::_step_floating_texts(double) {}

void Main::_clear_floating_texts() {
    for (const FloatingText& text : floating_texts) platform.text_layer().release(text.label);
    floating_texts.clear();
}

}  // namespace kw

namespace kw {

void Main::_create_explosion(Vec2, const std::string& color_name) { _play_explosion_sound(color_name); }
void Main::_create_full_charge_muzzle(Vec2, Vec2, const std::string&) {}
void Main::_create_shot_expire_feedback(const GameBall&) {}
void Main::_create_crystal_shatter(Vec2, double) {}
void Main::_spawn_perfect_text(Vec2, const std::string&) {}

}  // namespace kw
