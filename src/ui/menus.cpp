// SPDX-License-Identifier: MIT
// Start menu, level select and settings: the home screen the game opens on
// and comes back to after every level.
#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "kwirlo_version.h"
#include "render/draw_style.h"
#include "shell/asset_list.h"
#include "shell/main.h"
#include "ui/complete_panel_constants.h"
#include "ui/text_fit.h"

namespace kw {

namespace {

constexpr const char* MENU_BACKGROUND_TEXTURE = "assets/ui/menu_background.png";
constexpr const char* MENU_LOGO_TEXTURE = "assets/ui/menu_logo.png";
constexpr const char* MENU_LOGO_CN_TEXTURE = "assets/ui/menu_logo_cn.png";
constexpr const char* MENU_PLAQUE_TEXTURE = "assets/ui/plaque.png";
constexpr const char* MENU_CHIP_TEXTURE = "assets/ui/plaque_info.png";
constexpr const char* MENU_TRINITY_TEXTURE = "assets/ui/trinity.png";
constexpr const char* MENU_PANEL_TEXTURE = "assets/ui/menu_panel.png";
constexpr const char* ROUND_BUTTON_TEXTURE = "assets/ui/volume_round_button.png";
constexpr const char* BUTTON_RED_TEXTURE = "assets/ui/menu_button_red.png";
constexpr const char* BUTTON_AMBER_TEXTURE = "assets/ui/menu_button_amber.png";
constexpr const char* BUTTON_BLUE_TEXTURE = "assets/ui/menu_button_blue.png";
constexpr const char* BUTTON_PURPLE_TEXTURE = "assets/ui/menu_button_purple.png";

// Start-menu geometry, design pixels.
constexpr double MENU_BUTTON_W = 300.0;
constexpr double MENU_BUTTON_H = 100.0;
constexpr double MENU_BUTTONS_TOP_FRAC = 0.56;  // of the viewport height
constexpr double MENU_BUTTON_STEP = 118.0;
constexpr double MENU_LOGO_W = 420.0;
constexpr double MENU_LOGO_TOP_FRAC = 0.185;
constexpr double MENU_PLAQUE_W = 500.0;
constexpr double MENU_PLAQUE_H = 96.0;
constexpr double MENU_PLAQUE_GAP = 58.0;
constexpr double MENU_ICON_GAP = 14.0;

// Level select.
constexpr int CHIP_COLUMNS = 5;
constexpr double CHIP_SIZE = 74.0;
constexpr double CHIP_GAP = 12.0;
constexpr double CHIP_GRID_TOP_FRAC = 0.2;
constexpr double LEVEL_BACK_W = 250.0;
constexpr double LEVEL_BACK_H = 82.0;
constexpr double LEVEL_BACK_GAP = 22.0;

// Settings panel. The picture is 860 x 1080; its proportions set the height
// (kept here too, so the panel still lays out if the picture is missing).
constexpr double PANEL_W = 430.0;
constexpr double PANEL_FALLBACK_ASPECT = 1080.0 / 860.0;
constexpr double LANG_BUTTON_W = 260.0;
constexpr double LANG_BUTTON_H = 58.0;
constexpr double LANG_TOPS[] = {114.0, 182.0, 250.0};
constexpr const char* LANG_CODES[] = {"en", "zh", "zh_hant"};
// Each language names itself, whatever language is chosen.
constexpr const char* LANG_NAMES[] = {"ENGLISH", "简体中文", "繁體中文"};
constexpr double VOLUME_BUTTON = 62.0;
constexpr double VOLUME_INSET = 90.0;
constexpr double VOLUME_TOP = 352.0;
constexpr double SETTINGS_BACK_W = 260.0;
constexpr double SETTINGS_BACK_H = 66.0;
constexpr double SETTINGS_BACK_TOP = 422.0;
constexpr double VOLUME_STEP = 0.25;
// Down the panel's height: the middle of the wooden rail under the navy face.
constexpr double SETTINGS_VERSION_BASELINE = 0.974;

constexpr Color BUTTON_OUTLINE = Color::rgb8(0x3a, 0x12, 0x06);
constexpr Color BUTTON_TEXT = Color::rgb8(0xfd, 0xf6, 0xe3);
constexpr Color LOCKED_TINT{0.55f, 0.55f, 0.55f, 0.45f};
constexpr Color LOCKED_NUMBER{0.75f, 0.72f, 0.66f, 0.55f};
constexpr Color UNSELECTED_TINT{0.52f, 0.5f, 0.56f, 1.0f};
constexpr Color STAR_COLOR{1.0f, 0.95f, 0.78f, 1.0f};
constexpr Color VERSION_TEXT{0.95f, 0.91f, 0.81f, 0.7f};

// The picture fitted into a rectangle keeping its proportions, centred; the
// rectangle itself when there is no picture.
Rect fit_rect(const TextureRef& tex, const Rect& rect) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return rect;
    const double k = std::min(rect.w / tex->width(), rect.h / tex->height());
    const double w = tex->width() * k, h = tex->height() * k;
    return {rect.x + (rect.w - w) / 2.0, rect.y + (rect.h - h) / 2.0, w, h};
}

double image_aspect(const TextureRef& tex, double fallback) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return fallback;
    return double(tex->height()) / double(tex->width());
}

