// SPDX-License-Identifier: MIT
// SDL events become the game's input records, with synthesised input marked.
#include <gtest/gtest.h>

#include "platform/sdl/event_translate.h"

using kw::EventKind;
using kw::InputEvent;
using kw::Vec2;

namespace {

// Feeds hand-made SDL events to kw::translate_event and checks the optional input record that
// comes back. The builders start from a zeroed SDL_Event and fill in just the fields a case needs,
// so whatever is not set reads as zero. Pointer cases run from a table with a window size and a
// drawable size, key cases from a smaller one, and the last test holds events that must yield no
// record.
SDL_Event finger(Uint32 type, SDL_TouchID touch, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouse_button(Uint32 type, Uint32 which, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouse_motion(Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// One row of the pointer table: an event, the two sizes it is translated with, and the record
// expected. `button` is compared for mouse presses and releases only, so the 1 in touch and motion
// rows is a filler.
struct PointerCase {
    const char* what;
    SDL_Event event;
    Vec2 window;
    Vec2 drawable;
    EventKind kind;
    Vec2 position;
    int button;
    bool emulated;
};

}  // namespace

TEST(EventTranslate, PointerEvents) {
    // Finger coordinates are fractions of the surface, so 0.5 and 0.25 on 1080x1920 give {540,
    // 480}. Mouse coordinates are window units scaled by drawable over window: 100 * 1080 / 540 =
    // 200. With a window of {0, 0} there is no ratio to take, and the position must pass through
    // unchanged.
    const Vec2 lo{540, 960}, hi{1080, 1920};
    const PointerCase cases[] = {
        {"real finger down", finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), lo, lo, EventKind::TouchPress, {270, 240}, 1, false},
        {"finger up, high-DPI", finger(SDL_FINGERUP, 7, 0.5f, 0.25f), lo, hi, EventKind::TouchRelease, {540, 480}, 1, false},
        {"finger motion", finger(SDL_FINGERMOTION, 3, 1.0f, 1.0f), lo, lo, EventKind::TouchDrag, {540, 960}, 1, false},
        {"touch made from the mouse", finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0.1f, 0.1f), lo, lo,
         EventKind::TouchPress, {54, 96}, 1, true},
        {"real left press", mouse_button(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 100, 200), lo, lo,
         EventKind::MousePress, {100, 200}, kw::MOUSE_BUTTON_LEFT, false},
        {"right release, high-DPI", mouse_button(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_RIGHT, 100, 200), lo, hi,
         EventKind::MouseRelease, {200, 400}, kw::MOUSE_BUTTON_RIGHT, false},
        {"middle press", mouse_button(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_MIDDLE, 1, 2), lo, lo,
         EventKind::MousePress, {1, 2}, kw::MOUSE_BUTTON_MIDDLE, false},
        {"mouse press made from a touch", mouse_button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 10, 20),
         lo, lo, EventKind::MousePress, {10, 20}, kw::MOUSE_BUTTON_LEFT, true},
        {"real motion, high-DPI", mouse_motion(0, 30, 40), lo, hi, EventKind::MouseMotion, {60, 80}, 1, false},
        {"motion made from a touch", mouse_motion(SDL_TOUCH_MOUSEID, 30, 40), lo, lo, EventKind::MouseMotion,
         {30, 40}, 1, true},
        {"a window not yet sized", mouse_motion(0, 30, 40), {0, 0}, lo, EventKind::MouseMotion, {30, 40}, 1, false},
    };
    for (const auto& c : cases) {
        auto ev = kw::translate_event(c.event, c.window, c.drawable);
        // Must stop the test here, since the lines below dereference the optional.
        ASSERT_TRUE(ev.has_value()) << c.what;
        EXPECT_EQ(ev->kind, c.kind) << c.what;
        // Positions come from float fractions such as 0.1f, which has no exact binary form, hence
        // a tolerance and not equality.
        EXPECT_NEAR(ev->position.x, c.position.x, 1e-3) << c.what;
        EXPECT_NEAR(ev->position.y, c.position.y, 1e-3) << c.what;
        if (c.kind == EventKind::MousePress || c.kind == EventKind::MouseRelease) {
            EXPECT_EQ(ev->button, c.button) << c.what;
        }
        EXPECT_EQ(ev->emulated, c.emulated) << c.what;
    }
}

TEST(EventTranslate, KeysCarryTheirLabelAndRepeat) {
    // Letters are expected as capitals although SDL's keycodes for them are the lowercase
    // characters; other keys are expected by name.
    const struct {
        SDL_Keycode sym;
        bool repeat;
        const char* label;
    } cases[] = {{SDLK_r, false, "R"}, {SDLK_y, true, "Y"}, {SDLK_b, false, "B"}, {SDLK_ESCAPE, false, "Escape"},
                 {SDLK_SPACE, true, "Space"}};
    for (const auto& c : cases) {
        auto ev = kw::translate_event(key(c.sym, c.repeat), {540, 960}, {540, 960});
        ASSERT_TRUE(ev.has_value()) << c.label;
        EXPECT_EQ(ev->kind, EventKind::Key);
        EXPECT_EQ(ev->key_label, c.label);
        EXPECT_EQ(ev->repeat, c.repeat) << c.label;
        EXPECT_FALSE(ev->emulated);
    }
}

TEST(EventTranslate, OtherEventsGiveNothing) {
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = SDLK_r;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The event type is the one the key test sees accepted, so here the unknown keycode alone must
    // make the result empty.
    SDL_Event unknown_key = key(SDLK_UNKNOWN, false);
    EXPECT_FALSE(kw::translate_event(up, {540, 960}, {540, 960}).has_value());
    EXPECT_FALSE(kw::translate_event(wheel, {540, 960}, {540, 960}).has_value());
    EXPECT_FALSE(kw::translate_event(unknown_key, {540, 960}, {540, 960}).has_value());
}
