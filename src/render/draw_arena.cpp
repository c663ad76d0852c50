// SPDX-License-Identifier: MIT
// The arena: its background, the six lit wall tubes with their contact
// flashes, the frame console in three slices, and the pipe caps that fold
// open over a launch. Also the small drawing services everyone shares: the
// glow texture and the two box styles.
#include <algorithm>
#include <cmath>

#include "render/draw_style.h"
#include "shell/main.h"

namespace kw {

namespace {

// Less open than this, a cap is drawn by the frame image alone.
constexpr double CAP_SHOWN_OPENING = 0.002;

const char* tube_image(std::string_view color_name) {
    if (color_name == "red") return "assets/ui/tube_red.png";
    if (color_name == "yellow") return "assets/ui/tube_yellow.png";
    return "assets/ui/tube_blue.png";
}

}  // namespace

void Main::_make_glow_texture() {
    if (glow_texture) return;
    // White everywhere; only the alpha falls off, so a tint colours it freely.
    const Color w{1, 1, 1, 1};
    glow_texture = platform.canvas().make_radial_gradient(
        128, {{0.0, w}, {0.35, w.with_alpha(0.62f)}, {0.68, w.with_alpha(0.2f)}, {1.0, w.with_alpha(0.0f)}});
}

TextureRef Main::_glow_texture() const { return glow_texture; }

void Main::_draw_glow(const Rect& rect, Color color) const {
    if (color.a <= 0.0f || rect.w <= 0.0 || rect.h <= 0.0) return;
    platform.canvas().draw_texture(_glow_texture(), rect, color);
}

// The pixel face with a synthetic bold stroke, for the figures that must
// stand out (the level-complete panel).
FontRef Main::_make_pixel_font_bold() const { return FontRef{pixel_font.path, true}; }

const StyleBox& Main::_powerup_tag_style_box() {
    static const StyleBox box = [] {
        StyleBox b;
        b.bg_color = TAG_FILL_COLOR;
        b.border_color = Color::rgb8(0xc9, 0xa4, 0x5a);
        b.border_width = 2.0;
        b.corner_radius = 6.0;
        return b;
    }();
    return box;
}

const StyleBox& Main::_cap_mouth_style_box() {
    static const StyleBox box = [] {
        StyleBox b;
        b.bg_color = Color::rgb8(0x14, 0x0d, 0x08);
        b.border_color = Color::rgb8(0x2e, 0x20, 0x13);
        b.border_width = 2.0;
        b.corner_radius = 5.0;
        return b;
    }();
    return box;
}

void Main::_draw_arena_background() const {
    Canvas& canvas = platform.canvas();
    const double fc = fc_scale;
    // The background runs a little under the frame so no seam shows at its inner edge.
    canvas.draw_texture(canvas.load_texture(ARENA_BACKGROUND_IMAGE),
                        {40.0 * fc, arena.y - 40.0 * fc, arena.w - 80.0 * fc, arena.h + 80.0 * fc});
}

Rect Main::_wall_tube_rect(bool left, int segment) const {
    const double seg = arena.h / 3.0;
    const double x = left ? FC_SIDE_INNER * fc_scale : arena.w - WALL_TUBE_WIDTH - FC_SIDE_INNER * fc_scale;
    return {x, arena.y + segment * seg, WALL_TUBE_WIDTH, seg};
}

void Main::_draw_wall_tubes(bool with_flashes) const {
    Canvas& canvas = platform.canvas();
    for (int k = 0; k < 3; ++k) {
        const std::string_view left = LEFT_WALL_COLORS[std::size_t(k)];
        const std::string_view right = RIGHT_WALL_COLORS[std::size_t(k)];
        const Rect left_tube = _wall_tube_rect(true, k);
        const Rect right_tube = _wall_tube_rect(false, k);
        canvas.draw_texture(canvas.load_texture(tube_image(left)), left_tube);
        if (auto it = wall_flash_timers.find({"left", k}); with_flashes && it != wall_flash_timers.end())
            _draw_wall_flash(left_tube, std::string(left), it->second);
        canvas.draw_texture(canvas.load_texture(tube_image(right)), right_tube);
        if (auto it = wall_flash_timers.find({"right", k}); with_flashes && it != wall_flash_timers.end())
            _draw_wall_flash(right_tube, std::string(right), it->second);
    }
}

void Main::_draw_pipe_caps() const {
    for (std::string_view c : COLOR_ORDER) _draw_pipe_cap(std::string(c));
}

bool Main::_any_pipe_cap_open() const {
    return std::any_of(cap_openness.begin(), cap_openness.end(),
                       [](const auto& entry) { return entry.second > CAP_SHOWN_OPENING; });
}

void Main::_draw_frame_console() const {
    Canvas& canvas = platform.canvas();
    const TextureRef frame = canvas.load_texture(FRAME_CONSOLE_IMAGE);
    if (!frame) return;
    canvas.draw_texture_region(frame, fc_top_rect, {FC_SRC_X, 0.0, FC_SRC_W, FC_TOP_SRC_H});
    // A landscape window squeezes the middle away; a sliver would only smear.
    if (fc_mid_rect.h > 0.5)
        canvas.draw_texture_region(frame, fc_mid_rect, {FC_SRC_X, FC_MID_SRC_Y, FC_SRC_W, FC_MID_SRC_H});
    canvas.draw_texture_region(frame, fc_bottom_rect, {FC_SRC_X, FC_BOTTOM_SRC_Y, FC_SRC_W, FC_BOTTOM_SRC_H});
}

void Main::_draw_pipe_cap(const std::string& color_name) const {
    const int i = primary_color_index(color_name);
    if (i < 0) return;
    const auto it = cap_openness.find(color_name);
    const double opening = it == cap_openness.end() ? 0.0 : it->second;
    // Closed, the frame image already shows the cap.
    if (opening <= CAP_SHOWN_OPENING) return;
    Canvas& canvas = platform.canvas();
    const Rect screen = _cap_screen_rect(i);
    canvas.draw_style_box(_cap_mouth_style_box(), screen.grown(1.0));
    const double visible = 1.0 - opening;
    if (visible <= 0.01) return;
    // The cap folds toward its left hinge: what is left of it is its right-hand
    // part, squeezed against the hinge.
    const Rect& src = FC_CAP_SRCS[std::size_t(i)];
    canvas.draw_texture_region(canvas.load_texture(FRAME_CONSOLE_IMAGE),
                               {screen.x, screen.y, visible * screen.w, screen.h},
                               {src.x + opening * src.w, src.y, visible * src.w, src.h});
}

// The widest glow holds the others; the tube image may reach further.
Rect Main::_wall_flash_bounds(const Rect& tube) const {
    const double w = tube.w;
    const Rect glow{tube.x + 0.5 * w - 2.1 * w, tube.y + 0.14 * tube.h - 1.2 * w, 4.2 * w, 0.72 * tube.h + 2.4 * w};
    return glow.merged(tube);
}

void Main::_draw_wall_flash(const Rect& tube, const std::string& color_name, double timer) const {
    const double strength =
        std::clamp(timer / WALL_FLASH_SECONDS, 0.0, 1.0) * (0.78 + 0.22 * std::sin(42.0 * effects_anim_time));
    if (strength <= 0.0) return;
    const double c = tube.x + tube.w * 0.5;
    const double w = tube.w;
    // The lit glass of a tube image sits between its end fittings.
    const double g0 = tube.y + 0.14 * tube.h;
    const double L = 0.72 * tube.h;
    const Color base = color_value(color_name);
    const float k = float(strength);
    _draw_glow({c - 2.1 * w, g0 - 1.2 * w, 4.2 * w, L + 2.4 * w}, lightened(base, 0.25).with_alpha(0.34f * k));
    _draw_glow({c - 0.95 * w, g0 - 0.3 * w, 1.9 * w, L + 0.6 * w}, lightened(base, 0.55).with_alpha(0.72f * k));
    _draw_glow({c - 0.45 * w, g0 + 0.08 * L, 0.9 * w, 0.84 * L}, WHITE.with_alpha(0.8f * k));
}

}  // namespace kw
