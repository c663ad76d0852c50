// SPDX-License-Identifier: MIT
// Drawing through the headless platform, checked pixel by pixel.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "platform/headless/headless_platform.h"
#include "portable.h"

namespace fs = std::filesystem;
using kw::Color;
using kw::HeadlessPlatform;
using kw::Rect;
using kw::Vec2;

namespace {

// The font the game ships, found in the data folder as the game finds it.
const char* const TEST_FONT = "assets/fonts/fusion_pixel.otf";
const Color RED{1, 0, 0, 1};
const Color WHITE{1, 1, 1, 1};

class CanvasTest : public ::testing::Test {
protected:
    CanvasTest()
        : dir(fs::temp_directory_path() / ("kwirlo_canvas_" + std::to_string(kw::testing_support::process_id()))),
          platform(200, 200, dir.string()) {}
    ~CanvasTest() override { fs::remove_all(dir); }
    void SetUp() override {
        ASSERT_TRUE(platform.ok());
        canvas().clear({0, 0, 0, 1});
    }
    kw::SdlCanvas& canvas() { return platform.sdl_canvas(); }
    // A 40 x 40 PNG of soft colours and partial alpha, drawn by the canvas.
    void save_detailed_png(const std::string& png) {
        const kw::TextureRef detail = canvas().make_radial_gradient(
            40, {{0.0, kw::Color(1, 0.8f, 0.1f, 1)}, {0.6, kw::Color(0.1f, 0.5f, 1, 0.5f)}, {1.0, kw::Color(0, 0, 0, 0)}});
        canvas().clear({0, 0, 0, 0});
        canvas().draw_texture(detail, Rect(0, 0, 40, 40));
        SDL_Surface* shot = platform.snapshot();
        ASSERT_NE(shot, nullptr);
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect r{0, 0, 40, 40};
        SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(shot, &r, part, nullptr);
        EXPECT_EQ(IMG_SavePNG(part, png.c_str()), 0);
        SDL_FreeSurface(part);
        SDL_FreeSurface(shot);
    }
    SDL_Color px(int x, int y) { return platform.read_pixel(x, y); }
    // A frame with the image at its own size and stretched, read back whole.
    std::vector<Uint8> drawn_with(const std::string& png) {
        canvas().clear({0.2f, 0.1f, 0.3f, 1});
        canvas().draw_texture(canvas().load_texture(png), Rect(10, 10, 40, 40));
        canvas().draw_texture(canvas().load_texture(png), Rect(60, 60, 90, 70));
        return platform.snapshot_pixels();
    }
    // Columns and rows holding any pixel brighter than `min_level` (red channel).
    struct Extent {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        bool empty() const { return x1 < 0; }
    };
    Extent lit_extent(int min_level = 60) {
        Extent e;
        SDL_Surface* s = platform.snapshot();
        EXPECT_NE(s, nullptr);
        if (!s) return e;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                if (p[0] > min_level) {
                    e.x0 = std::min(e.x0, x);
                    e.x1 = std::max(e.x1, x);
                    e.y0 = std::min(e.y0, y);
                    e.y1 = std::max(e.y1, y);
                }
            }
        SDL_FreeSurface(s);
        return e;
    }
    kw::TextureRef flat_texture(Color c) { return canvas().make_radial_gradient(16, {{0.0, c}, {1.0, c}}); }

    fs::path dir;
    HeadlessPlatform platform;
};

}  // namespace

