// SPDX-License-Identifier: MIT
// The presentation rule: which viewport a window of any shape gets, at what
// scale and where; how big the window opens; how pointer events reach the
// viewport.
#include <gtest/gtest.h>

#include "platform/presentation.h"

using kw::EventKind;
using kw::InputEvent;
using kw::Presentation;
using kw::Rect;
using kw::Vec2;

namespace {

void expect_rect_near(const Rect& a, const Rect& b, double eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.w, b.w, eps) << what;
    EXPECT_NEAR(a.h, b.h, eps) << what;
}

InputEvent pointer(EventKind kind, Vec2 at, int button = kw::MOUSE_BUTTON_LEFT) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.button = button;
    return e;
}

}  // namespace

TEST(Presentation, WorkedWindows) {
    const struct {
        Vec2 window;
        double viewport_h, scale;
        Rect content;
    } cases[] = {
        // A phone of the design shape: the whole screen, twice the detail.
        {{1080, 2340}, 1170, 2.0, {0, 0, 1080, 2340}},
        {{1440, 3120}, 1170, 1440.0 / 540.0, {0, 0, 1440, 3120}},
        // 16:9 is too short for the arena: the least height, narrow bars.
        {{540, 960}, 1009, 960.0 / 1009.0, {(540 - 540 * 960.0 / 1009) / 2, 0, 540 * 960.0 / 1009, 960}},
        {{360, 640}, 1009, 640.0 / 1009.0, {(360 - 540 * 640.0 / 1009) / 2, 0, 540 * 640.0 / 1009, 640}},
        // Landscape: the least height, centred with wide bars.
        {{1000, 700}, 1009, 700.0 / 1009.0, {(1000 - 374.6283) / 2, 0, 374.6283, 700}},
        {{800, 900}, 1009, 900.0 / 1009.0, {(800 - 540 * 900.0 / 1009) / 2, 0, 540 * 900.0 / 1009, 900}},
        {{2000, 300}, 1009, 300.0 / 1009.0, {(2000 - 540 * 300.0 / 1009) / 2, 0, 540 * 300.0 / 1009, 300}},
        // Taller than 2.4: the most height, bars above and below.
        {{540, 1500}, 1296, 1.0, {0, 102, 540, 1296}},
        // In between the bounds the viewport takes the window's own shape.
        {{800, 1500}, 1012.5, 800.0 / 540.0, {0, 0, 800, 1500}},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(int(c.window.x)) + "x" + std::to_string(int(c.window.y));
        const Presentation p = kw::present_window(c.window);
        EXPECT_EQ(p.window, c.window) << what;
        EXPECT_DOUBLE_EQ(p.viewport.x, 540.0) << what;
        EXPECT_NEAR(p.viewport.y, c.viewport_h, 1e-9) << what;
        EXPECT_NEAR(p.pixel_scale, c.scale, 1e-9) << what;
        expect_rect_near(p.content, c.content, 1e-3, what);
        // The content is the viewport scaled, and never leaves the window.
        EXPECT_NEAR(p.content.w, p.viewport.x * p.pixel_scale, 1e-9) << what;
        EXPECT_NEAR(p.content.h, p.viewport.y * p.pixel_scale, 1e-9) << what;
        EXPECT_GE(p.content.x, -1e-9) << what;
        EXPECT_LE(p.content.x + p.content.w, c.window.x + 1e-9) << what;
        EXPECT_LE(p.content.y + p.content.h, c.window.y + 1e-9) << what;
    }
    EXPECT_FALSE(kw::present_window({1080, 2340}).has_bars());
    EXPECT_FALSE(kw::present_window({800, 1500}).has_bars());
    EXPECT_TRUE(kw::present_window({540, 960}).has_bars());
    EXPECT_TRUE(kw::present_window({540, 1500}).has_bars());
}

TEST(Presentation, AsIsIsOnePixelForOne) {
    const Presentation p = kw::present_as_is({540, 960});
    EXPECT_EQ(p.viewport, (Vec2{540, 960}));
    EXPECT_EQ(p.pixel_scale, 1.0);
    EXPECT_EQ(p.content, (Rect{0, 0, 540, 960}));
    EXPECT_FALSE(p.has_bars());
    EXPECT_EQ(p.to_logical({123.5, 456}), (Vec2{123.5, 456}));
}