double image_aspect(Vec2 size, double fallback) {
    if (size.x <= 0.0 || size.y <= 0.0) return fallback;
    return size.y / size.x;
}

}  // namespace

Rect Main::_button_rect(const std::vector<ScreenButton>& buttons, const std::string& id) {
    for (const ScreenButton& b : buttons)
        if (b.id == id) return b.rect;
    return {};
}

int Main::_settings_volume_percent() const {
    return int(std::lround(std::clamp(settings_volume, 0.0, 1.0) * 100.0));
}

// ---- Layouts ---------------------------------------------------------------

void Main::_layout_start_menu_buttons() {
    const Vec2 vp = platform.viewport_size();
    const double s = layout_scale;
    const double x = (vp.x - MENU_BUTTON_W * s) / 2.0;
    const double top = MENU_BUTTONS_TOP_FRAC * vp.y;
    start_menu_buttons = {
        {"continue", {x, top, MENU_BUTTON_W * s, MENU_BUTTON_H * s}},
        {"restart", {x, top + MENU_BUTTON_STEP * s, MENU_BUTTON_W * s, MENU_BUTTON_H * s}},
        {"settings", {x, top + 2.0 * MENU_BUTTON_STEP * s, MENU_BUTTON_W * s, MENU_BUTTON_H * s}},
    };
}

void Main::_layout_level_select() {
    const Vec2 vp = platform.viewport_size();
    const double s = layout_scale;
    const double pitch = (CHIP_SIZE + CHIP_GAP) * s;
    const double grid_w = (CHIP_COLUMNS * CHIP_SIZE + (CHIP_COLUMNS - 1) * CHIP_GAP) * s;
    const double left = (vp.x - grid_w) / 2.0;
    const double top = CHIP_GRID_TOP_FRAC * vp.y;
    level_select_buttons.clear();
    for (int n = 1; n <= LEVEL_COUNT; ++n) {
        const int column = (n - 1) % CHIP_COLUMNS, row = (n - 1) / CHIP_COLUMNS;
        level_select_buttons.push_back(
            {std::to_string(n), {left + column * pitch, top + row * pitch, CHIP_SIZE * s, CHIP_SIZE * s}});
    }
    const int rows = (LEVEL_COUNT + CHIP_COLUMNS - 1) / CHIP_COLUMNS;
    level_select_buttons.push_back({"back",
                                    {(vp.x - LEVEL_BACK_W * s) / 2.0, top + rows * pitch + LEVEL_BACK_GAP * s,
                                     LEVEL_BACK_W * s, LEVEL_BACK_H * s}});
}

void Main::_layout_settings_menu() {
    const Vec2 vp = platform.viewport_size();
    const double s = layout_scale;
    const double pw = PANEL_W * s;
    // Its shape only: the picture (3.7 MB of pixels) loads when the panel shows.
    const double ph = pw * image_aspect(platform.canvas().image_size(MENU_PANEL_TEXTURE), PANEL_FALLBACK_ASPECT);
    settings_panel_rect = {(vp.x - pw) / 2.0, (vp.y - ph) * 0.45, pw, ph};
    const Rect& p = settings_panel_rect;
    const double lang_x = p.x + (p.w - LANG_BUTTON_W * s) / 2.0;
    settings_buttons.clear();
    for (int i = 0; i < 3; ++i)
        settings_buttons.push_back(
            {LANG_CODES[i], {lang_x, p.y + LANG_TOPS[i] * s, LANG_BUTTON_W * s, LANG_BUTTON_H * s}});
    const double vol = VOLUME_BUTTON * s;
    settings_buttons.push_back({"volume_down", {p.x + VOLUME_INSET * s, p.y + VOLUME_TOP * s, vol, vol}});
    settings_buttons.push_back(
        {"volume_up", {p.x + p.w - VOLUME_INSET * s - vol, p.y + VOLUME_TOP * s, vol, vol}});
    settings_buttons.push_back({"back",
                                {p.x + (p.w - SETTINGS_BACK_W * s) / 2.0, p.y + SETTINGS_BACK_TOP * s,
                                 SETTINGS_BACK_W * s, SETTINGS_BACK_H * s}});
}

// ---- Presses ---------------------------------------------------------------

