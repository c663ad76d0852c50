// SPDX-License-Identifier: MIT
// What the canvas keeps between frames to draw faster: it must never show,
// and it must never grow without bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <numbers>
#include <vector>

#include <SDL_image.h>

#include "platform/headless/headless_platform.h"
#include "platform/sdl/soft_sprites.h"
#include "portable.h"

namespace fs = std::filesystem;
using kw::Color;
using kw::Rect;

namespace {

// The font the game ships, so the test needs nothing the machine may lack.
const char* const TEST_FONT = "assets/fonts/fusion_pixel.otf";

class DrawCacheTest : public ::testing::Test {
protected:
    DrawCacheTest()
        : dir(fs::temp_directory_path() / ("kwirlo_caches_" + std::to_string(kw::testing_support::process_id()))),
          platform(200, 160, dir.string()) {}
    ~DrawCacheTest() override { fs::remove_all(dir); }
    void SetUp() override { ASSERT_TRUE(platform.ok()); }
    kw::SdlCanvas& canvas() { return platform.sdl_canvas(); }
    std::vector<Uint8> pixels() { return platform.snapshot_pixels(); }
    // An image file with detail in every channel (and in alpha unless
    // opaque), so that any change in how it is stretched, turned, tinted or
    // blended shows in the pixels.
    kw::TextureRef image(bool opaque = false, int size = 24) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return nullptr;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = Uint8(x * 255 / size);
                p[1] = Uint8(y * 255 / size);
                p[2] = Uint8(std::abs(x - y) * 255 / size);
                p[3] = opaque ? 255 : Uint8(60 + (x + y) * 195 / (2 * size));
            }
        const fs::path file = dir / ("image_" + std::to_string(opaque) + "_" + std::to_string(size) + ".png");
        fs::create_directories(dir);
        const bool saved = IMG_SavePNG(s, file.string().c_str()) == 0;
        SDL_FreeSurface(s);
        return saved ? canvas().load_texture(file.string()) : nullptr;
    }

    fs::path dir;
    kw::HeadlessPlatform platform;
};

}  // namespace

TEST_F(DrawCacheTest, StretchedImagesLookTheSameOnceKept) {
    const kw::TextureRef img = image();
    const kw::TextureRef opaque = image(true, 8);
    ASSERT_TRUE(img && opaque);
    auto frame = [&] {
        canvas().clear({0.1f, 0.2f, 0.1f, 1});
        canvas().draw_texture(opaque, Rect(0, 100, 200, 60), Color(0.9f, 1.0f, 0.8f, 1));
        canvas().draw_texture(img, Rect(10.3, 20.6, 150, 90), Color(0.8f, 1.3f, 0.6f, 0.7f));
        // Tinted within what modulation gives (a target ball's tint), whose
        // kept stretch is tinted first and then blended plainly.
        canvas().draw_texture(img, Rect(120.4, 8.2, 70, 52), Color(0.86f, 0.87f, 0.92f, 1));
        // Partly off the screen, and a part of the image only.
        canvas().draw_texture_region(img, Rect(-40, 60, 300, 130), Rect(4, 2, 16, 20));
        return pixels();
    };
    const std::vector<Uint8> direct = frame();  // a size seen once is stretched on the spot
    EXPECT_EQ(canvas().stretch_cache().entries(), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame() == direct) << "frame " << i + 2;
    EXPECT_EQ(canvas().stretch_cache().entries(), 4u);
    EXPECT_EQ(canvas().stretch_cache().builds(), 4u);  // kept once, then only copied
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
            // Each new size is stretched once, in its first frame, not drawn
            // stretched directly and then stretched again to keep.
            if (i > 0 && repeat == 0) {
                EXPECT_EQ(canvas().stretch_cache().builds(), std::uint64_t(i) + 2) << i;
            }
        }
    EXPECT_EQ(canvas().stretch_cache().builds(), std::uint64_t(sizes) + 1);
    EXPECT_LE(most_entries, 3u);  // the steady size, the latest and the one before
}

// The new sizes of a breathing picture are stretched into the textures of
// its old ones where they fit: the picture stays exactly the direct stretch,
// growing and shrinking, and few textures are made for many sizes.
TEST_F(DrawCacheTest, ABreathingImageLooksTheSameInReusedTextures) {
    kw::HeadlessPlatform direct_platform(200, 160, (dir / "direct").string());
    ASSERT_TRUE(direct_platform.ok());
    const kw::TextureRef img = image(false, 24);
    const kw::TextureRef opaque = image(true, 16);
    ASSERT_TRUE(img && opaque);
    kw::SdlCanvas& direct = direct_platform.sdl_canvas();
    const kw::TextureRef direct_img = direct.load_texture((dir / "image_0_24.png").string());
    const kw::TextureRef direct_opaque = direct.load_texture((dir / "image_1_16.png").string());
    ASSERT_TRUE(direct_img && direct_opaque);
    direct.set_paints_sprites(false);  // a size seen once is SDL's to stretch there
    auto draw = [](kw::SdlCanvas& c, const kw::TextureRef& back, const kw::TextureRef& front, int grow) {
        c.clear({0.1f, 0, 0.2f, 1});
        c.draw_texture(back, Rect(-7 - grow * 0.5, -4, 214 + grow, 170 + grow * 0.7));
        c.draw_texture(front, Rect(20.4, 12, 90 + grow, 70 + grow));
    };
    std::vector<int> sizes;
    for (int g = 0; g <= 88; g += 4) sizes.push_back(g);
    for (int g = 90; g >= 2; g -= 4) sizes.push_back(g);  // back down through sizes not seen before
    for (int g : sizes) {
        // Every size is new to the other canvas: drawn there directly.
        draw(direct, direct_opaque, direct_img, g);
        const std::vector<Uint8> expected = direct_platform.snapshot_pixels();
        for (int repeat = 0; repeat < 2; ++repeat) {
            draw(canvas(), opaque, img, g);
            EXPECT_TRUE(pixels() == expected) << "grown by " << g << ", frame " << repeat + 1;
        }
    }
    EXPECT_EQ(direct.stretch_cache().builds(), 0u);
    EXPECT_GE(canvas().stretch_cache().builds(), 2 * sizes.size() - 4);
    EXPECT_LT(canvas().stretch_cache().allocations(), canvas().stretch_cache().builds() / 3);
}

