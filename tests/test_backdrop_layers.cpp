// SPDX-License-Identifier: MIT
// The level's still backdrop is kept as pictures and copied: a frame drawn
// so must be the very frame drawn step by step, whatever changed since the
// picture was kept.
#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <tuple>
#include <vector>

#include "game_fixture.h"
#include "platform/headless/headless_platform.h"
#include "portable.h"

namespace kw {
namespace {

std::vector<Uint8> pixels_of(HeadlessPlatform& platform) { return platform.snapshot_pixels(); }

std::size_t differing_pixels(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size()) / 4;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3]) ++n;
    return n;
}

class BackdropLayerTest : public GameTest {
protected:
    // The current state drawn with the kept pictures, then drawn again with
    // every step painted directly: the pixels must be the same.
    void expect_same_as_direct(const std::string& when) {
        runner->draw_frame();
        const std::vector<Uint8> kept = pixels_of(p());
        p().sdl_canvas().keep_layers(false);
        runner->draw_frame();
        const std::vector<Uint8> direct = pixels_of(p());
        p().sdl_canvas().keep_layers(true);
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(differing_pixels(kept, direct), 0u) << when;
    }
    // Ten mixed balls up through the targets: pops, wall flashes, caps.
    std::string busy_script() {
        const Rect a = g().arena;
        const char* colors[] = {"orange", "green", "purple"};
        std::string script;
        for (int i = 0; i < 10; ++i)
            script += "ball mixed " + std::string(colors[i % 3]) + " " + std::to_string(a.w * (0.22 + 0.056 * i)) +
                      " " + std::to_string(a.y + a.h - 40) + " " + std::to_string(40 * (i - 5)) + " -700\n";
        return script;
    }
    void launch_busy() { run(busy_script()); }
};

TEST_F(BackdropLayerTest, BusyLevelFramesMatchTheFramesDrawnStepByStep) {
    start(30);
    run("frame 0.016 2\n");
    launch_busy();
    bool saw_flash = false, saw_open_cap = false;
    for (int i = 0; i < 40; ++i) {
        // A cap now and then, as a launch opens it; it closes by itself.
        if (i % 8 == 0) g().cap_openness[i % 16 ? "yellow" : "blue"] = 0.9;
        run("frame 0.016 3\n");
        saw_flash = saw_flash || !g().wall_flash_timers.empty();
        saw_open_cap = saw_open_cap || g()._any_pipe_cap_open();
        expect_same_as_direct("frame " + std::to_string(3 * i));
    }
    EXPECT_TRUE(saw_flash);
    EXPECT_TRUE(saw_open_cap);
    // Once the flashes are over, the whole picture again.
    g().wall_flash_timers.clear();
    expect_same_as_direct("after the flashes");
    // Pictures were kept and copied, not painted anew every frame, and the
    // flashes were drawn again only where they glow.
    EXPECT_LT(p().sdl_canvas().kept_layers().builds(), 40u);
    EXPECT_GT(p().sdl_canvas().exact_region_redraws(), 0u);
    EXPECT_GT(p().sdl_canvas().parts_copied(), 0u);  // the power-up bar
}

// The still power-up bar is kept as its own strip over the backdrop's
// picture, not as a third screen of pixels, and is copied from there.
TEST_F(BackdropLayerTest, ThePowerUpBarIsKeptAsAStripNotAScreen) {
    start(30);
    run("frame 0.016 3\n");
    const SdlCanvas& c = p().sdl_canvas();
    const std::size_t screen = std::size_t(540) * 960 * 4;
    const std::uint64_t copied = c.parts_copied();
    run("frame 0.016 2\n");
    EXPECT_GT(c.parts_copied(), copied);
    // The whole picture, and strips: the bar's, and what lies under the
    // tubes where the walls' flashes reach and under the back button.
    EXPECT_EQ(c.kept_layers().count(), 5u);
    EXPECT_LT(c.kept_layers().bytes(), 2 * screen);
    expect_same_as_direct("the bar copied from its strip");
}