void Main::_handle_start_menu_press(Vec2 position) {
    if (start_menu_buttons.empty()) _layout_start_menu_buttons();
    for (const ScreenButton& b : start_menu_buttons) {
        if (!b.rect.contains(position)) continue;
        if (b.id == "continue") {
            _register_ui_press("menu_continue");
            _decode_level_pictures_soon();  // a level is a press away now
            _layout_level_select();
            level_select_active = true;
        } else if (b.id == "restart") {
            if (_wait_for_late_files(position)) return;
            _register_ui_press("menu_restart");
            // A new game starts over at level 1 but keeps the coins, the
            // aim-guide charges and every level already unlocked.
            current_level = 1;
            _save_progress(1);
            settings_active = false;
            // Right after a level its pictures rest: the level's first frame
            // waits for the threads' share rather than decoding them all.
            _decode_level_pictures_soon();
            _start_level();  // which leaves the menu, and tells the canvas so
        } else if (b.id == "settings") {
            if (_wait_for_late_files(position)) return;
            _register_ui_press("menu_settings");
            _layout_settings_menu();
            settings_active = true;
        }
        platform.request_redraw();
        return;
    }
}

void Main::_handle_level_select_press(Vec2 position) {
    if (level_select_buttons.empty()) _layout_level_select();
    if (_button_rect(level_select_buttons, "back").contains(position)) {
        _register_ui_press("level_select_back");
        level_select_active = false;
        // No level after all: what was decoded for it goes again.
        _rest_images(level_only_images());
        platform.request_redraw();
        return;
    }
    for (const ScreenButton& b : level_select_buttons) {
        if (b.id == "back" || !b.rect.contains(position)) continue;
        const int n = std::stoi(b.id);
        // A locked chip is not a button at all: no flash, no click.
        if (n > highest_level) return;
        if (_wait_for_late_files(position)) return;
        _register_ui_press("level_pick_" + b.id);
        level_select_active = false;
        settings_active = false;
        current_level = n;
        _save_progress(n);
        _start_level();  // which leaves the menu, and tells the canvas so
        platform.request_redraw();
        return;
    }
}

// What a language button does: the choice shows at once and is saved.
void Main::_choose_language(const std::string& code) {
    _register_ui_press("settings_lang_" + code);
    settings_language = code;
    _follow_language_font();
    _preload_praise_voices();
    _save_progress(current_level);
    platform.request_redraw();
}

void Main::_handle_settings_press(Vec2 position) {
    if (settings_buttons.empty()) _layout_settings_menu();
    for (const char* code : LANG_CODES) {
        if (!_button_rect(settings_buttons, code).contains(position)) continue;
        _choose_language(code);
        return;
    }
    const auto step_volume = [&](const char* id, const char* press_id, double by) {
        if (!_button_rect(settings_buttons, id).contains(position)) return false;
        _register_ui_press(press_id);
        settings_volume = std::clamp(settings_volume + by, 0.0, 1.0);
        _apply_audio_settings();
        _save_progress(current_level);
        platform.request_redraw();
        return true;
    };
    if (step_volume("volume_down", "settings_volume_down", -VOLUME_STEP)) return;
    if (step_volume("volume_up", "settings_volume_up", VOLUME_STEP)) return;
    if (_button_rect(settings_buttons, "back").contains(position)) {
        _register_ui_press("settings_back");
        settings_active = false;
        platform.request_redraw();
    }
}

// ---- Drawing ---------------------------------------------------------------

void Main::_draw_menu_background() const {
    const Vec2 vp = platform.viewport_size();
    Canvas& canvas = platform.canvas();
    TextureRef tex = canvas.load_texture(MENU_BACKGROUND_TEXTURE);
    const Rect area{0.0, 0.0, vp.x, vp.y};
    if (tex && tex->width() > 0 && tex->height() > 0)
        canvas.clear_with_picture(BACKDROP_COLOR, tex, _menu_background_rect(*tex, area, menu_anim_time));
    else
        canvas.clear(BACKDROP_COLOR);
}

Rect Main::_menu_background_rect(const Texture& tex, const Rect& area, double clock) const {
    const double W = area.w, H = area.h, m = clock;
    // Cover the area, breathe slowly and drift a little. The menu clock
    // stands still in a level, so the level's background is this one frozen.
    const double cover = std::max(W / tex.width(), H / tex.height());
    const double k = cover * (1.05 + 0.03 * std::sin(0.13 * m));
    const double w = tex.width() * k, h = tex.height() * k;
    const double drift = 0.008 * std::min(W, H);
    const Vec2 shift{std::sin(0.07 * m) * drift, std::cos(0.09 * m) * drift};
    return {area.x + (W - w) / 2.0 + shift.x, area.y + (H - h) / 2.0 + shift.y, w, h};
}

void Main::_draw_menu_background_over(const Rect& area, double clock) const {
    Canvas& canvas = platform.canvas();
    TextureRef tex = canvas.load_texture(MENU_BACKGROUND_TEXTURE);
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    canvas.draw_texture(tex, _menu_background_rect(*tex, area, clock));
}

