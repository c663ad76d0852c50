// SPDX-License-Identifier: MIT
// Particles, floating texts and every effect that makes them.
//
// A burst is a handful of rows, each a count of particles of one kind with
// ranges for speed, colour blend, alpha, size and life; every value is drawn
// uniformly from its range, in the same order for every particle, so a seeded
// run repeats exactly.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/audio_constants.h"
#include "render/draw_style.h"
#include "shell/main.h"
#include "ui/text_tables.h"

namespace kw {

namespace {

// A life counted down by frame times that add up to it exactly on paper can
// miss zero by a rounding crumb; a nanosecond's slack ends it on time.
constexpr double LIFE_SLACK = 1e-9;

// A colour name with an entry in the colour table; praise falls back to gold
// for anything else rather than to the table's white.
bool has_color_value(const std::string& name) {
    return is_primary_color(name) || is_mixed_color(name) || name == "crystal" || name == "antimatter";
}

// One row of a burst. A negative alpha_hi keeps the alpha of the blend.
struct BurstRow {
    // Rows are written as positional braces, so field order is part of every call. Most fields are
    // doubles, and a new one in the middle would silently shift the values after it.
    int count;
    const char* kind;
    double speed_lo, speed_hi;
    Color from, to;
    double blend_lo, blend_hi;
    double alpha_lo, alpha_hi;
    double radius_lo, radius_hi;
    double life_lo, life_hi;
    double lift_lo = 0.0, lift_hi = 0.0;  // extra upward push (embers of a pop)
};

void add_burst(Main& g, Vec2 point, const BurstRow& row) {
    for (int i = 0; i < row.count; ++i) {
        // Each random value gets its own statement because C++ leaves the evaluation order of
        // function arguments unspecified. Folding these draws into the emplace_back call could
        // change what a seeded run produces.
        const Vec2 dir = Vec2::from_angle(g._randf_range(0.0, TWO_PI));
        Vec2 velocity = dir * g._randf_range(row.speed_lo, row.speed_hi);
        // Rows without a lift skip this draw, so giving a row one also shifts the random numbers
        // of everything after it. Subtracting pushes upwards, as y grows downwards.
        if (row.lift_hi > 0.0) velocity.y -= g._randf_range(row.lift_lo, row.lift_hi);
        Color color = row.from.lerp(row.to, float(g._randf_range(row.blend_lo, row.blend_hi)));
        if (row.alpha_hi >= 0.0) color.a = float(g._randf_range(row.alpha_lo, row.alpha_hi));
        const double radius = g._randf_range(row.radius_lo, row.radius_hi);
        const double life = g._randf_range(row.life_lo, row.life_hi);
        g.particles.emplace_back(point, velocity, color, radius, row.kind, life);
    }
}

// A still particle: the flashes and rings that swell in place.
void add_still(Main& g, Vec2 point, Color color, double radius, const char* kind, double life) {
    // Stillness relies on the kind as well as the zero velocity: _step_particles adds a downward
    // pull to sparks and embers, so those kinds would fall.
    g.particles.emplace_back(point, Vec2{}, color, radius, kind, life);
}

// The small puff bursts of repaints, mixes, merges and the black hole differ
// only in their numbers.
void add_puffs(Main& g, Vec2 point, int count, double speed_lo, double speed_hi, Color from, Color to,
               double blend_lo, double blend_hi, double alpha, double radius_lo, double radius_hi) {
    // Giving a range the same value at both ends fixes it, which is how alpha and the 0.42 life
    // are held constant here.
    add_burst(g, point,
              {count, PARTICLE_PUFF, speed_lo, speed_hi, from, to, blend_lo, blend_hi, alpha, alpha, radius_lo, radius_hi,
               0.42, 0.42});
}

void draw_glow(Canvas& canvas, const TextureRef& glow, Vec2 center, double half, Color tint) {
    canvas.draw_texture(glow, Rect{center.x - half, center.y - half, half * 2.0, half * 2.0}, tint);
}

}  // namespace

// ---- Motion -------------------------------------------------------------

void Main::_step_particles(double delta) {
    // Expired particles are only skipped in this loop and then removed in one pass below, which
    // keeps the survivors in spawn order. That order is also their paint order.
    for (std::size_t n = particles.size(); n-- > 0;) {
        BurstParticle& p = particles[n];
        p.life -= delta;
        if (p.life <= LIFE_SLACK) continue;
        // The move uses the velocity from the previous step; drag and pull then take effect in the
        // next one.
        p.position += p.velocity * delta;
        if (p.kind == PARTICLE_SPARK) {
            // Drag is applied once per call while the pull is scaled by delta. After ten calls
            // about 35% of a spark's sideways speed is left.
            p.velocity *= 0.9;
            p.velocity.y += 1250.0 * delta;
        } else if (p.kind == PARTICLE_EMBER) {
            p.velocity *= 0.96;
            p.velocity.y += 620.0 * delta;
        } else {
            p.velocity *= 0.94;
        }
    }
    // This is the same limit as the skip above, so a particle that was not moved in this step
    // never survives it.
    std::erase_if(particles, [](const BurstParticle& p) { return p.life <= LIFE_SLACK; });
}

void Main::_step_floating_texts(double delta) {
    TextLayer& layer = platform.text_layer();
    for (std::size_t n = floating_texts.size(); n-- > 0;) {
        FloatingText& t = floating_texts[n];
        t.life -= delta;
        // A positive label means the text layer holds an element for this text. An entry without
        // one still ages and is erased below.
        if (t.label > 0) {
            if (t.popup) {
                // Pops past full size, then settles back: reads as a stamp.
                const double e = t.max_life - t.life;
                // With e as the elapsed time, the scale climbs from 0.72 to 1.16 in the first 0.16
                // s and eases to 1 over the next 0.2 s. At 0.08 s it is 0.94, at 0.26 s 1.08, and
                // from 0.36 s it stays at 1.
                const double p = std::clamp(e / 0.16, 0.0, 1.0);
                const double q = std::clamp((e - 0.16) / 0.2, 0.0, 1.0);
                double s = 0.72 + (1.16 - 0.72) * p;
                if (q > 0.0) s += (1.0 - s) * q;
                t.element.scale = s;
            } else {
                t.element.position += t.velocity * delta;
            }
            // Opacity falls evenly over the whole life, popups included. The tiny floor avoids a
            // division by zero if max_life is 0.
            t.element.opacity = std::clamp(t.life / std::max(t.max_life, 1e-9), 0.0, 1.0);
            if (t.life > LIFE_SLACK) layer.update(t.label, t.element);
        }
        if (t.life <= LIFE_SLACK && t.label > 0) {
            // The element must be released before erase_if drops the entry, because the entry
            // holds the handle needed to do it.
            layer.release(t.label);
            t.label = 0;
        }
    }
    std::erase_if(floating_texts, [](const FloatingText& t) { return t.life <= LIFE_SLACK; });
}

void Main::_clear_floating_texts() {
    for (const FloatingText& text : floating_texts)
        if (text.label > 0) platform.text_layer().release(text.label);
    floating_texts.clear();
    // The warm-up line is kept outside floating_texts, so the loop above does not reach it.
    _clear_warm_up_text();
}

// ---- Drawing ------------------------------------------------------------

void Main::_draw_particles() const {
    if (particles.empty()) return;
    Canvas& canvas = platform.canvas();
    const TextureRef glow = _glow_texture();
    const Rect interior = _arena_interior();
    for (const BurstParticle& p : particles) {
        // Push and pop must stay paired around each flagged particle. A missing pop would leave
        // the clip on for everything drawn afterwards.
        if (p.inside_arena) canvas.push_clip(interior);
        _draw_particle(canvas, glow, p);
        if (p.inside_arena) canvas.pop_clip();
    }
}

void Main::_draw_particle(Canvas& canvas, const TextureRef& glow, const BurstParticle& p) const {
    // This is the share of life left, falling from 1 to 0. It multiplies the particle's own alpha,
    // so the spawn alpha is the brightest it gets.
    const double a = std::clamp(p.life / std::max(p.max_life, 1e-9), 0.0, 1.0);
    Color c = p.color;
    c.a *= float(a);
    if (p.kind == PARTICLE_SPARK) {
        // Fast sparks are long streaks that shorten as they slow down.
        canvas.draw_line(p.position, p.position - p.velocity * 0.05, c, std::max(1.4, p.radius), true);
        Color core = c.lerp(WHITE, 0.65f);
        // Blending toward WHITE also blends alpha toward 1: a streak faded to 0.2 would get a core
        // of 0.72. Restoring the alpha lets the core fade with its streak.
        core.a = c.a;
        canvas.draw_line(p.position, p.position - p.velocity * 0.022, core, std::max(1.0, p.radius * 0.6), true);
    } else if (p.kind == PARTICLE_EMBER) {
        // The flicker runs between 0.44 and 1. The x position shifts its phase, so embers side by
        // side do not blink in unison.
        const double f = 0.72 + 0.28 * std::sin(effects_anim_time * 31.0 + p.position.x * 0.11);
        c.a *= float(f);
        draw_glow(canvas, glow, p.position, 3.0 * p.radius, c.with_alpha(c.a * 0.5f));
        canvas.fill_circle(p.position, p.radius * (0.7 + 0.3 * f), c);
    } else if (p.kind == PARTICLE_FLASH) {
        // Swells while it fades.
        draw_glow(canvas, glow, p.position, p.radius * (0.55 + 0.65 * (1.0 - a)), c);
    } else if (p.kind == PARTICLE_RING) {
        // The ring grows from 35% to its full radius as it fades. At half life it stands at 67.5%
        // with a line width of 1.75.
        canvas.draw_arc(p.position, p.radius * (0.35 + 0.65 * (1.0 - a)), 0.0, TWO_PI, 40, c,
                        std::max(1.5, 3.5 * a), true);
    } else {
        // A puff shrinks while it fades.
        canvas.fill_circle(p.position, p.radius * a, c);
    }
}

// ---- Floating texts -----------------------------------------------------

void Main::_spawn_perfect_text(Vec2 point, const std::string& color_name) {
    const std::string text = _random_perfect_praise_text();
    // The name is tested first so that an unknown colour gets this gold instead of whatever
    // color_value falls back to.
    const Color base = has_color_value(color_name) ? color_value(color_name) : hex(0xffd83d);
    TextElement e;
    e.text = text;
    e.font = pixel_font;
    e.size = 46;
    e.color = lightened(base, 0.12);
    e.outline_size = 7;
    e.outline_color = darkened(base, 0.62);
    e.align = HAlign::Center;
    e.box_size = {380.0, 80.0};
    e.pivot = {190.0, 40.0};
    // Position is the box's top left corner. Taking off the pivot centres the 380 by 80 box on the
    // point, and the further 30 lifts it: a point at (400, 300) gives (210, 230).
    e.position = point - Vec2{190.0, 40.0} - Vec2{0.0, 30.0};
    // Keep the whole word on screen; on a screen narrower than the box the
    // left edge wins.
    const double width = platform.viewport_size().x;
    e.position.x = std::max(8.0, std::min(e.position.x, width - 380.0 - 8.0));
    // This matches the scale at which the popup animation in _step_floating_texts begins. A
    // different value would show as a jump on the first step.
    e.scale = 0.72;
    const int label = platform.text_layer().create(e);
    // The element is stored beside its label because each step edits this copy and sends it whole
    // to the text layer. Velocity is zero since popups scale in place and do not drift.
    floating_texts.emplace_back(label, e, Vec2{}, true, 1.3);
    // The voice receives the very text shown; drawing a second random phrase here could make the
    // two disagree.
    _play_praise_voice(text);
}

void Main::_spawn_hp_change_text(const std::string& text, Vec2 point, Color color) {
    TextElement e;
    e.text = text;
    e.font = pixel_font;
    e.size = 22;
    e.color = color;
    e.outline_size = 4;
    e.outline_color = hex(0x171717);
    e.align = HAlign::Center;
    e.box_size = {76.0, 34.0};
    e.pivot = {38.0, 17.0};
    // Lifting the box by 26, when its pivot is at 17, puts the text's centre 9 above the point.
    // From there it drifts upwards at 42 a second.
    e.position = point - Vec2{38.0, 26.0};
    const int label = platform.text_layer().create(e);
    floating_texts.emplace_back(label, e, Vec2{0.0, -42.0});
}

// ---- Effects ------------------------------------------------------------

void Main::_create_explosion(Vec2 point, const std::string& color_name) {
    _play_explosion_sound(color_name);
    const Color base = color_value(color_name);
    // The -1 pair keeps the alpha that comes out of the colour blend, which is 1 when both end
    // colours are opaque.
    add_burst(*this, point, {PARTICLE_COUNT, PARTICLE_PUFF, 110, 360, base, WHITE, 0.0, 0.38, -1, -1, 3.0, 7.0, 0.42, 0.42});
    add_burst(*this, point, {22, PARTICLE_SPARK, 320, 760, base, FLAME_TIP_COLOR, 0.35, 0.85, -1, -1, 1.4, 2.6, 0.32, 0.55});
    add_burst(*this, point,
              {12, PARTICLE_EMBER, 90, 300, hex(0xffb23b), base, 0.0, 0.55, -1, -1, 1.6, 3.2, 0.45, 0.75, 40, 160});
    // The flash and ring are appended last, so _draw_particles paints them over the puffs, sparks
    // and embers of the same explosion.
    add_still(*this, point, Color{1.0f, 0.98f, 0.88f, 0.95f}, 62.0, PARTICLE_FLASH, 0.13);
    add_still(*this, point, WHITE.with_alpha(0.9f), 46.0, PARTICLE_RING, 0.28);
}

void Main::_create_missile_explosion(Vec2 point, const std::string& color_name) {
    _play_sfx(SFX_MISSILE_EXPLOSION_STREAM);
    // The ordinary explosion comes along complete, its sound included, so a missile plays both
    // sounds and the rows below only add to it.
    _create_explosion(point, color_name);
    _spawn_hp_change_text("BOOM", point, hex(0xffae3d));
    add_burst(*this, point, {36, PARTICLE_PUFF, 140, 560, FLAME_COLOR, WHITE, 0.0, 0.45, 0.75, 0.95, 4.0, 12.0, 0.5, 1.1});
    add_burst(*this, point,
              {18, PARTICLE_EMBER, 180, 520, PALE_GOLD_COLOR, hex(0xff5a1f), 0.0, 1.0, -1, -1, 2.2, 4.6, 0.7, 1.3});
    // Both colours are equal, so the blend has no effect and every spark has the same tint.
    add_burst(*this, point,
              {24, PARTICLE_SPARK, 320, 820, hex(0xfff1c9), hex(0xfff1c9), 0.0, 0.0, -1, -1, 1.4, 3.0, 0.3, 0.6});
    // Two flashes overlap: a small bright one gone after 0.16 s and a wide dimmer one lasting 0.3
    // s. A flash swells from 0.55 to 1.2 times its radius, so the wide one finishes beyond
    // MISSILE_BLAST_RADIUS.
    add_still(*this, point, Color{1.0f, 0.85f, 0.55f, 0.95f}, MISSILE_BLAST_RADIUS * 0.55, PARTICLE_FLASH, 0.16);
    add_still(*this, point, Color{1.0f, 0.65f, 0.3f, 0.55f}, MISSILE_BLAST_RADIUS, PARTICLE_FLASH, 0.3);
}

void Main::_create_crystal_shatter(Vec2 point, double radius) {
    add_burst(*this, point,
              {30, PARTICLE_SPARK, 160, 420, hex(0xeafcff), hex(0x9fdcf0), 0.0, 0.85, 0.92, 0.92, 1.6, 3.4, 0.3, 0.55});
    add_burst(*this, point, {10, PARTICLE_PUFF, 60, 150, WHITE, WHITE, 0.0, 0.0, 0.85, 0.85, 2.4, 4.6, 0.35, 0.6});
    add_still(*this, point, Color{0.92f, 0.99f, 1.0f, 0.95f}, 3.0 * radius, PARTICLE_FLASH, 0.14);
}

void Main::_create_furball_final_burst(Vec2 point, double radius) {
    static constexpr Color palette[] = {hex(0xff9fc4), hex(0xffd7e8), hex(0xff7bb0), hex(0xffc2f0), hex(0xfff0f7)};
    for (int i = 0; i < 170; ++i) {
        // Speed grows with the square of the shell, so most of the fluff
        // hangs near the middle and only a few tufts fly far.
        const double shell = std::min(_randf_range(0.0, 1.0), std::nextafter(1.0, 0.0));
        // A shell of 0.5 gives 12 + 308 * 0.25 = 89, which the last factor spreads over about 49
        // to 129. The fastest tufts come close to 464.
        const double speed = (12.0 + (320.0 - 12.0) * shell * shell) * _randf_range(0.55, 1.45);
        const Vec2 dir = Vec2::from_angle(_randf_range(0.0, TWO_PI));
        // The bounds 0 and 4 are the first and last index of the five colours above. Change them
        // whenever the palette changes length.
        const Color from = palette[_randi_range(0, 4)];
        Color color = from.lerp(WHITE, float(_randf_range(0.0, 0.35)));
        color.a = float(_randf_range(0.55, 0.9));
        const double size = _randf_range(1.6, 9.0);
        const double life = _randf_range(2.4, 4.2);
        // The starting offset has its own angle, unrelated to the flight direction, so the fluff
        // fills the body's area instead of streaming from one point.
        const Vec2 start = point + Vec2::from_angle(_randf_range(0.0, TWO_PI)) * _randf_range(0.0, 0.9 * radius);
        particles.emplace_back(start, dir * speed, color, size, PARTICLE_PUFF, life);
    }
    add_burst(*this, point,
              {30, PARTICLE_SPARK, 150, 720, hex(0xff7bb0), hex(0xfff3fa), 0.0, 0.8, -1, -1, 1.2, 4.2, 0.4, 1.0});
    add_still(*this, point, Color{1.0f, 0.78f, 0.9f, 0.95f}, 4.5 * radius, PARTICLE_FLASH, 0.2);
    add_still(*this, point, Color{1.0f, 0.92f, 0.97f, 0.75f}, 7.0 * radius, PARTICLE_FLASH, 0.3);
    _play_sfx(SFX_FURBALL_POP_STREAM);
}

void Main::_create_full_charge_muzzle(Vec2 point, Vec2 direction, const std::string& color_name) {
    const Color base = color_value(color_name);
    const Vec2 forward = direction.normalized();
    for (int i = 0; i < 16; ++i) {
        // Sparks fan out within 0.55 radians, about 31 degrees, on either side of the shot.
        const Vec2 dir = forward.rotated(_randf_range(-0.55, 0.55));
        const double speed = _randf_range(260.0, 620.0);
        const Color color = base.lerp(WHITE, float(_randf_range(0.25, 0.7)));
        const double size = _randf_range(1.8, 3.4);
        const double life = _randf_range(0.25, 0.45);
        // Each spark starts on the ball's rim in its own direction, not at the centre, so the
        // streaks do not cross the ball.
        particles.emplace_back(point + dir * LAUNCH_RADIUS, dir * speed, color, size, PARTICLE_SPARK, life);
    }
    add_still(*this, point, lightened(base, 0.4).with_alpha(0.9f), LAUNCH_RADIUS * 3.0, PARTICLE_FLASH, 0.14);
}

void Main::_emit_burst_trail(Vec2 position, Vec2 velocity, double radius, const std::string& color_name) {
    // A trail is optional, so it gives way once the list is over the cap; the bursts above do not
    // check it. The second test rejects a nearly still ball, whose velocity gives no usable
    // direction.
    if (particles.size() > TRAIL_PARTICLE_CAP || velocity.length_squared() < 0.001) return;
    const Vec2 d = velocity.normalized();
    const Vec2 side{-d.y, d.x};
    const Color base = color_value(color_name);
    for (int i = 0; i < 2; ++i) {
        const Vec2 start = position - d * (radius * (1.1 + _randf_range(0.0, 0.5))) +
                           side * _randf_range(-4.0, 4.0);
        // This local hides the parameter of the same name, whose direction is already held in d.
        // The spark heads backwards along the flight path with a little sideways scatter.
        const Vec2 velocity = -d * _randf_range(60.0, 160.0) + side * _randf_range(-30.0, 30.0);
        const Color color = base.lerp(WHITE, float(_randf_range(0.2, 0.6))).with_alpha(0.8f);
        particles.emplace_back(start, velocity, color, _randf_range(1.8, 3.6), PARTICLE_SPARK, 0.28);
    }
}

void Main::_emit_missile_trail(Vec2 position, Vec2 velocity, double radius) {
    // The cap is checked once per call, so a list exactly at the cap still gains three or four
    // particles.
    if (particles.size() > TRAIL_PARTICLE_CAP || velocity.length_squared() < 0.001) return;
    const Vec2 d = velocity.normalized();
    const Vec2 side{-d.y, d.x};
    const Vec2 pos = position;
    const double r = radius;
    // Flame right behind the nozzle.
    for (int i = 0; i < 2; ++i) {
        const Vec2 start = pos - d * (r * (1.15 + _randf_range(0.0, 0.4))) + side * _randf_range(-3.0, 3.0);
        const Vec2 velocity = -d * _randf_range(50.0, 130.0) + side * _randf_range(-24.0, 24.0);
        const Color color = FLAME_COLOR.lerp(FLAME_TIP_COLOR, float(_randf_range(0.0, 0.65))).with_alpha(0.85f);
        particles.emplace_back(start, velocity, color, _randf_range(2.2, 4.6), PARTICLE_PUFF, 0.3);
    }
    // Smoke further back, slower and longer lived.
    {
        // Smoke starts 1.8 to 2.4 radii behind the missile, beyond the flame's 1.15 to 1.55, and
        // lives twice as long.
        const Vec2 start = pos - d * (r * (1.8 + _randf_range(0.0, 0.6))) + side * _randf_range(-4.0, 4.0);
        const Vec2 velocity = -d * _randf_range(24.0, 60.0) + side * _randf_range(-16.0, 16.0);
        // A single draw sets all three channels, so the shade varies while the slightly warm grey
        // stays the same. Separate draws would tint the smoke at random.
        const float g = float(_randf_range(0.46, 0.62));
        particles.emplace_back(start, velocity, Color{g, 0.97f * g, 0.94f * g, 0.5f}, _randf_range(3.4, 6.2), PARTICLE_PUFF,
                               0.6);
    }
    // Now and then a spark spits out of the flame.
    if (_randf_range(0.0, 1.0) < 0.35) {
        // The chance is rolled on every call, and about a third of them get here to use two
        // further random numbers.
        const Vec2 velocity = -d * _randf_range(180.0, 320.0) + side * _randf_range(-60.0, 60.0);
        particles.emplace_back(pos - d * r, velocity, PALE_GOLD_COLOR, 1.8, PARTICLE_SPARK, 0.24);
    }
}

void Main::_create_shot_expire_feedback(Vec2 point, const std::string& color_name) {
    const Color base = color_value(color_name);
    // The equal blend ends give every puff one shade, a little over halfway from the ball's colour
    // to white.
    add_puffs(*this, point, 12, 55, 150, base, WHITE, 0.54, 0.54, 0.74, 2.0, 4.6);
}

void Main::_create_recolor_feedback(Vec2 point, const std::string& color_name) {
    const Color base = color_value(color_name);
    add_puffs(*this, point, 8, 70, 170, base, WHITE, 0.12, 0.42, 0.84, 2.2, 5.0);
}

void Main::_create_mix_feedback(Vec2 point, const std::string& color_name) {
    const Color base = color_value(color_name);
    _spawn_hp_change_text("MIX", point, lightened(base, 0.18));
    add_puffs(*this, point, 14, 80, 220, base, WHITE, 0.12, 0.46, 0.88, 3.0, 6.8);
}

void Main::_create_merge_feedback(Vec2 point, const std::string& color_name) {
    const Color base = color_value(color_name);
    _spawn_hp_change_text("BIG", point, lightened(base, 0.16));
    add_puffs(*this, point, 16, 80, 210, base, WHITE, 0.18, 0.48, 0.88, 3.2, 7.2);
}

void Main::_create_black_hole_feedback(Vec2 point, bool neutralized) {
    // Bright when the hole is destroyed, near black when it has swallowed a ball.
    const Color from = neutralized ? hex(0xf7f7f7) : hex(0x161616);
    // The size before the burst marks where its puffs will begin. An index stays valid when the
    // vector reallocates as it grows, which a pointer or iterator would not.
    const std::size_t first = particles.size();
    add_puffs(*this, point, 22, 80, 230, from, hex(0x78ddff), 0.0, 0.36, 0.86, 2.8, 6.0);
    for (std::size_t i = first; i < particles.size(); ++i) particles[i].inside_arena = true;
}

// ---- First-start warm-up -----------------------------------------------

void Main::_warm_up_effects() {
    // Without a display the flag stays false, so a later call can still do the work. Once it is
    // set, further calls do nothing.
    if (effects_warmed || !platform.has_display()) return;
    effects_warmed = true;
    // Invisible particles of every drawing path and a near-transparent line
    // with every praise glyph, so the first real pop finds the font and the
    // glow already rasterised instead of stalling a frame.
    const Vec2 c = arena.center();
    particles.emplace_back(c, Vec2{}, Color{1.0f, 0.82f, 0.9f, 0.02f}, 5.0, PARTICLE_PUFF, 0.25);
    particles.emplace_back(c, Vec2{}, Color{1.0f, 0.85f, 0.55f, 0.02f}, 3.0, PARTICLE_SPARK, 0.25);
    particles.emplace_back(c, Vec2{}, WHITE.with_alpha(0.02f), 8.0, PARTICLE_FLASH, 0.2);
    std::string all;
    // The praise lists of all three text tables are joined with spaces. A new praise list has to
    // be added here for its glyphs to be prepared too.
    for (const auto* list : {&perfect_praise_texts(), &perfect_praise_texts_zh(), &perfect_praise_texts_zh_hant()})
        for (const std::string& word : *list) all += (all.empty() ? "" : " ") + word;
    TextElement e;
    e.text = all + " +1-REZADA";
    e.font = pixel_font;
    // Font, size and outline width equal those in _spawn_perfect_text. Change them together, or
    // the warm-up prepares glyphs in a form the praise does not use.
    e.size = 46;
    e.color = WHITE.with_alpha(0.02f);
    e.outline_size = 7;
    e.outline_color = Color{0.0f, 0.0f, 0.0f, 0.02f};
    e.align = HAlign::Left;
    e.position = {8.0, -6.0};
    warm_up_text = e;
    warm_up_text_label = platform.text_layer().create(e);
    warm_up_text_timer = WARM_UP_TEXT_SECONDS;
    // And both sample players, silently, so their decoders are warm too.
    _warm_up_audio();
}

void Main::_step_warm_up_text(double delta) {
    // A label of 0 means there is no warm-up line, which is the state before the warm-up creates
    // one and after it is cleared.
    if (warm_up_text_label <= 0) return;
    warm_up_text_timer -= delta;
    if (warm_up_text_timer <= 0.0) return _clear_warm_up_text();
    // Fading as a floating text fades, from its 2 % down.
    warm_up_text.opacity = std::clamp(warm_up_text_timer / WARM_UP_TEXT_SECONDS, 0.0, 1.0);
    platform.text_layer().update(warm_up_text_label, warm_up_text);
}

void Main::_clear_warm_up_text() {
    // Both the timer and _clear_floating_texts can end up here. Zeroing the label after the
    // release makes a repeated call harmless and stops the element from being released twice.
    if (warm_up_text_label > 0) platform.text_layer().release(warm_up_text_label);
    warm_up_text_label = 0;
    warm_up_text_timer = 0.0;
}

}  // namespace kw