// The picture under the tubes is drawn only when a wall flashes, but the
// whole backdrop is painted from it: it stays kept for as long as the whole
// is drawn, so a flash after a quiet while paints no screen again (at a
// large scale, a full stretch of the menu picture).
TEST_F(BackdropLayerTest, AQuietWhileKeepsThePictureUnderTheTubes) {
    start(30);
    g().balls.clear();  // nothing meets a wall
    g().wall_flash_timers.clear();
    run("frame 0.016 3\n");
    const KeptLayers& layers = p().sdl_canvas().kept_layers();
    const std::uint64_t builds = layers.builds();
    ASSERT_EQ(layers.count(), 5u);
    run("frame 0.016 " + std::to_string(2 * KeptLayers::IDLE_FRAMES) + "\n");
    EXPECT_EQ(layers.count(), 5u);
    g()._flash_wall_tube("left", g().arena.y + 0.5 * g().arena.h);
    run("frame 0.016 3\n");
    EXPECT_EQ(layers.builds(), builds);
    expect_same_as_direct("a flash after a quiet while");
}

// The back button's press draws the button again over the kept strip of
// the picture under it: the whole picture is not painted again, nor what
// lies under the tubes (the menu picture in it is a screen and more of
// stretching, and its pixels rest by then).
TEST_F(BackdropLayerTest, TheBackButtonsPressLeavesThePictureUnderTheTubes) {
    start(30);
    g().balls.clear();
    g().wall_flash_timers.clear();
    run("frame 0.016 3\n");
    const SdlCanvas& c = p().sdl_canvas();
    const KeptLayers& layers = c.kept_layers();
    const std::uint64_t strip = layers.version(UNDER_BACK_BUTTON_LAYER), whole = layers.version(WHOLE_BACKDROP_LAYER);
    ASSERT_NE(strip, 0u);
    const std::uint64_t regions = c.exact_region_redraws();
    g()._register_ui_press("back", false);
    for (int i = 0; i < 6; ++i) {
        run("frame 0.016 1\n");
        EXPECT_EQ(layers.version(WHOLE_BACKDROP_LAYER), whole) << i;
        expect_same_as_direct("the back button pressed, frame " + std::to_string(i));
    }
    EXPECT_GE(c.exact_region_redraws(), regions + 6);
    run("frame 0.016 1\n");
    EXPECT_EQ(layers.version(UNDER_BACK_BUTTON_LAYER), strip);
    EXPECT_EQ(layers.version(WHOLE_BACKDROP_LAYER), whole);
}

TEST_F(BackdropLayerTest, CopyingBackOnlyWhatWasDrawnOverGivesTheWholeCopy) {
    // The target keeps the last frame: a frame that opens with the same
    // picture copies back only where that frame drew over it. Beside it the
    // same game on a target said to lose its pixels copies the whole
    // picture every frame; the two must show the same pixels throughout.
    // (Two games, so that both ask their caches for the same pictures.)
    for (const auto& [w, h, window] : {std::tuple{540, 960, false}, {1000, 700, true}}) {
        ProbeOptions options;
        options.width = w;
        options.height = h;
        options.window = window;
        runner.reset();  // the first game made owns the fonts' library
        runner = std::make_unique<ProbeRunner>(options);
        ProbeRunner whole(options);
        whole.platform().sdl_canvas().set_target_keeps_pixels(false);
        auto both = [&](const std::string& script) {
            for (ProbeRunner* r : {runner.get(), &whole}) {
                r->game().current_level = 30;
                std::istringstream in(script);
                std::ostringstream out, err;
                ASSERT_EQ(r->run_script(in, out, err), 0) << err.str();
            }
        };
        for (ProbeRunner* r : {runner.get(), &whole}) {
            r->game().current_level = 30;
            r->game()._start_level();
            r->game().level_intro_active = false;
        }
        both("frame 0.016 2\n" + busy_script());
        bool saw_flash = false;
        for (int i = 0; i < 40; ++i) {
            both("frame 0.016 1\n");
            saw_flash = saw_flash || !g().wall_flash_timers.empty();
            const std::vector<Uint8> restored = pixels_of(p());
            ASSERT_FALSE(restored.empty());
            EXPECT_EQ(differing_pixels(restored, pixels_of(whole.platform())), 0u) << w << " x " << h << ", frame " << i;
        }
        EXPECT_TRUE(saw_flash);
        EXPECT_GE(p().sdl_canvas().kept_layers().partial_copies(), 30u) << w << " x " << h;
        EXPECT_EQ(whole.platform().sdl_canvas().kept_layers().partial_copies(), 0u);
    }
}

