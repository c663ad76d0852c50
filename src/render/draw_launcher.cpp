// SPDX-License-Identifier: MIT
// The slingshot: three balls sitting in their sockets, the leather bands of
// a pull with the ball in the pouch, the ripples of a full charge, the dotted
// aim guide, and the pieces of the drag-to-mix gesture. Reads the drag; never
// changes it.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/draw_style.h"
#include "shell/main.h"

namespace kw {

namespace {

// Paints the launcher from the current drag state, keeping nothing between frames: the methods are
// const, and the pulses are computed from effects_anim_time. One entry point draws the resting
// balls in their sockets. The other does nothing without an active drag, then splits on whether a
// mix is locked: a plain pull shows the dragged ball between two straps, while a locked mix leaves
// the pouch empty and shows the mixed ball at the spawn point. Both branches share the strap,
// ripple and aim helpers, and _launch_tension() sets their widths, tints and ripples. Layering
// comes purely from call order, so moving a call changes what covers what.
constexpr Color LEATHER_ACCENT = Color::rgb8(0x6b, 0x4a, 0x20);

}  // namespace

Vec2 Main::_launcher_spawn_point(const std::string& color_name) const {
    // The ball is centred on its button's column, and its lower edge sits SPAWN_FLOOR_GAP above
    // the arena's bottom edge, since y grows downwards.
    return {_button_center(color_name).x, arena.y + arena.h - LAUNCH_RADIUS - SPAWN_FLOOR_GAP};
}

void Main::_draw_launcher() const {
    for (std::string_view c : COLOR_ORDER) _draw_launcher_button(std::string(c));
}

void Main::_draw_launcher_button(const std::string& color_name) const {
    Canvas& canvas = platform.canvas();
    const Vec2 C = _button_center(color_name);
    // The strap code uses the same 0.78 factor. Its anchors at (±0.68 r, -0.42 r) lie about 0.8 r
    // from the centre, inside the 0.96 r socket; change the factor in all three places together.
    const double r = button_radius * 0.78;
    if (_launcher_ball_pulled(color_name)) {
        // The ball is out in the pouch: show the empty socket.
        canvas.fill_circle(C, 0.96 * r, Color{0.04f, 0.03f, 0.02f, 0.45f});
        return;
    }
    // The shadow goes down first. Shifted by 0.13 r with radius 0.98 r, it reaches 1.11 r below
    // the centre and shows as a thin crescent under the ball.
    canvas.fill_circle(C + Vec2{0, 0.13 * r}, 0.98 * r, Color{0, 0, 0, 0.14f});
    _draw_textured_orb(_ball_texture(color_name), C, r, 0.0);
}

void Main::_draw_launcher_bands() const {
    if (!drag_active) return;
    // A locked mix draws its own straps and guide, so this branch must return before the plain
    // band puts a ball in the pouch.
    if (drag_mix_locked) {
        _draw_locked_mix_launch();
        _draw_mix_connection_dots();
        return;
    }
    _draw_launcher_band(drag_color, drag_position, _launch_tension());
    _draw_mix_connection_dots();
    _draw_aimer_guide(drag_color, drag_position);
}

void Main::_draw_launcher_band(const std::string& color_name, Vec2 P, double tension) const {
    const Vec2 C = _button_center(color_name);
    const double r = button_radius * 0.78;
    const Color color = color_value(color_name);
    // Half tension gives a width of 6.5. lerp does not clamp, so a tension above 1 would widen the
    // strap past 9.
    const double w = lerp(4.0, 9.0, tension);
    // The leather takes on the ball's colour as the band stretches.
    const Color accent = mixed(LEATHER_ACCENT, color, 0.8 * tension);
    _draw_band_strap(C + Vec2{-0.68 * r, -0.42 * r}, P, w, accent, 1.0);
    _draw_band_strap(C + Vec2{0.68 * r, -0.42 * r}, P, w, accent, 1.0);
    // At tension 1 the ball reaches 1.1 LAUNCH_RADIUS, just inside the 1.12 ring that
    // _draw_band_strap leaves around the pouch. A larger factor here would cover that outline.
    const double rho = LAUNCH_RADIUS * lerp(0.92, 1.1, tension);
    if (tension >= FULL_CHARGE_TENSION) _draw_charge_ripples(P, rho, color);
    _draw_metal_orb_halo(P, rho, color);
    _draw_textured_orb(_ball_texture(color_name), P, rho, 0.0, PLAYER_BALL_TINT);
    _draw_metal_orb_fx(P, rho);
}

void Main::_draw_band_strap(Vec2 A, Vec2 P, double w, Color accent, double alpha) const {
    Canvas& canvas = platform.canvas();
    const float a = float(alpha);
    // Three strokes run from wide to narrow: a dark edge showing 1.5 on each side, the brown body,
    // then the accent stripe. Any other order would hide the narrower ones.
    canvas.draw_line(A, P, Color{0.16f, 0.1f, 0.05f, a}, w + 3.0, true);
    canvas.draw_line(A, P, Color{0.42f, 0.28f, 0.13f, a}, w, true);
    canvas.draw_line(A, P, lightened(accent, 0.12).with_alpha(a), std::max(1.6, 0.42 * w), true);
    canvas.fill_circle(A, std::max(3.2, 0.6 * w), Color{0.79f, 0.63f, 0.35f, a});
    canvas.fill_circle(A, std::max(1.8, 0.32 * w), Color{0.5f, 0.37f, 0.18f, a});
    // Drawn under the ball, this ring becomes its thin dark outline in the pouch.
    canvas.draw_arc(P, LAUNCH_RADIUS * 1.12, 0.0, 2.0 * std::numbers::pi, 32 + 1, Color{0, 0, 0, 1}, 2.0);
}

void Main::_draw_charge_ripples(Vec2 center, double b, Color color) const {
    Canvas& canvas = platform.canvas();
    const double t = effects_anim_time;
    for (int i = 0; i < 3; ++i) {
        // The three rings run a third of a cycle apart, so as one fades out another is still
        // growing. Each cycle takes 1/1.4, about 0.71, of the clock's units.
        const double p = frac(1.4 * t + i / 3.0);
        // The squared falloff dims a ring early: halfway out, alpha is already about 0.21. From p
        // of roughly 0.85 it drops under 0.02 and the ring is skipped.
        const double alpha = 0.85 * (1.0 - p) * (1.0 - p);
        if (alpha <= 0.02) continue;
        canvas.draw_arc(center, b * lerp(1.2, 3.4, p), 0.0, 2.0 * std::numbers::pi, 44 + 1,
                        lightened(color, 0.45).with_alpha(float(alpha)), std::max(1.6, 0.14 * b * (1.0 - 0.6 * p)),
                        true);
    }
}

void Main::_draw_aimer_guide(const std::string& color_name, Vec2 P) const {
    // _draw_locked_mix_launch tests this same condition to choose between the two guides. Keep
    // them in step, or a locked mix may show no guide at all.
    if (!aimer_armed || aimer_charges < 1) return;
    Canvas& canvas = platform.canvas();
    const double t = effects_anim_time;
    const Vec2 S = _launcher_spawn_point(color_name);
    const Vec2 D = _launch_direction_for_color(color_name, P);
    for (int i = 0; i < 10; ++i) {
        const double u = i / 9.0;
        // Ten dots run from 28 to 134.6 lengths of D, about 11.8 apart, and shrink from radius 6.4
        // to 2.4.
        const Vec2 dot = S + D * (28.0 + 106.6 * u);
        const double rho = lerp(6.4, 2.4, u);
        // A wave of brightness runs outward along the ray.
        const double m = 0.5 + 0.5 * std::sin(7.0 * t - 2.6 * std::numbers::pi * u);
        canvas.fill_circle(dot, 1.55 * rho, Color{0.1f, 0.08f, 0.05f, 0.4f});
        canvas.fill_circle(dot, 2.0 * rho, WHITE.with_alpha(float(0.08 + 0.1 * m)));
        canvas.fill_circle(dot, rho, WHITE.with_alpha(float(0.78 + 0.22 * m)));
        for (int j = 0; j < 5; ++j) {
            // sigma depends only on the dot and speck numbers, so each speck keeps its place
            // around its dot and only its brightness changes. A random draw here would make the
            // specks jump every frame.
            const double sigma = 7.0 * i + 13.0 * j;
            const Vec2 speck = dot + Vec2::from_angle(2.399 * sigma) * (rho * (0.65 + 0.55 * frac(0.731 * sigma)));
            canvas.fill_circle(speck, 0.3 * rho,
                               WHITE.with_alpha(float(0.3 + 0.6 * (0.5 + 0.5 * std::sin(9.0 * t + sigma)))));
        }
    }
}

void Main::_draw_mix_connection_dots() const {
    if (!drag_active || !_level_has_color_mixing()) return;
    Vec2 start, end;
    if (drag_mix_locked) {
        // Only until the band is pulled: then the shot, not the mix, matters.
        if (_launch_tension() > 0.02) return;
        start = _button_center(drag_mix_first_color);
        end = drag_position;
    } else {
        if (!is_primary_color(drag_color) || !_drag_gesture_is_horizontal()) return;
        std::string nearest;
        double best = 0.0;
        for (std::string_view c : COLOR_ORDER) {
            const std::string other(c);
            if (other == drag_color) continue;
            const double d = drag_raw_position.distance_to(_button_center(other));
            // The empty name marks the first candidate, so the initial 0.0 in best is never
            // compared. On a tie the strict comparison keeps the colour that comes first in
            // COLOR_ORDER.
            if (nearest.empty() || d < best) {
                nearest = other;
                best = d;
            }
        }
        start = drag_position;
        end = _button_center(nearest);
    }
    const double L = start.distance_to(end);
    const double a = 0.55 * button_radius, b = 0.75 * button_radius;
    const double U = L - a - b;
    // The line is trimmed by 1.3 button radii in total to clear both balls. Leaving here when
    // little remains also guarantees that start and end differ before the direction is normalized.
    if (U <= 8.0) return;
    const Vec2 dir = (end - start).normalized();
    // A gap of 100 gives n = 8, hence nine dots 12.5 apart. The minimum of 2 keeps the division by
    // n valid for short gaps.
    const int n = std::max(int(U / 12.0), 2);
    Canvas& canvas = platform.canvas();
    const double t = effects_anim_time;
    for (int k = 0; k <= n; ++k) {
        const double u = double(k) / n;
        const Vec2 p = start + dir * (a + U * u);
        const double m = 0.55 + 0.45 * std::sin(6.0 * t - 2.0 * std::numbers::pi * u);
        canvas.fill_circle(p, 4.4, Color{0.1f, 0.08f, 0.05f, float(0.3 * m)});
        canvas.fill_circle(p, 3.0, WHITE.with_alpha(float(0.85 * m)));
    }
}

void Main::_draw_locked_mix_launch() const {
    const std::string& M = drag_mix_result_color;
    if (M.empty()) return;
    Canvas& canvas = platform.canvas();
    const double t = effects_anim_time;
    const Color cm = color_value(M);
    const double tension = _launch_tension();
    const Vec2 C = _button_center(drag_color);
    const double r = button_radius * 0.78;
    const Vec2 P = drag_position;

    // A locked mix tints the leather from the start, 35% at rest and 90% at full tension, where a
    // plain pull goes from 0 to 80%.
    const Color accent = mixed(LEATHER_ACCENT, cm, 0.35 + 0.55 * tension);
    const double w = lerp(4.0, 9.0, tension);
    _draw_band_strap(C + Vec2{-0.68 * r, -0.42 * r}, P, w, accent, 1.0);
    _draw_band_strap(C + Vec2{0.68 * r, -0.42 * r}, P, w, accent, 1.0);
    if (tension >= FULL_CHARGE_TENSION) _draw_charge_ripples(P, LAUNCH_RADIUS, cm);
    // The pouch is empty: the mixed ball already waits at the pipe mouth.
    canvas.fill_circle(P, 1.7 * w, Color{0.16f, 0.1f, 0.05f, 1.0f});
    canvas.fill_circle(P, 1.25 * w, Color{0.42f, 0.28f, 0.13f, 1.0f});
    canvas.fill_circle(P, 0.55 * w, lightened(accent, 0.15));

    const Vec2 S = _launcher_spawn_point(drag_color);
    // One pulse drives both the glow's alpha, 0.3 to 0.65, and the ball's radius, 1.04 to 1.14
    // LAUNCH_RADIUS, so they swell together.
    const double q = 0.5 + 0.5 * std::sin(8.0 * t);
    const double glow = LAUNCH_RADIUS * 5.2;
    _draw_glow({S.x - glow / 2, S.y - glow / 2, glow, glow}, lightened(cm, 0.3).with_alpha(float(0.3 + 0.35 * q)));
    const double rs = LAUNCH_RADIUS * (1.04 + 0.1 * q);
    _draw_metal_orb_halo(S, rs, cm);
    _draw_textured_orb(_ball_texture(M), S, rs, 1.6 * t, PLAYER_BALL_TINT);
    _draw_metal_orb_fx(S, rs);
    for (int k = 0; k < 4; ++k) {
        // Four sparkles circle the ball a quarter turn apart at 1.45 times its pulsing radius. The
        // 1.7 k phase below makes them twinkle at different moments.
        const Vec2 p = S + Vec2::from_angle(2.4 * t + k * std::numbers::pi / 2.0) * (1.45 * rs);
        const double a = 0.35 + 0.65 * (0.5 + 0.5 * std::sin(9.0 * t + 1.7 * k));
        const double ray = 0.42 * rs * (0.6 + 0.4 * a);
        const Color white{1, 1, 1, float(a)};
        canvas.draw_line(p - Vec2{ray, 0}, p + Vec2{ray, 0}, white, 1.6, true);
        canvas.draw_line(p - Vec2{0, ray}, p + Vec2{0, ray}, white, 1.6, true);
        canvas.fill_circle(p, 0.1 * rs, white);
    }

    // The long white guide when the aimer is on, else the short coloured one
    // once the band is pulled: never both.
    if (aimer_armed && aimer_charges >= 1) _draw_aimer_guide(drag_color, P);
    else if (tension > 0.02) _draw_mix_aim_guide(drag_color, P, cm);
}

void Main::_draw_mix_aim_guide(const std::string& anchor_color, Vec2 P, Color cm) const {
    Canvas& canvas = platform.canvas();
    const double t = effects_anim_time;
    const Vec2 S = _launcher_spawn_point(anchor_color);
    const Vec2 D = _launch_direction_for_color(anchor_color, P);
    const Color cb = lightened(cm, 0.35);
    for (int i = 0; i < 6; ++i) {
        const double u = i / 5.0;
        // Six dots end at 81.4 lengths of D, well short of the 134.6 that the armed aimer's guide
        // reaches.
        const Vec2 dot = S + D * (28.0 + 53.4 * u);
        const double rho = lerp(5.6, 2.2, u);
        const double m = 0.5 + 0.5 * std::sin(7.0 * t - 2.6 * std::numbers::pi * u);
        canvas.fill_circle(dot, 1.5 * rho, Color{0.1f, 0.08f, 0.05f, 0.35f});
        canvas.fill_circle(dot, 1.9 * rho, cb.with_alpha(float(0.1 + 0.1 * m)));
        canvas.fill_circle(dot, rho, cb.with_alpha(float(0.72 + 0.28 * m)));
    }
}

}  // namespace kw