TEST_F(CanvasTest, FilledRectHasItsColourAndBlends) {
    canvas().fill_rect(Rect(50, 50, 40, 40), RED);
    canvas().fill_rect(Rect(100, 50, 40, 40), Color(0, 1, 0, 0.5f));
    const SDL_Color in = px(70, 70), out = px(10, 10), half = px(120, 70);
    EXPECT_EQ((std::array<int, 4>{in.r, in.g, in.b, in.a}), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ((std::array<int, 3>{out.r, out.g, out.b}), (std::array<int, 3>{0, 0, 0}));
    EXPECT_NEAR(half.g, 128, 2);
    EXPECT_EQ(px(89, 89).r, 255);
    EXPECT_EQ(px(90, 90).r, 0);  // the far edge is exclusive
}

TEST_F(CanvasTest, AntialiasedCircleEdgeIsPartial) {
    // Along a radius the rim fades from full to empty over a pixel or two,
    // steadily; inside and outside stay solid and clear.
    canvas().fill_circle({100.5, 100.5}, 40.0, WHITE, true);
    for (bool vertical : {false, true}) {
        int partial = 0, previous = 255;
        for (int d = 30; d < 50; ++d) {
            const int v = vertical ? px(100, 100 + d).r : px(100 + d, 100).r;
            if (v > 5 && v < 250) ++partial;
            EXPECT_LE(v, previous) << d;
            previous = v;
            if (d <= 37) {
                EXPECT_EQ(v, 255) << d;
            }
            if (d >= 42) {
                EXPECT_EQ(v, 0) << d;
            }
        }
        EXPECT_GE(partial, 1);
        EXPECT_LE(partial, 3);
    }
    // The same circle without antialiasing has only full or empty pixels.
    canvas().clear({0, 0, 0, 1});
    canvas().fill_circle({100.5, 100.5}, 40.0, WHITE, false);
    int partial = 0;
    for (int x = 50; x < 150; ++x) {
        const int v = px(x, 80).r;
        if (v > 0 && v < 255) ++partial;
    }
    EXPECT_EQ(partial, 0);
    EXPECT_EQ(px(100, 100).r, 255);
}

TEST_F(CanvasTest, TintsAboveOneBrighten) {
    auto tex = flat_texture(Color(0.5f, 0.5f, 0.5f, 1.0f));
    ASSERT_TRUE(tex);
    const struct {
        Color tint;
        int r, g;
    } cases[] = {{{1, 1, 1, 1}, 128, 128}, {{1.5f, 1.5f, 1.5f, 1}, 191, 191}, {{2, 2, 2, 1}, 255, 255},
                 {{3, 3, 3, 1}, 255, 255}, {{2, 1, 1, 1}, 255, 128}, {{0.5f, 1, 1, 1}, 64, 128}};
    for (const auto& c : cases) {
        canvas().clear({0, 0, 0, 1});
        canvas().draw_texture(tex, Rect(20, 20, 60, 60), c.tint);
        EXPECT_NEAR(px(50, 50).r, c.r, 3) << c.tint.r;
        EXPECT_NEAR(px(50, 50).g, c.g, 3) << c.tint.r;
    }
}

TEST_F(CanvasTest, RotationMovesShapesAndImagesAlike) {
    // A bar along +x from the origin, turned a quarter clockwise, points down.
    canvas().set_transform({100, 100}, std::numbers::pi / 2);
    canvas().fill_rect(Rect(10, -5, 40, 10), RED);
    canvas().reset_transform();
    EXPECT_EQ(px(100, 130).r, 255);
    EXPECT_EQ(px(130, 100).r, 0);
    EXPECT_EQ(px(100, 105).r, 0);

    canvas().clear({0, 0, 0, 1});
    auto tex = flat_texture(WHITE);
    canvas().set_transform({100, 100}, -std::numbers::pi / 2, {2.0, 2.0});
    canvas().draw_texture(tex, Rect(5, -2, 20, 4));  // x 10..50 after scaling, turned upward
    canvas().reset_transform();
    EXPECT_EQ(px(100, 70).r, 255);
    EXPECT_EQ(px(100, 130).r, 0);
    EXPECT_EQ(px(130, 100).r, 0);
}

TEST_F(CanvasTest, TextureRegionsPickTheirPartAndClipAtTheImageEdge) {
    // A 4 x 2 image: green on the left half, blue on the right.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    SDL_Rect right{2, 0, 2, 2};
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    fs::create_directories(dir);
    ASSERT_EQ(IMG_SavePNG(s, (dir / "halves.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    auto tex = canvas().load_texture((dir / "halves.png").string());
    ASSERT_TRUE(tex);
    canvas().draw_texture_region(tex, Rect(0, 0, 40, 40), Rect(2, 0, 2, 2));
    EXPECT_EQ(px(20, 20).b, 255);
    EXPECT_EQ(px(20, 20).g, 0);
    // Asking for columns 2..6 of a 4-wide image: only 2..4 exist, drawn
    // over the first half of the destination.
    canvas().clear({0, 0, 0, 1});
    canvas().draw_texture_region(tex, Rect(100, 0, 80, 40), Rect(2, 0, 4, 2));
    EXPECT_EQ(px(120, 20).b, 255);
    EXPECT_EQ(px(160, 20).b, 0);
}

TEST(CanvasLarge, TurnedFullScreenImageIsDrawnWhole) {
    // A large image turned slightly over a phone-sized frame: the software
    // rasteriser used to fall over on this.
    HeadlessPlatform big(1080, 2340, (fs::temp_directory_path() / "kwirlo_canvas_big").string());
    auto& c = big.sdl_canvas();
    auto tex = c.make_radial_gradient(1024, {{0.0, {0, 1, 0, 1}}, {1.0, {0, 1, 0, 1}}});
    ASSERT_TRUE(tex);
    c.clear({0, 0, 0, 1});
    c.set_transform({540, 1170}, 0.05, {1.2, 1.2});
    c.draw_texture(tex, Rect(-540, -1170, 1080, 2340), {2, 1, 1, 1});
    c.reset_transform();
    for (auto [x, y] : {std::pair{540, 1170}, std::pair{100, 200}, std::pair{980, 2140}, std::pair{540, 20}}) {
        const SDL_Color p = big.read_pixel(x, y);
        EXPECT_EQ(p.g, 255) << x << "," << y;
        EXPECT_EQ(p.r, 0) << x << "," << y;  // the extra red of the tint adds nothing to a green image
    }
}

TEST_F(CanvasTest, StyleBoxHasRoundedCornersAndBorder) {
    kw::StyleBox style;
    style.bg_color = Color(0, 0, 1, 1);
    style.border_color = WHITE;
    style.border_width = 4;
    style.corner_radius = 20;
    canvas().draw_style_box(style, Rect(20, 20, 120, 80));
    EXPECT_EQ(px(80, 60).b, 255);    // centre
    EXPECT_EQ(px(80, 60).r, 0);
    EXPECT_EQ(px(80, 21).r, 255);    // top border
    EXPECT_EQ(px(21, 60).r, 255);    // left border
    EXPECT_LT(px(22, 22).r + px(22, 22).b, 10);  // cut away by the corner
    EXPECT_EQ(px(150, 60).r, 0);     // outside

    style.draw_center = false;
    canvas().clear({0, 0, 0, 1});
    canvas().draw_style_box(style, Rect(20, 20, 120, 80));
    EXPECT_EQ(px(80, 60).b, 0);
    EXPECT_EQ(px(80, 21).r, 255);
}

TEST_F(CanvasTest, AntialiasedLinesAndArcsLeaveSoftEdges) {
    canvas().draw_line({20, 50.5}, {180, 50.5}, WHITE, 4.0, true);
    EXPECT_EQ(px(100, 50).r, 255);
    const int soft = px(100, 48).r;
    EXPECT_GT(soft, 60);
    EXPECT_LT(soft, 200);
    EXPECT_EQ(px(100, 45).r, 0);

    canvas().clear({0, 0, 0, 1});
    canvas().draw_arc({100, 100}, 50, 0.0, std::numbers::pi / 2, 24, WHITE, 6.0, false);
    EXPECT_EQ(px(150, 101).r, 255);  // start at angle 0: the right
    EXPECT_EQ(px(100, 150).r, 255);  // a quarter turn on: below
    EXPECT_EQ(px(50, 100).r, 0);
    EXPECT_EQ(px(100, 50).r, 0);
}

TEST_F(CanvasTest, ConcavePolygonKeepsItsNotch) {
    // A "U": its gap must stay empty.
    const std::vector<Vec2> u = {{40, 40}, {80, 40}, {80, 120}, {120, 120}, {120, 40}, {160, 40}, {160, 160}, {40, 160}};
    canvas().fill_polygon(u, RED, true);
    EXPECT_EQ(px(100, 80).r, 0);
    EXPECT_EQ(px(60, 80).r, 255);
    EXPECT_EQ(px(140, 80).r, 255);
    EXPECT_EQ(px(100, 140).r, 255);
}

TEST_F(CanvasTest, RadialGradientFollowsItsStops) {
    auto glow = canvas().make_radial_gradient(
        128, {{0.0, {1, 1, 1, 1.0f}}, {0.35, {1, 1, 1, 0.62f}}, {0.68, {1, 1, 1, 0.2f}}, {1.0, {1, 1, 1, 0.0f}}});
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->width(), 128);
    canvas().draw_texture(glow, Rect(36, 36, 128, 128));
    EXPECT_GE(px(100, 100).r, 250);
    EXPECT_NEAR(px(100 + 22, 100).r, 0.62 * 255, 12);  // 35 % of the 64 px radius
    EXPECT_LT(px(38, 38).r, 3);                       // the corner lies beyond the rim
}

TEST_F(CanvasTest, MissingImageIsNothingAndReportedOnceInDebug) {
    platform.set_debug_build(true);
    auto a = canvas().load_texture("assets/ui/no_such_image.png");
    auto b = canvas().load_texture("assets/ui/no_such_image.png");
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    canvas().draw_texture(a, Rect(0, 0, 100, 100), WHITE);
    EXPECT_EQ(px(50, 50).r, 0);
    ASSERT_EQ(platform.console_lines().size(), 1u);
    EXPECT_NE(platform.console_lines()[0].find("no_such_image.png"), std::string::npos);

    const kw::FontRef missing{"assets/fonts/no_such_font.otf"};
    canvas().draw_text(missing, {10, 50}, "hello", 16, WHITE);
    canvas().draw_text(missing, {10, 50}, "hello", 24, WHITE);
    EXPECT_EQ(canvas().text_width(missing, "hello", 16), 0.0);
    ASSERT_EQ(platform.console_lines().size(), 2u);
    EXPECT_NE(platform.console_lines()[1].find("no_such_font.otf"), std::string::npos);
}

TEST_F(CanvasTest, MissingFilesAreSilentInReleaseBuilds) {
    platform.set_debug_build(false);
    EXPECT_EQ(canvas().load_texture("assets/ui/also_missing.png"), nullptr);
    canvas().draw_text(kw::FontRef{"assets/fonts/also_missing.otf"}, {10, 50}, "x", 16, WHITE);
    EXPECT_TRUE(platform.console_lines().empty());
}

// A screen laid out around an image's shape need not load its pixels: the
// size comes from a PNG's header, and is the size the image loads at.
TEST_F(CanvasTest, AnImagesSizeIsReadWithoutLoadingIt) {
    fs::create_directories(dir / "folder.png");
    std::ofstream(dir / "text.png") << "not a picture at all, and long enough for a header";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 7, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (dir / "wide.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    const struct {
        std::string path;
        Vec2 size;
    } cases[] = {
        {(dir / "wide.png").string(), {300, 7}},   {"assets/ui/menu_panel.png", {860, 1080}},
        {(dir / "folder.png").string(), {0, 0}},   {(dir / "text.png").string(), {0, 0}},
        {"assets/ui/no_such_image.png", {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canvas().image_size(c.path), c.size) << c.path;
        if (c.size.x > 0) {
            const auto decoded = canvas().decoded_images();
            EXPECT_EQ(std::find(decoded.begin(), decoded.end(), c.path), decoded.end()) << c.path << " was loaded";
            const kw::TextureRef tex = canvas().load_texture(c.path);
            ASSERT_TRUE(tex) << c.path;
            EXPECT_EQ(tex->size(), c.size) << c.path;
            EXPECT_EQ(canvas().image_size(c.path), c.size) << c.path;
        }
    }
}

// An image's texture holds exactly the pixels SDL's own conversion of the
// decoded file gives, whatever layout the decoder hands over (with alpha,
// or opaque three bytes a pixel), and knows whether it is opaque.
TEST_F(CanvasTest, ImagesHoldThePixelsSdlConvertsThemTo) {
    fs::create_directories(dir);
    const std::string alpha = (dir / "alpha.png").string(), solid = (dir / "solid.png").string();
    save_detailed_png(alpha);
    {
        SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(rgb, nullptr);
        for (int y = 0; y < rgb->h; ++y)
            for (int x = 0; x < rgb->w; ++x) {
                Uint8* p = static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch + x * 3;
                p[0] = Uint8(x * 7);
                p[1] = Uint8(y * 11);
                p[2] = Uint8((x * y) % 253);
            }
        ASSERT_EQ(IMG_SavePNG(rgb, solid.c_str()), 0);
        SDL_FreeSurface(rgb);
    }
    for (const auto& [file, opaque] : {std::pair{alpha, false}, {solid, true}}) {
        SDL_Surface* decoded = IMG_Load(file.c_str());
        ASSERT_NE(decoded, nullptr) << file;
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(decoded);
        ASSERT_NE(expected, nullptr);
        const auto tex = std::dynamic_pointer_cast<kw::SdlTexture>(canvas().load_texture(file));
        ASSERT_TRUE(tex) << file;
        EXPECT_EQ(tex->opaque(), opaque) << file;
        void* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(tex->sdl(), nullptr, &pixels, &pitch), 0) << SDL_GetError();
        int differing = 0;
        for (int y = 0; y < expected->h; ++y)
            differing += std::memcmp(static_cast<const Uint8*>(pixels) + y * pitch,
                                     static_cast<const Uint8*>(expected->pixels) + y * expected->pitch,
                                     std::size_t(expected->w) * 4) != 0;
        SDL_UnlockTexture(tex->sdl());
        EXPECT_EQ(differing, 0) << file << ": rows that differ";
        SDL_FreeSurface(expected);
    }
}

// An image decoded on another thread while the window opens is the very
// image the canvas would have loaded; a file that does not decode there is
// loaded (and found wanting) as any other.
TEST_F(CanvasTest, AnImageDecodedAheadIsTheImageLoadedAsUsual) {
    fs::create_directories(dir);
    const std::string png = (dir / "ahead.png").string(), broken = (dir / "broken.png").string();
    save_detailed_png(png);
    std::ofstream(broken) << "\x89PNG\r\n\x1a\n and nothing a decoder could use";

    auto drawn = [&](kw::HeadlessPlatform& p) {
        p.sdl_canvas().clear({0.2f, 0.1f, 0.3f, 1});
        p.sdl_canvas().draw_texture(p.sdl_canvas().load_texture(png), Rect(10, 10, 40, 40));
        SDL_Surface* s = p.snapshot();
        std::vector<Uint8> out(static_cast<Uint8*>(s->pixels), static_cast<Uint8*>(s->pixels) + s->h * s->pitch);
        SDL_FreeSurface(s);
        return out;
    };
    kw::HeadlessPlatform usual(200, 200, (dir / "usual").string());
    kw::HeadlessPlatform ahead(200, 200, (dir / "ahead").string());
    ahead.sdl_canvas().decode_ahead(std::make_unique<kw::DecodeAhead>("", std::vector<std::string>{png, broken}));
    EXPECT_TRUE(drawn(ahead) == drawn(usual));
    EXPECT_EQ(ahead.sdl_canvas().load_texture(broken), nullptr);

    kw::DecodeAhead alone("", {png, broken});
    SDL_Surface* taken = alone.take(png);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(taken->w, 40);
    SDL_FreeSurface(taken);
    EXPECT_EQ(alone.take(png), nullptr);  // once only
    EXPECT_EQ(alone.take(broken), nullptr);
    EXPECT_EQ(alone.take((dir / "not_asked_for.png").string()), nullptr);
}

// An image the game lets rest is freed and comes back as it was: the same
// pixels, at its own size and stretched; asked for ahead, it is taken from
// the thread rather than decoded on the frame; while the game still holds
// it, it stays.
TEST_F(CanvasTest, ARestedImageComesBackAsItWas) {
    fs::create_directories(dir);
    const std::string png = (dir / "rests.png").string();
    save_detailed_png(png);
    const std::vector<Uint8> first = drawn_with(png);
    EXPECT_EQ(canvas().times_decoded_here(png), 1);
    EXPECT_TRUE(drawn_with(png) == first);  // its stretch kept from this second frame
    ASSERT_GT(canvas().stretch_cache().bytes(), 0u);

    kw::TextureRef held = canvas().load_texture(png);
    canvas().rest_images({png});
    EXPECT_EQ(canvas().load_texture(png), held);
    EXPECT_GT(canvas().stretch_cache().bytes(), 0u);
    held.reset();
    canvas().rest_images({png});
    EXPECT_TRUE(canvas().decoded_images().empty());
    EXPECT_EQ(canvas().stretch_cache().bytes(), 0u);  // its stretch went with it
    EXPECT_TRUE(drawn_with(png) == first);
    EXPECT_EQ(canvas().times_decoded_here(png), 2);  // nothing asked for it ahead

    canvas().rest_images({png});
    canvas().decode_soon({png, png});
    EXPECT_TRUE(drawn_with(png) == first);
    EXPECT_EQ(canvas().times_decoded_here(png), 2);
    canvas().decode_soon({png});  // loaded: nothing to decode
    canvas().rest_images({png});
    EXPECT_TRUE(drawn_with(png) == first);
    EXPECT_EQ(canvas().times_decoded_here(png), 3);

    // Asked for ahead and let rest again before it was drawn: it goes, and
    // comes back as any rested image; one never drawn is not decoded ahead.
    canvas().rest_images({png});
    canvas().decode_soon({png});
    canvas().rest_images({png});
    EXPECT_TRUE(drawn_with(png) == first);
    EXPECT_EQ(canvas().times_decoded_here(png), 4);
    const std::string never = (dir / "never.png").string();
    fs::copy_file(png, never);
    canvas().decode_soon({never});
    canvas().load_texture(never);
    EXPECT_EQ(canvas().times_decoded_here(never), 1);
}

// Without threads (the page) a rested image is freed all the same; asked
// for ahead, it is decoded by the next screen's first frame before anything
// is drawn, or else by the frame that first draws it, and shows the same
// pixels either way. Rested again before that, it is not decoded at all.
TEST_F(CanvasTest, WithoutThreadsARestedImageComesBackOnTheNextScreensFirstFrame) {
    fs::create_directories(dir);
    const std::string png = (dir / "rests.png").string(), never = (dir / "never.png").string();
    save_detailed_png(png);
    fs::copy_file(png, never);
    canvas().decode_on_frame_thread_only();
    const auto held = [&](const std::string& path) {
        const std::vector<std::string> decoded = canvas().decoded_images();
        return std::count(decoded.begin(), decoded.end(), path) == 1;
    };
    const std::vector<Uint8> first = drawn_with(png);
    EXPECT_TRUE(drawn_with(png) == first);
    ASSERT_GT(canvas().stretch_cache().bytes(), 0u);

    struct Case {
        const char* what;
        bool screen_changes;
        bool rested_again;
        int decoded;  // times decoded by the frame that follows
    };
    const Case cases[] = {
        {"the next screen's first frame", true, false, 1},
        {"a frame of the same screen", false, false, 1},
        {"rested again before the new screen", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas().rest_images({png});
        EXPECT_FALSE(held(png));
        EXPECT_EQ(canvas().stretch_cache().bytes(), 0u);
        const int before = canvas().times_decoded_here(png);
        canvas().decode_soon({png});
        EXPECT_FALSE(held(png));  // nothing is decoded beside the frames
        if (c.rested_again) canvas().rest_images({png});
        if (c.screen_changes) canvas().screen_changed();
        canvas().clear({0, 0, 0, 1});
        // A new screen decodes it as its frame begins, before any draw.
        EXPECT_EQ(held(png), c.screen_changes && !c.rested_again);
        EXPECT_EQ(canvas().times_decoded_here(png), before + (c.screen_changes ? c.decoded : 0));
        if (c.rested_again) continue;
        EXPECT_TRUE(drawn_with(png) == first);
        EXPECT_EQ(canvas().times_decoded_here(png), before + c.decoded);
    }
    // An image never drawn comes with the next screen only when it is to be
    // drawn shortly whether drawn before or not.
    canvas().decode_soon({never});
    canvas().screen_changed();
    canvas().clear({0, 0, 0, 1});
    EXPECT_FALSE(held(never));
    canvas().decode_before_drawn({never});
    canvas().screen_changed();
    canvas().clear({0, 0, 0, 1});
    EXPECT_TRUE(held(never));
    EXPECT_TRUE(drawn_with(never) == first);
    EXPECT_EQ(canvas().times_decoded_here(never), 1);
}

TEST_F(CanvasTest, LoadedImagesAreCachedAndSurviveResize) {
    const fs::path png = dir / "dot.png";
    fs::create_directories(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, png.string().c_str()), 0);
    SDL_FreeSurface(s);
    auto tex = canvas().load_texture(png.string());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->size(), Vec2(4, 2));
    EXPECT_EQ(canvas().load_texture(png.string()), tex);

    platform.resize(300, 120);
    EXPECT_EQ(platform.viewport_size(), Vec2(300, 120));
    EXPECT_EQ(canvas().size(), Vec2(300, 120));
    canvas().draw_texture(tex, Rect(250, 100, 40, 20));
    EXPECT_EQ(px(270, 110).g, 255);
    const fs::path shot = dir / "shot.png";
    ASSERT_TRUE(platform.write_png(shot.string()));
    SDL_Surface* back = IMG_Load(shot.string().c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 300);
    EXPECT_EQ(back->h, 120);
    SDL_FreeSurface(back);
}

class TextTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        // A committed asset that is missing is a fault, never a reason to skip.
        ASSERT_TRUE(fs::is_regular_file(fs::path(kw::find_data_dir()) / TEST_FONT)) << TEST_FONT;
    }
    kw::FontRef font{TEST_FONT, false};
};

