// SPDX-License-Identifier: MIT
// What the player sees and hears of what happened: each recorded event
// becomes its particles, floating texts, sounds and prompt line here, and
// nowhere else. The simulation only writes the events down.
//
// The frame reacts right after each step that records events (see
// _update_frame), so the particles and the synthesised sounds draw their
// random numbers exactly where they did when the steps made them directly,
// and a seeded run repeats the same game.
#include <algorithm>
#include <string>

#include "audio/audio_constants.h"
#include "shell/main.h"

namespace kw {

namespace {
// One lambda per event kind for std::visit.
template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;
}  // namespace

void Main::_react_to_events() {
    // A reaction never records an event, but take the list first all the same:
    // whatever comes in while reacting waits for the next turn.
    std::vector<GameEvent> events;
    events.swap(frame_events);
    for (const GameEvent& e : events) _react(e);
}

void Main::_react(const GameEvent& e) {
    std::visit(
        overloaded{
            [&](const event::BallPopped& x) { _create_explosion(x.point, x.color_name); },
            [&](const event::MissileBlast& x) { _create_missile_explosion(x.point, x.color_name); },
            [&](const event::TargetDamaged& x) { _spawn_hp_change_text("-1", x.point, Color::rgb8(0xff, 0xfe, 0xfd)); },
            [&](const event::TargetCharged& x) {
                _spawn_hp_change_text("+1", x.point, color_value(x.wall_color).lerp(Color{1, 1, 1, 1}, 0.28f));
                _create_recolor_feedback(x.point, x.wall_color);
            },
            [&](const event::TargetRepainted& x) { _create_recolor_feedback(x.point, x.color_name); },
            [&](const event::PerfectHit& x) { _spawn_perfect_text(x.point, x.color_name); },
            [&](const event::BallsCollided& x) { _play_collision_sound(x.intensity); },
            [&](const event::SideWallTouched& x) { _flash_wall_tube(x.side, x.y); },
            [&](const event::ShotBouncedOffWall& x) { _play_wall_bounce_sound(x.intensity); },
            [&](const event::CrystalImpact& x) {
                _spawn_hp_change_text(std::to_string(std::max(x.impacts_left, 0)), x.point, color_value("crystal"));
            },
            [&](const event::CrystalShattered& x) {
                _create_crystal_shatter(x.point, x.radius);
                _play_sfx(SFX_GLASS_SHATTER_STREAM);
            },
            [&](const event::ShotExpired& x) {
                if (x.crystal) {
                    _create_crystal_shatter(x.point, x.radius);
                    _play_sfx(SFX_GLASS_SHATTER_STREAM);
                } else {
                    _create_shot_expire_feedback(x.point, x.color_name);
                }
                _pulse_prompt(_t("Shot expired - pull again."));
            },
            [&](const event::TargetsMerged& x) { _create_merge_feedback(x.point, x.color_name); },
            [&](const event::BallCaught&) { _play_swallow_sound(); },
            [&](const event::BallSwallowed& x) { _create_black_hole_feedback(x.point, false); },
            [&](const event::BlackHoleDestroyed& x) {
                _play_sfx(SFX_ANTIMATTER_STREAM);
                _create_black_hole_feedback(x.point, true);
                _pulse_prompt(_t("Black hole suppressed 20s."));
            },
            [&](const event::FurballBurst& x) { _create_furball_final_burst(x.point, x.radius); },
            [&](const event::FurballsGone&) { _stop_meow_loop(); },
            [&](const event::MissileFlying& x) { _emit_missile_trail(x.position, x.velocity, x.radius); },
            [&](const event::BurstFlying& x) { _emit_burst_trail(x.position, x.velocity, x.radius, x.color_name); },
            [&](const event::LauncherFired& x) { _flip_cap(x.color_name); },
            [&](const event::FullChargeShot& x) { _create_full_charge_muzzle(x.point, x.direction, x.color_name); },
            [&](const event::MixedShot& x) { _create_mix_feedback(x.point, x.color_name); },
            [&](const event::FurballLaunched&) { _start_meow_loop(); },
            [&](const event::DragEnded&) { _stop_charging_audio(); },
            [&](const event::FreezeStarted&) { _play_freeze_sound(); },
            [&](const event::LevelLost&) { _play_warning_sound(); },
        },
        e);
}

}  // namespace kw
