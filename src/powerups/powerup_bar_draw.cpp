// SPDX-License-Identifier: MIT
// How the power-up bar looks: a faint track, nine cards with icon, title tag
// and footer, and the states a player reads at a glance: a price, READY,
// uses left, the flames of a charged slot, the frozen clock, the ripple of a
// purchase, the zoom of a held slot and the arrows that say "this scrolls".
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "powerups/powerup_bar_constants.h"
#include "render/draw_style.h"
#include "shell/main.h"
#include "ui/text_fit.h"

namespace kw {

namespace {

constexpr const char* CARD_IMAGE = "assets/ui/card.png";
constexpr const char* FROZEN_CLOCK_IMAGE = "assets/ui/icon_clock_frozen.png";

constexpr Color TRACK_FILL{0.02f, 0.03f, 0.07f, 0.32f};
constexpr Color TRACK_EDGE{0.79f, 0.64f, 0.35f, 0.55f};
constexpr Color FOOTER_PRICE_COLOR = Color::rgb8(0xff, 0xe3, 0x8a);
constexpr Color FOOTER_ACTIVE_COLOR = Color::rgb8(0x8d, 0xff, 0x9c);
constexpr Color ICE_COLOR = Color::rgb8(0x9f, 0xe8, 0xff);
constexpr Color HINT_COLOR{0.04f, 0.04f, 0.08f, 0.72f};
constexpr Color HINT_RIM{0.95f, 0.85f, 0.6f, 0.55f};

// The furball gets an empty path, because _draw_powerup_slot draws it as a turning body and does
// not ask for an icon.
std::string icon_for(const std::string& id) {
    if (id == POWERUP_AIMER) return "assets/ui/icon_aimer.png";
    if (id == POWERUP_FREEZE) return "assets/ui/icon_clock.png";
    if (id == POWERUP_BOMB_RED) return "assets/ui/icon_bomb_red.png";
    if (id == POWERUP_BOMB_YELLOW) return "assets/ui/icon_bomb_yellow.png";
    if (id == POWERUP_BOMB_BLUE) return "assets/ui/icon_bomb_blue.png";
    if (id == POWERUP_CRYSTAL) return "assets/ui/icon_crystal.png";
    if (id == POWERUP_ANTIMATTER) return "assets/ui/icon_antimatter.png";
    if (id == POWERUP_MISSILE) return "assets/ui/icon_rocket.png";
    return {};
}

bool is_charging_id(const std::string& id) {
    return std::find(CHARGING_POWERUP_IDS.begin(), CHARGING_POWERUP_IDS.end(), id) != CHARGING_POWERUP_IDS.end();
}

// Grows evenly on all sides: with k = 1.2, a rectangle 100 wide becomes 120 wide and its left edge
// moves 10 to the left.
Rect scaled_about_centre(const Rect& r, double k) {
    const Vec2 c = r.center();
    return {c.x - r.w * k / 2.0, c.y - r.h * k / 2.0, r.w * k, r.h * k};
}

}  // namespace

// The price is the fallback: it also appears for an active slot that has no text of its own.
std::string Main::_powerup_slot_footer(int price, bool active, const std::string& active_text) const {
    if (active && !active_text.empty()) return active_text;
    return fmt::sprintf("$%d", price);
}

// Gathers what the drawing, the footer and the still-picture key need to know about a slot, so
// that they agree. Freeze and the bombs set neither active nor active_footer and keep the
// defaults.
PowerupSlotLook Main::_powerup_slot_look(const std::string& id) const {
    PowerupSlotLook look;
    look.price = _powerup_cost_for_id(id);
    if (id == POWERUP_AIMER) {
        look.tint = PALE_GOLD_COLOR;
        look.title = _t("AIM");
        // Uses left and switched on are separate: a guide that is switched off still gets its "x3"
        // below, but is not active and shows no flames.
        look.active = aimer_armed && aimer_charges > 0;
        if (aimer_charges > 0) look.active_footer = fmt::sprintf("x%d", aimer_charges);
    } else if (id == POWERUP_FREEZE) {
        look.tint = Color::rgb8(0x68, 0xd8, 0xff);
        look.title = _t("STOP");
    } else if (id.rfind("bomb_", 0) == 0) {
        // Skips the five characters of "bomb_", so "bomb_red" gives "red".
        look.tint = color_value(id.substr(5));
        look.title = _bomb_slot_title(id.substr(5));
    } else if (id == POWERUP_CRYSTAL || id == POWERUP_ANTIMATTER || id == POWERUP_MISSILE) {
        if (id == POWERUP_CRYSTAL) {
            look.tint = Color::rgb8(0xf8, 0xff, 0xff);
            look.title = _t("CRYSTAL");
        } else if (id == POWERUP_ANTIMATTER) {
            look.tint = Color::rgb8(0xd8, 0xd8, 0xd8);
            look.title = _t("ANTIMATTER");
        } else {
            look.tint = Color::rgb8(0xff, 0x8f, 0x2a);
            look.title = _t("MSL");
        }
        // There is one armed kind at a time, so at most one of these three slots can be READY.
        look.active = armed_special_kind == id;
        look.active_footer = _t("READY");
    } else if (id == POWERUP_FURBALL) {
        look.tint = Color::rgb8(0xff, 0x8f, 0xc0);
        look.title = _t("FURBALL");
        // Active both while the shot is waiting and while a furball is loose. The text tells them
        // apart: seconds for a loose furball, "x1" when only the shot is armed.
        look.active = furball_shot_armed || _furball_alive();
        look.active_footer = _furball_status_text();
    }
    return look;
}

// Used for drawing and for the still-picture key alike, so a changed count or price also changes
// the key.
std::string Main::_powerup_slot_footer_text(const std::string& id) const {
    const PowerupSlotLook look = _powerup_slot_look(id);
    // The aim guide counts its uses even while switched off.
    if (id == POWERUP_AIMER && aimer_charges > 0) return look.active_footer;
    return _powerup_slot_footer(look.price, look.active, look.active_footer);
}

// Being active is not enough; the id must be listed in CHARGING_POWERUP_IDS as well.
bool Main::_powerup_slot_charging(const std::string& id) const {
    return is_charging_id(id) && _powerup_slot_look(id).active;
}

// Returns a key describing how the resting bar looks, or nothing while some part of it moves.
// Whatever changes the picture must either enter the key or lead to nullopt, or the bar would go
// on showing an outdated copy. Anyone adding a new visible state to a slot has to extend this too.
std::optional<LayerKey> Main::_still_powerup_bar_key() const {
    // A ripple, a frozen clock, a charged slot's flames, a slot being
    // zoomed and the furball's turning icon all move.
    if (!powerup_ripple.empty() || target_freeze_timer > 0.0) return std::nullopt;
    LayerKey key;
    key.add(powerup_bar_rect).add(layout_scale).add(powerup_scroll_offset).add(powerup_scroll_max);
    key.add(pixel_font.path).add(pixel_font.embolden);
    for (const std::string& id : _visible_powerup_slot_ids()) {
        const Rect sq = _powerup_slot_rect(id);
        // Slots scrolled out of the window are left out, so a flaming slot that cannot be seen
        // does not prevent reuse.
        if (!sq.laid_out() || !_powerup_slot_is_visible(sq)) continue;
        // The furball's icon turns all the time, so the kept picture serves only while that slot
        // is scrolled out of view.
        if (id == POWERUP_FURBALL || _powerup_slot_charging(id)) return std::nullopt;
        if (const auto zoom = powerup_press_zoom.find(id);
            zoom != powerup_press_zoom.end() && zoom->second > POWERUP_ZOOM_EPSILON)
            return std::nullopt;
        const PowerupSlotLook look = _powerup_slot_look(id);
        // The rectangle goes in as _ui_press_rect returns it, because that is where the card is
        // drawn, not at the plain slot position.
        key.add(id).add(_ui_press_rect("powerup_" + id, sq)).add(look.title).add(look.price).add(look.active);
        key.add(double(look.tint.r)).add(double(look.tint.g)).add(double(look.tint.b)).add(double(look.tint.a));
        key.add(_powerup_slot_footer_text(id));
    }
    return key;
}

void Main::_draw_powerup_bar() const {
    if (menu_active) return;
    // Over a still backdrop, a still bar is copied from a kept picture
    // wherever nothing was drawn under it this frame.
    if (const std::optional<LayerKey> key = _still_powerup_bar_key())
        platform.canvas().draw_over_layer(POWERUP_BAR_LAYER, WHOLE_BACKDROP_LAYER, *key, [&] { _draw_powerup_bar_now(); });
    else
        _draw_powerup_bar_now();
}

void Main::_draw_powerup_bar_now() const {
    // The track goes down first and the scroll arrows last, so the cards cover the track and the
    // arrows stay on top of the cards.
    _draw_powerup_bar_track();
    std::vector<std::pair<std::string, PowerupSlotLook>> looks;
    // Collected once, so both passes below work from the same looks.
    for (const std::string& id : _visible_powerup_slot_ids()) looks.emplace_back(id, _powerup_slot_look(id));
    // A slot without an entry is at rest and counts as 1.0.
    auto zoom_of = [this](const std::string& id) {
        const auto it = powerup_press_zoom.find(id);
        return it == powerup_press_zoom.end() ? 1.0 : it->second;
    };
    // Resting slots first, then the zoomed ones so a held slot lies on top.
    for (const bool zoomed : {false, true}) {
        for (const auto& [id, look] : looks) {
            // The same comparison splits the slots in both passes, so each one is drawn exactly
            // once.
            if ((zoom_of(id) > POWERUP_ZOOM_EPSILON) != zoomed) continue;
            _draw_powerup_slot(id, look.tint, look.title, look.price);
        }
    }
    _draw_powerup_scroll_hints();
}

void Main::_draw_powerup_bar_track() const {
    if (!powerup_bar_rect.laid_out() || powerup_bar_rect.h <= 0.0) return;
    // Square corners on purpose: a rounded translucent box this wide costs
    // the software renderer a tenth of a frame.
    const double s = layout_scale;
    // Reaches a little beyond the bar's window, so a rim of track frames the cards.
    const Rect track = powerup_bar_rect.grown(3.0 * s);
    Canvas& canvas = platform.canvas();
    canvas.fill_rect(track, TRACK_FILL);
    canvas.draw_rect_outline(track, TRACK_EDGE, std::max(1.0, 1.5 * s));
}

void Main::_draw_powerup_scroll_hints() const {
    // A range of one pixel or less counts as nothing to scroll. The same tolerance is used at both
    // ends below, so leftover fractions do not keep an arrow showing. At offset 0 only the right
    // arrow appears, in the middle both do.
    if (powerup_scroll_max <= 1.0 || !powerup_bar_rect.laid_out()) return;
    const double s = layout_scale;
    const Rect& win = powerup_bar_rect;
    const double cy = win.y + win.h / 2.0;
    const double half_h = 15.0 * s, w = 8.0 * s, inset = 4.0 * s;
    Canvas& canvas = platform.canvas();
    // A thin light rim keeps the dark arrow readable over a dark card.
    auto arrow = [&](const std::vector<Vec2>& tri) {
        canvas.fill_polygon(tri, HINT_COLOR);
        canvas.draw_polyline({tri[0], tri[1], tri[2], tri[0]}, HINT_RIM, std::max(1.0, s), true);
    };
    if (powerup_scroll_offset > 1.0) {
        const double tip = win.x + inset;
        arrow({{tip, cy}, {tip + w, cy - half_h}, {tip + w, cy + half_h}});
    }
    if (powerup_scroll_offset < powerup_scroll_max - 1.0) {
        const double tip = win.x + win.w - inset;
        // The two rear corners are swapped compared with the left arrow, so both triangles run the
        // same way round.
        arrow({{tip, cy}, {tip - w, cy + half_h}, {tip - w, cy - half_h}});
    }
}

// Draws one slot from the bottom up: aura, card, icon, title tag, footer, then flames, ice or
// ripple. After the press and zoom adjustments nearly everything is sized from the card's width,
// so the parts grow together.
void Main::_draw_powerup_slot(const std::string& id, Color tint, const std::string& title, int price) const {
    Rect sq = _powerup_slot_rect(id);
    // Visibility is judged on the plain slot rectangle, before press and zoom change it, which
    // matches the test in _still_powerup_bar_key.
    if (!sq.laid_out() || !_powerup_slot_is_visible(sq)) return;
    Canvas& canvas = platform.canvas();
    sq = _ui_press_rect("powerup_" + id, sq);
    const auto zoom = powerup_press_zoom.find(id);
    if (zoom != powerup_press_zoom.end() && zoom->second > POWERUP_ZOOM_EPSILON)
        sq = scaled_about_centre(sq, zoom->second);
    const double q = sq.w;
    const bool charging = _powerup_slot_charging(id);

    if (charging) _draw_powerup_charging_aura(sq, tint);
    canvas.draw_texture(canvas.load_texture(CARD_IMAGE), sq.grown(2.0));

    // The icon keeps its proportions inside the upper middle of the card.
    if (id == POWERUP_FURBALL) {
        // The centre at 0.44 of the height is the middle of the icon area used below (0.22 + 0.44
        // / 2), so the furball lines up with the other icons.
        _draw_furball_body({sq.x + 0.5 * q, sq.y + 0.44 * q}, 0.19 * q, 0.6 * effects_anim_time);
    } else {
        const bool frozen = id == POWERUP_FREEZE && target_freeze_timer > 0.0;
        const TextureRef icon = canvas.load_texture(frozen ? FROZEN_CLOCK_IMAGE : icon_for(id));
        // A missing texture leaves the card without an icon but still draws the rest. The size
        // tests keep the divisions below away from zero.
        if (icon && icon->width() > 0 && icon->height() > 0) {
            const Rect area{sq.x + 0.18 * q, sq.y + 0.22 * q, 0.64 * q, 0.44 * q};
            // The tighter side decides. With q = 100 the area is 64 by 44; a 128 by 128 icon gets
            // min(0.5, 0.34), becomes 44 by 44 and is centred with 10 free on either side.
            const double k = std::min(area.w / icon->width(), area.h / icon->height());
            const double w = icon->width() * k, h = icon->height() * k;
            canvas.draw_texture(icon, {area.x + (area.w - w) / 2.0, area.y + (area.h - h) / 2.0, w, h});
        }
    }

    // Title tag straddling the top edge; long titles shrink to fit.
    const int title_size = fit_text_size(canvas, pixel_font, title, int(std::max(11.0, 0.16 * q)), 8, 0.84 * q);
    // The title is fitted to 0.84 of the card and the padding adds 0.16, so the tag of a title
    // that fits is no wider than the card.
    const double tag_w = canvas.text_width(pixel_font, title, title_size) + 0.16 * q;
    const double tag_h = 1.55 * title_size;
    // Three tenths of the tag stand above the card's edge: at title size 16 it is 24.8 high and
    // sticks out by about 7.4.
    const Rect tag{sq.x + (q - tag_w) / 2.0, sq.y - 0.3 * tag_h, tag_w, tag_h};
    canvas.draw_style_box(_powerup_tag_style_box(), tag);
    canvas.draw_text(pixel_font, {tag.x, tag.y + tag.h / 2.0 + 0.36 * title_size}, title, title_size,
                     PARCHMENT_TEXT_COLOR, HAlign::Center, tag.w);

    // Footer: the aim guide always counts its uses and the furball its fuse;
    // the rest show READY while armed, else the price.
    const std::string price_text = _powerup_slot_footer(price, false, {});
    const std::string footer = _powerup_slot_footer_text(id);
    // The colour follows the text, not the active state. An aim guide that is switched off but has
    // uses left shows "x3" in the active colour.
    const bool is_price = footer == price_text;
    const int footer_size = int(std::max(10.0, 0.19 * q));
    canvas.draw_text(pixel_font, {sq.x, sq.y + 0.84 * q}, footer, footer_size,
                     is_price ? FOOTER_PRICE_COLOR : FOOTER_ACTIVE_COLOR, HAlign::Center, q,
                     int(std::max(2.0, 0.14 * footer_size)), DARK_OUTLINE_COLOR);

    // Drawn after the card and its texts, unlike the aura, so the flames burn in front of them.
    if (charging) _draw_powerup_charging_flames(sq, tint);
    if (id == POWERUP_FREEZE && target_freeze_timer > 0.0) _draw_powerup_frozen_overlay(sq);
    // A freeze purchase also records a ripple, but this slot shows the frozen overlay instead.
    if (id != POWERUP_FREEZE) {
        const auto ripple = powerup_ripple.find(id);
        if (ripple != powerup_ripple.end() && ripple->second > 0.0) _draw_powerup_ripple(sq, tint, ripple->second);
    }
}

void Main::_draw_powerup_charging_aura(const Rect& card, Color tint) const {
    // Swings between 0 and 1 about every 1.14 seconds (2 pi / 5.5). The halo's reach then goes
    // from 0.28 to 0.34 of the card's width and its alpha from 0.6 to 1.
    const double pulse = 0.5 + 0.5 * std::sin(5.5 * effects_anim_time);
    const double q = card.w;
    // Two passes: the card hides the bright middle, only the rim shows.
    const Rect halo = card.grown(0.28 * q + 0.06 * q * pulse);
    const Color c = tint.with_alpha(float(0.6 + 0.4 * pulse));
    _draw_glow(halo, c);
    _draw_glow(halo, c);
}

void Main::_draw_powerup_charging_flames(const Rect& card, Color tint) const {
    Canvas& canvas = platform.canvas();
    const double q = card.w;
    const double t = effects_anim_time;
    // Two flames up each side, five along the top; each climbs and fades on
    // its own phase so the row never pulses in step.
    for (int k = 0; k < 9; ++k) {
        // The fractional part runs from 0 to 1 and starts over. Flame 5, for instance, runs at 1.1
        // + 0.13 = 1.23 cycles a second and begins at 0.85, the fraction of 1.85.
        const double phase = frac(t * (1.1 + 0.13 * (k % 4)) + 0.37 * k);
        Vec2 base;
        // Flames 0 and 1 sit on the left edge at 0.62 and 0.28 of the height, 2 to 6 along the top
        // from 0.12 to 0.88 of the width, and 7 and 8 mirror the first two on the right.
        if (k < 2) base = {card.x, card.y + card.h * (0.62 - 0.34 * k)};
        else if (k < 7) base = {card.x + card.w * (0.12 + 0.19 * (k - 2)), card.y};
        else base = {card.x + card.w, card.y + card.h * (0.62 - 0.34 * (k - 7))};
        const double rise = 0.32 * q * phase;
        const double sway = 0.03 * q * std::sin(9.0 * t + 1.9 * k);
        const Vec2 c = base + Vec2{sway, -rise};
        // Brightens over the first sixth of the climb and then dims to nothing: 0.54 at phase 0.1,
        // about 0.83 at one sixth. It is 0 at both ends, so the jump back to the start is not
        // seen.
        const double fade = (1.0 - phase) * std::min(1.0, phase * 6.0);
        // A flame shrinks as it climbs, down to 55 percent of its height and 65 percent of its
        // width.
        const double h = 0.16 * q * (1.0 - 0.45 * phase), w = 0.055 * q * (1.0 - 0.35 * phase);
        _draw_glow({c.x - 1.6 * w, c.y - h, 3.2 * w, 1.6 * h}, tint.with_alpha(float(0.55 * fade)));
        canvas.fill_polygon({c + Vec2{0, -h}, c + Vec2{w, -0.15 * h}, c + Vec2{0.6 * w, 0.3 * h},
                             c + Vec2{0, 0.38 * h}, c + Vec2{-0.6 * w, 0.3 * h}, c + Vec2{-w, -0.15 * h}},
                            tint.with_alpha(float(0.85 * fade)));
        // A smaller, lighter core inside the flame; it has to follow the outer shape or it would
        // be covered.
        canvas.fill_polygon({c + Vec2{0, -0.55 * h}, c + Vec2{0.45 * w, 0.05 * h}, c + Vec2{0, 0.3 * h},
                             c + Vec2{-0.45 * w, 0.05 * h}},
                            lightened(tint, 0.7).with_alpha(float(0.9 * fade)));
    }
}

void Main::_draw_powerup_frozen_overlay(const Rect& card) const {
    Canvas& canvas = platform.canvas();
    const double q = card.w;
    const double t = effects_anim_time;
    _draw_glow(card.grown(0.2 * q), ICE_COLOR.with_alpha(float(0.5 + 0.12 * std::sin(3.0 * t))));
    // Positions are fractions of the card, so the glints keep their places when the card is
    // zoomed.
    static constexpr std::array<Vec2, 6> spots = {Vec2{0.16, 0.2}, Vec2{0.84, 0.26}, Vec2{0.26, 0.7},
                                                  Vec2{0.78, 0.66}, Vec2{0.5, 0.12}, Vec2{0.6, 0.8}};
    for (std::size_t k = 0; k < spots.size(); ++k) {
        // Each glint swings between 0 and 1 at its own speed, from 4.5 for the first to 8.5 for
        // the last, and with its own offset, so they do not twinkle together.
        const double w = 0.5 + 0.5 * std::sin(t * (4.5 + 0.8 * double(k)) + 1.7 * double(k));
        // The dimmest part of the swing is skipped, so a glint goes out for a moment instead of
        // lingering as a faint cross.
        if (w < 0.15) continue;
        const Vec2 p{card.x + spots[k].x * q, card.y + spots[k].y * q};
        const double arm = q * (0.025 + 0.045 * w);
        const Color c{0.9f, 0.98f, 1.0f, float(0.9 * w)};
        const double width = std::max(1.0, 0.012 * q);
        canvas.draw_line(p - Vec2{arm, 0}, p + Vec2{arm, 0}, c, width, true);
        canvas.draw_line(p - Vec2{0, arm}, p + Vec2{0, arm}, c, width, true);
    }
    // What is left of the freeze, draining from full to nothing.
    const double left = std::clamp(target_freeze_timer / FREEZE_DURATION, 0.0, 1.0);
    // Half the strip's height is subtracted to centre it on 0.955 of the card. The strip is 3 high
    // at any scale.
    const double y = card.y + 0.955 * q - 1.5;
    canvas.fill_rect({card.x + 0.1 * q, y, 0.8 * q, 3.0}, Color{0.03f, 0.08f, 0.14f, 0.7f});
    // The left end stays fixed and the right end moves in: with half the time left, the fill is
    // 0.4 of the card's width on a bed of 0.8.
    if (left > 0.0) canvas.fill_rect({card.x + 0.1 * q, y, 0.8 * q * left, 3.0}, ICE_COLOR);
}

void Main::_draw_powerup_ripple(const Rect& card, Color tint, double remaining) const {
    Canvas& canvas = platform.canvas();
    // Turns the time left into progress, 0 right after the purchase and 1 at the end. The clamp
    // keeps the fades and the radius below in range.
    const double p = std::clamp(1.0 - remaining / POWERUP_RIPPLE_SECONDS, 0.0, 1.0);
    const double q = card.w;
    StyleBox flash;
    // Squaring makes the flash fade faster than the sparks: halfway through, its alpha is 0.6 *
    // 0.25 = 0.15, while the sparks still have half their strength.
    flash.bg_color = tint.with_alpha(float(0.6 * (1.0 - p) * (1.0 - p)));
    flash.corner_radius = 0.1 * q;
    canvas.draw_style_box(flash, card);
    const Vec2 c = card.center();
    // The ring widens from 0.3 to 1.08 of the card's width. The card's edge lies at 0.5, so the
    // sparks leave the card after about a quarter of the time.
    const double radius = (0.3 + (1.08 - 0.3) * p) * q;
    const double fade = 1.0 - p;
    // At the end the sparks have no size and no alpha left, so the loop is skipped.
    if (fade <= 0.0) return;
    for (int k = 0; k < 12; ++k) {
        // Twelve sparks stand 30 degrees apart, and the whole ring turns by 1.2 radians, about 69
        // degrees, while it spreads.
        const double angle = k * 2.0 * std::numbers::pi / 12.0 + 1.2 * p;
        const Vec2 at = c + Vec2::from_angle(angle) * radius;
        const double r = 0.045 * q * fade;
        _draw_glow({at.x - 2.5 * r, at.y - 2.5 * r, 5.0 * r, 5.0 * r}, tint.with_alpha(float(0.7 * fade)));
        canvas.fill_circle(at, r, lightened(tint, 0.5).with_alpha(float(fade)));
    }
}

}  // namespace kw
