// SPDX-License-Identifier: MIT
// What the game asks of the machine it runs on.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/file_store.h"
#include "platform/input.h"
#include "platform/presentation.h"
#include "platform/text_layer.h"
#include "platform/types.h"

namespace kw {

class Platform {
public:
    virtual ~Platform() = default;

    virtual Vec2 viewport_size() const = 0;
    // How the viewport sits on the screen's pixels (viewport_size() is its
    // viewport); the game itself never needs it, reports about it do.
    virtual const Presentation& presentation() const = 0;
    virtual std::int64_t ticks_ms() const = 0;    // monotonic
    virtual std::int64_t ticks_usec() const = 0;  // monotonic
    virtual bool has_display() const = 0;
    virtual bool is_debug_build() const = 0;
    virtual void console_print(const std::string& line) = 0;
    virtual bool left_button_held() const = 0;
    virtual void request_redraw() = 0;
    // Desktop fullscreen: the window covers its screen at the desktop's own
    // mode. A platform without a window only remembers the wish.
    virtual bool fullscreen() const = 0;
    virtual void set_fullscreen(bool on) = 0;

    virtual Canvas& canvas() = 0;
    virtual TextLayer& text_layer() = 0;
    virtual Audio& audio() = 0;
    virtual FileStore& file_store() = 0;
};

// The calls a platform makes into the game.
class Game {
public:
    virtual ~Game() = default;
    virtual void startup() = 0;
    virtual void update(double delta_seconds) = 0;
    virtual void handle_input(const InputEvent& event) = 0;
    virtual void draw() = 0;
    virtual void resized() = 0;
    // The window lost or regained the player's attention (another window
    // took the focus, the window was minimised, the page was hidden).
    virtual void focus_changed(bool /*focused*/) {}
    // Paints what shows beside the viewport when the screen's shape leaves
    // room there; `area` is the whole window in viewport coordinates. The
    // platform dims it afterwards. It is a still picture: the platform
    // paints it again only when the window's shape or `backdrop_key` changes.
    virtual void draw_backdrop(const Rect& /*area*/) {}
    // Paints over the dimmed backdrop what must show at full strength (the
    // frame's finished edge beside a thin bar); part of the same picture.
    virtual void draw_over_dimmed_backdrop(const Rect& /*area*/) {}
    // Everything but the window's shape that what `draw_backdrop` paints
    // depends on.
    virtual LayerKey backdrop_key() const { return {}; }
    // True when every frame `draw` paints begins by covering the whole
    // viewport (a clear or an opaque picture): the platform then need not
    // clear it first.
    virtual bool draw_covers_viewport() const { return false; }
};

}  // namespace kw
