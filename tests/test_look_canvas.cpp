// SPDX-License-Identifier: MIT
// Canvas services the look depends on, checked on the game's own canvas:
// the glow texture's fall-off, seamless upright slices, the bold font.
#include <cmath>
#include <numbers>

#include "game_fixture.h"

namespace kw {
namespace {

class LookCanvasTest : public GameTest {
protected:
    SdlCanvas& canvas() { return p().sdl_canvas(); }
    SDL_Color px(int x, int y) { return p().read_pixel(x, y); }
    // Pixels of a region whose red channel is above `level`.
    int ink(int x0, int y0, int x1, int y1, int level = 100) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += px(x, y).r > level;
        return n;
    }
};

TEST_F(LookCanvasTest, GlowTextureFallsOffThroughItsFourStops) {
    const TextureRef glow = g()._glow_texture();
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->width(), 128);
    EXPECT_EQ(glow->height(), 128);
    EXPECT_EQ(g()._glow_texture(), glow) << "made once and kept";
    canvas().clear({0, 0, 0, 1});
    // White on black at one texel per pixel: the red channel is the alpha.
    g()._draw_glow({100, 100, 128, 128}, Color{1, 1, 1, 1});
    const struct {
        double radius;  // fraction of the 64 px radius
        int level;
    } stops[] = {{0.0, 255}, {0.35, 158}, {0.515, 104}, {0.68, 51}, {0.84, 26}, {1.0, 0}, {1.3, 0}};
    for (const auto& s : stops) {
        // Pixel centres lie half a pixel off the grid: pick the one at the radius.
        const int x = 164 + int(std::floor(s.radius * 64.0 - 0.5));
        if (x >= 228) {
            EXPECT_EQ(px(x, 164).r, 0) << s.radius;  // outside the image altogether
            continue;
        }
        EXPECT_NEAR(px(x, 164).r, s.level, 6) << s.radius;
        EXPECT_EQ(px(x, 164).g, px(x, 164).r) << "white throughout";
    }
    // Corners lie beyond the rim.
    EXPECT_EQ(px(102, 102).r, 0);
    // A tint colours it and scales its alpha.
    canvas().clear({0, 0, 0, 1});
    g()._draw_glow({100, 100, 128, 128}, Color{1, 0, 0, 0.5f});
    EXPECT_NEAR(px(164, 164).r, 128, 3);
    EXPECT_EQ(px(164, 164).g, 0);
}

TEST_F(LookCanvasTest, UprightSlicesMeetingOffThePixelGridLeaveNoGap) {
    // The frame console's slices meet at fractional heights (588.588 at 540 x 960).
    const TextureRef tex = canvas().make_radial_gradient(16, {{0.0, Color{1, 1, 1, 1}}, {1.0, Color{1, 1, 1, 1}}});
    for (double seam : {588.588, 419.941, 300.5, 250.25}) {
        canvas().clear({0, 0, 0, 1});
        canvas().draw_texture(tex, {0, 200, 100, seam - 200});
        canvas().draw_texture(tex, {0, seam, 100, 700 - seam});
        canvas().fill_rect({100, 200, 100, seam - 200}, Color{1, 1, 1, 1});
        canvas().fill_rect({100, seam, 100, 700 - seam}, Color{1, 1, 1, 1});
        for (int y = 201; y < 699; ++y) {
            ASSERT_EQ(px(50, y).r, 255) << "image rows, seam " << seam << " row " << y;
            ASSERT_EQ(px(150, y).r, 255) << "filled rows, seam " << seam << " row " << y;
        }
    }
}

TEST_F(LookCanvasTest, ArcsAreDrawnWithTheirPointCount) {
    // A half circle of three points is two chords; of 64 points, a curve.
    const Vec2 c{200, 200};
    const double r = 60.0;
    const Vec2 on_curve = c + Vec2::from_angle(std::numbers::pi / 4) * r;  // where the curve passes, far from any chord
    for (int points : {3, 64}) {
        canvas().clear({0, 0, 0, 1});
        canvas().draw_arc(c, r, 0.0, std::numbers::pi, points, Color{1, 1, 1, 1}, 3.0, true);
        const bool lit = px(int(on_curve.x), int(on_curve.y)).r > 128;
        EXPECT_EQ(lit, points == 64) << points;
        // Both end on the curve's end points and pass through its bottom.
        EXPECT_GT(px(int(c.x + r) - 1, int(c.y)).r, 100) << points;
        EXPECT_GT(px(int(c.x), int(c.y + r)).r, 100) << points;
    }
}

TEST_F(LookCanvasTest, BoldPixelFontCarriesMoreInkThanTheRegularOne) {
    const Main& m = g();
    ASSERT_TRUE(m.pixel_font_bold.embolden);
    EXPECT_EQ(m.pixel_font_bold.path, m.pixel_font.path);
    canvas().clear({0, 0, 0, 1});
    canvas().draw_text(m.pixel_font, {20, 100}, "LEVEL 28", 32, Color{1, 1, 1, 1});
    canvas().draw_text(m.pixel_font_bold, {20, 200}, "LEVEL 28", 32, Color{1, 1, 1, 1});
    const int regular = ink(0, 60, 540, 110), bold = ink(0, 160, 540, 210);
    ASSERT_GT(regular, 100);
    EXPECT_GT(bold, regular * 1.15);
    EXPECT_GE(canvas().text_width(m.pixel_font_bold, "LEVEL 28", 32),
              canvas().text_width(m.pixel_font, "LEVEL 28", 32));
}

}  // namespace
}  // namespace kw
