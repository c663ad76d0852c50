// SPDX-License-Identifier: MIT
#include "platform/presentation.h"

#include <algorithm>
#include <cmath>

namespace kw {

namespace {

Presentation centred(Vec2 window, Vec2 viewport) {
    Presentation p;
    p.window = window;
    p.viewport = viewport;
    p.pixel_scale = std::min(window.x / viewport.x, window.y / viewport.y);
    const Vec2 size = viewport * p.pixel_scale;
    p.content = {(window - size) * 0.5, size};
    return p;
}

}  // namespace

bool Presentation::has_bars() const {
    // A sliver under a hundredth of a pixel is rounding, not a bar.
    constexpr double slack = 0.01;
    return content.x > slack || content.y > slack || content.w < window.x - slack ||
           content.h < window.y - slack;
}

Presentation present_window(Vec2 drawable) {
    const Vec2 window{std::max(1.0, drawable.x), std::max(1.0, drawable.y)};
    const double height = std::clamp(VIEWPORT_WIDTH * window.y / window.x, VIEWPORT_MIN_HEIGHT, VIEWPORT_MAX_HEIGHT);
    return centred(window, {VIEWPORT_WIDTH, height});
}

Presentation present_as_is(Vec2 viewport) {
    const Vec2 v{std::max(1.0, viewport.x), std::max(1.0, viewport.y)};
    return centred(v, v);
}

WindowSize opening_window_size(int usable_w, int usable_h) {
    // Whole window units, rounded down so that the window always fits.
    int h = std::min(WINDOW_SHAPE_HEIGHT, int(std::floor(std::max(1, usable_h) * WINDOW_DESKTOP_SHARE)));
    int w = h * WINDOW_SHAPE_WIDTH / WINDOW_SHAPE_HEIGHT;
    if (w > usable_w) {
        w = std::max(1, usable_w);
        h = w * WINDOW_SHAPE_HEIGHT / WINDOW_SHAPE_WIDTH;
    }
    // A desktop too small for the minimum still gets it: the window system
    // moves or clips it, which beats a window too small to play in.
    return {std::max(w, WINDOW_MIN_WIDTH), std::max(h, WINDOW_MIN_HEIGHT)};
}

std::optional<InputEvent> PointerMapper::map(const InputEvent& physical, const Presentation& p) {
    InputEvent e = physical;
    if (e.kind == EventKind::Key) return e;
    const bool touch =
        e.kind == EventKind::TouchPress || e.kind == EventKind::TouchRelease || e.kind == EventKind::TouchDrag;
    bool& from_bars = touch ? touch_from_bars_ : mouse_from_bars_;
    const bool press = e.kind == EventKind::TouchPress || e.kind == EventKind::MousePress;
    const bool release = e.kind == EventKind::TouchRelease || e.kind == EventKind::MouseRelease;
    // Only the left button drags; the others' presses and releases are single
    // events and need no memory.
    const bool gesture = touch || e.button == MOUSE_BUTTON_LEFT;
    if (press) {
        const bool outside = !p.content.contains(e.position);
        if (gesture) from_bars = outside;
        if (outside) return std::nullopt;
    } else if (from_bars && gesture) {
        if (release) from_bars = false;
        return std::nullopt;
    }
    e.position = p.to_logical(e.position);
    return e;
}

}  // namespace kw
