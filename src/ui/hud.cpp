// SPDX-License-Identifier: MIT
// The heads-up display of a level: the level badge, the coin plaque, the
// stats plaque; the prompt tag; the back and pause buttons; the pause
// overlay. Also the text pieces and the coin icon that other screens share.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/draw_style.h"
#include "shell/main.h"
#include "ui/text_fit.h"

namespace kw {

namespace {

// Draws the level's display from the current game state, with no state of its own. Positions are
// design pixels times layout_scale, and font sizes shrink until their text fits its plaque, tag or
// button. The sizing methods and the draws repeat the same proportions, so a width changed in one
// must change in the other or the content goes off centre. A layer key gathers the values the top
// display shows, so a change in one of them can be noticed. The drawing methods are const and
// return early when the start menu is up.
constexpr const char* BADGE_IMAGE = "assets/ui/badge_green.png";
constexpr const char* SMALL_PLAQUE_IMAGE = "assets/ui/plaque_info.png";
constexpr const char* LARGE_PLAQUE_IMAGE = "assets/ui/plaque.png";
constexpr const char* SHOT_ICON_IMAGE = "assets/ui/icon_shot.png";
constexpr Color BUTTON_GOLD = Color::rgb8(0xe8, 0xb8, 0x3a);
constexpr Color BUTTON_SHADOW{0.1f, 0.05f, 0.02f, 0.75f};
constexpr Color COIN_GOLD = Color::rgb8(0xf6, 0xc2, 0x3c);

// Rects of the HUD, in screen pixels, for viewport width W and scale s.
Rect coin_plaque_rect(double W, double s) { return {W - 172.0 * s, 84.0 * s, 160.0 * s, 46.0 * s}; }
Rect stats_plaque_rect(double W, double s) {
    // Keeps 12 scaled pixels free on each side of a narrow screen. At scale 1 and a width of 540,
    // the plaque is min(570, 516) = 516 wide and starts at x = 12.
    const double w = std::min(570.0 * s, W - 24.0 * s);
    return {(W - w) / 2.0, 176.0 * s, w, 99.0 * s};
}

}  // namespace

// ------------------------------------------------------------ text pieces

double Main::_segments_width(const FontRef& font, const std::vector<TextSegment>& segments, int size) const {
    Canvas& canvas = platform.canvas();
    double w = 0.0;
    // Adds up the pieces one by one, just as _draw_text_segments advances, so a line centred by
    // this sum ends where expected. Spaces are pieces too and count.
    for (const TextSegment& piece : segments) w += canvas.text_width(font, piece.text, size);
    return w;
}

void Main::_draw_text_segments(const FontRef& font, Vec2 baseline_start, const std::vector<TextSegment>& segments,
                               int size) const {
    Canvas& canvas = platform.canvas();
    double x = baseline_start.x;
    for (const TextSegment& piece : segments) {
        canvas.draw_text(font, {x, baseline_start.y}, piece.text, size,
                         piece.is_number ? STAT_NUMBER_COLOR : PARCHMENT_TEXT_COLOR);
        // Each piece is measured at the size it was drawn with, and the next one starts at its
        // end. The colour may change between pieces, which is why the line cannot be drawn in one
        // call.
        x += canvas.text_width(font, piece.text, size);
    }
}

void Main::_draw_coin_icon(Vec2 center, double r, double opacity) const {
    // The test is written as not greater than zero so that a radius that is not a number is also
    // turned away.
    if (opacity <= 0.0 || !(r > 0.0)) return;
    Canvas& canvas = platform.canvas();
    const float o = float(std::min(opacity, 1.0));
    canvas.fill_circle(center, r, Color{0, 0, 0, 0.34f * o});
    // The face is smaller than the dark disc and raised by a tenth of the radius. It ends 0.76 r
    // below the centre, so the disc shows mostly at the lower edge, as a shadow.
    const Vec2 face = center - Vec2{0, 0.1 * r};
    canvas.fill_circle(face, 0.86 * r, COIN_GOLD.with_alpha(o));
    // The ring sweeps 1.7 pi, or 306 degrees, and leaves a gap of 54 degrees. Its stroke is at
    // least 1 pixel, so it does not vanish on a small coin.
    canvas.draw_arc(face, 0.58 * r, -0.35 * std::numbers::pi, 1.35 * std::numbers::pi, 24, WHITE.with_alpha(0.52f * o), std::max(1.0, 0.16 * r),
                    true);
}

// ------------------------------------------------------------ sizing

Rect Main::_prompt_tag_rect(int& font_size) const {
    Canvas& canvas = platform.canvas();
    const double s = layout_scale;
    // Starts at 20 scaled pixels, but no less than 16, with 11 as the lower limit. The chosen size
    // goes out through font_size, so the draw uses the very size the tag was measured for.
    const int size = fit_text_size(canvas, pixel_font, prompt_text, int(std::max(16.0, 20.0 * s)), 11, arena.w - 72.0 * s);
    font_size = size;
    // The extra 30 leaves 15 scaled pixels on either side of the text. The height follows from the
    // font alone: size 20 gives 35.
    const double w = canvas.text_width(pixel_font, prompt_text, size) + 30.0 * s;
    const double h = 1.75 * size;
    // Either 20 scaled pixels below the arena or 18 inside its top edge. Sideways the tag is
    // centred on the viewport, not on the arena.
    const double top = prompt_at_launcher ? arena.y + arena.h + 20.0 * s : arena.y + 18.0 * s;
    return {(platform.viewport_size().x - w) / 2.0, top, w, h};
}

int Main::_coin_plaque_font_size(const std::string& text) const {
    Canvas& canvas = platform.canvas();
    const double s = layout_scale;
    // At scale 1 the plaque is 160 wide and the limit 105.6. The icon and gap take 34 of that,
    // which leaves 71.6 for the number.
    const double limit = 0.66 * coin_plaque_rect(platform.viewport_size().x, s).w;
    // The icon (24 s) and its gap (10 s) share the plaque with the number.
    return shrink_to_fit(int(std::max(20.0, 26.0 * s)), 12, [&](int size) {
        return canvas.text_width(pixel_font, text, size) + 24.0 * s + 10.0 * s <= limit;
    });
}

namespace {

// The three stats as the English line shows them, each after its icon.
std::array<std::string, 3> stat_numbers(const Main& g) {
    return {std::to_string(g._remaining_target_count()), fmt::format("{}/{}", g.shots_used, g.shot_limit),
            std::to_string(g.level_perfect_hits)};
}

// Label, space and number are separate pieces so that the numbers alone get the number colour. The
// wider spaces between groups are plain text and scale with the font.
std::vector<TextSegment> chinese_stat_segments(const Main& g) {
    const auto n = stat_numbers(g);
    return {{g._t("T:"), false}, {" ", false}, {n[0], true}, {"   ", false},
            {g._t("S:"), false}, {" ", false}, {n[1], true}, {"   ", false},
            {g._t("P:"), false}, {" ", false}, {n[2], true}};
}

bool uses_icon_stats(const Main& g) { return g.settings_language != "zh" && g.settings_language != "zh_hant"; }

}  // namespace

// Returns the font size and, through content_width, the width at that size, which _draw_top_hud
// needs to centre the line.
int Main::_stats_font_size(double& content_width) const {
    Canvas& canvas = platform.canvas();
    const double s = layout_scale;
    // The content may take 58% of the plaque, less 4 pixels. A plaque 570 wide leaves 326.6.
    const double fit = 0.58 * stats_plaque_rect(platform.viewport_size().x, s).w - 4.0;
    const auto numbers = stat_numbers(*this);
    const auto segments = chinese_stat_segments(*this);
    auto width_at = [&](int f) {
        if (!uses_icon_stats(*this)) return _segments_width(pixel_font, segments, f);
        // Icon slot, gap, number; the three groups 1.1 f apart.
        double w = 2.0 * 1.1 * f;
        // These factors must equal the steps in _draw_top_hud. At f = 32 the icon slots and gaps
        // take 117.12 and the two spaces between groups 70.4, so the line is 187.52 wide plus its
        // three numbers.
        for (const std::string& n : numbers) w += 0.84 * f + 0.38 * f + canvas.text_width(pixel_font, n, f);
        return w;
    };
    const int size = shrink_to_fit(int(std::max(22.0, 32.0 * s)), 12, [&](int f) { return width_at(f) <= fit; });
    content_width = width_at(size);
    return size;
}

// ------------------------------------------------------------ the HUD

// The badge, the coin plaque and the stats plaque, the lowest, with their
// texts' outlines: all above the bottom of the stats plaque.
Rect Main::_top_hud_bounds() const {
    const double s = layout_scale;
    const Rect stats = stats_plaque_rect(platform.viewport_size().x, s);
    // Spans the full width from the top of the screen, with a margin of at least 4 pixels below
    // the stats plaque. At scale 1 the bottom is 176 + 99 + 4 = 279.
    return {0.0, 0.0, platform.viewport_size().x, stats.y + stats.h + 4.0 * std::max(1.0, s)};
}

LayerKey Main::_top_hud_key() const {
    LayerKey key;
    // A value that _draw_top_hud comes to depend on has to be added here too, or a change in it
    // would leave the key the same. menu_active counts because the display is empty under the
    // menu.
    key.add(menu_active).add(layout_scale).add(platform.viewport_size()).add(settings_language);
    // The coin value is chosen exactly as in the draw. With coin_count alone, the key would miss
    // the steps of the count on the level-complete panel.
    key.add(current_level).add(level_complete ? _displayed_level_complete_coin_total() : coin_count);
    for (const std::string& n : stat_numbers(*this)) key.add(n);
    return key;
}

void Main::_draw_top_hud() const {
    if (menu_active) return;
    Canvas& canvas = platform.canvas();
    const double s = layout_scale;
    const double W = platform.viewport_size().x;

    // Level badge.
    const double badge = 126.0 * s;
    canvas.draw_texture(canvas.load_texture(BADGE_IMAGE), {(W - badge) / 2.0, 44.0 * s, badge, badge});
    {
        // At scale 1 the size is 50. The badge runs from 44 to 170 with its centre at 107, and
        // 0.36 of the size drops the baseline to 125 so the number sits in the middle.
        const int size = int(badge * 0.4);
        canvas.draw_text(pixel_font, {(W - badge) / 2.0, 107.0 * s + 0.36 * size}, std::to_string(current_level), size,
                         WHITE, HAlign::Center, badge, int(std::max(3.0, 5.0 * s)),
                         Color::rgb8(0x06, 0x24, 0x0e));
    }

    // Coin plaque, counting along with the level-complete panel.
    {
        const Rect plaque = coin_plaque_rect(W, s);
        canvas.draw_texture(canvas.load_texture(SMALL_PLAQUE_IMAGE), plaque);
        const int coins = level_complete ? _displayed_level_complete_coin_total() : coin_count;
        const std::string text = std::to_string(coins);
        const int size = _coin_plaque_font_size(text);
        const double icon_r = 12.0 * s, gap = 10.0 * s;
        // Icon, gap and number are centred as one group. The same 24 and 10 scaled pixels are
        // built into _coin_plaque_font_size; a number 46 wide makes a group of 80, which starts 40
        // into the plaque at scale 1.
        const double group = 2.0 * icon_r + gap + canvas.text_width(pixel_font, text, size);
        const double x = plaque.x + (plaque.w - group) / 2.0;
        const double cy = plaque.y + plaque.h / 2.0;
        _draw_coin_icon({x + icon_r, cy}, icon_r, 1.0);
        canvas.draw_text(pixel_font, {x + 2.0 * icon_r + gap, cy + 0.36 * size}, text, size,
                         PALE_GOLD_COLOR, HAlign::Left, -1.0, int(std::max(3.0, 4.0 * s)),
                         DARK_OUTLINE_COLOR);
    }

    // Stats plaque.
    const Rect plaque = stats_plaque_rect(W, s);
    canvas.draw_texture(canvas.load_texture(LARGE_PLAQUE_IMAGE), plaque);
    double content = 0.0;
    const int f = _stats_font_size(content);
    // The 99 repeats the height from stats_plaque_rect, so the baseline lies at 62% of the plaque;
    // the two numbers have to change together.
    const double baseline = plaque.y + 0.62 * 99.0 * s;
    double x = plaque.x + (plaque.w - content) / 2.0;
    if (!uses_icon_stats(*this)) {
        _draw_text_segments(pixel_font, {x, baseline}, chinese_stat_segments(*this), f);
        return;
    }
    const auto numbers = stat_numbers(*this);
    // The radius is half the 0.84 f icon slot, so the first icon fills its slot exactly.
    const double R = 0.42 * f;
    for (int i = 0; i < 3; ++i) {
        const Vec2 icon{x + 0.42 * f, baseline - 0.36 * f};
        if (i == 0) {
            canvas.fill_circle(icon, R, PARCHMENT_TEXT_COLOR);
            canvas.fill_circle(icon, 0.64 * R, TAG_FILL_COLOR);
            canvas.fill_circle(icon, 0.3 * R, Color::rgb8(0xe2, 0x49, 0x3b));
        } else if (i == 1) {
            // Fitted into its square keeping the image's proportions.
            if (const TextureRef shot = canvas.load_texture(SHOT_ICON_IMAGE); shot && shot->height() > 0) {
                // The box is 1.05 f wide, wider than its 0.84 f slot, and reaches about 0.1 f past
                // it on either side. The 0.38 f gap before the number takes that up. If the
                // picture is not there, the number is still drawn in its place.
                const double box = 2.5 * R;
                const double k = std::min(box / shot->width(), box / shot->height());
                const double w = shot->width() * k, h = shot->height() * k;
                canvas.draw_texture(shot, {icon.x - w / 2.0, icon.y - h / 2.0, w, h});
            }
        } else {
            // Ten points, 36 degrees apart from the top, alternate between 1.05 R and 0.46 R and
            // so make a star with five tips.
            std::vector<Vec2> star(10);
            for (int k = 0; k < 10; ++k)
                star[std::size_t(k)] = icon + Vec2::from_angle(-std::numbers::pi / 2.0 + k * std::numbers::pi / 5.0) * ((k % 2 ? 0.46 : 1.05) * R);
            canvas.fill_polygon(star, BRIGHT_GOLD_COLOR);
        }
        const double number_x = x + 0.84 * f + 0.38 * f;
        canvas.draw_text(pixel_font, {number_x, baseline}, numbers[std::size_t(i)], f, STAT_NUMBER_COLOR);
        // Moves on by the number's real width and the space between groups. The step after the
        // third group is not part of the measured width and moves nothing, since the loop ends
        // there.
        x = number_x + canvas.text_width(pixel_font, numbers[std::size_t(i)], f) + 1.1 * f;
    }
}

// ------------------------------------------------------------ prompt tag

void Main::_draw_prompt_tag() const {
    if (menu_active || prompt_text.empty()) return;
    int size = 0;
    const Rect tag = _prompt_tag_rect(size);
    platform.canvas().draw_style_box(_powerup_tag_style_box(), tag);
    platform.canvas().draw_text(pixel_font, {tag.x, tag.y + tag.h / 2.0 + 0.36 * size}, prompt_text, size,
                                PARCHMENT_TEXT_COLOR, HAlign::Center, tag.w);
}

// ------------------------------------------------------------ buttons

void Main::_draw_back_button(bool with_press) const {
    if (menu_active || !back_button_rect.laid_out()) return;
    Canvas& canvas = platform.canvas();
    // Without press feedback the button is drawn at its resting place; the text below follows
    // whichever rectangle was chosen.
    const Rect r = with_press ? _ui_press_rect("back", back_button_rect) : back_button_rect;
    canvas.draw_texture(canvas.load_texture(SMALL_PLAQUE_IMAGE), r);
    const std::string text = _t("BACK");
    // Starts at half the button's height, with 10 as the lower limit, and keeps a long translation
    // within 55% of the width.
    const int size = fit_text_size(canvas, pixel_font, text, int(0.5 * r.h), 10, 0.55 * r.w);
    canvas.draw_text(pixel_font, {r.x, r.y + r.h / 2.0 + 0.36 * size}, text, size, PARCHMENT_TEXT_COLOR,
                     HAlign::Center, r.w, int(std::max(3.0, 0.14 * size)), DARK_OUTLINE_COLOR);
}

void Main::_draw_pause_button() const {
    if (menu_active || !pause_button_rect.laid_out()) return;
    Canvas& canvas = platform.canvas();
    const Rect r = _ui_press_rect("pause", pause_button_rect);
    const Vec2 c = r.center();
    const double h = r.h;
    const Vec2 drop{0.0, 0.055 * h};
    _draw_glow({c.x - 0.55 * h, c.y - 0.55 * h, 1.1 * h, 1.1 * h}, Color{1.0f, 0.86f, 0.42f, 0.3f});
    // While paused the button shows a triangle instead of the two bars, and returns before the
    // bars are drawn.
    if (game_paused) {
        const double q = 0.22 * h;
        const std::vector<Vec2> tri = {c + Vec2{-0.7 * q, -q}, c + Vec2{1.15 * q, 0.0}, c + Vec2{-0.7 * q, q}};
        std::vector<Vec2> shadow, shine;
        for (const Vec2& p : tri) {
            shadow.push_back(p + drop);
            // Each corner is pulled to 55% of its distance from the centre and then moved slightly
            // up and left, which makes a smaller highlight inside the gold.
            shine.push_back(c + (p - c) * 0.55 + Vec2{-0.1 * q, -0.12 * q});
        }
        canvas.fill_polygon(shadow, BUTTON_SHADOW);
        canvas.fill_polygon(tri, BUTTON_GOLD);
        canvas.fill_polygon(shine, Color{1.0f, 0.94f, 0.72f, 0.75f});
        return;
    }
    // For a button 100 high the bars are 15 wide and 44 high, with centres 14 to each side, so 13
    // stays open between them.
    const double bw = 0.15 * h, bh = 0.44 * h;
    for (double side : {-1.0, 1.0}) {
        const Rect bar{c.x + side * 0.14 * h - bw / 2.0, c.y - bh / 2.0, bw, bh};
        // The shadow is moved down and grown by 1 pixel, so a thin dark rim stays visible around
        // the gold bar drawn over it.
        canvas.fill_rect(Rect{bar.x + drop.x, bar.y + drop.y, bw, bh}.grown(1.0), BUTTON_SHADOW);
        canvas.fill_rect(bar, BUTTON_GOLD);
        canvas.fill_rect({bar.x, bar.y, 0.38 * bw, bh}, Color{1.0f, 0.94f, 0.72f, 0.7f});
        canvas.fill_rect({bar.x, bar.y + 0.82 * bh, bw, 0.18 * bh}, Color{0.55f, 0.36f, 0.08f, 0.8f});
    }
}

void Main::_draw_pause_overlay() const {
    if (menu_active || !game_paused) return;
    Canvas& canvas = platform.canvas();
    const double s = layout_scale;
    const Vec2 vp = platform.viewport_size();
    // Dims the whole viewport; the word is drawn after it and keeps its full brightness.
    canvas.fill_rect({0, 0, vp.x, vp.y}, Color{0, 0, 0, 0.42f});
    const int size = int(std::max(30.0, 42.0 * s));
    // The height follows the arena, while the centring runs across the full viewport.
    canvas.draw_text(pixel_font, {0.0, arena.y + 0.46 * arena.h}, _t("PAUSED"), size, LABEL_GOLD_COLOR,
                     HAlign::Center, vp.x, int(std::max(4.0, 6.0 * s)), DARK_OUTLINE_COLOR);
}

}  // namespace kw