TEST_F(TextTest, WidthGrowsWithSizeAndLength) {
    double previous = 0.0;
    for (int size : {8, 16, 24, 32, 48}) {
        const double w = canvas().text_width(font, "Kwirlo 123", size);
        EXPECT_GT(w, previous) << size;
        previous = w;
    }
    EXPECT_GT(canvas().text_width(font, "WWWW", 16), canvas().text_width(font, "WW", 16));
    EXPECT_EQ(canvas().text_width(font, "", 16), 0.0);
    EXPECT_EQ(canvas().text_width(kw::FontRef{"/no/such/font.otf"}, "x", 16), 0.0);
    EXPECT_GT(canvas().font_height(font, 32), canvas().font_height(font, 16));
}

TEST_F(TextTest, UnchangedTextIsRasterisedOnce) {
    auto& c = canvas();
    const auto start = c.text_rasterizations();
    for (int frame = 0; frame < 5; ++frame)
        c.draw_text(font, {10, 50}, "COINS 120", 16, WHITE, kw::HAlign::Left, -1, 3, Color(0.1f, 0.1f, 0, 1));
    EXPECT_EQ(c.text_rasterizations() - start, 2u);  // fill and outline, once each
    c.draw_text(font, {10, 90}, "COINS 120", 16, RED);  // another colour and place: same raster
    EXPECT_EQ(c.text_rasterizations() - start, 2u);
    c.draw_text(font, {10, 90}, "COINS 121", 16, RED);
    c.draw_text(font, {10, 90}, "COINS 121", 17, RED);
    c.draw_text(kw::FontRef{TEST_FONT, true}, {10, 90}, "COINS 121", 17, RED);
    EXPECT_EQ(c.text_rasterizations() - start, 5u);
}