TEST(Presentation, PhysicalAndLogicalPointsCorrespond) {
    const Presentation p = kw::present_window({1000, 700});
    const double k = 700.0 / 1009.0, left = (1000 - 540 * k) / 2;
    // The logical point under a physical one, and back.
    const Vec2 logical = p.to_logical({left + 270 * k, 350});
    EXPECT_NEAR(logical.x, 270, 1e-9);
    EXPECT_NEAR(logical.y, 350 / k, 1e-9);
    const Vec2 back = p.to_physical(logical);
    EXPECT_NEAR(back.x, left + 270 * k, 1e-9);
    EXPECT_NEAR(back.y, 350, 1e-9);
    // The whole window seen from the viewport reaches out on both sides.
    expect_rect_near(p.window_in_viewport(), {-left / k, 0, 1000 / k, 1009}, 1e-9, "window");
}

TEST(Presentation, OpeningWindowSize) {
    const struct {
        int usable_w, usable_h;
        kw::WindowSize size;
    } cases[] = {
        {2560, 1440, {540, 1170}},  // 90 % is 1296: the full size, no more
        {1920, 1200, {498, 1080}},  // 90 % of 1200
        {1920, 1080, {448, 972}},
        {1366, 728, {302, 655}},
        {300, 2000, {300, 650}},    // a narrow desktop: the width decides
        {320, 400, {270, 480}},     // never below the minimum
    };
    for (const auto& c : cases) {
        const kw::WindowSize s = kw::opening_window_size(c.usable_w, c.usable_h);
        EXPECT_EQ(s, c.size) << c.usable_w << "x" << c.usable_h << " gave " << s.w << "x" << s.h;
    }
}

TEST(PointerMapper, PressesInTheBarsDoNothingAndDragsLeavingTheContentKeepGoing) {
    const Presentation p = kw::present_window({1000, 700});
    const double k = p.pixel_scale, left = p.content.x;
    kw::PointerMapper mapper;

    // A press on the content arrives where it is in the viewport.
    auto press = mapper.map(pointer(EventKind::MousePress, {left + 100 * k, 500 * k}), p);
    ASSERT_TRUE(press);
    EXPECT_NEAR(press->position.x, 100, 1e-9);
    EXPECT_NEAR(press->position.y, 500, 1e-9);
    // Dragged out into the left bar, it keeps its (now negative) coordinates.
    auto out = mapper.map(pointer(EventKind::MouseMotion, {10, 500 * k}), p);
    ASSERT_TRUE(out);
    EXPECT_NEAR(out->position.x, (10 - left) / k, 1e-9);
    auto release = mapper.map(pointer(EventKind::MouseRelease, {5, 600 * k}), p);
    ASSERT_TRUE(release);
    EXPECT_LT(release->position.x, 0);

    // A press in a bar is nothing, and so is the rest of its gesture, even
    // where it crosses the content; the next press is mapped again.
    EXPECT_FALSE(mapper.map(pointer(EventKind::MousePress, {20, 300}), p));
    EXPECT_FALSE(mapper.map(pointer(EventKind::MouseMotion, {500, 300}), p));
    EXPECT_FALSE(mapper.map(pointer(EventKind::MouseRelease, {500, 300}), p));
    EXPECT_TRUE(mapper.map(pointer(EventKind::MouseMotion, {500, 300}), p));
    EXPECT_TRUE(mapper.map(pointer(EventKind::MousePress, {500, 300}), p));
    EXPECT_TRUE(mapper.map(pointer(EventKind::MouseRelease, {500, 300}), p));

    // Fingers are followed apart from the mouse: a touch from the bar does
    // not swallow the mouse's gesture, nor the reverse.
    EXPECT_FALSE(mapper.map(pointer(EventKind::TouchPress, {990, 10}), p));
    EXPECT_TRUE(mapper.map(pointer(EventKind::MousePress, {500, 300}), p));
    EXPECT_FALSE(mapper.map(pointer(EventKind::TouchDrag, {500, 300}), p));
    EXPECT_FALSE(mapper.map(pointer(EventKind::TouchRelease, {500, 300}), p));
    EXPECT_TRUE(mapper.map(pointer(EventKind::MouseRelease, {500, 300}), p));
    // A right click in a bar does not hold back the left button's next drag.
    EXPECT_FALSE(mapper.map(pointer(EventKind::MousePress, {20, 300}, kw::MOUSE_BUTTON_RIGHT), p));
    EXPECT_TRUE(mapper.map(pointer(EventKind::MousePress, {500, 300}), p));

    // Keys have no position to map.
    InputEvent key;
    key.kind = EventKind::Key;
    key.key_label = "R";
    auto k2 = mapper.map(key, p);
    ASSERT_TRUE(k2);
    EXPECT_EQ(k2->key_label, "R");
}