// The largest block SDL is asked for while one of these lives (each call
// goes on to SDL's own allocator, so blocks from before and after mix freely).
class LargestSdlAllocation {
public:
    LargestSdlAllocation() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        largest_ = 0;
        SDL_SetMemoryFunctions(
            [](std::size_t n) { return note(n), malloc_(n); },
            [](std::size_t k, std::size_t n) { return note(k * n), calloc_(k, n); },
            [](void* p, std::size_t n) { return note(n), realloc_(p, n); }, free_);
    }
    ~LargestSdlAllocation() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
    LargestSdlAllocation(const LargestSdlAllocation&) = delete;
    LargestSdlAllocation& operator=(const LargestSdlAllocation&) = delete;
    std::size_t bytes() const { return largest_; }

private:
    static void note(std::size_t n) { largest_ = std::max(largest_, n); }
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    static inline std::size_t largest_ = 0;
};

// A picture taking a new size every frame (a panel popping in) is never
// kept, and is stretched a band at a time, with no buffer of its size:
// SDL's own stretch makes one on every draw, each a little larger than the
// hole the last one left, and the page's memory, which is never given
// back, grew by them. The pixels are SDL's stretch; tinted, they are those
// of the same size once its stretch is kept (tinted, then blended plainly).
TEST_F(DrawCacheTest, AGrowingPictureIsStretchedWithoutABufferOfItsSize) {
    kw::HeadlessPlatform sdl_platform(200, 160, (dir / "sdl").string());
    kw::HeadlessPlatform kept_platform(200, 160, (dir / "kept").string());
    ASSERT_TRUE(sdl_platform.ok() && kept_platform.ok());
    kw::SdlCanvas& sdl = sdl_platform.sdl_canvas();
    sdl.set_paints_sprites(false);  // every size stretched by SDL itself
    const kw::TextureRef img = image(false, 24);
    const kw::TextureRef sdl_img = sdl.load_texture((dir / "image_0_24.png").string());
    const kw::TextureRef kept_img = kept_platform.sdl_canvas().load_texture((dir / "image_0_24.png").string());
    ASSERT_TRUE(img && sdl_img && kept_img);
    const auto frame = [](kw::SdlCanvas& c, const kw::TextureRef& tex, Color tint, int grow) {
        c.clear({0.1f, 0.2f, 0.3f, 1});
        c.draw_texture(tex, Rect(40.5 - grow, 12 - grow, 110 + 2 * grow, 120 + 2 * grow), tint);
    };
    // Each tint through sizes of its own: none is seen twice.
    const struct {
        Color tint;
        int from;
    } cases[] = {{Color{}, 0}, {Color(0.6f, 0.8f, 1.0f, 0.9f), 12}};
    for (const auto& [tint, from] : cases)
        for (int grow = from; grow < from + 12; ++grow) {
            std::vector<Uint8> expected;
            if (tint == Color{}) {
                frame(sdl, sdl_img, tint, grow);
                expected = sdl_platform.snapshot_pixels();
            } else {
                // Drawn in two frames running, the second is from the kept stretch.
                for (int i = 0; i < 2; ++i) frame(kept_platform.sdl_canvas(), kept_img, tint, grow);
                ASSERT_GT(kept_platform.sdl_canvas().stretch_cache().entries(), 0u);
                expected = kept_platform.snapshot_pixels();
            }
            const std::size_t picture = std::size_t(110 + 2 * grow) * std::size_t(120 + 2 * grow) * 4;
            std::size_t largest = 0;
            {
                const LargestSdlAllocation watch;
                frame(canvas(), img, tint, grow);
                largest = watch.bytes();
            }
            EXPECT_LT(largest, picture / 3) << "grown by " << grow;
            EXPECT_TRUE(pixels() == expected) << "grown by " << grow;
        }
    EXPECT_EQ(canvas().stretch_cache().entries(), 0u);
}