std::vector<std::string> Main::start_menu_slow_images() {
    // The background is a full 1080 x 2340 picture: some 45 ms to decode,
    // more than everything else on the menu together.
    return {MENU_BACKGROUND_TEXTURE};
}

namespace {
// What the menus draw. The menu picture is the level's backdrop too, the
// plaques are the HUD's, and the confirm button is the dialogs' as well as
// the settings panel's.
// The start menu's come first, as they are decoded in this order.
constexpr std::array MENU_IMAGES = {
    MENU_BACKGROUND_TEXTURE, MENU_LOGO_TEXTURE,    MENU_LOGO_CN_TEXTURE, MENU_PLAQUE_TEXTURE,
    MENU_CHIP_TEXTURE,       MENU_TRINITY_TEXTURE, BUTTON_RED_TEXTURE,   BUTTON_AMBER_TEXTURE,
    BUTTON_BLUE_TEXTURE,     BUTTON_PURPLE_TEXTURE, MENU_PANEL_TEXTURE,  ROUND_BUTTON_TEXTURE,
    CONFIRM_BUTTON_TEXTURE};
constexpr std::array MENU_AND_LEVEL_IMAGES = {MENU_BACKGROUND_TEXTURE, MENU_PLAQUE_TEXTURE, MENU_CHIP_TEXTURE,
                                              CONFIRM_BUTTON_TEXTURE};
}  // namespace

std::vector<std::string> Main::menu_only_images() {
    // The menu panel, logo and buttons: some 7 MB decoded that a level never
    // draws.
    std::vector<std::string> paths;
    for (const char* path : MENU_IMAGES)
        if (std::find(MENU_AND_LEVEL_IMAGES.begin(), MENU_AND_LEVEL_IMAGES.end(), std::string_view(path)) ==
            MENU_AND_LEVEL_IMAGES.end())
            paths.push_back(path);
    return paths;
}

void Main::_decode_level_pictures_soon() {
    std::vector<std::string> soon = level_only_images();
    for (const std::string& later : level_later_images()) std::erase(soon, later);
    platform.canvas().decode_soon(soon);
}

void Main::_decode_menu_pictures_soon() {
    std::vector<std::string> soon = menu_only_images();
    soon.push_back(MENU_BACKGROUND_TEXTURE);  // resting too, if the level's kept picture holds it
    platform.canvas().decode_soon(soon);
}

std::vector<std::string> Main::under_the_tubes_images() {
    // Some 14 MB decoded at any window size, for a picture painted once.
    return {MENU_BACKGROUND_TEXTURE, ARENA_BACKGROUND_IMAGE};
}

std::vector<std::string> Main::screen_backdrop_images() { return {MENU_BACKGROUND_TEXTURE, FRAME_CONSOLE_IMAGE}; }

void Main::_rest_images(std::vector<std::string> asset_paths) const {
    // The page's memory is never given back. Resting 16 MB of pictures at
    // every screen change freed the two largest blocks just for the other
    // screen's pictures and stretches to split them, and decoding one again
    // on the frame needs room for two or three times its size (the decoder's
    // buffers beside the texture): the page grew by them screen after
    // screen, for ten minutes, by more than resting them saved.
    if (!platform.canvas().decodes_beside_frames())
        for (const std::string& kept : screen_backdrop_images()) std::erase(asset_paths, kept);
    platform.canvas().rest_images(asset_paths);
}

std::vector<std::string> Main::level_later_images() {
    // The level-complete panel, some 6 MB decoded, shows a second after the
    // last target goes.
    return {COMPLETE_PANEL_TEXTURE};
}

std::vector<std::string> Main::level_only_images() {
    // Every picture but the menus' own: the level's are some 25 MB decoded
    // at any window size.
    std::vector<std::string> paths;
    for (const std::string& path : game_asset_paths())
        if (path.ends_with(".png") && std::find(MENU_IMAGES.begin(), MENU_IMAGES.end(), path) == MENU_IMAGES.end())
            paths.push_back(path);
    return paths;
}

void Main::draw_backdrop(const Rect& area) {
    // The bars beside the viewport carry the same picture as the screen, so
    // a wide or tall window reads as one scene with the game in its middle.
    // It holds still: the bars are painted once per window shape, and the
    // eye is on the game.
    platform.canvas().fill_rect(area, BACKDROP_COLOR);
    _draw_menu_background_over(area, 0.0);
    if (!menu_active) under_the_tubes_pictures_out = true;
}

void Main::draw_over_dimmed_backdrop(const Rect& area) {
    // The frame's edge is part of the console, not of the room around it:
    // it keeps its full colour.
    _draw_thin_bar_edges(area);
}

