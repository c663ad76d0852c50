// SPDX-License-Identifier: MIT
// Colours, tints and the little colour arithmetic every drawing layer shares.
#pragma once

#include <array>
#include <cmath>
#include <numbers>

#include "platform/types.h"

namespace kw {

inline constexpr double TWO_PI = 2.0 * std::numbers::pi;

// A colour written as the usual 0xRRGGBB, opaque.
constexpr Color hex(unsigned rgb) {
    return Color::rgb8(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

inline constexpr Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// Multiplied into ball images; above 1 brightens (the canvas adds the excess).
inline constexpr Color PLAYER_BALL_TINT{1.18f, 1.14f, 1.06f, 1.0f};
inline constexpr Color TARGET_BALL_TINT{0.86f, 0.87f, 0.92f, 1.0f};
inline constexpr double FURBALL_TEXTURE_SCALE = 1.37;
inline constexpr std::array<Color, 6> DISCO_COLORS = {
    Color::rgb8(0xff, 0x4d, 0x6d), Color::rgb8(0xff, 0xd2, 0x4d), Color::rgb8(0x4d, 0xff, 0x88),
    Color::rgb8(0x4d, 0xb8, 0xff), Color::rgb8(0xb8, 0x4d, 0xff), Color::rgb8(0xff, 0x8f, 0xc0)};

// Painted only into the level's kept picture under the tubes.
inline constexpr const char* ARENA_BACKGROUND_IMAGE = "assets/ui/arena_bg.png";
// Under the backdrop image, and beside the viewport where bars show.
inline constexpr Color BACKDROP_COLOR = Color::rgb8(16, 12, 24);
// The console's lacquered wood and its brass, as the frame picture paints them.
inline constexpr Color FRAME_WOOD_COLOR = Color::rgb8(0x7a, 0x34, 0x18);
inline constexpr Color FRAME_WOOD_LIGHT_COLOR = Color::rgb8(0xa9, 0x51, 0x2a);
inline constexpr Color FRAME_WOOD_DARK_COLOR = Color::rgb8(0x3c, 0x14, 0x09);
inline constexpr Color BRASS_COLOR = Color::rgb8(0xd9, 0xab, 0x52);
inline constexpr Color BRASS_LIGHT_COLOR = Color::rgb8(0xff, 0xf1, 0xb8);
inline constexpr Color BRASS_DEEP_COLOR = Color::rgb8(0x3d, 0x26, 0x0c);

// Numbers of the HUD, the start-menu plaque and the level-complete panel.
inline constexpr Color STAT_NUMBER_COLOR = Color::rgb8(0x44, 0xff, 0x66);
// Plain words on plaques, tags and dialogs.
inline constexpr Color PARCHMENT_TEXT_COLOR = Color::rgb8(0xf3, 0xe9, 0xcf);
// The outline around every emphasised text.
inline constexpr Color DARK_OUTLINE_COLOR = Color::rgb8(0x1c, 0x12, 0x06);
// Dialog titles and the settings' selection marks.
inline constexpr Color WARM_GOLD_COLOR = Color::rgb8(0xff, 0xd8, 0x73);
// Menu titles, the pause word and the level-complete panel's call to action.
inline constexpr Color LABEL_GOLD_COLOR = Color::rgb8(0xf5, 0xd3, 0x6a);
// The level-complete title, its perfect figure and the HUD's star.
inline constexpr Color BRIGHT_GOLD_COLOR = Color::rgb8(0xff, 0xd2, 0x4a);
// Coin figures, the aim-guide slot and the embers of a missile's blast.
inline constexpr Color PALE_GOLD_COLOR = Color::rgb8(0xff, 0xd2, 0x7a);
// The tag box's fill, and the HUD's target icon on it.
inline constexpr Color TAG_FILL_COLOR = Color::rgb8(0x22, 0x30, 0x4f);
// Glass seen through a panel picture's clear window with nothing behind it:
// after a dialog's dimming, a shade darker than the enamel round it.
inline constexpr Color GLASS_BACKING_COLOR = Color::rgb8(0x29, 0x39, 0x6b);
// A missile's flame, from its root to its hot tip.
inline constexpr Color FLAME_COLOR = Color::rgb8(0xff, 0x8f, 0x2a);
inline constexpr Color FLAME_TIP_COLOR = Color::rgb8(0xff, 0xf6, 0xcc);

// Every channel moves toward white by `x`; alpha stays.
constexpr Color lightened(Color c, double x) {
    const float k = float(x);
    return {c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}

// Every channel multiplied by 1 - `x`; alpha stays.
constexpr Color darkened(Color c, double x) {
    const float k = 1.0f - float(x);
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Channel-wise a + (b - a) f, alpha included.
constexpr Color mixed(Color a, Color b, double f) { return a.lerp(b, float(f)); }

constexpr double lerp(double a, double b, double f) { return a + (b - a) * f; }

inline double frac(double v) { return v - std::floor(v); }

}  // namespace kw