// A background larger than the screen is kept for the part the screen
// shows, looking the same; a picture only partly off the screen, which may
// be sliding, is kept whole.
TEST_F(DrawCacheTest, ABackgroundLargerThanTheScreenKeepsWhatShows) {
    const kw::TextureRef opaque = image(true, 16), other = image(true, 20);
    ASSERT_TRUE(opaque && other);
    const auto frames = [&](const kw::TextureRef& picture, const Rect& at) {
        canvas().clear({0, 0, 0, 1});
        canvas().draw_texture(picture, at);
        const std::vector<Uint8> first = pixels();  // drawn directly: a size seen once
        canvas().clear({0, 0, 0, 1});
        canvas().draw_texture(picture, at);
        EXPECT_TRUE(pixels() == first) << at.x << "," << at.y;
        return canvas().stretch_cache().bytes();
    };
    EXPECT_EQ(frames(opaque, Rect(-30, -20, 260, 208)), std::size_t(200) * 160 * 4);
    EXPECT_EQ(frames(other, Rect(-30, 40, 260, 208)) - std::size_t(200) * 160 * 4, std::size_t(260) * 208 * 4);
}

// A background larger than the screen painted into a kept layer is drawn
// there once: stretched a band at a time (the screen is five bands high),
// kept nowhere however often the layer is painted again, and exactly SDL's
// own stretch of it, tinted or not.
TEST_F(DrawCacheTest, ABackgroundPaintedIntoALayerIsSdlsStretchKeptNowhere) {
    kw::HeadlessPlatform direct_platform(200, 160, (dir / "direct").string());
    ASSERT_TRUE(direct_platform.ok());
    const kw::TextureRef opaque = image(true, 16), see_through = image(false, 24);
    ASSERT_TRUE(opaque && see_through);
    kw::SdlCanvas& direct = direct_platform.sdl_canvas();
    direct.set_paints_sprites(false);  // a size seen once is SDL's to stretch there
    const Color background{0.1f, 0.2f, 0, 1};
    const struct {
        const char* what;
        const char* file;
        kw::TextureRef tex;
        Color tint;
    } cases[] = {{"opaque", "image_1_16.png", opaque, {}},
                 {"see-through", "image_0_24.png", see_through, {}},
                 {"dimmed", "image_1_16.png", opaque, Color(0.6f, 0.7f, 0.8f, 1)},
                 {"brightened and faded", "image_0_24.png", see_through, Color(1.3f, 1.1f, 0.9f, 0.7f)}};
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        const kw::TextureRef direct_tex = direct.load_texture((dir / c.file).string());
        ASSERT_TRUE(direct_tex);
        // Whole pixels, covering the screen, a size of its own each time.
        const Rect at(-13 - i, -9, 231 + 3 * i, 187 + i);
        direct.clear(background);
        direct.draw_texture(direct_tex, at, c.tint);
        const std::vector<Uint8> expected = direct_platform.snapshot_pixels();
        ASSERT_EQ(direct.stretch_cache().entries(), 0u) << "a size seen once is SDL's to stretch";
        for (int frame = 0; frame < 3; ++frame) {
            kw::LayerKey key;  // painted again each frame
            key.add(c.what).add(frame);
            canvas().draw_layer(1, key, background, [&] { canvas().draw_texture(c.tex, at, c.tint); });
            EXPECT_TRUE(pixels() == expected) << c.what << ", frame " << frame;
            EXPECT_EQ(canvas().stretch_cache().entries(), 0u) << c.what << ", frame " << frame;
        }
    }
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