TEST_F(TextTest, CacheEvictsTheLeastRecentlyUsed) {
    auto& c = canvas();
    c.draw_text(font, {0, 20}, "keep me", 12, WHITE);
    c.draw_text(font, {0, 20}, "drop me", 12, WHITE);
    const std::size_t cap = kw::SdlCanvas::TEXT_CACHE_CAPACITY;
    for (std::size_t i = 0; i < cap; ++i) {
        c.draw_text(font, {0, 20}, "keep me", 12, WHITE);  // stays in use
        c.draw_text(font, {0, 20}, "line " + std::to_string(i), 12, WHITE);
    }
    EXPECT_LE(c.text_cache_size(), cap);
    auto before = c.text_rasterizations();
    c.draw_text(font, {0, 20}, "keep me", 12, WHITE);
    EXPECT_EQ(c.text_rasterizations(), before);
    c.draw_text(font, {0, 20}, "drop me", 12, WHITE);
    EXPECT_EQ(c.text_rasterizations(), before + 1);
}

// A line no frame has drawn for a while goes; one drawn every frame stays.
TEST_F(TextTest, TextNotDrawnForAWhileGoes) {
    auto& c = canvas();
    auto frames = [&](std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) {
            c.clear({0, 0, 0, 1});
            c.draw_text(font, {0, 20}, "every frame", 12, WHITE);
        }
    };
    c.draw_text(font, {0, 20}, "every frame", 12, WHITE);
    c.draw_text(font, {0, 40}, "now and then", 12, WHITE);
    const auto before = c.text_rasterizations();
    frames(kw::SdlCanvas::TEXT_IDLE_FRAMES);
    c.draw_text(font, {0, 40}, "now and then", 12, WHITE);  // idle exactly as long as it is kept
    EXPECT_EQ(c.text_rasterizations(), before);
    frames(kw::SdlCanvas::TEXT_IDLE_FRAMES + 1);
    c.draw_text(font, {0, 40}, "now and then", 12, WHITE);
    EXPECT_EQ(c.text_rasterizations(), before + 1);
}

