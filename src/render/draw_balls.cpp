// SPDX-License-Identifier: MIT
// Everything that lives in the arena, by kind: targets under glass, player
// balls in polished metal, the furball, crystal, antimatter ball and missile,
// the black hole, the disco lights of a loose furball, and the missile locks.
// Only reads the simulation; nothing here changes a ball.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/draw_style.h"
#include "shell/main.h"
#include "sim/merge_rules.h"

namespace kw {

namespace {

constexpr const char* FURBALL_IMAGE = "assets/ui/ball_furball.png";
constexpr const char* MISSILE_IMAGE = "assets/ui/icon_rocket.png";
constexpr const char* BLACK_HOLE_IMAGE = "assets/ui/black_hole.png";

}  // namespace

// Looks the key up by a plain scan of eight pairs. An unknown key gives a null texture, which
// _draw_textured_orb skips, so such a ball shows only its halo and highlights.
TextureRef Main::_ball_texture(const std::string& key) const {
    // By colour name, plus "crystal" and "dark" (the antimatter ball).
    static const std::array<std::pair<std::string_view, const char*>, 8> images = {{
        {"red", "assets/ui/ball_red.png"},
        {"yellow", "assets/ui/ball_yellow.png"},
        {"blue", "assets/ui/ball_blue.png"},
        {"orange", "assets/ui/ball_orange.png"},
        {"green", "assets/ui/ball_green.png"},
        {"purple", "assets/ui/ball_purple.png"},
        {"crystal", "assets/ui/ball_crystal.png"},
        {"dark", "assets/ui/ball_dark.png"},
    }};
    for (const auto& [name, path] : images)
        if (key == name) return platform.canvas().load_texture(path);
    return nullptr;
}

// Moves the canvas origin to the ball and turns it there, so the square is laid out around zero
// and spins about its own centre. The reset at the end is needed because the other drawing here
// uses screen coordinates.
void Main::_draw_textured_orb(const TextureRef& texture, Vec2 center, double radius, double rotation, Color tint) const {
    // Written as a negated comparison so that a NaN radius is turned away along with zero and
    // negative ones.
    if (!texture || !(radius > 0.0)) return;
    Canvas& canvas = platform.canvas();
    canvas.set_transform(center, rotation);
    canvas.draw_texture(texture, {-radius, -radius, radius * 2.0, radius * 2.0}, tint);
    canvas.reset_transform();
}

// Must be drawn before the orb, as _draw_balls does, so that the metal covers the bright middle.
// The square reaches 1.9 radii from the centre: for a radius of 20 it is 76 wide and shows about
// 18 beyond the ball.
void Main::_draw_metal_orb_halo(Vec2 center, double radius, Color color) const {
    const double side = 3.8 * radius;
    _draw_glow({center.x - side / 2, center.y - side / 2, side, side}, lightened(color, 0.35).with_alpha(0.3f));
}

// Goes over the orb and takes no rotation: the texture spins beneath while glint and rim light
// stay put, as if the lamp were fixed above the upper left.
void Main::_draw_metal_orb_fx(Vec2 center, double R) const {
    Canvas& canvas = platform.canvas();
    const Vec2 glint = center + Vec2{-0.38 * R, -0.44 * R};
    const double side = 0.84 * R;
    _draw_glow({glint.x - side / 2, glint.y - side / 2, side, side}, WHITE.with_alpha(0.8f));
    canvas.fill_circle(glint, 0.1 * R, WHITE.with_alpha(0.95f));
    // Rim light on the lower right, where the arena's glow would catch the metal.
    canvas.draw_arc(center, 0.84 * R, 0.3, 1.35, 18 + 1, Color{1.0f, 0.95f, 0.8f, 0.38f}, std::max(1.5, 0.1 * R));
}

// The glass counterpart of the metal highlights, also independent of spin. Each glow is a
// flattened rectangle centred on its offset point, so the round gradient becomes an ellipse: the
// sheen is 1.05 R wide but 0.78 R high.
void Main::_draw_glass_orb_fx(Vec2 center, double R) const {
    const Vec2 sheen = center + Vec2{-0.32 * R, -0.4 * R};
    _draw_glow({sheen.x - 0.525 * R, sheen.y - 0.39 * R, 1.05 * R, 0.78 * R}, WHITE.with_alpha(0.3f));
    const Vec2 rim = center + Vec2{0.18 * R, 0.55 * R};
    _draw_glow({rim.x - 0.425 * R, rim.y - 0.19 * R, 0.85 * R, 0.38 * R}, Color{0.75f, 0.9f, 1.0f, 0.15f});
}

void Main::_draw_balls() const {
    const bool hp_shown = _level_has_target_hp();
    for (const GameBall& ball : balls) {
        const double r = ball.radius;
        // Targets are settled first and skip the rest, so a target is drawn as glass even if its
        // furball or special fields are set. Among the others the furball flag wins over
        // special_kind, and a ball with neither is a plain metal one.
        if (ball.is_target) {
            // The drawn radius is slightly larger than the ball's own, here and in the other
            // kinds; the spikes and the hit points still measure from ball.radius.
            const double R = r + 2.2;
            _draw_textured_orb(_ball_texture(ball.color_name), ball.position, R, ball.spin_angle, TARGET_BALL_TINT);
            _draw_glass_orb_fx(ball.position, R);
            if (ball.merged_target) _draw_merged_target_spikes(ball);
            if (hp_shown) _draw_target_hp(ball);
            continue;
        }
        if (ball.is_furball) _draw_furball(ball);
        else if (ball.special_kind == SPECIAL_CRYSTAL) _draw_crystal_ball(ball);
        else if (ball.special_kind == SPECIAL_ANTIMATTER) _draw_antimatter_ball(ball);
        else if (ball.special_kind == SPECIAL_MISSILE) _draw_missile_ball(ball);
        else {
            const double R = r + 2.0;
            _draw_metal_orb_halo(ball.position, R, color_value(ball.color_name));
            _draw_textured_orb(_ball_texture(ball.color_name), ball.position, R, ball.spin_angle, PLAYER_BALL_TINT);
            _draw_metal_orb_fx(ball.position, R);
        }
    }
}

// Spaces spike_count blades evenly round the ball, starting at its spin angle so they turn with
// it. A blade is rooted at 0.9 r and grows outward with the extension: for r = 20 and e = 1 the
// root is 18 from the centre, the tip 30, and the base 6 wide.
void Main::_draw_merged_target_spikes(const GameBall& ball) const {
    const double e = spike_extension(ball);
    // Nearly retracted spikes would be specks on the rim. The count check also keeps the division
    // by n below from ever seeing zero.
    if (e <= 0.02 || ball.spike_count <= 0) return;
    Canvas& canvas = platform.canvas();
    const double r = ball.radius;
    const int n = ball.spike_count;
    const double h = 0.15 * r;
    for (int i = 0; i < n; ++i) {
        const Vec2 d = Vec2::from_angle(ball.spin_angle + 2.0 * std::numbers::pi * i / n);
        const Vec2 b = ball.position + d * (0.9 * r);
        const Vec2 tip = b + d * (0.6 * r * e);
        const Vec2 side{d.y, -d.x};  // a quarter turn counter-clockwise on screen
        const Vec2 p1 = b + side * h, p2 = b - side * h;
        canvas.fill_polygon({p1, tip, p2}, Color::rgb8(0xc9, 0xce, 0xd4), false);
        // Lit on one flank, shaded on the other, so the steel reads as a blade.
        canvas.draw_line(p1, tip, Color::rgb8(0xf2, 0xf5, 0xf8), 1.6, true);
        canvas.draw_line(p2, tip, Color::rgb8(0x56, 0x5c, 0x63), 1.6, true);
        // Drawn last, this disc covers the flat base of the blade and the ends of both edge lines.
        canvas.fill_circle(b, 0.85 * h, Color::rgb8(0x9a, 0xa1, 0xa8));
    }
}

// The dark disc keeps white figures readable on any ball colour. The text box is as wide as the
// ball and starts at its left edge, so centring in it centres on the ball; for r = 20 the size is
// 18 and the text sits 6.12 below the centre.
void Main::_draw_target_hp(const GameBall& ball) const {
    Canvas& canvas = platform.canvas();
    const double r = ball.radius;
    canvas.fill_circle(ball.position, 0.48 * r, Color{0, 0, 0, 0.5f});
    const int size = int(std::max(13.0, 0.92 * r));
    canvas.draw_text(pixel_font, {ball.position.x - r, ball.position.y + 0.34 * size}, std::to_string(ball.hp), size,
                     WHITE, HAlign::Center, 2.0 * r);
}

// Takes a centre, radius and rotation instead of a ball, so it needs no simulation state. The
// layers go from back to front: pulsing halo, fur image, six twinkling stars, fixed glint.
void Main::_draw_furball_body(Vec2 center, double r, double rotation) const {
    Canvas& canvas = platform.canvas();
    const double t = effects_anim_time;
    const double halo = 4.4 * r;
    _draw_glow({center.x - halo / 2, center.y - halo / 2, halo, halo},
               Color{1.0f, 0.62f, 0.8f, float(0.32 + 0.14 * std::sin(4.2 * t))});
    _draw_textured_orb(canvas.load_texture(FURBALL_IMAGE), center, FURBALL_TEXTURE_SCALE * r, rotation);
    for (int k = 0; k < 6; ++k) {
        // The star positions come from k alone, so they look scattered yet stay the same from
        // frame to frame and turn with the fur. The distance lies between 0.3 r and 0.92 r: k = 0
        // gives 0.418 r, k = 1 gives 0.871 r.
        const double angle = rotation + 2.399 * k;
        const double dist = r * (0.3 + 0.62 * frac(0.731 * k + 0.19));
        // Each star pulses between 0 and 1 at its own rate and phase, so they do not blink
        // together.
        const double w = 0.5 + 0.5 * std::sin(t * (6.0 + 1.3 * k) + 2.1 * k);
        // A star this faint would have an alpha below 0.06, so nothing visible is lost by skipping
        // its lines and glow.
        if (w < 0.25) continue;
        const float a = float(0.95 * w * w);
        const double q = r * (0.16 + 0.2 * w);
        const Vec2 p = center + Vec2::from_angle(angle) * dist;
        const Color c{1.0f, 0.97f, 1.0f, a};
        const double width = std::max(1.2, 0.05 * r);
        canvas.draw_line(p - Vec2{q, 0}, p + Vec2{q, 0}, c, width, true);
        canvas.draw_line(p - Vec2{0, q}, p + Vec2{0, q}, c, width, true);
        canvas.fill_circle(p, 0.07 * r, c);
        _draw_glow({p.x - q, p.y - q, 2 * q, 2 * q}, Color{1.0f, 0.8f, 0.92f, a / 2});
    }
    const Vec2 glint = center + Vec2{-0.34 * r, -0.38 * r};
    _draw_glow({glint.x - r / 2, glint.y - r / 2, r, r}, Color{1.0f, 0.94f, 0.98f, 0.55f});
}

void Main::_draw_furball(const GameBall& ball) const {
    _draw_furball_body(ball.position, ball.radius, ball.spin_angle);
    const double r = ball.radius;
    // A negative life is shown as the full lifetime. Rounding up below means 4.2 left reads as 5,
    // and 0 appears only when the time has run out.
    const double seconds = ball.furball_life < 0.0 ? PINK_FURBALL_LIFETIME : ball.furball_life;
    const int size = int(std::max(12.0, 0.85 * r));
    platform.canvas().draw_text(pixel_font, {ball.position.x - r, ball.position.y + 0.36 * size},
                                std::to_string(int(std::ceil(seconds))), size, Color::rgb8(0x7a, 0x10, 0x40),
                                HAlign::Center, 2.0 * r);
}

void Main::_draw_crystal_ball(const GameBall& ball) const {
    Canvas& canvas = platform.canvas();
    const double r = ball.radius;
    // Filled before the orb, this pale disc reaches 3.4 beyond the orb's drawn radius and shows as
    // a rim round it.
    canvas.fill_circle(ball.position, r + 5.2, Color{0.86f, 1.0f, 1.0f, 0.84f});
    _draw_textured_orb(_ball_texture("crystal"), ball.position, r + 1.8, ball.spin_angle);
    const int size = int(0.78 * r);
    canvas.draw_text(pixel_font, {ball.position.x - r, ball.position.y + 0.42 * r}, std::to_string(ball.special_hp),
                     size, Color::rgb8(0x1b, 0x59, 0x61), HAlign::Center, 2.0 * r);
}

void Main::_draw_antimatter_ball(const GameBall& ball) const {
    platform.canvas().fill_circle(ball.position, ball.radius + 4.8, Color{0.42f, 0.24f, 0.62f, 0.55f});
    _draw_textured_orb(_ball_texture("dark"), ball.position, ball.radius + 1.8, ball.spin_angle);
}

void Main::_draw_missile_ball(const GameBall& ball) const {
    Canvas& canvas = platform.canvas();
    const TextureRef image = canvas.load_texture(MISSILE_IMAGE);
    const Color c = color_value(ball.color_name);
    const double r = ball.radius;
    const double t = effects_anim_time;
    // A missile almost at rest has no usable direction, so it points straight up; this also avoids
    // normalizing a zero vector.
    const Vec2 heading = ball.velocity.length_squared() <= 0.001 ? Vec2{0, -1} : ball.velocity.normalized();
    // Flickers between 0.55 and 1.15. The position in the phase keeps missiles at different places
    // from flickering in step.
    const double f = 0.85 + 0.3 * std::sin(26.0 * t + 0.05 * ball.position.x);
    const double L = 3.2 * r;
    // Keeps the image's proportions at a fixed length of 3.2 r. Without an image, or with one of
    // zero height, the width falls back to half the length, which still sizes the exhaust glow.
    const double width = image && image->height() > 0 ? L * image->width() / image->height() : L * 0.5;
    // The image's nose is its top edge: turn it a quarter further than the heading.
    canvas.set_transform(ball.position, heading.angle() + std::numbers::pi / 2.0);
    const double e = width * (0.9 + 0.35 * f);
    // In the turned frame the nose is towards negative y, so this glow starts ahead of the tail at
    // L / 2 and trails behind it. It comes before the image, which covers its front part.
    _draw_glow({-e / 2, 0.3 * L, e, e}, Color{1.0f, 0.6f, 0.16f, float(0.7 * f)});
    canvas.draw_texture(image, {-width / 2, -L / 2, width, L}, mixed(WHITE, c, 0.3).with_alpha(1.0f));
    // The last glow is given in screen coordinates, so the transform has to be gone before it.
    canvas.reset_transform();
    const double side = 3.0 * r;
    _draw_glow({ball.position.x - side / 2, ball.position.y - side / 2, side, side}, c.with_alpha(0.18f));
}

Rect Main::_arena_interior() const {
    // Where the arena runs on behind the frame's floor (short screens), the
    // frame hides it: the floor one can see is the frame's.
    const double inner_floor = fc_bottom_rect.y + (FC_ARENA_BOTTOM_INNER - FC_BOTTOM_SRC_Y) * fc_scale;
    // Until the frame's bottom slice is laid out, its floor means nothing and the arena's own end
    // is used. Otherwise the higher of the two floors wins.
    const double bottom = fc_bottom_rect.laid_out() ? std::min(arena.end().y, inner_floor) : arena.end().y;
    const double left = arena.x + wall_tube_inset, right = arena.end().x - wall_tube_inset;
    // The clamps turn a very narrow or short arena into an empty rectangle instead of one with a
    // negative size.
    return {left, arena.y, std::max(0.0, right - left), std::max(0.0, bottom - arena.y)};
}

// The clip must be popped on every path once pushed, so the early return stands before it. The
// dark disc goes under the turning swirl, which is drawn at about 1.25 radii.
void Main::_draw_black_hole() const {
    if (!black_hole_active) return;
    Canvas& canvas = platform.canvas();
    const double t = effects_anim_time;
    // Its centre may come within a tube's width of a wall and its swirl
    // reaches farther: it lies in the arena, under the tubes and the frame.
    canvas.push_clip(_arena_interior());
    canvas.fill_circle(black_hole_position, 0.72 * BLACK_HOLE_RADIUS, Color::rgb8(5, 5, 5));
    // It breathes by 5 % and turns slowly, so it never looks like a sticker.
    const double half = 1.25 * BLACK_HOLE_RADIUS * (1.0 + 0.05 * std::sin(2.1 * t));
    _draw_textured_orb(canvas.load_texture(BLACK_HOLE_IMAGE), black_hole_position, half, 0.7 * t);
    canvas.pop_clip();
}

// Both _draw_level_backdrop, when it orders the caps and the HUD, and _draw_disco_lights ask here,
// so the chosen order and the actual drawing agree.
bool Main::_disco_lights_on() const {
    const bool furball_loose =
        std::any_of(balls.begin(), balls.end(), [](const GameBall& b) { return !b.is_target && b.is_furball; });
    return furball_loose && arena.w > 0.0;
}

void Main::_draw_disco_lights() const {
    if (!_disco_lights_on()) return;
    const double t = effects_anim_time;
    const Vec2 C = arena.center();
    const double spin = 1.9 * t;
    const double strobe = 0.5 + 0.5 * std::sin(9.0 * t);
    for (int i = 0; i < 6; ++i) {
        const double phi = spin + 2.0 * std::numbers::pi * i / 6.0;
        // The six spots start a sixth of a turn apart, but the height runs at 1.31 times the phase
        // with its own offset, so they wander instead of circling. No clip is set: a spot may be
        // centred 0.38 widths from the middle with a radius of up to 0.38 widths, well past the
        // arena's half width.
        const Vec2 spot = C + Vec2{std::cos(phi) * 0.38 * arena.w, std::sin(1.31 * phi + i) * 0.36 * arena.h};
        const double radius = arena.w * (0.3 + 0.08 * std::sin(3.7 * t + 2.1 * i));
        _draw_glow({spot.x - radius, spot.y - radius, 2 * radius, 2 * radius},
                   DISCO_COLORS[std::size_t(i)].with_alpha(float(0.22 + 0.16 * strobe)));
    }
    // Steps through the six colours, four steps per unit of the clock: at t = 1.6 it is 6 % 6,
    // back to the first. A negative clock would give a negative remainder, which the max below
    // turns into index 0.
    const int wash = int(4.0 * t) % 6;
    platform.canvas().fill_rect(arena, DISCO_COLORS[std::size_t(std::max(wash, 0))].with_alpha(
                                           float(0.07 + 0.07 * strobe)));
}

// Asks _missile_target_for anew on every draw, so the brackets follow whatever target it returns
// now. Two missiles on one target draw their brackets over each other.
void Main::_draw_missile_locks() const {
    Canvas& canvas = platform.canvas();
    const double t = effects_anim_time;
    // Bright for 55 % of each blink; in the rest the marks are dimmed, not hidden, so the lock
    // stays visible.
    const bool on = frac(2.6 * t) < 0.55;
    for (const GameBall& missile : balls) {
        if (missile.is_target || missile.special_kind != SPECIAL_MISSILE) continue;
        const GameBall* target = _missile_target_for(missile);
        if (!target) continue;
        const Vec2 p = target->position;
        const double tr = target->radius;
        const double h = 1.45 * tr;
        const double arm = 0.55 * h;
        const double width = std::max(2.0, 0.13 * tr);
        const Color bracket{1, 1, 1, on ? 1.0f : 0.35f};
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                // The signs pick one of four corners, and subtracting them makes both arms run
                // inward along the square's sides. For a target radius of 20 the corners lie 29
                // out on each axis and the arms are about 16 long, leaving gaps between them.
                const Vec2 corner = p + Vec2{sx * h, sy * h};
                canvas.draw_line(corner, corner - Vec2{sx * arm, 0}, bracket, width, true);
                canvas.draw_line(corner, corner - Vec2{0, sy * arm}, bracket, width, true);
            }
        const int size = int(std::max(10.0, 0.5 * tr));
        const float alpha = on ? 1.0f : 0.4f;
        canvas.draw_text(pixel_font, {p.x - h, p.y + 0.36 * size}, "LOCKED", size, WHITE.with_alpha(alpha),
                         HAlign::Center, 2.0 * h, int(std::max(2.0, 0.18 * size)), Color{0.05f, 0.05f, 0.05f, alpha});
    }
}

}  // namespace kw
