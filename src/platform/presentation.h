// SPDX-License-Identifier: MIT
// How a screen of any shape shows the game: the logical viewport the game
// lays out in, the scale from it to the real pixels, and where it sits.
//
// The game is designed 540 pixels wide. Whatever the window, it is given a
// viewport of that width and of the window's shape, kept within portrait
// bounds, and drawn through one scale onto the window's full resolution;
// what the bounds leave over on either side shows a dimmed backdrop. The
// desktop window, the headless probe and the browser build all ask these
// functions, so they agree to the pixel.
#pragma once

#include <optional>

#include "platform/input.h"
#include "platform/types.h"

namespace kw {

// The game is designed 540 wide; every viewport it is given is that wide.
inline constexpr double VIEWPORT_WIDTH = 540.0;
// The least height at which a 540-wide arena ends on the frame's inner
// floor (shorter, and target balls roll over the floor rail).
inline constexpr double VIEWPORT_MIN_HEIGHT = 1009.0;
// 2.4 x the width: taller phones get bars above and below.
inline constexpr double VIEWPORT_MAX_HEIGHT = 1296.0;

// The desktop window's shape and its bounds, in window (not pixel) units.
inline constexpr int WINDOW_SHAPE_WIDTH = 540;
inline constexpr int WINDOW_SHAPE_HEIGHT = 1170;
inline constexpr int WINDOW_MIN_WIDTH = 270;
inline constexpr int WINDOW_MIN_HEIGHT = 480;
// Share of the desktop's usable height the window opens at, at most.
inline constexpr double WINDOW_DESKTOP_SHARE = 0.9;

struct Presentation {
    Vec2 window{VIEWPORT_WIDTH, VIEWPORT_MIN_HEIGHT};    // drawable pixels
    Vec2 viewport{VIEWPORT_WIDTH, VIEWPORT_MIN_HEIGHT};  // what the game lays out in
    double pixel_scale = 1.0;                          // window pixels per viewport pixel
    Rect content{0.0, 0.0, VIEWPORT_WIDTH, VIEWPORT_MIN_HEIGHT};  // the viewport, in window pixels

    Vec2 to_logical(Vec2 physical) const { return (physical - content.position()) / pixel_scale; }
    Vec2 to_physical(Vec2 logical) const { return content.position() + logical * pixel_scale; }
    // The whole window in viewport coordinates (reaches below 0 beside bars).
    Rect window_in_viewport() const {
        return {to_logical({0.0, 0.0}), window / pixel_scale};
    }
    // True when some of the window lies outside the content.
    bool has_bars() const;
    bool operator==(const Presentation&) const = default;
};

// The rule for a window (or canvas) of `drawable` pixels.
Presentation present_window(Vec2 drawable);
// A viewport shown as it is, one pixel for one: the probe's `--size`.
Presentation present_as_is(Vec2 viewport);

// The size a window opens at on a desktop whose usable area is
// `usable_w` x `usable_h`: the largest 540 x 1170 shape within 90 % of the
// usable height (and the usable width), at most 540 x 1170, at least the
// minimum window size.
struct WindowSize {
    int w = WINDOW_SHAPE_WIDTH;
    int h = WINDOW_SHAPE_HEIGHT;
    bool operator==(const WindowSize&) const = default;
};
WindowSize opening_window_size(int usable_w, int usable_h);

// Pointer events from window pixels to viewport coordinates. A press in the
// bars does nothing, and neither does the rest of its gesture; a drag that
// began on the content and leaves it keeps going with coordinates outside
// the viewport, which the game clamps as it sees fit. Keys pass unchanged.
class PointerMapper {
public:
    std::optional<InputEvent> map(const InputEvent& physical, const Presentation& p);

private:
    bool mouse_from_bars_ = false;
    bool touch_from_bars_ = false;
};

}  // namespace kw
