// SPDX-License-Identifier: MIT
// The still part of a level's frame: the menu's picture frozen behind it,
// the back button, the arena with its tubes and frame, and the HUD. Most of
// it never moves, so it is kept as pictures and copied: the whole of it, and
// the part under the tubes. A flashing tube is drawn again, with the frame
// over it, only where its glow reaches, over the part under the tubes; the
// HUD and an open cap are drawn over the whole picture, as no flash and no
// cap reaches the HUD (the disco lights, which cross everything, between
// them as always).
// When that cannot be shown to give the same pixels (a flash or a cap that
// reaches the HUD or the back button), the part under the tubes is copied
// and the rest drawn on top in the order it has always been drawn.
#include <utility>
#include <vector>

#include "render/draw_style.h"
#include "shell/main.h"

namespace kw {

namespace {

// Overlapping rectangles merged until none overlap, so that no pixel is
// drawn again twice.
std::vector<Rect> disjoint(std::vector<Rect> rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j)
                if (rects[i].overlaps(rects[j])) {
                    rects[i] = rects[i].merged(rects[j]);
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
    }
    return rects;
}

}  // namespace

void Main::_draw_level_backdrop() const {
    Canvas& canvas = platform.canvas();
    const Vec2 vp = platform.viewport_size();
    // Everything the still parts depend on: the layout and the menu clock
    // the picture stopped at; the whole picture, the back button and its
    // word too. The back button lies clear of the arena, the tubes and the
    // console, so it is drawn over the picture under the tubes: pressed, it
    // is drawn again over the part of that picture it lies on, as a flash
    // is, rather than painting the whole picture again (and the menu
    // picture's stretch, whose pixels rest by then).
    LayerKey under;
    under.add(vp).add(menu_anim_time).add(layout_scale).add(fc_scale);
    under.add(arena).add(fc_top_rect).add(fc_mid_rect).add(fc_bottom_rect).add(menu_active);
    LayerKey key = under;
    key.add(back_button_rect.laid_out()).add(back_button_rect);
    key.add(_t("BACK")).add(pixel_font.path).add(pixel_font.embolden);
    const Rect back = back_button_rect.grown(8.0);
    const bool back_pressed = !(_ui_press_rect("back", back_button_rect) == back_button_rect);
    const auto under_the_tubes = [&] {
        _draw_menu_background_over({0.0, 0.0, vp.x, vp.y}, menu_anim_time);
        _draw_arena_background();
        under_the_tubes_painted = true;
        under_the_tubes_pictures_out = true;
    };
    const Rect reach[2] = {_wall_flash_reach(true), _wall_flash_reach(false)};
    const auto whole = [&] {
        // What lies under the tubes, painted over the clear colour as its
        // own layer would be; only the parts a flash can reach are kept of
        // it (a screen of pixels for two strips of it).
        under_the_tubes();
        // A pixel more all round: a region at the reach's very edge, rounded
        // outward to whole pixels, still lies within what is kept.
        canvas.keep_part_as_layer(UNDER_LEFT_TUBES_LAYER, under, reach[0].grown(1.0));
        canvas.keep_part_as_layer(UNDER_RIGHT_TUBES_LAYER, under, reach[1].grown(1.0));
        canvas.keep_part_as_layer(UNDER_BACK_BUTTON_LAYER, under, back);
        _draw_back_button(false);
        _draw_wall_tubes(false);
        _draw_frame_console();
    };

    if (canvas.keeps_layers()) {
        // What moves, and whether all of it keeps clear of the HUD, which
        // the whole picture shows drawn before it.
        const Rect hud = _top_hud_bounds();
        std::vector<Rect> flashes;
        for (const auto& [tube, timer] : wall_flash_timers)
            if (tube.second >= 0 && tube.second < 3)
                flashes.push_back(_wall_flash_bounds(_wall_tube_rect(tube.first == "left", tube.second)).grown(2.0));
        flashes = disjoint(std::move(flashes));
        bool clear_of_hud = true;
        // The back button, over the picture under the tubes, is not in a
        // region drawn again.
        for (const Rect& r : flashes) clear_of_hud = clear_of_hud && !r.overlaps(hud) && !r.overlaps(back);
        for (int i = 0; i < 3; ++i)
            clear_of_hud = clear_of_hud && !_cap_screen_rect(i).grown(3.0).overlaps(hud);
        if (clear_of_hud) {
            canvas.draw_layer(WHOLE_BACKDROP_LAYER, key, BACKDROP_COLOR, whole);
            bool exact = true;
            for (const Rect& r : flashes) {
                // A region beyond either wall's reach (the walls' glows
                // merged in a narrow arena) is not kept under: drawn whole.
                const auto holds = [&](const Rect& a) {
                    const Rect room = a.grown(0.5);
                    return room.contains(r.position()) && room.contains(r.end());
                };
                const int layer = holds(reach[0])   ? UNDER_LEFT_TUBES_LAYER
                                  : holds(reach[1]) ? UNDER_RIGHT_TUBES_LAYER
                                                    : UNDER_THE_TUBES_LAYER;
                exact = exact && canvas.redraw_region(layer, under, r, [&] {
                    _draw_wall_tubes(true);
                    _draw_frame_console();
                });
            }
            if (back_pressed)
                exact = exact && canvas.redraw_region(UNDER_BACK_BUTTON_LAYER, under, back, [&] { _draw_back_button(); });
            if (exact) {
                // The HUD is drawn on the frame, over the picture: a score
                // changes often, and painting the whole picture again each
                // time costs more than a frame. Nothing drawn since reaches
                // it, but the disco lights, which cross it and are drawn
                // before it as they always were.
                if (_disco_lights_on()) {
                    _draw_pipe_caps();
                    _draw_disco_lights();
                    _draw_top_hud();
                } else {
                    _draw_top_hud();
                    _draw_pipe_caps();
                }
                _rest_pictures_under_the_tubes();
                return;
            }
        }
    }
    canvas.draw_layer(UNDER_THE_TUBES_LAYER, under, BACKDROP_COLOR, under_the_tubes);
    _draw_back_button();
    _draw_wall_tubes(true);
    _draw_frame_console();
    _draw_pipe_caps();
    _draw_disco_lights();
    _draw_top_hud();
    _rest_pictures_under_the_tubes();
}

Rect Main::_wall_flash_reach(bool left) const {
    Rect reach = _wall_flash_bounds(_wall_tube_rect(left, 0)).grown(2.0);
    for (int k = 1; k < 3; ++k) reach = reach.merged(_wall_flash_bounds(_wall_tube_rect(left, k)).grown(2.0));
    return reach;
}

void Main::_rest_pictures_under_the_tubes() const {
    // A frame that painted the picture under the tubes holds its pictures:
    // a window being resized paints it on frame after frame, and a canvas
    // that keeps no pictures paints it on every one. The first frame that
    // only copied it lets them go, unless the start menu, which draws its
    // background, is on its way (it was decoded ahead for it).
    const bool painted = std::exchange(under_the_tubes_painted, false);
    if (painted || !under_the_tubes_pictures_out) return;
    if (back_menu_delay_timer > 0.0 || trial_end_active) return;
    _rest_images(under_the_tubes_images());
    under_the_tubes_pictures_out = false;
}

}  // namespace kw
