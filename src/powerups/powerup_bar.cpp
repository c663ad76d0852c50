// SPDX-License-Identifier: MIT
// The power-up bar: nine slots in one row under the launcher, wider than the
// screen, scrolled sideways with a finger and tapped to buy. A touch that
// begins on the bar belongs to the bar until it is lifted, so a swipe along
// the row never starts a launcher pull.
#include <algorithm>
#include <cmath>

#include "powerups/powerup_bar_constants.h"
#include "shell/main.h"

namespace kw {

// ------------------------------------------------------------------ layout

std::vector<std::string> Main::_visible_color_bomb_order() { return {"red", "yellow", "blue"}; }

// The order here is the order on screen, left to right: two, then three bombs, then four make
// nine. The ids must be the ones the price table and _activate_powerup_by_id know.
std::vector<std::string> Main::_visible_powerup_slot_ids() {
    std::vector<std::string> ids = {POWERUP_AIMER, POWERUP_FREEZE};
    for (const std::string& color : _visible_color_bomb_order()) ids.push_back("bomb_" + color);
    for (const char* id : {POWERUP_CRYSTAL, POWERUP_ANTIMATTER, POWERUP_MISSILE, POWERUP_FURBALL}) ids.emplace_back(id);
    return ids;
}

double Main::_powerup_bar_height(int, double s) { return POWERUP_SLOT_SIZE * s; }

// n slots have n - 1 gaps between them, so nine slots at scale 1 add 8 * 8 = 64 to their own
// widths. Without the guard, zero slots would give a negative width.
double Main::_powerup_bar_content_width(int slot_count, double s) {
    if (slot_count <= 0) return 0.0;
    return slot_count * POWERUP_SLOT_SIZE * s + (slot_count - 1) * POWERUP_SLOT_GAP * s;
}

double Main::_powerup_scroll_drag_threshold() const { return POWERUP_SCROLL_DRAG_THRESHOLD * layout_scale; }

// Computes the window, the scroll range and each slot's rectangle. The scroll offset is already
// part of those rectangles, so drawing and hit tests use them as they are, and this must run again
// whenever the offset changes.
void Main::_layout_powerup_slots() {
    const Vec2 vp = platform.viewport_size();
    const double s = layout_scale;
    const double q = POWERUP_SLOT_SIZE * s;
    const double gap = POWERUP_SLOT_GAP * s;
    const double margin = POWERUP_BAR_SIDE_MARGIN * s;
    // The bar sits just below the launcher, but the smaller y wins, so on a short screen it moves
    // up rather than run past the bottom margin.
    const double top = std::min(launcher_panel.y + launcher_panel.h + POWERUP_BAR_LAUNCHER_GAP * s,
                                vp.y - q - POWERUP_BAR_BOTTOM_MARGIN * s);
    // At scale 1 a viewport 400 wide gives 400 - 20 = 380; one 800 wide is capped at 520.
    const double width = std::min(std::max(0.0, vp.x - 2.0 * margin), POWERUP_BAR_MAX_WIDTH * s);
    powerup_bar_rect = {(vp.x - width) / 2.0, top, width, _powerup_bar_height(1, s)};

    const std::vector<std::string> ids = _visible_powerup_slot_ids();
    const double content = _powerup_bar_content_width(int(ids.size()), s);
    // When the slots fit, the range is 0 and the next line resets the offset to 0. The floor of 0
    // also keeps the bounds in order, which std::clamp requires.
    powerup_scroll_max = std::max(content - width, 0.0);
    powerup_scroll_offset = std::clamp(powerup_scroll_offset, 0.0, powerup_scroll_max);

    powerup_slots.clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Offset 0 puts the first slot at the window's left edge; the largest offset brings the
        // last slot's right edge to the window's right edge.
        const double x = powerup_bar_rect.x - powerup_scroll_offset + double(i) * (q + gap);
        powerup_slots.push_back({ids[i], {x, top, q, q}});
    }
}

// An unknown id yields an empty rectangle, which the drawing code filters out with laid_out().
Rect Main::_powerup_slot_rect(const std::string& powerup_id) const {
    for (const PowerupSlot& slot : powerup_slots)
        if (slot.id == powerup_id) return slot.rect;
    return {};
}

// A slot counts as visible even if only its edge reaches the window. Only the horizontal extent is
// compared, as there is one row.
bool Main::_powerup_slot_is_visible(const Rect& square) const {
    const Rect& win = powerup_bar_rect;
    if (win.w <= 0.0 || win.h <= 0.0) return true;
    return square.x + square.w >= win.x && square.x <= win.x + win.w;
}

// Lays the bar out on demand, so a touch arriving before the first layout is still judged
// correctly. That is why this is not const.
bool Main::_powerup_bar_contains_position(Vec2 position) {
    if (!powerup_bar_rect.laid_out() || powerup_bar_rect.h <= 0.0) _layout_powerup_slots();
    return powerup_bar_rect.grown(POWERUP_BAR_TOUCH_MARGIN * layout_scale).contains(position);
}

// A touch in the gap between two slots belongs to the bar but gives an empty id: it can scroll,
// yet it cannot buy.
std::string Main::_powerup_at(Vec2 position) {
    if (!_powerup_bar_contains_position(position)) return {};
    for (const PowerupSlot& slot : powerup_slots) {
        if (_powerup_slot_is_visible(slot.rect) && slot.rect.contains(position)) return slot.id;
    }
    return {};
}

// ------------------------------------------------------------------ touch

