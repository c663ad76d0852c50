// What the canvas keeps between frames to draw faster: it must never show,
// and it must never grow without bound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <numbers>
#include <vector>

#include "platform/headless/headless_platform.h"

namespace fs = std::filesystem;
using kw::Color;
using kw::Rect;

namespace {

const char* const TEST_FONT = "/usr/share/fonts/opentype/unifont/unifont.otf";

class DrawCacheTest : public ::testing::Test {
protected:
    DrawCacheTest()
        : dir(fs::temp_directory_path() / ("kwirlo_caches_" + std::to_string(::getpid()))),
          platform(200, 160, dir.string()) {}
    ~DrawCacheTest() override { fs::remove_all(dir); }
    void SetUp() override { ASSERT_TRUE(platform.ok()); }
    kw::SdlCanvas& canvas() { return platform.sdl_canvas(); }
    std::vector<Uint8> pixels() {
        SDL_Surface* s = platform.snapshot();
        std::vector<Uint8> out;
        if (!s) return out;
        for (int y = 0; y < s->h; ++y) {
            const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            out.insert(out.end(), row, row + s->w * 4);
        }
        SDL_FreeSurface(s);
        return out;
    }
    // A translucent image with detail in every channel, so that any change
    // in how it is stretched, tinted or blended shows in the pixels.
    kw::TextureRef image() {
        return canvas().make_radial_gradient(
            24, {{0.0, Color(1, 0.9f, 0.2f, 1)}, {0.5, Color(0.2f, 0.6f, 1, 0.6f)}, {1.0, Color(1, 0, 0.5f, 0)}});
    }

    fs::path dir;
    kw::HeadlessPlatform platform;
};

}  // namespace

TEST_F(DrawCacheTest, StretchedImagesLookTheSameOnceKept) {
    const kw::TextureRef img = image();
    const kw::TextureRef opaque = canvas().make_radial_gradient(8, {{0.0, Color(0.3f, 0.5f, 0.7f, 1)}});
    auto frame = [&] {
        canvas().clear({0.1f, 0.2f, 0.1f, 1});
        canvas().draw_texture(opaque, Rect(0, 100, 200, 60), Color(0.9f, 1.0f, 0.8f, 1));
        canvas().draw_texture(img, Rect(10.3, 20.6, 150, 90), Color(0.8f, 1.3f, 0.6f, 0.7f));
        // Partly off the screen, and a part of the image only.
        canvas().draw_texture_region(img, Rect(-40, 60, 300, 130), Rect(4, 2, 16, 20));
        return pixels();
    };
    const std::vector<Uint8> direct = frame();  // a size seen once is drawn directly
    EXPECT_EQ(canvas().stretch_cache().entries(), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame() == direct) << "frame " << i + 2;
    EXPECT_EQ(canvas().stretch_cache().entries(), 3u);
    EXPECT_EQ(canvas().stretch_cache().builds(), 3u);  // kept once, then only copied
}

TEST_F(DrawCacheTest, SizesThatNeverStayAreNotKept) {
    const kw::TextureRef img = image();
    for (int i = 0; i < 50; ++i) {
        canvas().clear({0, 0, 0, 1});
        canvas().draw_texture(img, Rect(10, 10, 40 + i, 40 + i));
    }
    EXPECT_EQ(canvas().stretch_cache().builds(), 0u);
}

// A background that breathes takes a new size every few frames and never
// goes back: its old sizes are let go as soon as a new one is kept, while a
// second size of the same image drawn in every frame stays, built once.
TEST_F(DrawCacheTest, ABreathingImageKeepsOnlyItsLatestSizes) {
    const kw::TextureRef img = image();
    std::size_t most_entries = 0;
    const int sizes = 40;
    for (int i = 0; i < sizes; ++i)
        for (int repeat = 0; repeat < 3; ++repeat) {
            canvas().clear({0, 0, 0, 1});
            canvas().draw_texture(img, Rect(0, 0, 120, 90));
            canvas().draw_texture(img, Rect(-5, -5, 150 + i, 110 + i));
            most_entries = std::max(most_entries, canvas().stretch_cache().entries());
        }
    EXPECT_EQ(canvas().stretch_cache().builds(), std::uint64_t(sizes) + 1);
    EXPECT_LE(most_entries, 3u);  // the steady size, the latest and the one before
}

TEST_F(DrawCacheTest, ManySizesStayWithinBounds) {
    using kw::StretchCache;
    const kw::TextureRef img = image();
    const kw::FontRef font{TEST_FONT};
    std::size_t most_entries = 0, most_bytes = 0, most_fonts = 0;
    // As a window dragged through hundreds of sizes: every size stays for
    // two frames, every text size is new.
    for (int i = 0; i < 300; ++i)
        for (int repeat = 0; repeat < 2; ++repeat) {
            canvas().clear({0, 0, 0, 1});
            canvas().draw_texture(img, Rect(0, 0, 100 + i, 60 + i));
            canvas().draw_text(font, {4, 40}, "Level 1", 8 + i % 150, Color(1, 1, 1, 1));
            most_entries = std::max(most_entries, canvas().stretch_cache().entries());
            most_bytes = std::max(most_bytes, canvas().stretch_cache().bytes());
            most_fonts = std::max(most_fonts, canvas().open_font_count());
        }
    EXPECT_GT(canvas().stretch_cache().builds(), 200u);
    EXPECT_LE(most_entries, StretchCache::MAX_ENTRIES);
    EXPECT_LE(most_bytes, StretchCache::MAX_BYTES);
    EXPECT_LE(most_fonts, kw::SdlCanvas::FONT_CACHE_CAPACITY);
    EXPECT_EQ(most_fonts, kw::SdlCanvas::FONT_CACHE_CAPACITY);  // faces were really opened and closed
}

TEST_F(DrawCacheTest, DiscsAndRingsSitWhereAskedAndCoverTheirArea) {
    // Red on black: the red channel is the coverage. Centres off the pixel
    // grid, radii off the quarter steps, a thin ring and a thick one.
    const struct {
        double cx, cy, r, width;  // width 0: a filled disc
    } cases[] = {{100.0, 80.0, 10.0, 0.0},  {61.37, 47.81, 6.3, 0.0}, {140.6, 100.2, 27.9, 0.0},
                 {80.25, 70.7, 20.0, 3.0}, {120.9, 60.4, 14.2, 1.5}};
    for (const auto& c : cases) {
        canvas().clear({0, 0, 0, 1});
        if (c.width == 0.0) canvas().fill_circle({c.cx, c.cy}, c.r, Color(1, 0, 0, 1));
        else canvas().draw_arc({c.cx, c.cy}, c.r, 0.0, 2.0 * std::numbers::pi, 40, Color(1, 0, 0, 1), c.width, true);
        SDL_Surface* s = platform.snapshot();
        ASSERT_NE(s, nullptr);
        double sum = 0, sx = 0, sy = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const double v = static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4] / 255.0;
                sum += v;
                sx += v * (x + 0.5);
                sy += v * (y + 0.5);
            }
        SDL_FreeSurface(s);
        const double area = c.width == 0.0 ? std::numbers::pi * c.r * c.r : 2 * std::numbers::pi * c.r * c.width;
        EXPECT_NEAR(sum / area, 1.0, 0.03) << c.cx << "," << c.cy << " r " << c.r;
        EXPECT_NEAR(sx / sum, c.cx, 0.13) << c.cx;
        EXPECT_NEAR(sy / sum, c.cy, 0.13) << c.cy;
    }
    EXPECT_GT(canvas().disc_cache().entries(), 0u);  // they came from the disc images
}