namespace {

// One bar as a strip of the frame: `inward` points from the bar toward the
// content; the wood darkens toward the window's edge, and a brass bead runs
// where the bar meets the content.
void draw_frame_edge(Canvas& canvas, const Rect& bar, Vec2 inward, double s) {
    const bool vertical = inward.x != 0.0;
    const double depth = vertical ? bar.w : bar.h;
    // Corners of the bar from its outer edge to its inner one.
    const auto band = [&](double from, double to) {
        const double a = std::min(from, to) * depth, b = std::max(from, to) * depth;
        if (vertical) {
            const double x0 = inward.x > 0 ? bar.x + a : bar.end().x - b;
            return Rect{x0, bar.y, b - a, bar.h};
        }
        const double y0 = inward.y > 0 ? bar.y + a : bar.end().y - b;
        return Rect{bar.x, y0, bar.w, b - a};
    };
    const auto gradient = [&](const Rect& r, Color outer, Color inner) {
        const bool outer_first = vertical ? inward.x > 0 : inward.y > 0;
        const Color c0 = outer_first ? outer : inner, c1 = outer_first ? inner : outer;
        const std::vector<Vec2> pts = {r.position(), {r.end().x, r.y}, r.end(), {r.x, r.end().y}};
        const std::vector<Color> cols = vertical ? std::vector<Color>{c0, c1, c1, c0} : std::vector<Color>{c0, c0, c1, c1};
        canvas.fill_polygon_colors(pts, cols);
    };
    const double bead = std::min(0.3, 3.0 * s / std::max(depth, 1e-9));
    gradient(band(0.0, 1.0 - bead), FRAME_WOOD_DARK_COLOR, FRAME_WOOD_LIGHT_COLOR);
    // A little grain along the strip, always in the same places.
    for (const double f : {0.22, 0.47, 0.71}) {
        const Rect g = band(f * (1.0 - bead), f * (1.0 - bead) + 0.04);
        canvas.fill_rect(g, FRAME_WOOD_DARK_COLOR.with_alpha(0.35f));
    }
    gradient(band(1.0 - bead, 1.0), BRASS_DEEP_COLOR, BRASS_LIGHT_COLOR);
    canvas.fill_rect(band(1.0 - bead * 0.5, 1.0 - bead * 0.2), BRASS_COLOR);
    // The window's own edge in shadow.
    canvas.fill_rect(band(0.0, 0.08), Color{0.0f, 0.0f, 0.0f, 0.45f});
}

}  // namespace

void Main::_draw_thin_bar_edges(const Rect& area) const {
    // Beside a content a little narrower or shorter than the window, a band
    // of the dimmed scene a few pixels wide reads as a fault; under about 5 %
    // of the window's width it becomes the frame's finished edge. Wider bars
    // keep the scene, which then reads as the room around the game.
    Canvas& canvas = platform.canvas();
    const Vec2 vp = platform.viewport_size();
    const double thin = 0.05 * area.w;
    const double s = layout_scale;
    const double left = -area.x, right = area.end().x - vp.x, top = -area.y, bottom = area.end().y - vp.y;
    const auto is_thin = [&](double bar) { return bar > 0.0 && bar < thin; };
    if (is_thin(left)) draw_frame_edge(canvas, {area.x, area.y, left, area.h}, {1.0, 0.0}, s);
    if (is_thin(right)) draw_frame_edge(canvas, {vp.x, area.y, right, area.h}, {-1.0, 0.0}, s);
    if (is_thin(top)) draw_frame_edge(canvas, {area.x, area.y, area.w, top}, {0.0, 1.0}, s);
    if (is_thin(bottom)) draw_frame_edge(canvas, {area.x, vp.y, area.w, bottom}, {0.0, -1.0}, s);
}

void Main::_draw_menu_star_twinkles() const {
    Canvas& canvas = platform.canvas();
    const Vec2 vp = platform.viewport_size();
    const double s = layout_scale, m = menu_anim_time;
    for (int i = 0; i < 16; ++i) {
        // Fixed pseudo-random places, the same on every run.
        const double a = frac(std::sin(78.233 * i + 1.0) * 43758.547);
        const double b = frac(std::sin(12.989 * i + 4.0) * 24634.629);
        const double c = frac(std::sin(39.425 * i + 7.0) * 11369.833);
        const Vec2 at{(0.08 + 0.84 * a) * vp.x, (0.04 + 0.52 * b) * vp.y};
        const double wave = std::clamp(std::sin(m * (0.8 + 1.6 * c) + 2.0 * std::numbers::pi * a), 0.0, 1.0);
        const double brightness = wave * wave * 0.8;
        if (brightness <= 0.02) continue;
        const double z = (1.4 + 2.2 * c) * s;
        const double ray_w = std::max(1.0, 0.8 * s);
        const Color ray = STAR_COLOR.with_alpha(float(0.55 * brightness));
        canvas.draw_line({at.x - 2.2 * z, at.y}, {at.x + 2.2 * z, at.y}, ray, ray_w, true);
        canvas.draw_line({at.x, at.y - 2.2 * z}, {at.x, at.y + 2.2 * z}, ray, ray_w, true);
        canvas.fill_circle(at, 0.55 * z, STAR_COLOR.with_alpha(float(brightness)));
    }
}

