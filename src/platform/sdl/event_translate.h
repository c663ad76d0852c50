// SPDX-License-Identifier: MIT
// SDL events as the game's input records.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/input.h"

namespace kw {

// `window_size` is in window coordinates (where mouse events live) and
// `drawable_size` in pixels; on a high-DPI screen they differ. Positions come
// out in drawable pixels, for the presentation to map onto the viewport.
// Events the game does not take give nothing.
std::optional<InputEvent> translate_event(const SDL_Event& event, Vec2 window_size, Vec2 drawable_size);

}  // namespace kw
