// SPDX-License-Identifier: MIT
// The level-complete panel: the breakdown of the reward counted up figure by
// figure, a coin chime as the coins climb, the balance climbing with them,
// and the pulsing call to go on.
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/audio_constants.h"
#include "render/draw_style.h"
#include "shell/main.h"
#include "ui/text_fit.h"
#include "ui/complete_panel_constants.h"

namespace kw {

namespace {


// Counts the rewards up from one clock, level_complete_anim_time, instead of storing a running
// value for each figure. Starting the panel resets that clock and computes the panel rectangle,
// each step advances the clock and chimes when the coin figure has risen, and drawing is const and
// works the figures out again from the same clock. The step and the drawing share one coin
// calculation, so sound and picture agree. Drawing shrinks the stored rectangle briefly for the
// pop-in, then places the text by fractions of the picture's inner field.
constexpr Color TITLE_COLOR = BRIGHT_GOLD_COLOR;
constexpr Color COIN_FIGURE_COLOR = PALE_GOLD_COLOR;
constexpr Color PERFECT_ACCENT = BRIGHT_GOLD_COLOR;
constexpr Color SHOTS_ACCENT = Color::rgb8(0x7f, 0xd8, 0xff);

}  // namespace

void Main::_clear_level_complete_panel() {
    level_complete_anim_time = 0.0;
    // Far enough in the past that the first rise after a reset passes the interval gate and
    // chimes.
    level_complete_last_coin_chime_time = -999.0;
    level_complete_last_displayed_coin_reward = 0;
    level_complete_panel_rect = {};
}

// The reset also empties the rectangle, so the layout has to come second. level_complete must
// already be set, or the layout leaves the rectangle empty.
void Main::_start_level_complete_panel() {
    _clear_level_complete_panel();
    _layout_level_complete_panel();
}

// Works out the resting rectangle, without the pop-in. Width is limited first and height follows
// from the aspect; if that is too tall, height is limited and width follows, so the picture is
// never distorted. At scale 1 in an 800 by 500 viewport, 430 wide would be 573 tall, so the height
// becomes 456 and the width 342.
void Main::_layout_level_complete_panel() {
    if (!level_complete) {
        level_complete_panel_rect = {};
        return;
    }
    const Vec2 vp = platform.viewport_size();
    const double s = layout_scale;
    const double m = 22.0 * s;
    double w = std::min(COMPLETE_PANEL_WIDTH * s, vp.x - 2.0 * m);
    double h = w * COMPLETE_PANEL_ASPECT;
    if (h > vp.y - 2.0 * m) {
        h = vp.y - 2.0 * m;
        w = h / COMPLETE_PANEL_ASPECT;
    }
    level_complete_panel_rect = {(vp.x - w) / 2.0, (vp.y - h) / 2.0, w, h};
}

void Main::_step_level_complete_panel(double delta) {
    level_complete_anim_time += delta;
    const int shown = _displayed_level_complete_coin_reward();
    if (shown > level_complete_last_displayed_coin_reward) {
        // One chime per rise, but never a buzz: rises closer together than
        // the gate pass silently.
        if (level_complete_anim_time - level_complete_last_coin_chime_time >= COIN_CHIME_MIN_INTERVAL) {
            _play_coin_chime(shown);
            level_complete_last_coin_chime_time = level_complete_anim_time;
        }
        // Updated even when the gate kept the rise silent, so a skipped chime is dropped and not
        // played late once the interval has passed.
        level_complete_last_displayed_coin_reward = shown;
    }
}

// Turns panel time into a whole number from 0 to value, counting from start over duration seconds.
// Easing is cubic, fast at first and slow at the end. For a value of 10 halfway through, the
// linear count gives ceil(4.999) = 5, while the eased one has p = 0.875 and gives ceil(8.749) = 9.
// A zero or negative value shows 0.
int Main::_animated_level_complete_count(int value, double start, double duration, bool eased) const {
    if (value <= 0) return 0;
    const double elapsed = level_complete_anim_time - start;
    if (elapsed <= 0.0) return 0;
    // The floor on duration avoids a division by zero, and the clamp holds the figure at its final
    // value once the time is up.
    double p = std::clamp(elapsed / std::max(duration, 0.001), 0.0, 1.0);
    if (eased) p = 1.0 - std::pow(1.0 - p, 3.0);
    // The first unit shows as soon as the count starts; the small bias keeps
    // a figure that is exactly whole from rounding up past itself.
    return std::min(value, std::max(0, int(std::ceil(value * p - 0.001))));
}

// Linear, so the hits tick by evenly while their bonus, over the same 0.7 s, eases in.
int Main::_displayed_level_complete_perfect_hits() const {
    return _animated_level_complete_count(level_perfect_hits, COMPLETE_PERFECT_COUNT_DELAY,
                                          COMPLETE_PERFECT_COUNT_SECONDS, false);
}

int Main::_displayed_level_complete_remaining_shots() const {
    return _animated_level_complete_count(last_level_remaining_shots, COMPLETE_SHOT_COUNT_DELAY,
                                          COMPLETE_SHOT_COUNT_SECONDS, false);
}

int Main::_displayed_level_complete_coin_reward() const {
    return _animated_level_complete_count(last_level_reward, COMPLETE_COIN_COUNT_DELAY, COMPLETE_COIN_COUNT_SECONDS,
                                          true);
}

// While the level is complete the balance is the stored starting amount plus the coins shown so
// far, so it climbs in step with the coin line and ends at start plus reward.
int Main::_displayed_level_complete_coin_total() const {
    if (!level_complete) return coin_count;
    return last_level_coin_start + _displayed_level_complete_coin_reward();
}

// The last level has no next one to offer, so it gets the neutral wording.
std::string Main::_level_complete_action_text() const {
    return _t(current_level < LEVEL_COUNT ? "TAP FOR NEXT" : "TAP TO CONTINUE");
}

// Draws label at the left, right at the right edge and middle centred in the space between them.
// The size is fitted anew on each call from the current strings, so a row can shrink as its
// figures gain digits.
void Main::_draw_complete_reward_row(const Rect& inner, double baseline, int size, const std::string& label,
                                     const std::string& middle, const std::string& right, Color middle_color) const {
    Canvas& canvas = platform.canvas();
    const FontRef& font = pixel_font;
    // Minimum free space in the row. With a middle text, 24 of the 48 go to the 12 px margins
    // beside label and figure, and the rest leaves room to centre it.
    const double gap = middle.empty() ? 24.0 : 48.0;
    size = shrink_to_fit(size, 12, [&](int k) {
        const double total = canvas.text_width(font, label, k) + canvas.text_width(font, middle, k) +
                             canvas.text_width(font, right, k) + gap;
        return total <= inner.w;
    });
    const double label_w = canvas.text_width(font, label, size);
    const double right_w = canvas.text_width(font, right, size);
    const double inner_right = inner.x + inner.w;
    canvas.draw_text(font, {inner.x, baseline}, label, size, PARCHMENT_TEXT_COLOR, HAlign::Left, -1.0, 2, DARK_OUTLINE_COLOR);
    canvas.draw_text(font, {inner_right - right_w, baseline}, right, size, STAT_NUMBER_COLOR, HAlign::Left, -1.0, 2,
                     DARK_OUTLINE_COLOR);
    if (middle.empty()) return;
    const double middle_w = canvas.text_width(font, middle, size);
    const double lo = inner.x + label_w + 12.0;
    const double hi = inner_right - right_w - 12.0;
    // With an inner width of 200, label 80, figure 40 and middle 30, lo is 92, hi is 148 and the
    // text starts at 105. If the row is still too wide at the smallest size, the left limit wins
    // and the middle text never covers the label.
    const double x = std::max(lo, (lo + hi) / 2.0 - middle_w / 2.0);
    canvas.draw_text(font, {x, baseline}, middle, size, middle_color, HAlign::Left, -1.0, 2, DARK_OUTLINE_COLOR);
}

// Eight coins, 45 degrees apart, make one turn in about 7.4 s. Adding i to the sine phases makes
// them drift and fade out of step; opacity swings between 0.12 and 0.56.
void Main::_draw_complete_panel_sparkles(const Rect& panel, double s) const {
    const double t = level_complete_anim_time;
    const Vec2 c = panel.center();
    for (int i = 0; i < 8; ++i) {
        const double angle = i * 2.0 * std::numbers::pi / 8.0 + 0.85 * t;
        const double distance = 0.52 * (panel.w / 2.0 + 10.0 * s * std::sin(2.3 * t + i));
        const double opacity = 0.34 + 0.22 * std::sin(4.0 * t + i);
        const double radius = (7.0 + 1.8 * (i % 3)) * s;
        _draw_coin_icon(c + Vec2::from_angle(angle) * distance, radius, opacity);
    }
}

void Main::_draw_level_complete_panel() const {
    if (!level_complete) return;
    Canvas& canvas = platform.canvas();
    const double s = layout_scale;
    const double t = level_complete_anim_time;
    const Vec2 vp = platform.viewport_size();

    // Pop in from 94 % over the first 0.18 s.
    const double k = 0.94 + 0.06 * std::clamp(t / 0.18, 0.0, 1.0);
    // The stored rectangle stays at full size; only this local copy is scaled about its centre. At
    // 0.09 s k is 0.97, so a 430 px panel is drawn 417 px wide.
    const Rect& full = level_complete_panel_rect;
    const Vec2 centre = full.center();
    const Rect panel{centre.x - full.w * k / 2.0, centre.y - full.h * k / 2.0, full.w * k, full.h * k};

    // Dim, sparkles behind the picture, the picture.
    canvas.fill_rect({0.0, 0.0, vp.x, vp.y}, Color{0.0f, 0.0f, 0.0f, 0.38f});
    _draw_complete_panel_sparkles(panel, s);
    canvas.draw_texture(canvas.load_texture(COMPLETE_PANEL_TEXTURE), panel);

    // The inner area; heights are fractions of it and give baselines.
    const Rect inner{panel.x + COMPLETE_INNER_X0 * panel.w, panel.y + COMPLETE_INNER_Y0 * panel.h,
                     (COMPLETE_INNER_X1 - COMPLETE_INNER_X0) * panel.w,
                     (COMPLETE_INNER_Y1 - COMPLETE_INNER_Y0) * panel.h};
    // Rows 0.11 apart are about 39 px apart on a 430 px panel, where the row text starts at 24 px;
    // a larger row size needs wider steps.
    auto at = [&](double f) { return inner.y + f * inner.h; };
    const FontRef& font = pixel_font;

    // Title.
    const std::string title = _t("LEVEL CLEAR!");
    const int title_size = shrink_to_fit(int(std::max(24.0, 34.0 * s)), 18, [&](int size) {
        return canvas.text_width(font, title, size) <= inner.w - 8.0;
    });
    canvas.draw_text(font, {inner.x, at(0.1)}, title, title_size, TITLE_COLOR, HAlign::Center, inner.w,
                     int(std::max(3.0, 4.0 * s)), DARK_OUTLINE_COLOR);

    // The three reward rows.
    const int row_size = int(std::max(18.0, 24.0 * s));
    const int perfect_shown = _displayed_level_complete_perfect_hits();
    const int shots_shown = _displayed_level_complete_remaining_shots();
    // Each bonus uses the delay and length of its counter, so both finish together: perfect at
    // 0.88 s, shots at 1.12 s.
    const int perfect_bonus = _animated_level_complete_count(last_level_perfect_bonus, COMPLETE_PERFECT_COUNT_DELAY,
                                                             COMPLETE_PERFECT_COUNT_SECONDS, true);
    const int shot_bonus = _animated_level_complete_count(last_level_shot_bonus, COMPLETE_SHOT_COUNT_DELAY,
                                                          COMPLETE_SHOT_COUNT_SECONDS, true);
    // The base reward is not counted up; it stands in full from the first frame and, with no
    // middle text, the last colour goes unused.
    _draw_complete_reward_row(inner, at(0.24), row_size, _t("BASE"), "",
                              fmt::sprintf("+%d", last_level_base_reward), PARCHMENT_TEXT_COLOR);
    _draw_complete_reward_row(inner, at(0.35), row_size, _t("PERFECT"),
                              fmt::sprintf("x%d/%d", perfect_shown, level_perfect_hits),
                              fmt::sprintf("+%d", perfect_bonus), PERFECT_ACCENT);
    _draw_complete_reward_row(inner, at(0.46), row_size, _t("SHOTS LEFT"),
                              fmt::sprintf("%d/%d", shots_shown, last_level_remaining_shots),
                              fmt::sprintf("+%d", shot_bonus), SHOTS_ACCENT);

    // Coin line: label, coin, the coins shown.
    {
        const double baseline = at(0.6);
        const std::string label = _t("COINS");
        // Only the label is measured here. Holding it to 45 % of the width leaves the rest for the
        // coin and the figure, which takes the same size.
        const int size = shrink_to_fit(row_size, 12, [&](int k2) {
            return canvas.text_width(font, label, k2) <= 0.45 * inner.w;
        });
        const double label_w = canvas.text_width(font, label, size);
        canvas.draw_text(font, {inner.x, baseline}, label, size, PARCHMENT_TEXT_COLOR, HAlign::Left, -1.0, 2, DARK_OUTLINE_COLOR);
        // Text sits on its baseline but the icon is placed by its centre, so it is raised by 0.3
        // of the size to line up with the letters.
        _draw_coin_icon({inner.x + label_w + 22.0 * s, baseline - 0.3 * size}, 13.0 * s, 1.0);
        const std::string coins = fmt::sprintf("+%d", _displayed_level_complete_coin_reward());
        canvas.draw_text(font, {inner.x, baseline}, coins, size, COIN_FIGURE_COLOR, HAlign::Right, inner.w, 2,
                         DARK_OUTLINE_COLOR);
    }

    // Balance, its number highlighted.
    {
        const std::vector<TextSegment> segments = {{_t("BALANCE "), false},
                                                   {std::to_string(_displayed_level_complete_coin_total()), true}};
        const int size = shrink_to_fit(int(std::max(17.0, 22.0 * s)), 12, [&](int k2) {
            return _segments_width(font, segments, k2) <= inner.w - 8.0;
        });
        // Measured again at the final size, because the segments are drawn from a left edge and
        // centring has to be done by hand.
        const double w = _segments_width(font, segments, size);
        _draw_text_segments(font, {inner.x + (inner.w - w) / 2.0, at(0.74)}, segments, size);
    }

    // The call to go on, breathing.
    {
        const std::string action = _level_complete_action_text();
        const int size = shrink_to_fit(int(std::max(17.0, 22.0 * s)), 12, [&](int k2) {
            return canvas.text_width(pixel_font_bold, action, k2) <= inner.w - 8.0;
        });
        // The absolute sine gives a pulse about every 0.98 s, between 0.72 and 1. Text and outline
        // share it so that they fade together.
        const float opacity = float(0.72 + 0.28 * std::abs(std::sin(3.2 * t)));
        canvas.draw_text(pixel_font_bold, {inner.x, at(0.9)}, action, size, LABEL_GOLD_COLOR.with_alpha(opacity),
                         HAlign::Center, inner.w, 2, DARK_OUTLINE_COLOR.with_alpha(opacity));
    }
}

}  // namespace kw