void Main::_draw_button_sheen(const Rect& capsule, double phase) const {
    const double u = std::fmod(menu_anim_time + phase, 3.2) / 3.2;
    if (u < 0.0 || u > 0.45) return;
    const double p = u / 0.45;
    const double strength = 0.9 * std::sin(std::numbers::pi * p);
    if (strength <= 0.0) return;
    Canvas& canvas = platform.canvas();
    TextureRef glow = _glow_texture();
    const double g = 0.62 * capsule.h;
    const Vec2 c{capsule.x + capsule.w * (0.15 + 0.7 * p), capsule.y + capsule.h * 0.42};
    const auto leaning = [&](Vec2 centre, double w, double h, Color color) {
        canvas.set_transform(centre, -0.52);
        canvas.draw_texture(glow, {-w / 2.0, -h / 2.0, w, h}, color);
        canvas.reset_transform();
    };
    leaning(c, g * 0.42, 1.15 * g, Color{1.0f, 0.99f, 0.92f, float(0.55 * strength)});
    leaning(c, 0.2 * g, g, WHITE.with_alpha(float(0.5 * strength)));
    leaning({c.x - 0.55 * g, c.y}, 0.16 * g, 0.8 * g, WHITE.with_alpha(float(0.3 * strength)));
    const double streak_y = capsule.y + capsule.h * 0.3;
    canvas.draw_texture(glow, {c.x - 0.8 * g, streak_y - 0.17 * g, 1.6 * g, 0.34 * g},
                        WHITE.with_alpha(float(0.28 * strength)));
}

void Main::_draw_capsule_button(const Rect& rect, const std::string& text, const std::string& image,
                                double sheen_phase, Color tint) const {
    if (!rect.laid_out()) return;
    Canvas& canvas = platform.canvas();
    TextureRef tex = canvas.load_texture(image);
    const Rect capsule = fit_rect(tex, rect);
    canvas.draw_texture(tex, capsule, tint);
    if (sheen_phase >= 0.0) _draw_button_sheen(capsule, sheen_phase);
    if (text.empty()) return;
    // The label keeps off the capsule's rounded ends.
    const double box_x = capsule.x + 0.22 * capsule.w;
    const double box_w = 0.56 * capsule.w;
    const int size = fit_text_size(canvas, pixel_font, text, int(std::max(20.0, 0.3 * rect.h)), 14, box_w - 4.0);
    const bool dimmed = !(tint == Color{});
    canvas.draw_text(pixel_font, {box_x, rect.y + 0.61 * rect.h}, text, size,
                     dimmed ? BUTTON_TEXT.with_alpha(0.62f) : BUTTON_TEXT, HAlign::Center, box_w,
                     int(std::max(3.0, 0.06 * rect.h)), BUTTON_OUTLINE);
}

void Main::_draw_round_button(const Rect& rect, const std::string& text) const {
    if (!rect.laid_out()) return;
    Canvas& canvas = platform.canvas();
    TextureRef tex = canvas.load_texture(ROUND_BUTTON_TEXTURE);
    canvas.draw_texture(tex, fit_rect(tex, rect));
    const int size = int(std::max(22.0, 0.52 * rect.h));
    canvas.draw_text(pixel_font, {rect.x, rect.y + 0.68 * rect.h}, text, size, BUTTON_TEXT, HAlign::Center, rect.w,
                     int(std::max(3.0, 0.08 * rect.h)), BUTTON_OUTLINE);
}

