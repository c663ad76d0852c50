// SPDX-License-Identifier: MIT
#include "platform/sdl/event_translate.h"

namespace kw {

namespace {

// Turns one SDL event into an input record with its position in drawable pixels. Mouse positions
// pass through window_to_pixels, which scales each axis by drawable over window size: x = 100 in a
// window 800 wide with 1600 pixels becomes 200. An axis whose window size is not positive keeps a
// scale of 1, which avoids dividing by zero. Fingers are scaled by the drawable size directly, and
// keys carry a label instead of a position.
Vec2 window_to_pixels(double x, double y, Vec2 window_size, Vec2 drawable_size) {
    const double sx = window_size.x > 0 ? drawable_size.x / window_size.x : 1.0;
    const double sy = window_size.y > 0 ? drawable_size.y / window_size.y : 1.0;
    return {x * sx, y * sy};
}

}  // namespace

std::optional<InputEvent> translate_event(const SDL_Event& ev, Vec2 window_size, Vec2 drawable_size) {
    InputEvent out;
    switch (ev.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            out.kind = ev.type == SDL_FINGERDOWN ? EventKind::TouchPress
                       : ev.type == SDL_FINGERUP ? EventKind::TouchRelease
                                                 : EventKind::TouchDrag;
            // Finger positions come normalised to the window.
            out.position = {double(ev.tfinger.x) * drawable_size.x, double(ev.tfinger.y) * drawable_size.y};
            // SDL can also report a mouse as a finger, under this touch id. The event is passed on
            // but marked, so that the receiver can tell it from a real touch.
            out.emulated = ev.tfinger.touchId == SDL_MOUSE_TOUCHID;
            return out;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.kind = ev.type == SDL_MOUSEBUTTONDOWN ? EventKind::MousePress : EventKind::MouseRelease;
            out.position = window_to_pixels(ev.button.x, ev.button.y, window_size, drawable_size);
            // SDL numbers left, middle and right as we do.
            out.button = ev.button.button;
            // The reverse case: a mouse event SDL made out of a touch.
            out.emulated = ev.button.which == SDL_TOUCH_MOUSEID;
            return out;
        case SDL_MOUSEMOTION:
            out.kind = EventKind::MouseMotion;
            out.position = window_to_pixels(ev.motion.x, ev.motion.y, window_size, drawable_size);
            out.emulated = ev.motion.which == SDL_TOUCH_MOUSEID;
            return out;
        case SDL_KEYDOWN: {
            // The keycode follows the active layout, so its name is the key's label.
            const char* name = SDL_GetKeyName(ev.key.keysym.sym);
            // SDL gives an empty name for a key it has none for, and without a label there is
            // nothing to report.
            if (!name || !*name) return std::nullopt;
            out.kind = EventKind::Key;
            out.key_label = name;
            out.repeat = ev.key.repeat != 0;
            out.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
            return out;
        }
        default:
            // Key releases end here too: a key is reported on its press and its repeats.
            return std::nullopt;
    }
}

}  // namespace kw
