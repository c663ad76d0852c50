// SDL events as the game's input records.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/input.h"

namespace kw {

// `window_size` is in window coordinates (where mouse events live) and
// `drawable_size` in pixels (the game's viewport); on a high-DPI screen they
// differ. Events the game does not take give nothing.
std::optional<InputEvent> translate_event(const SDL_Event& event, Vec2 window_size, Vec2 drawable_size);

}  // namespace kw