TEST_F(TextTest, CacheKeepsLargeTextWithinItsBytes) {
    // Lines as a 4K window's scale makes them: a few dozen fill the bound.
    auto& c = canvas();
    std::size_t most = 0;
    for (int i = 0; i < 120; ++i) {
        c.draw_text(font, {0, 20}, "keep me", 12, WHITE);
        c.draw_text(font, {0, 150}, "A LARGE LINE OF TEXT " + std::to_string(i), 160, WHITE);
        most = std::max(most, c.text_cache_bytes());
    }
    EXPECT_GT(most, kw::SdlCanvas::TEXT_CACHE_BYTES / 2) << "the lines were not large enough to test the bound";
    EXPECT_LE(most, kw::SdlCanvas::TEXT_CACHE_BYTES);
    const auto before = c.text_rasterizations();
    c.draw_text(font, {0, 20}, "keep me", 12, WHITE);
    EXPECT_EQ(c.text_rasterizations(), before) << "the line in use stays";
}

TEST_F(TextTest, DrawsOnTheBaselineAndAligns) {
    auto& c = canvas();
    c.draw_text(font, {20, 100}, "HH", 32, WHITE);
    Extent e = lit_extent();
    ASSERT_FALSE(e.empty());
    EXPECT_LE(e.y1, 100);  // no part of an H below the baseline
    EXPECT_GE(e.y1, 96);
    EXPECT_GE(e.y0, 100 - int(c.font_ascent(font, 32)));
    EXPECT_GE(e.x0, 20);

    const double w = c.text_width(font, "HH", 32);
    for (auto [align, box_width, want_left] :
         {std::tuple{kw::HAlign::Center, 200.0, (200 - w) / 2}, std::tuple{kw::HAlign::Right, 200.0, 200 - w},
          std::tuple{kw::HAlign::Center, -1.0, 100 - w / 2}, std::tuple{kw::HAlign::Right, -1.0, 100 - w}}) {
        c.clear({0, 0, 0, 1});
        c.draw_text(font, {box_width > 0 ? 0.0 : 100.0, 100}, "HH", 32, WHITE, align, box_width);
        Extent a = lit_extent();
        ASSERT_FALSE(a.empty());
        // The glyphs sit inside their advance box, a few pixels of bearing in.
        EXPECT_GE(a.x0, want_left - 1);
        EXPECT_LE(a.x1, want_left + w + 1);
        EXPECT_LT(a.x0 - want_left, 8);
    }
}

