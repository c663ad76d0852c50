// SPDX-License-Identifier: MIT
// Input events as the game receives them, whatever the platform.
#pragma once

#include <string>

#include "platform/types.h"

namespace kw {

enum class EventKind {
    TouchPress,
    TouchRelease,
    TouchDrag,
    MousePress,    // `button` says which
    MouseRelease,  // `button` says which
    MouseMotion,
    Key,           // `key_label`, `repeat`
};

inline constexpr int MOUSE_BUTTON_LEFT = 1;
inline constexpr int MOUSE_BUTTON_MIDDLE = 2;
inline constexpr int MOUSE_BUTTON_RIGHT = 3;

struct InputEvent {
    EventKind kind = EventKind::MousePress;
    Vec2 position;               // viewport coordinates (touch and mouse kinds)
    int button = MOUSE_BUTTON_LEFT;
    std::string key_label;       // the key's label in the active layout, e.g. "R"
    bool repeat = false;         // key auto-repeat
    bool alt = false;            // an Alt key was held with the key
    // True when the platform synthesised this event from another kind of
    // input: a mouse press made from a touch, or a touch made from the mouse.
    bool emulated = false;
};

}  // namespace kw