// From the menu to a level and back, each screen's kept screens and
// stretches go as soon as the other shows, not seconds later beside the
// other's own; a level after the menu paints them again to the same pixels.
TEST_F(BackdropLayerTest, TheMenuAndALevelKeepOnlyTheirOwnPictures) {
    const SdlCanvas& c = p().sdl_canvas();
    run("frame 0.033 30\n");
    const std::size_t menu_stretches = c.stretch_cache().bytes();
    ASSERT_GT(menu_stretches, 0u);  // the menu's background is kept
    // A stretch is kept from its second frame on: after the first frame of
    // the other screen, nothing of the last one's is left.
    start(30);
    run("frame 0.016 1\n");
    EXPECT_EQ(c.stretch_cache().bytes(), 0u);
    run("frame 0.016 30\n");
    ASSERT_GT(c.kept_layers().count(), 0u);
    ASSERT_GT(c.stretch_cache().bytes(), 0u);
    g()._show_start_menu();
    run("frame 0.033 1\n");
    EXPECT_EQ(c.kept_layers().count(), 0u);
    // The menu's own background, its screen's part kept from its first frame.
    EXPECT_EQ(c.stretch_cache().entries(), 1u);
    EXPECT_EQ(c.stretch_cache().bytes(), std::size_t(540) * 960 * 4);
    run("frame 0.033 30\n");
    EXPECT_GT(c.stretch_cache().bytes(), 0u);
    start(30);
    run("frame 0.016 3\n");
    EXPECT_GT(c.kept_layers().count(), 0u);
    expect_same_as_direct("a level after the menu");
}

// Once kept, the picture under the tubes holds the only pixels of the menu's
// and the arena's backgrounds a level needs, and they rest; a repaint that
// nothing announced (here the menu's picture frozen at another moment) decodes them
// on the spot: a slow frame, never a wrong one.
TEST_F(BackdropLayerTest, APictureUnderTheTubesPaintedWhileItsPicturesRestIsTheSame) {
    start(30);
    run("frame 0.016 3\n");
    SdlCanvas& c = p().sdl_canvas();
    const auto decoded_here = [&] {
        int n = 0;
        for (const std::string& path : Main::under_the_tubes_images()) n += c.times_decoded_here(path);
        return n;
    };
    const auto held = [&] {
        const std::vector<std::string> images = c.decoded_images();
        int n = 0;
        for (const std::string& path : Main::under_the_tubes_images()) n += int(std::count(images.begin(), images.end(), path));
        return n;
    };
    ASSERT_EQ(held(), 0);
    const int before = decoded_here();
    g()._flash_wall_tube("left", g().arena.y + 0.5 * g().arena.h);
    g().menu_anim_time += 1.0;  // another moment of the menu's picture frozen
    expect_same_as_direct("painted again from resting pictures");
    EXPECT_EQ(decoded_here(), before + 2);
    run("frame 0.016 2\n");
    EXPECT_EQ(held(), 0);
    expect_same_as_direct("and flashing over it after");
}

// A flashing tube draws the frame console again over its glow, within the
// flash's region: only what the regions show of the console's stretch is
// kept, not the whole of it (a large screen's worth), and the disco lights,
// drawn over the kept picture, need none of it.
TEST_F(BackdropLayerTest, FlashesKeepOnlyTheConsolesPartsTheyShow) {
    make(1080, 2340);
    start(30);
    run("frame 0.016 3\n");
    const SdlCanvas& c = p().sdl_canvas();
    const double before = double(c.stretch_cache().bytes());
    double console = 0.0;
    for (const Rect& r : {g().fc_top_rect, g().fc_mid_rect, g().fc_bottom_rect}) console += r.w * r.h * 4.0;
    // Every tube in turn, and two at once; the frames drawn directly to
    // compare come after, as they stretch everything whole.
    const auto flash_all = [&] {
        for (const char* side : {"left", "right"})
            for (double at : {0.15, 0.5, 0.85, 0.3}) {
                g()._flash_wall_tube(side, g().arena.y + at * g().arena.h);
                run("frame 0.016 3\n");
            }
    };
    flash_all();
    EXPECT_GT(c.exact_region_redraws(), 0u);
    EXPECT_LT(double(c.stretch_cache().bytes()) - before, 0.5 * console);
    // Of what lies under the tubes, only the strips the flashes reach are
    // kept beside the whole picture.
    const double screen = 1080.0 * 2340.0 * 4.0;
    EXPECT_LT(double(c.kept_layers().bytes()), 1.5 * screen);
    run("ball furball red 540 1100 120 -80\n");
    ASSERT_TRUE(g()._disco_lights_on());
    const std::uint64_t builds = c.kept_layers().builds();
    flash_all();
    ASSERT_TRUE(g()._disco_lights_on());
    EXPECT_EQ(c.kept_layers().builds(), builds);
    EXPECT_LT(double(c.stretch_cache().bytes()) - before, 0.5 * console);
    expect_same_as_direct("flashing under the disco lights");
    g().balls.clear();
    g()._flash_wall_tube("right", g().arena.y + 0.5 * g().arena.h);
    run("frame 0.016 2\n");
    expect_same_as_direct("flashing");
}