TEST_F(TextTest, OutlineIsDrawnUnderTheFill) {
    auto& c = canvas();
    c.draw_text(font, {40, 120}, "I", 64, RED, kw::HAlign::Left, -1, 4, Color(0, 0, 1, 1));
    Extent red = lit_extent();
    ASSERT_FALSE(red.empty());
    // The middle of the stroke is fill; just beside the stroke is outline.
    const int mid_y = (red.y0 + red.y1) / 2;
    int first_red = -1;
    for (int x = 0; x < 200 && first_red < 0; ++x)
        if (px(x, mid_y).r > 200) first_red = x;
    ASSERT_GE(first_red, 2);
    EXPECT_GT(px(first_red - 2, mid_y).b, 200);
    EXPECT_LT(px(first_red - 2, mid_y).r, 60);
}

TEST_F(TextTest, TextLayerDrawsLiveElementsWithScaleAndOpacity) {
    auto& layer = platform.list_text_layer();
    kw::TextElement e;
    e.text = "HHHH";
    e.font = font;
    e.size = 16;
    e.color = WHITE;
    e.align = kw::HAlign::Center;
    e.position = {0, 80};
    e.box_size = {200, 40};
    e.pivot = {100, 20};
    const int h = layer.create(e);
    EXPECT_GT(h, 0);
    EXPECT_EQ(layer.count(), 1);
    layer.draw_all(canvas());
    Extent one = lit_extent();
    ASSERT_FALSE(one.empty());
    EXPECT_NEAR((one.x0 + one.x1) / 2.0, 100, 2);
    EXPECT_NEAR((one.y0 + one.y1) / 2.0, 100, 4);  // centred in the box

    e.scale = 2.0;
    layer.update(h, e);
    canvas().clear({0, 0, 0, 1});
    layer.draw_all(canvas());
    Extent two = lit_extent();
    EXPECT_NEAR(two.x1 - two.x0, 2 * (one.x1 - one.x0), 4);
    EXPECT_NEAR((two.x0 + two.x1) / 2.0, 100, 3);  // grown about the pivot

    e.scale = 1.0;
    e.opacity = 0.5;
    layer.update(h, e);
    canvas().clear({0, 0, 0, 1});
    layer.draw_all(canvas());
    int brightest = 0;
    for (int x = one.x0; x <= one.x1; ++x)
        for (int y = one.y0; y <= one.y1; ++y) brightest = std::max<int>(brightest, px(x, y).r);
    EXPECT_NEAR(brightest, 128, 3);

    layer.release(h);
    EXPECT_EQ(layer.count(), 0);
    canvas().clear({0, 0, 0, 1});
    layer.draw_all(canvas());
    EXPECT_TRUE(lit_extent().empty());
}