void Main::_draw_start_menu() const {
    Canvas& canvas = platform.canvas();
    const Vec2 vp = platform.viewport_size();
    const double W = vp.x, H = vp.y, s = layout_scale, m = menu_anim_time;
    _draw_menu_background();
    _draw_menu_star_twinkles();
    // The logo bobs; the plaque below it keeps still.
    TextureRef logo = canvas.load_texture(_is_zh_lang() ? MENU_LOGO_CN_TEXTURE : MENU_LOGO_TEXTURE);
    const double logo_w = MENU_LOGO_W * s;
    const double logo_h = logo_w * image_aspect(logo, 337.0 / 1042.0);
    const double logo_top = MENU_LOGO_TOP_FRAC * H;
    canvas.draw_texture(logo, {(W - logo_w) / 2.0, logo_top + 5.0 * s * std::sin(0.8 * m), logo_w, logo_h});
    const Rect plaque{(W - MENU_PLAQUE_W * s) / 2.0, logo_top + logo_h + MENU_PLAQUE_GAP * s, MENU_PLAQUE_W * s,
                      MENU_PLAQUE_H * s};
    canvas.draw_texture(canvas.load_texture(MENU_PLAQUE_TEXTURE), plaque);
    const std::vector<TextSegment> level_part{{_t("Level "), false}, {std::to_string(current_level), true}};
    const std::vector<TextSegment> coin_part{{_t("Coins "), false}, {std::to_string(coin_count), true}};
    const double gap = MENU_ICON_GAP * s;
    const auto line_width = [&](int f) {
        return _segments_width(pixel_font, level_part, f) + 2.0 * gap + 1.35 * f +
               _segments_width(pixel_font, coin_part, f);
    };
    int f = int(40.0 * s);
    while (f > 12 && line_width(f) > 0.56 * MENU_PLAQUE_W * s - 4.0) --f;
    const double baseline = plaque.y + 0.6 * MENU_PLAQUE_H * s;
    double x = plaque.x + (plaque.w - line_width(f)) / 2.0;
    _draw_text_segments(pixel_font, {x, baseline}, level_part, f);
    x += _segments_width(pixel_font, level_part, f) + gap;
    const double icon = 1.35 * f;
    canvas.draw_texture(canvas.load_texture(MENU_TRINITY_TEXTURE),
                        {x, baseline - 0.34 * f - icon / 2.0, icon, icon});
    x += icon + gap;
    _draw_text_segments(pixel_font, {x, baseline}, coin_part, f);
    struct Face {
        const char* id;
        const char* image;
        std::string text;
        double sheen;
    };
    // The sheen phases start the glint on SETTING, then NEW GAME, then CONTINUE.
    const Face faces[] = {
        {"continue", BUTTON_RED_TEXTURE, _t("CONTINUE"), 0.0},
        {"restart", BUTTON_AMBER_TEXTURE, _t("NEW GAME"), 0.95},
        {"settings", BUTTON_BLUE_TEXTURE, _t("SETTING"), 1.9},
    };
    for (const Face& face : faces) {
        const std::string press_id = std::string("menu_") + face.id;
        _draw_capsule_button(_ui_press_rect(press_id, _button_rect(start_menu_buttons, face.id)), face.text,
                             face.image, face.sheen);
    }
    // A notice shown for a while after start-up, between the plaque and the
    // buttons, in the language of the moment.
    if (!start_menu_notice.empty() && _now_seconds() < start_menu_notice_until) {
        const std::string text = _t(start_menu_notice);
        const int size = fit_text_size(canvas, pixel_font, text, int(std::max(14.0, 22.0 * s)), 10, 0.92 * W);
        const double middle = (plaque.y + plaque.h + MENU_BUTTONS_TOP_FRAC * H) / 2.0;
        canvas.draw_text(pixel_font, {0.0, middle + 0.36 * size}, text, size, LABEL_GOLD_COLOR, HAlign::Center, W,
                         int(std::max(3.0, 4.0 * s)), DARK_OUTLINE_COLOR);
    }
    if (settings_active) {
        _draw_settings_menu();  // with a notice line of its own
        return;
    }
    if (level_select_active) _draw_level_select();
    // The notice sits between the last button and the screen's foot, over
    // the level select too.
    const std::string notice = _menu_notice();
    if (notice.empty()) return;
    const double foot = _button_rect(start_menu_buttons, "settings").end().y;
    const int size = fit_text_size(canvas, pixel_font, notice, int(std::max(14.0, 22.0 * s)), 10, 0.92 * W);
    canvas.draw_text(pixel_font, {0.0, (foot + H) / 2.0 + 0.35 * size}, notice, size, PARCHMENT_TEXT_COLOR,
                     HAlign::Center, W, int(std::max(2.0, 0.14 * size)), DARK_OUTLINE_COLOR);
}

std::string Main::_menu_notice() const {
    if (press_waiting_for_files) return _t("Loading...");
    if (!progress_loss_text.empty()) return _t(progress_loss_text);
    return {};
}

void Main::_draw_level_select() const {
    Canvas& canvas = platform.canvas();
    const Vec2 vp = platform.viewport_size();
    const double s = layout_scale;
    // Dim the menu behind the chips.
    canvas.fill_rect({0.0, 0.0, vp.x, vp.y}, Color{0.05f, 0.03f, 0.1f, 0.94f});
    canvas.draw_text(pixel_font, {0.0, CHIP_GRID_TOP_FRAC * vp.y - 34.0 * s}, _t("SELECT LEVEL"), int(38.0 * s),
                     LABEL_GOLD_COLOR, HAlign::Center, vp.x, int(std::max(4.0, 5.0 * s)), DARK_OUTLINE_COLOR);
    TextureRef chip_tex = canvas.load_texture(MENU_CHIP_TEXTURE);
    for (const ScreenButton& b : level_select_buttons) {
        if (b.id == "back") continue;
        const int n = std::stoi(b.id);
        const bool unlocked = n <= highest_level;
        const Rect chip = _ui_press_rect("level_pick_" + b.id, b.rect);
        canvas.draw_texture(chip_tex, chip, unlocked ? Color{} : LOCKED_TINT);
        if (unlocked && n == current_level)
            canvas.draw_rect_outline(chip.grown(3.0 * s), LABEL_GOLD_COLOR, std::max(2.0, 3.0 * s));
        const int size = int(0.44 * chip.h);
        canvas.draw_text(pixel_font, {chip.x, chip.y + chip.h / 2.0 + 0.36 * size}, b.id, size,
                         unlocked ? PARCHMENT_TEXT_COLOR : LOCKED_NUMBER, HAlign::Center, chip.w,
                         int(std::max(3.0, 0.14 * size)), DARK_OUTLINE_COLOR);
    }
    _draw_capsule_button(_ui_press_rect("level_select_back", _button_rect(level_select_buttons, "back")),
                         _t("BACK"), BUTTON_BLUE_TEXTURE, 0.6);
}