// A frame opened with a picture over a clear skips the clear only where
// the picture hides all of it: what is left is what clearing first leaves.
TEST_F(DrawCacheTest, AFrameOpenedWithAPictureMatchesClearingFirst) {
    const kw::TextureRef opaque = image(true, 8);
    const kw::TextureRef see_through = image(false, 8);
    ASSERT_TRUE(opaque && see_through);
    const Color background{0.2f, 0.1f, 0.3f, 1};
    const struct {
        int window_w, window_h;  // 0: the viewport itself; otherwise a window with bars
        bool clipped;            // drawing kept to the content, as the window does
    } screens[] = {{0, 0, false}, {300, 160, false}, {300, 160, true}};
    for (const auto& screen : screens) {
        if (screen.window_w > 0) platform.resize_window(screen.window_w, screen.window_h);
        canvas().clip_to_content(screen.clipped);
        const kw::Vec2 vp = platform.viewport_size();
        const struct {
            const char* what;
            kw::TextureRef tex;
            Rect dst;
        } pictures[] = {{"covering", opaque, Rect(-3.4, -2.6, vp.x + 7, vp.y + 5)},
                        {"one pixel short", opaque, Rect(0.6, 0, vp.x, vp.y + 1)},
                        {"inside", opaque, Rect(20, 10, vp.x / 2, vp.y / 2)},
                        {"see-through", see_through, Rect(-3, -3, vp.x + 6, vp.y + 6)}};
        for (const auto& pic : pictures) {
            auto frame = [&](bool with_picture) {
                // Last frame's pixels, which a skipped clear would show.
                canvas().clear({1, 0.9f, 0, 1});
                canvas().fill_rect(Rect(0, 0, vp.x, vp.y), Color(0, 1, 0.5f, 1));
                if (with_picture) {
                    canvas().clear_with_picture(background, pic.tex, pic.dst);
                } else {
                    canvas().clear(background);
                    canvas().draw_texture(pic.tex, pic.dst);
                }
                return pixels();
            };
            // Three rounds: the stretch is kept from the second frame on.
            for (int round = 0; round < 3; ++round)
                EXPECT_TRUE(frame(true) == frame(false))
                    << pic.what << " on " << screen.window_w << "x" << screen.window_h
                    << (screen.clipped ? " clipped" : "") << ", round " << round;
        }
    }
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

// A turned image is tinted once per tint and kept; the tints no frame draws
// any more go, and one drawn again then gives the same pixels.
TEST_F(DrawCacheTest, TurnedImagesTintsGoWhenNoLongerDrawn) {
    const kw::TextureRef img = image(false, 32);
    ASSERT_TRUE(img);
    auto frame = [&] {
        canvas().clear({0.2f, 0.1f, 0.3f, 1});
        for (int k = 0; k < 4; ++k) {
            canvas().set_transform({40.0 + 40 * k, 60}, 0.3 + 0.5 * k);
            canvas().draw_texture(img, Rect(-16, -16, 32, 32), Color(1, 0.25f * k, 0.5f, 0.9f));
            canvas().reset_transform();
        }
        return pixels();
    };
    const std::vector<Uint8> first = frame();
    EXPECT_EQ(canvas().tinted_turn_bytes(), std::size_t(4) * 32 * 32 * 4);
    for (std::uint64_t i = 0; i <= kw::SdlCanvas::TINTED_TURN_IDLE_FRAMES; ++i) canvas().clear({0, 0, 0, 1});
    EXPECT_EQ(canvas().tinted_turn_bytes(), 0u);
    EXPECT_TRUE(frame() == first);
}

// Sparks shrinking frame by frame ask for a new shape each: the store keeps
// within its bounds, lets the shapes go once no frame draws them, and one
// drawn again then is the same disc.
TEST_F(DrawCacheTest, DiscShapesStayBoundedAndGoWhenNoLongerDrawn) {
    auto frame = [&](int step) {
        canvas().clear({0, 0, 0, 1});
        for (int k = 0; k < 12; ++k)
            canvas().fill_circle({20.0 + 15.3 * k + 0.07 * step, 40.0 + 9.1 * k}, 2.0 + 0.25 * ((step + 7 * k) % 90),
                                 Color(1, 0.8f, 0.3f, 0.9f));
        return pixels();
    };
    const std::vector<Uint8> first = frame(0);
    std::size_t most = 0;
    for (int step = 1; step < 400; ++step) {
        frame(step);
        most = std::max(most, canvas().disc_cache().entries());
        ASSERT_LE(canvas().disc_cache().bytes(), kw::DiscCache::MAX_BYTES);
    }
    EXPECT_GT(most, 100u);
    for (std::uint64_t i = 0; i <= kw::DiscCache::IDLE_FRAMES; ++i) canvas().clear({0, 0, 0, 1});
    EXPECT_EQ(canvas().disc_cache().entries(), 0u);
    EXPECT_EQ(canvas().disc_cache().bytes(), 0u);
    EXPECT_TRUE(frame(0) == first);
}

// The software renderer paints glows, turned images and discs itself: each
// must look like what the general path draws, wherever it sits.
TEST_F(DrawCacheTest, PaintedEffectsLookLikeTheGeneralPath) {
    const kw::TextureRef glow = canvas().make_radial_gradient(
        64, {{0.0, Color(1, 1, 1, 1)}, {0.35, Color(1, 1, 1, 0.62f)}, {0.68, Color(1, 1, 1, 0.2f)},
             {1.0, Color(1, 1, 1, 0)}});
    const kw::TextureRef img = image(false, 48);
    ASSERT_TRUE(img);
    const Color under(0.15f, 0.3f, 0.45f, 1);
    // Thin lines are compared by their ink and its place only: SDL's
    // half-pixel offset moves every pixel of a one-pixel line.
    const struct {
        const char* what;
        std::function<void()> draw;
        bool pixels_match = true;
    } cases[] = {
        {"glow", [&] { canvas().draw_texture(glow, Rect(30.4, 20.2, 90, 70), Color(1, 0.6f, 0.3f, 0.8f)); }},
        {"glow partly off screen", [&] { canvas().draw_texture(glow, Rect(150, -20, 80, 80), Color(0.4f, 1, 0.5f, 1)); }},
        {"turned glow",
         [&] {
             canvas().set_transform({100, 80}, 0.7);
             canvas().draw_texture(glow, Rect(-30, 10, 60, 60), Color(1, 0.8f, 0.2f, 0.7f));
             canvas().reset_transform();
         }},
        {"turned, stretched glow",
         [&] {
             canvas().set_transform({96.3, 77.8}, -0.52, {1.2, 0.9});
             canvas().draw_texture(glow, Rect(-20, -45, 40, 90), Color(1, 0.99f, 0.92f, 0.55f));
             canvas().reset_transform();
         }},
        {"turned image",
         [&] {
             canvas().set_transform({90.3, 70.6}, 0.5);
             canvas().draw_texture(img, Rect(-32, -32, 64, 64), Color(0.86f, 0.87f, 0.92f, 1));
             canvas().reset_transform();
         }},
        {"turned, brightened and scaled image",
         [&] {
             canvas().set_transform({110, 90}, -2.2, {1.4, 0.8});
             canvas().draw_texture_region(img, Rect(-30, -30, 60, 60), Rect(8, 4, 32, 40), Color(1.18f, 1.14f, 1.06f, 1));
             canvas().reset_transform();
         }},
        {"disc", [&] { canvas().fill_circle({80.3, 60.7}, 5.2, Color(1, 0.5f, 0.2f, 0.9f)); }},
        {"hard-sided arc",
         [&] { canvas().draw_arc({100, 80}, 40.6, 0.3, 1.35, 19, Color(1, 0.95f, 0.8f, 0.38f), 2.2); }, false},
        {"smooth open arc",
         [&] { canvas().draw_arc({90.5, 70.2}, 50, -2.5, 0.4, 30, Color(0.2f, 1, 0.6f, 0.9f), 3.0, true); }, false},
        {"ring",
         [&] { canvas().draw_arc({100, 80}, 30.3, 0, 2 * std::numbers::pi, 40, Color(1, 1, 1, 0.9f), 2.5, true); }},
    };
    for (const auto& c : cases) {
        auto frame = [&](bool painted) {
            canvas().set_paints_sprites(painted);
            canvas().clear(under);
            c.draw();
            return pixels();
        };
        const std::uint64_t puts = canvas().sprites().puts();
        const std::vector<Uint8> painted = frame(true);
        EXPECT_GT(canvas().sprites().puts(), puts) << c.what << ": not painted";
        const std::vector<Uint8> general = frame(false);
        canvas().clear(under);
        const std::vector<Uint8> bare = pixels();
        ASSERT_EQ(painted.size(), general.size());
        // The ink each puts down (how far it moves the picture from the bare
        // background), where that ink sits, and how far the two differ.
        struct Ink {
            double sum = 0, x = 0, y = 0;
        };
        auto ink = [&](const std::vector<Uint8>& px) {
            Ink k;
            for (std::size_t i = 0; i < px.size(); i += 4) {
                double v = 0;
                for (std::size_t c = i; c < i + 3; ++c) v += std::abs(int(px[c]) - int(bare[c]));
                const double x = double(i / 4 % 200) + 0.5, y = double(i / 4 / 200) + 0.5;
                k.sum += v;
                k.x += v * x;
                k.y += v * y;
            }
            if (k.sum > 0) k.x /= k.sum, k.y /= k.sum;
            return k;
        };
        const Ink p = ink(painted), g = ink(general);
        double off = 0;
        for (std::size_t i = 0; i < general.size(); i += 4)
            for (std::size_t k = i; k < i + 3; ++k) off += std::abs(int(painted[k]) - int(general[k]));
        ASSERT_GT(g.sum, 0) << c.what << ": nothing drawn";
        // SDL's triangles sample at pixel corners, half a pixel up and left
        // of where discs and glows are drawn (and of where the painted
        // images now are); beyond that they must agree.
        EXPECT_NEAR(p.sum / g.sum, 1.0, 0.08) << c.what;
        EXPECT_NEAR(p.x, g.x, 0.75) << c.what;
        EXPECT_NEAR(p.y, g.y, 0.75) << c.what;
        if (c.pixels_match) {
            EXPECT_LT(off / g.sum, 0.12) << c.what;
        }
    }
    canvas().set_paints_sprites(true);
}

// A turned image is painted by its rule, pixel for pixel, however its
// sums round: target pixel p takes the image pixel at floor(origin + p *
// step) when that lies inside the image, times the tint; and an image
// tinted first and turned untinted gives the same pixels.
TEST(TurnedImageTest, EveryPixelFollowsTheRule) {
    constexpr int W = 37, H = 29, SIDE = 90;
    std::vector<Uint32> image(std::size_t(W) * H);
    for (int i = 0; i < W * H; ++i) image[std::size_t(i)] = Uint32(i * 2654435761u) | 0x10000000u;
    const kw::ImageView view{image.data(), W, H, W};
    const double pi = std::numbers::pi;
    const struct {
        const char* what;
        double angle, scale, u0, v0;
    } cases[] = {
        {"a quarter turn", pi / 2, 0.5, 40.0, -3.0},
        {"a hair off upright", 1e-9, 0.45, -2.0, -1.5},
        {"a hair off a half turn", pi - 1e-11, 0.41, 38.0, 30.0},
        {"an edge on pixel centres", 0.0, 0.5, 0.0, 0.0},
        {"a turned and magnified one", 0.73, 0.23, 10.3, -8.1},
        {"a shrunk one, half off the area", -2.2, 1.7, 60.2, 90.7},
    };
    for (const auto& c : cases) {
        const double du_dx = c.scale * std::cos(c.angle), dv_dx = c.scale * std::sin(c.angle);
        const kw::AffineMap map{c.u0, c.v0, du_dx, dv_dx, -dv_dx, du_dx};
        for (const kw::Tint8 tint : {kw::Tint8{}, kw::Tint8{219, 222, 235, 200}, kw::Tint8{300, 290, 270, 255}}) {
            std::vector<Uint32> painted(std::size_t(SIDE) * SIDE, 0xdeadbeefu);
            kw::paint_turned({painted.data(), SIDE, SIDE, SIDE}, view, map, tint);
            std::vector<Uint32> tinted(image.size()), from_tinted(painted.size());
            kw::tint_pixels(image.data(), tinted.data(), image.size(), tint);
            kw::paint_turned({from_tinted.data(), SIDE, SIDE, SIDE}, {tinted.data(), W, H, W}, map, kw::Tint8{});
            std::vector<Uint32> one(1);
            int wrong = 0, inside = 0;
            for (int y = 0; y < SIDE; ++y)
                for (int x = 0; x < SIDE; ++x) {
                    const double u = map.u0 + y * map.du_dy + x * map.du_dx;
                    const double v = map.v0 + y * map.dv_dy + x * map.dv_dx;
                    Uint32 want = 0;
                    if (u >= 0 && v >= 0 && u < W && v < H) {
                        ++inside;
                        kw::tint_pixels(&image[std::size_t(int(v)) * W + std::size_t(int(u))], one.data(), 1, tint);
                        want = one[0];
                    }
                    const std::size_t i = std::size_t(y) * SIDE + std::size_t(x);
                    wrong += painted[i] != want || from_tinted[i] != want;
                }
            EXPECT_GT(inside, 0) << c.what;
            EXPECT_EQ(wrong, 0) << c.what << ", tint " << tint.r;
        }
    }
}

// A streak is painted by its rule, pixel for pixel, however many pixels
// are worked out at once: a pixel's cover is how far in from the side's
// fade it lies (at most 1) times how much of its length the line covers,
// and its alpha that share of the colour's, rounded.
TEST(StreakTest, EveryPixelFollowsTheRule) {
    constexpr int W = 61, H = 23;
    const struct {
        const char* what;
        int ox, oy;
        double ax, ay, bx, by, width;
    } cases[] = {
        {"level", 10, 5, 12.3, 15.5, 64.8, 15.5, 2.6},
        {"steep", 10, 5, 40.2, 6.1, 41.0, 27.9, 1.4},
        {"slanting, its ends off the area", 0, 0, -8.0, -3.0, 75.0, 30.0, 3.1},
        {"under a pixel wide", 3, 2, 5.5, 4.0, 50.5, 20.0, 0.6},
        {"shorter than a pixel", 0, 0, 30.0, 11.0, 30.2, 11.2, 2.0},
        {"on pixel centres", 0, 0, 0.5, 0.5, 60.5, 22.5, 1.0},
    };
    for (const auto& c : cases) {
        const kw::Tint8 colour{250, 180, 40, 201};
        std::vector<Uint32> painted(std::size_t(W) * H, 0xdeadbeefu);
        kw::paint_streak({painted.data(), W, W, H}, c.ox, c.oy, c.ax, c.ay, c.bx, c.by, c.width, colour);
        const double len = std::hypot(c.bx - c.ax, c.by - c.ay);
        double width = c.width, alpha = colour.a;
        if (width < 1.0) {
            alpha = double(std::lround(alpha * width));
            width = 1.0;
        }
        const double ux = len > 0.0 ? (c.bx - c.ax) / len : 1.0, uy = len > 0.0 ? (c.by - c.ay) / len : 0.0;
        const double outer = width * 0.5 + 0.5;
        int wrong = 0, shown = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double px = c.ox + x + 0.5 - c.ax, py = c.oy + y + 0.5 - c.ay;
                const double along = px * ux + py * uy, across = std::abs(px * uy - py * ux);
                const double cover = std::min(outer - across, 1.0) *
                                     (std::clamp(along + 0.5, 0.0, 1.0) - std::clamp(along - len + 0.5, 0.0, 1.0));
                const Uint32 want = cover <= 0.0 ? 0u : (Uint32(cover * alpha + 0.5) << 24) | 0xfab428u;
                shown += want != 0;
                wrong += painted[std::size_t(y) * W + std::size_t(x)] != want;
            }
        EXPECT_GT(shown, 0) << c.what;
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

// A glow painted from its kept steps is the very glow painting it gives,
// centred on pixel corners, on pixel centres or anywhere, whole or cut by
// the target's edge.
TEST(RadialPlaneTest, PaintingFromTheStepsGivesThePaintedPixels) {
    std::vector<Uint32> lut(4097);
    for (std::size_t i = 0; i < lut.size(); ++i) lut[i] = (Uint32(255 - i * 255 / 4096) << 24) | 0xffffffu;
    const struct {
        const char* what;
        int ox, oy, w, h;
        double cx, cy, hx, hy;
    } cases[] = {
        {"centre on a pixel corner", 10, 20, 60, 40, 40.0, 40.0, 30.0, 20.0},
        {"centre on a pixel centre", 10, 20, 61, 41, 40.5, 40.5, 30.5, 20.5},
        {"centre anywhere", 3, 7, 47, 90, 26.37, 51.91, 23.1, 44.6},
        {"cut by the edge", 0, 0, 35, 50, 12.0, 25.0, 30.0, 25.0},
        {"a tall flash", 100, 300, 120, 430, 160.0, 515.0, 60.0, 215.0},
    };
    for (const auto& c : cases)
        for (const kw::Tint8 tint : {kw::Tint8{}, kw::Tint8{255, 200, 120, 87}, kw::Tint8{30, 60, 90, 3}}) {
            std::vector<Uint32> painted(std::size_t(c.w) * c.h, 1), planed(painted.size(), 2);
            kw::paint_radial({painted.data(), c.w, c.w, c.h}, c.ox, c.oy, c.cx, c.cy, c.hx, c.hy, lut, tint);
            kw::RadialPlane plane;
            kw::radial_plane(plane, c.w, c.h, c.ox, c.oy, c.cx, c.cy, c.hx, c.hy, lut.size());
            kw::paint_radial_plane({planed.data(), c.w, c.w, c.h}, plane, lut, tint);
            EXPECT_TRUE(painted == planed) << c.what << ", alpha " << tint.a;
        }
}

// A glow drawn again in a later frame comes from its kept picture, which
// must be the very pixels painting it afresh gives, wherever it is drawn.
TEST_F(DrawCacheTest, KeptGlowsAreThePaintedOnesBitForBit) {
    const std::vector<kw::GradientStop> stops = {
        {0.0, Color(1, 1, 1, 1)}, {0.4, Color(1, 1, 1, 0.5f)}, {1.0, Color(1, 1, 1, 0)}};
    const kw::TextureRef glow = canvas().make_radial_gradient(64, stops);
    kw::HeadlessPlatform fresh(200, 160, (dir / "fresh").string());
    ASSERT_TRUE(fresh.ok());
    const kw::TextureRef fresh_glow = fresh.sdl_canvas().make_radial_gradient(64, stops);
    const Color under(0.15f, 0.3f, 0.45f, 1);
    const struct {
        const char* what;
        Rect first, then;  // where it is drawn in the first frame, and in the next ones
        Color tint;
        bool kept;
    } cases[] = {
        {"still", {30.4, 20.2, 90, 70}, {30.4, 20.2, 90, 70}, Color(1, 0.6f, 0.3f, 0.8f), true},
        {"moving", {10, 12, 61, 61}, {47.6, 70.3, 61, 61}, Color(0.4f, 1, 0.5f, 0.3f), true},
        {"odd size, moved by half pixels", {20.5, 30.5, 33, 17}, {101, 11.5, 33, 17}, Color(1, 1, 1, 0.8f), true},
        {"partly off screen", {150, -20, 80, 80}, {150, -20, 80, 80}, Color(0.4f, 1, 0.5f, 1), false},
    };
    for (const auto& c : cases) {
        auto frame = [&](kw::HeadlessPlatform& on, const kw::TextureRef& tex, const Rect& at) {
            on.sdl_canvas().clear(under);
            on.sdl_canvas().draw_texture(tex, at, c.tint);
            return on.snapshot_pixels();
        };
        const std::uint64_t builds = canvas().painted_sprites().builds();
        frame(platform, glow, c.first);
        const std::vector<Uint8> kept = frame(platform, glow, c.then);
        const std::vector<Uint8> again = frame(platform, glow, c.then);
        EXPECT_EQ(canvas().painted_sprites().builds() - builds, c.kept ? 1u : 0u) << c.what;
        const std::vector<Uint8> painted = frame(fresh, fresh_glow, c.then);
        EXPECT_TRUE(kept == painted) << c.what;
        EXPECT_TRUE(again == painted) << c.what;
    }
    // A glow that fades frame by frame is never kept.
    const std::uint64_t builds = canvas().painted_sprites().builds();
    for (int i = 0; i < 10; ++i) {
        canvas().clear(under);
        canvas().draw_texture(glow, Rect(40, 40, 50, 50), Color(1, 1, 1, 1.0f - 0.08f * i));
    }
    EXPECT_EQ(canvas().painted_sprites().builds(), builds);
    // Nor one that pulses, whose alphas come back (a wall's flash), while
    // two of one shape at two alphas each frame are both kept.
    const Rect pulsing(40, 40, 50, 50), pair(100, 40, 30, 30);
    for (int i = 0; i < 24; ++i) {
        canvas().clear(under);
        canvas().draw_texture(glow, pulsing, Color(1, 0.5f, 1, i % 3 == 0 ? 0.8f : i % 3 == 1 ? 0.6f : 0.7f));
        canvas().draw_texture(glow, pair, Color(0.5f, 1, 1, 0.9f));
        canvas().draw_texture(glow, Rect(pair.x, pair.y + 40, pair.w, pair.h), Color(0.5f, 1, 1, 0.4f));
    }
    EXPECT_EQ(canvas().painted_sprites().builds() - builds, 2u);
    EXPECT_LE(canvas().painted_sprites().bytes(), kw::PaintedSprites::MAX_BYTES);
}

// Streaks are painted to their design: sides fading over one pixel, so a
// line puts down its width times its length of colour (a hairline its
// fraction of a pixel), centred on the line. SDL's thin triangles lose a
// sixth of that and more, and hairlines break into dots.
// Tinted images at their own size are tinted first and then blended: the
// same pixels whether the tinted picture was kept or made for the draw, and
// within a few levels of SDL's own tinted blend.
TEST_F(DrawCacheTest, TintedImagesLookLikeSdlsTintedBlend) {
    const kw::TextureRef img = image(false, 24);
    ASSERT_TRUE(img);
    const kw::FontRef font{TEST_FONT};
    const Color under(0.3f, 0.2f, 0.45f, 1);
    const struct {
        const char* what;
        std::function<void()> draw;
        bool stretched = false;
    } cases[] = {
        {"outlined text",
         [&] {
             canvas().draw_text(font, {20, 60}, "NEW GAME", 32, Color(1, 0.93f, 0.75f, 1), kw::HAlign::Left, -1, 3,
                                Color(0.35f, 0.08f, 0.05f, 1));
         }},
        {"dimmed text", [&] { canvas().draw_text(font, {30, 120}, "Coins 12", 24, Color(1, 0.93f, 0.75f, 0.62f)); }},
        {"tinted image", [&] { canvas().draw_texture(img, Rect(100, 30, 24, 24), Color(0.5f, 0.9f, 0.3f, 0.8f)); }},
        // Its stretch kept, then tinted.
        {"tinted, stretched image",
         [&] { canvas().draw_texture(img, Rect(90.2, 20.7, 61, 47), Color(0.5f, 0.9f, 0.3f, 0.8f)); }, true},
    };
    for (const auto& c : cases) {
        auto frame = [&](bool painted) {
            canvas().set_paints_sprites(painted);
            canvas().clear(under);
            c.draw();
            return pixels();
        };
        const std::vector<Uint8> general = frame(false);
        const std::uint64_t builds = canvas().tint_cache().builds();
        const std::uint64_t scratch = canvas().tint_cache().scratch_uses();
        std::vector<Uint8> first = frame(true);  // tinted for the draw
        if (c.stretched) first = frame(true);  // from its second frame on the stretch is kept
        EXPECT_GT(canvas().tint_cache().scratch_uses(), scratch) << c.what;
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(frame(true) == first) << c.what << ": kept, frame " << i + 2;
        EXPECT_GT(canvas().tint_cache().builds(), builds) << c.what << ": never kept";
        int worst = 0;
        std::size_t off = 0, inked = 0;
        canvas().clear(under);
        const std::vector<Uint8> bare = pixels();
        for (std::size_t i = 0; i < general.size(); ++i) {
            const int d = std::abs(int(first[i]) - int(general[i]));
            worst = std::max(worst, d);
            off += std::size_t(d);
            inked += general[i] != bare[i];
        }
        ASSERT_GT(inked, 100u) << c.what << ": nothing drawn";
        EXPECT_LE(worst, 4) << c.what;
        EXPECT_LT(double(off) / double(inked), 1.5) << c.what;  // rounding, not another colour
    }
    // A fading tint is never kept.
    const std::uint64_t builds = canvas().tint_cache().builds();
    for (int i = 0; i < 20; ++i) {
        canvas().clear(under);
        canvas().draw_text(font, {20, 60}, "+10", 32, Color(1, 1, 0.6f, 1.0f - 0.04f * float(i)));
    }
    EXPECT_EQ(canvas().tint_cache().builds(), builds);
    canvas().set_paints_sprites(true);
}

TEST_F(DrawCacheTest, PaintedStreaksCoverTheirWidthAndLength) {
    const Color under(0.15f, 0.3f, 0.45f, 1);
    const struct {
        kw::Vec2 a, b;
        double width;
        Color color;
    } cases[] = {{{20, 30}, {150.5, 110.2}, 2.6, Color(1, 0.9f, 0.5f, 0.9f)},
                 {{170, 20}, {60, 140}, 0.6, Color(1, 1, 1, 1)},
                 {{100.2, 40.7}, {103, 70}, 1.4, Color(0.3f, 1, 1, 0.8f)},
                 {{30.5, 80.25}, {170.5, 80.25}, 4.0, Color(1, 0.2f, 0.2f, 1)}};
    for (const auto& c : cases) {
        canvas().clear(under);
        const std::vector<Uint8> bare = pixels();
        const std::uint64_t puts = canvas().sprites().puts();
        canvas().draw_line(c.a, c.b, c.color, c.width, true);
        EXPECT_GT(canvas().sprites().puts(), puts);
        const std::vector<Uint8> px = pixels();
        double sum = 0, sx = 0, sy = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) {
            // Red is first in the snapshot; each channel's coverage, summed.
            double v = 0;
            const float chan[3] = {c.color.r, c.color.g, c.color.b}, base[3] = {under.r, under.g, under.b};
            for (int k = 0; k < 3; ++k) {
                const double full = (chan[k] - base[k]) * 255.0;
                if (std::abs(full) > 20) v += (int(px[i + k]) - int(bare[i + k])) / full;
            }
            sum += v;
            sx += v * (double(i / 4 % 200) + 0.5);
            sy += v * (double(i / 4 / 200) + 0.5);
        }
        int channels = 0;
        for (float d : {c.color.r - under.r, c.color.g - under.g, c.color.b - under.b}) channels += std::abs(d) * 255 > 20;
        const double length = (c.b - c.a).length();
        const double expected = channels * c.color.a * c.width * length;
        EXPECT_NEAR(sum / expected, 1.0, 0.05) << c.width;
        EXPECT_NEAR(sx / sum, (c.a.x + c.b.x) / 2, 0.15) << c.width;
        EXPECT_NEAR(sy / sum, (c.a.y + c.b.y) / 2, 0.15) << c.width;
    }
}