bool Main::_handle_powerup_input(const InputEvent& event) {
    switch (event.kind) {
        case EventKind::TouchPress:
            return _begin_powerup_touch(event.position);
        case EventKind::TouchRelease:
            return _release_powerup_touch(event.position);
        case EventKind::TouchDrag:
            return _update_powerup_touch(event.position);
        case EventKind::MousePress:
            // The button is tested first, so other mouse buttons leave the touch state alone.
            return event.button == MOUSE_BUTTON_LEFT && _begin_powerup_touch(event.position);
        case EventKind::MouseRelease:
            return event.button == MOUSE_BUTTON_LEFT && _release_powerup_touch(event.position);
        case EventKind::MouseMotion:
            return powerup_touch_active && platform.left_button_held() && _update_powerup_touch(event.position);
        default:
            return false;
    }
}

bool Main::_begin_powerup_touch(Vec2 position) {
    if (!_powerup_bar_contains_position(position)) return false;
    powerup_touch_active = true;
    powerup_touch_start_position = position;
    powerup_touch_start_offset = powerup_scroll_offset;
    powerup_touch_candidate_id.clear();
    powerup_touch_dragging = false;
    // A second finger while the first one pulls a launcher ball: the bar
    // swallows this touch whole rather than buy something mid-aim.
    powerup_touch_blocked = _is_powerup_input_locked();
    // The touch stays active with no candidate, so its drags and its release are swallowed too.
    if (powerup_touch_blocked) return true;
    powerup_touch_candidate_id = _powerup_at(position);
    if (!powerup_touch_candidate_id.empty()) {
        // Its help or its confirm would open when the touch lifts.
        const std::string& id = powerup_touch_candidate_id;
        if (_powerup_help_unread(id) || _powerup_needs_confirm(id)) _decode_dialog_panel_soon();
        _play_powerup_press_sound();
        platform.request_redraw();
    }
    return true;
}

bool Main::_update_powerup_touch(Vec2 position) {
    if (!powerup_touch_active) return false;
    if (powerup_touch_blocked) return true;
    const Vec2 d = position - powerup_touch_start_position;
    // Only a mostly sideways move scrolls; once it does, it never taps.
    if (!powerup_touch_dragging && std::abs(d.x) >= _powerup_scroll_drag_threshold() &&
        std::abs(d.x) > std::abs(d.y))
        powerup_touch_dragging = true;
    if (powerup_touch_dragging) {
        // Measured from where the touch began, not added up per event, so rounding cannot drift.
        // From offset 50, a finger 30 to the right gives 20, and 80 to the right stops at 0.
        powerup_scroll_offset = std::clamp(powerup_touch_start_offset - d.x, 0.0, powerup_scroll_max);
        _layout_powerup_slots();
        platform.request_redraw();
    }
    return true;
}

bool Main::_release_powerup_touch(Vec2 position) {
    if (!powerup_touch_active) return false;
    // The state is copied and then cleared before the tap is handled, because the tap may open a
    // dialog and must not find a touch still in progress.
    const bool blocked = powerup_touch_blocked;
    const bool dragging = powerup_touch_dragging;
    const std::string candidate = powerup_touch_candidate_id;
    const double distance = position.distance_to(powerup_touch_start_position);
    _clear_powerup_touch();
    if (blocked) return true;
    // A tap needs a finger that stayed within the threshold and lifts over the slot it pressed. A
    // vertical slide beyond the threshold does not scroll, but it does not buy either.
    if (!dragging && distance <= _powerup_scroll_drag_threshold() && !candidate.empty() &&
        _powerup_at(position) == candidate)
        _handle_powerup_tap(candidate, position);
    return true;
}

void Main::_clear_powerup_touch() {
    powerup_touch_active = false;
    powerup_touch_start_position = {};
    powerup_touch_start_offset = 0.0;
    powerup_touch_candidate_id.clear();
    powerup_touch_dragging = false;
    powerup_touch_blocked = false;
}

// ------------------------------------------------------------------ press zoom

bool Main::_powerup_slot_held(const std::string& powerup_id) const {
    // A slot stops being held as soon as the touch turns into a scroll, which lets its zoom fall
    // back.
    return powerup_touch_active && !powerup_touch_dragging && !powerup_touch_blocked &&
           !powerup_touch_candidate_id.empty() && powerup_touch_candidate_id == powerup_id;
}

void Main::_step_powerup_press_zoom(double delta) {
    const std::string held = _powerup_slot_held(powerup_touch_candidate_id) ? powerup_touch_candidate_id : "";
    // The entry must start at 1.0; the map would otherwise create it as 0.0 and the slot would
    // grow from nothing.
    if (!held.empty() && !powerup_press_zoom.count(held)) powerup_press_zoom[held] = 1.0;
    // Steps are linear in time: with a delta of 0.016 s the zoom rises by 0.2 / 0.06 * 0.016,
    // about 0.053, and falls by about 0.036.
    const double up = (POWERUP_PRESS_ZOOM - 1.0) / POWERUP_ZOOM_UP_SECONDS * delta;
    const double down = (POWERUP_PRESS_ZOOM - 1.0) / POWERUP_ZOOM_DOWN_SECONDS * delta;
    for (auto it = powerup_press_zoom.begin(); it != powerup_press_zoom.end();) {
        const double goal = it->first == held ? POWERUP_PRESS_ZOOM : 1.0;
        double& z = it->second;
        if (z < goal) z = std::min(goal, z + up);
        else if (z > goal) z = std::max(goal, z - down);
        // Entries back at rest are dropped, so this loop stops asking for redraws. The goal test
        // keeps a slot whose press has only just begun and which is still near 1.0.
        if (z <= POWERUP_ZOOM_EPSILON && goal == 1.0) {
            it = powerup_press_zoom.erase(it);
        } else {
            platform.request_redraw();
            ++it;
        }
    }
}

}  // namespace kw