void Main::_draw_settings_menu() const {
    Canvas& canvas = platform.canvas();
    const Vec2 vp = platform.viewport_size();
    const double s = layout_scale;
    const Rect& panel = settings_panel_rect;
    canvas.fill_rect({0.0, 0.0, vp.x, vp.y}, Color{0.0f, 0.0f, 0.0f, 0.4f});
    canvas.draw_texture(canvas.load_texture(MENU_PANEL_TEXTURE), panel);
    canvas.draw_text(pixel_font, {panel.x, panel.y + 88.0 * s}, _t("SETTINGS"), int(std::max(24.0, 32.0 * s)),
                     LABEL_GOLD_COLOR, HAlign::Center, panel.w, int(std::max(3.0, 5.0 * s)), DARK_OUTLINE_COLOR);
    for (int i = 0; i < 3; ++i) {
        const std::string code = LANG_CODES[i];
        const Rect rect = _ui_press_rect("settings_lang_" + code, _button_rect(settings_buttons, code));
        const bool selected = settings_language == code;
        _draw_capsule_button(rect, LANG_NAMES[i], BUTTON_PURPLE_TEXTURE, -1.0, selected ? Color{} : UNSELECTED_TINT);
        if (!selected) continue;
        const int size = int(std::max(16.0, 0.34 * rect.h));
        const double baseline = rect.y + 0.62 * rect.h;
        canvas.draw_text(pixel_font, {rect.x + 0.075 * rect.w, baseline}, "»", size, WARM_GOLD_COLOR);
        canvas.draw_text(pixel_font, {rect.x + 0.925 * rect.w, baseline}, "«", size, WARM_GOLD_COLOR, HAlign::Right);
    }
    // Caption and value between the two round buttons.
    const Rect down = _button_rect(settings_buttons, "volume_down");
    const Rect up = _button_rect(settings_buttons, "volume_up");
    const double between_x = down.x + down.w;
    const double between_w = up.x - between_x;
    const int outline = int(std::max(3.0, 4.0 * s));
    canvas.draw_text(pixel_font, {between_x, down.y - 14.0 * s}, _t("VOLUME"), int(std::max(16.0, 20.0 * s)),
                     PARCHMENT_TEXT_COLOR, HAlign::Center, between_w, outline, DARK_OUTLINE_COLOR);
    canvas.draw_text(pixel_font, {between_x, down.y + 0.68 * down.h}, fmt::sprintf("%d%%", _settings_volume_percent()),
                     int(std::max(18.0, 26.0 * s)), PARCHMENT_TEXT_COLOR, HAlign::Center, between_w, outline, DARK_OUTLINE_COLOR);
    _draw_round_button(_ui_press_rect("settings_volume_down", down), "-");
    _draw_round_button(_ui_press_rect("settings_volume_up", up), "+");
    const Rect back = _button_rect(settings_buttons, "back");
    _draw_confirm_button(_ui_press_rect("settings_back", back), _t("BACK"));
    // A short notice on the frame's lower rail, such as a failed save.
    if (_now_seconds() < settings_notice_until) {
        canvas.draw_text(pixel_font, {panel.x, panel.y + SETTINGS_VERSION_BASELINE * panel.h}, settings_notice_text,
                         int(std::max(12.0, 15.0 * s)), PARCHMENT_TEXT_COLOR, HAlign::Center, panel.w,
                         int(std::max(2.0, 3.0 * s)), DARK_OUTLINE_COLOR);
        return;
    }
    // Else the version, small on the frame's bottom rail (where a notice
    // goes): there for a bug report, out of the way of play.
    canvas.draw_text(pixel_font, {panel.x, panel.y + SETTINGS_VERSION_BASELINE * panel.h},
                     std::string("v") + KWIRLO_VERSION, int(std::max(12.0, 14.0 * s)), VERSION_TEXT, HAlign::Center,
                     panel.w, int(std::max(2.0, 2.0 * s)), DARK_OUTLINE_COLOR);
}

}  // namespace kw