TEST_F(BackdropLayerTest, WhatTheBackdropShowsIsNeverStale) {
    start(12);
    run("frame 0.016 3\n");
    expect_same_as_direct("a quiet level");
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"the back button pressed", [&] { g()._register_ui_press("back", false); }},
        {"another language", [&] { g().settings_language = "zh"; }},
        {"a shot counted", [&] { g().shots_used += 1; }},
        {"coins earned", [&] { g().coin_count += 25; }},
        {"another level number", [&] { g().current_level = 13; }},
        {"a wall flashing", [&] { g()._flash_wall_tube("left", g().arena.y + 0.5 * g().arena.h); }},
        {"a cap open", [&] { g().cap_openness["yellow"] = 0.6; }},
        {"a spark over the power-up bar", [&] {
             // Between the first two cards, where the bar is see-through.
             const Rect a = g()._powerup_slot_rect("aimer"), b = g()._powerup_slot_rect("freeze");
             g().particles.emplace_back(Vec2{(a.x + a.w + b.x) / 2.0, a.y + 0.5 * a.h}, Vec2{0, 0},
                                        Color(1, 0.8f, 0.2f, 1), 12.0);
         }},
        {"the power-up bar scrolled", [&] {
             g().powerup_scroll_offset = 330;
             g()._layout_powerup_slots();
         }},
        {"an aim guide bought", [&] { g().aimer_charges = 2; }},
        {"the disco lights on", [&] { run("ball furball red 270 520 120 -80\n"); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        expect_same_as_direct(what);
        run("frame 0.016 1\n");
        expect_same_as_direct(what + ", a frame later");
    }
}

TEST_F(BackdropLayerTest, ResizesAndBarsRebuildThePicture) {
    start(30);
    run("frame 0.016 3\n");
    expect_same_as_direct("540 x 960");
    for (const char* size : {"size 600 1100", "size 1080 2340", "window 1000 700", "window 540 1400"}) {
        run(std::string(size) + "\nframe 0.016 2\n");
        g()._flash_wall_tube("right", g().arena.y + 0.2 * g().arena.h);
        run("frame 0.016 3\n");
        expect_same_as_direct(std::string(size) + ", flashing");
        g().wall_flash_timers.clear();
        expect_same_as_direct(size);
    }
}

// A new screen drops the stretches (a level's first frame after the menus,
// a resize): the frame after, stretching every picture again, must be the
// very frame a game told nothing draws at that moment, the tinted target
// balls included. Told early in a level and again once the pictures under
// the tubes rest.
TEST_F(BackdropLayerTest, AFrameAfterAScreenChangeIsTheFrameDrawnWithout) {
    for (const auto& [w, h, frames_before] : {std::tuple{540, 960, 3}, std::tuple{1080, 2340, 3}, std::tuple{1080, 2340, 40}}) {
        const std::string when = std::to_string(w) + " x " + std::to_string(h) + " after " +
                                 std::to_string(frames_before) + " frames";
        make(w, h);
        ProbeOptions options;
        options.width = w;
        options.height = h;
        ProbeRunner untold(options);
        ASSERT_TRUE(untold.ok());
        const std::string script = busy_script() + "frame 0.016 " + std::to_string(frames_before) + "\n";
        for (ProbeRunner* r : {runner.get(), &untold}) {
            start(*r, 30);
            run(*r, "frame 0.016 2\n" + script);
        }
        ASSERT_FALSE(g().balls.empty()) << when;
        p().canvas().screen_changed();
        for (int i = 0; i < 3; ++i) {
            runner->frame(0.016);
            untold.frame(0.016);
            const std::vector<Uint8> told = pixels_of(p());
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(differing_pixels(told, pixels_of(untold.platform())), 0u) << when << ", frame " << i;
        }
        expect_same_as_direct(when + ", drawn directly");
    }
}