namespace {

// Paints the whole frame red: the text layer must still show above it.
class RedGame : public kw::Game {
public:
    explicit RedGame(kw::Canvas& c) : canvas(c) {}
    void startup() override {}
    void update(double) override {}
    void handle_input(const kw::InputEvent&) override {}
    void draw() override {
        ++draws;
        canvas.set_transform({5, 5});  // left set on purpose: the frame must undo it
        canvas.fill_rect(Rect(-5, -5, 200, 200), RED);
    }
    void resized() override {}
    kw::Canvas& canvas;
    int draws = 0;
};

}  // namespace

TEST_F(TextTest, DrawFramePaintsTheTextLayerAboveTheGame) {
    RedGame game(canvas());
    kw::TextElement e;
    e.text = "IIIIIIII";
    e.font = font;
    e.size = 32;
    e.color = Color(0, 0, 1, 1);
    e.align = kw::HAlign::Left;
    e.position = {0, 0};
    platform.list_text_layer().create(e);
    platform.draw_frame(game);
    EXPECT_EQ(game.draws, 1);
    int blue = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            if (px(x, y).b > 200 && px(x, y).r < 50) ++blue;
    EXPECT_GT(blue, 20);
    EXPECT_EQ(px(150, 150).r, 255);
}

TEST(HeadlessPlatform, ClockIsSetByHandAndDrainsAudio) {
    HeadlessPlatform p(64, 64, (fs::temp_directory_path() / "kwirlo_clock").string());
    EXPECT_FALSE(p.has_display());
    EXPECT_EQ(p.ticks_ms(), 0);
    const kw::PlayerId g = p.audio().create_generator(0.1);
    p.audio().play(g);
    std::vector<float> block(2 * 4410, 0.0f);
    p.audio().push_frames(g, block.data(), 4410);
    EXPECT_EQ(p.audio().frames_available(g), 0);
    p.advance_clock(0.0166);
    EXPECT_EQ(p.ticks_usec(), 16600);
    EXPECT_EQ(p.ticks_ms(), 16);
    EXPECT_EQ(p.audio().frames_available(g), 732);
    p.request_redraw();
    p.request_redraw();
    EXPECT_EQ(p.redraw_requests(), 2);
    EXPECT_FALSE(p.left_button_held());
    p.set_left_button_held(true);
    EXPECT_TRUE(p.left_button_held());
    p.console_print("hello");
    EXPECT_EQ(p.console_lines(), std::vector<std::string>{"hello"});
    p.use_real_clock(true);
    const auto t0 = p.ticks_usec();
    EXPECT_GE(t0, 16600);
    EXPECT_GE(p.ticks_usec(), t0);
}