// The canvas side: a region drawn again over a kept picture.
class RegionRedrawTest : public ::testing::Test {
protected:
    RegionRedrawTest()
        : dir(std::filesystem::temp_directory_path() / ("kwirlo_regions_" + std::to_string(kw::testing_support::process_id()))),
          platform(160, 120, dir.string()) {}
    ~RegionRedrawTest() override { std::filesystem::remove_all(dir); }
    SdlCanvas& canvas() { return platform.sdl_canvas(); }

    std::filesystem::path dir;
    HeadlessPlatform platform;
};

TEST_F(RegionRedrawTest, OnlyWholePixelCopiesRedrawARegionExactly) {
    ASSERT_TRUE(platform.ok());
    // An image file with detail in every channel and partly transparent.
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "pattern.png").string();
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                Uint8* px = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                px[0] = Uint8(x * 12);
                px[1] = Uint8(y * 12);
                px[2] = Uint8((x * y) % 251);
                px[3] = Uint8((x + y) % 3 == 0 ? 255 : 40 + 9 * x);
            }
        ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
        SDL_FreeSurface(s);
    }
    const TextureRef img = canvas().load_texture(file);
    ASSERT_TRUE(img);
    const LayerKey key = LayerKey().add("test picture");
    const Color bg{0.1f, 0.2f, 0.3f, 1};
    const auto picture = [&] { canvas().draw_texture(img, {10, 10, 140, 100}); };
    // An image at its own size, across the region's edge, drawn translucent.
    const auto copy_on_top = [&] { canvas().draw_texture(img, {32, 40, 20, 20}, Color(1, 1, 1, 0.7f)); };

    canvas().clear(bg);
    picture();
    const std::vector<Uint8> without = pixels_of(platform);
    copy_on_top();
    const std::vector<Uint8> with = pixels_of(platform);
    // Inside the region (whole pixels 20..44 x 30..79) the image shows,
    // clipped at the region's right edge; outside, the kept picture only.
    std::vector<Uint8> expected = without;
    for (int y = 30; y < 80; ++y)
        for (int x = 20; x < 45; ++x)
            for (int c = 0; c < 4; ++c) expected[std::size_t((y * 160 + x) * 4 + c)] = with[std::size_t((y * 160 + x) * 4 + c)];
    ASSERT_GT(differing_pixels(expected, with), 0u);  // the image does cross the edge

    canvas().draw_layer(7, key, bg, picture);
    canvas().draw_layer(7, key, bg, picture);
    EXPECT_EQ(canvas().kept_layers().builds(), 1u);
    EXPECT_TRUE(canvas().redraw_region(7, key, {20, 30, 25, 50}, copy_on_top));
    EXPECT_EQ(differing_pixels(pixels_of(platform), expected), 0u);

    // Stretched across the region's edge, it is stretched for the region's
    // part alone, into the very pixels SDL's stretch of the whole gives there.
    const auto stretched = [&] { canvas().draw_texture_region(img, {30, 30, 37, 51}, {2, 3, 11, 9}); };
    canvas().clear(bg);
    picture();
    stretched();
    const std::vector<Uint8> with_stretched = pixels_of(platform);
    std::vector<Uint8> expected_stretched = without;
    for (int y = 30; y < 80; ++y)
        for (int x = 20; x < 45; ++x)
            for (int c = 0; c < 4; ++c)
                expected_stretched[std::size_t((y * 160 + x) * 4 + c)] = with_stretched[std::size_t((y * 160 + x) * 4 + c)];
    ASSERT_GT(differing_pixels(expected_stretched, with_stretched), 0u);
    canvas().draw_layer(7, key, bg, picture);
    EXPECT_TRUE(canvas().redraw_region(7, key, {20, 30, 25, 50}, stretched));
    EXPECT_EQ(differing_pixels(pixels_of(platform), expected_stretched), 0u);
    // Shapes are not claimed exact either, nor a layer kept with another key.
    EXPECT_FALSE(canvas().redraw_region(7, key, {20, 30, 25, 50},
                                        [&] { canvas().fill_rect({25, 35, 10, 10}, Color(1, 0, 0, 0.5f)); }));
    EXPECT_FALSE(canvas().redraw_region(7, LayerKey().add("another"), {20, 30, 25, 50}, copy_on_top));
}

}  // namespace
}  // namespace kw
