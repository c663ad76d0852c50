// SPDX-License-Identifier: MIT
// The game on screens of every shape: the viewport a window gets, the
// picture drawn on the window's own pixels, and presses mapped back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "game_fixture.h"
#include "platform/sdl/paint_frame.h"
#include "render/draw_style.h"
#include "render/layout_constants.h"

namespace kw {
namespace {

std::unique_ptr<ProbeRunner> window_runner(int w, int h) {
    ProbeOptions options;
    options.width = w;
    options.height = h;
    options.window = true;
    return std::make_unique<ProbeRunner>(options);
}

nlohmann::json run_dump(ProbeRunner& r, const std::string& script) {
    std::istringstream in(script + "dump\n");
    std::ostringstream out, err;
    EXPECT_EQ(r.run_script(in, out, err), 0) << err.str();
    std::string last, line;
    std::istringstream lines(out.str());
    while (std::getline(lines, line)) last = line;
    return nlohmann::json::parse(last);
}

int brightness(SDL_Color c) { return c.r + c.g + c.b; }

TEST(Screens, APhoneOfTheDesignShapeGetsTheFullArenaAtTwiceTheDetail) {
    auto r = window_runner(1080, 2340);
    const nlohmann::json j = run_dump(*r, "level 3\n");
    EXPECT_EQ(j["viewport"], nlohmann::json::array({540, 1170}));
    EXPECT_EQ(j["window"], nlohmann::json::array({1080, 2340}));
    EXPECT_DOUBLE_EQ(j["pixel_scale"].get<double>(), 2.0);
    EXPECT_EQ(j["content"], nlohmann::json::array({0.0, 0.0, 1080.0, 2340.0}));
    // The arena ends on the frame's inner floor, as at 540 x 1170.
    const Main& g = r->game();
    EXPECT_NEAR(g.arena.y, 362.294, 1e-3);
    EXPECT_NEAR(g.arena.h, 481.0, 1e-3);
    const double inner_floor = g.fc_bottom_rect.y + (FC_ARENA_BOTTOM_INNER - FC_BOTTOM_SRC_Y) * g.fc_scale;
    EXPECT_NEAR(g.arena.y + g.arena.h, inner_floor, 1e-9);
    // Balls keep their size relative to the frame.
    EXPECT_DOUBLE_EQ(j["balls"][0]["radius"].get<double>(), TARGET_RADIUS);
}

TEST(Screens, EveryWindowShapeKeepsTheArenaInsideTheFrame) {
    // Too short for the arena, landscape, almost square, very wide: the
    // least height, so the floor of the arena is the frame's inner floor.
    for (auto [w, h] : {std::pair{540, 960}, {1000, 700}, {800, 900}, {2000, 300}, {360, 640}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto r = window_runner(w, h);
        const nlohmann::json j = run_dump(*r, "level 3\n");
        EXPECT_EQ(j["viewport"], nlohmann::json::array({540, 1009}));
        const Main& g = r->game();
        const double inner_floor = g.fc_bottom_rect.y + (FC_ARENA_BOTTOM_INNER - FC_BOTTOM_SRC_Y) * g.fc_scale;
        EXPECT_LE(g.arena.y + g.arena.h, inner_floor + 1e-6);
        const Presentation p = present_window({double(w), double(h)});
        EXPECT_NEAR(j["pixel_scale"].get<double>(), p.pixel_scale, 1e-12);
        EXPECT_NEAR(j["content"][0].get<double>(), p.content.x, 1e-9);
    }
}

TEST(Screens, APressAtAWindowPixelActsOnTheViewportPointUnderIt) {
    auto r = window_runner(1000, 700);
    const Presentation p = r->platform().presentation();
    const nlohmann::json menu = run_dump(*r, "");
    // The CONTINUE button, found through the dump and pressed in window pixels.
    Rect button;
    for (const auto& b : menu["ui_buttons"])
        if (b["id"] == "menu_continue") button = {b["rect"][0], b["rect"][1], b["rect"][2], b["rect"][3]};
    ASSERT_TRUE(button.laid_out());
    const Vec2 at = p.to_physical(button.center());
    // Pressed in the bar at the same height: nothing.
    nlohmann::json j = run_dump(*r, "press 20 " + std::to_string(at.y) + "\nrelease 20 " + std::to_string(at.y) + "\n");
    EXPECT_FALSE(j["level_select"]);
    j = run_dump(*r, "press " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n");
    EXPECT_TRUE(j["level_select"]);
}

TEST(Screens, ADragLeavingTheContentKeepsGoingAndLaunches) {
    auto r = window_runner(1000, 700);
    run_dump(*r, "level 3\n");
    const Presentation p = r->platform().presentation();
    const Vec2 red = p.to_physical(r->game()._launcher_button_center("red"));
    // Pulled down and out into the left bar, then let go there.
    const nlohmann::json j = run_dump(*r, "press " + std::to_string(red.x) + " " + std::to_string(red.y) +
                                              "\nmove 5 690\nrelease 5 690\n");
    EXPECT_EQ(j["shots_used"], 1);
}

TEST(Screens, ResizingTheWindowRelaysOutOnlyWhenTheViewportChanges) {
    auto r = window_runner(540, 960);
    run_dump(*r, "level 3\n");
    // Any wider window keeps the 1009 viewport: the game is not told (its
    // resize asks for a redraw, so none is asked for).
    const long long redraws = r->platform().redraw_requests();
    const nlohmann::json same = run_dump(*r, "window 800 960\n");
    EXPECT_EQ(r->platform().redraw_requests(), redraws);
    EXPECT_EQ(same["viewport"], nlohmann::json::array({540, 1009}));
    EXPECT_EQ(same["window"], nlohmann::json::array({800, 960}));
    // Taller: the viewport grows and the layout follows.
    const nlohmann::json tall = run_dump(*r, "window 1080 2340\n");
    EXPECT_EQ(tall["viewport"], nlohmann::json::array({540, 1170}));
    EXPECT_NEAR(tall["arena"][3].get<double>(), 481.0, 1e-9);
    // And `size` still sets the viewport itself, one pixel for one.
    const nlohmann::json as_is = run_dump(*r, "size 540 960\n");
    EXPECT_EQ(as_is["viewport"], nlohmann::json::array({540, 960}));
    EXPECT_EQ(as_is["pixel_scale"], 1.0);
}

// A game that paints its backdrop and its viewport in plain colours, the
// viewport's colour reaching well beyond it.
class PlainGame : public Game {
public:
    explicit PlainGame(Canvas& c) : canvas(c) {}
    void startup() override {}
    void update(double) override {}
    void handle_input(const InputEvent&) override {}
    void resized() override {}
    void draw_backdrop(const Rect& area) override {
        backdrop = area;
        canvas.fill_rect(area, {1, 1, 1, 1});
    }
    void draw() override { canvas.fill_rect({-200, -200, 940, 1500}, {0, 0, 1, 1}); }
    Canvas& canvas;
    Rect backdrop;
};

TEST(Screens, TheBarsShowTheBackdropDimmedAndNothingOfTheViewportSpills) {
    HeadlessPlatform p(1000, 700, ::testing::TempDir());
    p.resize_window(1000, 700);
    PlainGame game(p.canvas());
    p.draw_frame(game);
    const Presentation& shown = p.presentation();
    // The backdrop is asked for the whole window, in viewport coordinates.
    EXPECT_NEAR(game.backdrop.x, -shown.content.x / shown.pixel_scale, 1e-9);
    EXPECT_NEAR(game.backdrop.w, 1000 / shown.pixel_scale, 1e-9);
    const int dimmed = int(std::lround(255 * (1 - BAR_DIM.a)));
    const int left = int(shown.content.x), right = int(shown.content.x + shown.content.w);
    for (int y : {0, 350, 699})
        for (int x : {0, left - 2, right + 1, 999}) {
            const SDL_Color c = p.read_pixel(x, y);
            EXPECT_NEAR(c.r, dimmed, 2) << x << "," << y;
            EXPECT_EQ(c.b, c.r) << x << "," << y;  // no blue from the viewport
        }
    const SDL_Color in = p.read_pixel(left + 2, 350);
    EXPECT_EQ(in.b, 255);
    EXPECT_EQ(in.r, 0);

    // The game's own backdrop is its screen background, not black.
    auto r = window_runner(1000, 700);
    run_dump(*r, "level 3\nframe 0.016\n");
    long lit = 0;
    for (int y = 0; y < 700; y += 10) lit += brightness(r->platform().read_pixel(100, y)) > 12;
    EXPECT_GT(lit, 50);
}

TEST(Screens, ThinBarsAreTheFramesEdgeAndWideOnesTheScene) {
    // Under 5 % of the window's width a bar is a strip of wood with a brass
    // bead along the content: the same at every height, brighter toward the
    // content. A wider bar shows the scene, which changes down its height.
    const struct {
        int w, h;
        bool thin;
    } cases[] = {{540, 960, true}, {720, 1280, true}, {1080, 1920, true}, {1600, 900, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto r = window_runner(c.w, c.h);
        run_dump(*r, "level 3\nframe 0.016\n");
        const Presentation& shown = r->platform().presentation();
        const int bar = int(shown.content.x);
        ASSERT_GT(bar, 2);
        EXPECT_EQ(bar < 0.05 * c.w, c.thin);
        for (int x : {bar / 2, c.w - 1 - bar / 2}) {
            std::set<std::tuple<int, int, int>> colours;
            for (int y : {c.h / 10, c.h / 3, c.h / 2, 2 * c.h / 3, 9 * c.h / 10}) {
                const SDL_Color px = r->platform().read_pixel(x, y);
                colours.insert({px.r, px.g, px.b});
            }
            if (c.thin) {
                EXPECT_EQ(colours.size(), 1u) << "x " << x;
                const auto [red, green, blue] = *colours.begin();
                EXPECT_GT(red, blue) << "wood is warm";
                // At full strength: the bars' dimming would hold even the
                // lightest wood below this.
                EXPECT_GT(red, int(255 * kw::FRAME_WOOD_LIGHT_COLOR.r * (1 - BAR_DIM.a))) << "x " << x;
            } else {
                EXPECT_GT(colours.size(), 2u) << "x " << x;
            }
        }
        if (c.thin) {
            // The bead next to the content outshines the window's edge.
            const int y = c.h / 2;
            EXPECT_GT(brightness(r->platform().read_pixel(bar - 1, y)), brightness(r->platform().read_pixel(0, y)));
            EXPECT_GT(brightness(r->platform().read_pixel(c.w - bar, y)), brightness(r->platform().read_pixel(c.w - 1, y)));
        }
    }
}

// The bars are a still picture: composed when the window's shape or the
// game's backdrop changes, and otherwise neither drawn nor presented.
class CountingGame : public PlainGame {
public:
    using PlainGame::PlainGame;
    void draw_backdrop(const Rect& area) override {
        ++backdrops;
        PlainGame::draw_backdrop(area);
    }
    LayerKey backdrop_key() const override { return LayerKey().add(shade); }
    int backdrops = 0;
    int shade = 0;
};

TEST(Screens, TheBarsAreComposedOnlyWhenTheShapeOrTheBackdropChanges) {
    HeadlessPlatform p(1000, 700, ::testing::TempDir());
    p.resize_window(1000, 700);
    CountingGame game(p.canvas());
    auto whole = [&](const SDL_Rect& r) { return r.x == 0 && r.y == 0 && r.w == p.presentation().window.x &&
                                                 r.h == p.presentation().window.y; };
    auto content = [&](const SDL_Rect& r) {
        const SDL_Rect c = p.sdl_canvas().content_pixels();
        return SDL_RectEquals(&r, &c) == SDL_TRUE;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        int backdrops;  // so far, after three frames
        bool bars;
    };
    const Step steps[] = {
        {"first frames", [] {}, 1, true},
        {"more frames", [] {}, 1, true},
        {"the backdrop changes", [&] { game.shade = 1; }, 2, true},
        {"a new surface of the same size", [&] { p.resize_window(1000, 700); }, 3, true},
        {"another shape", [&] { p.resize_window(500, 1400); }, 4, true},
        {"no bars", [&] { p.resize_window(540, 1170); }, 4, false},
        {"bars again", [&] { p.resize_window(1000, 700); }, 5, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const int before = game.backdrops;
        // The frame that composes the bars changes all of the target; the
        // frames after it change the content alone.
        const SDL_Rect first = p.draw_frame(game);
        EXPECT_TRUE(game.backdrops > before || !step.bars ? whole(first) : content(first));
        for (int i = 0; i < 2; ++i) {
            const SDL_Rect later = p.draw_frame(game);
            EXPECT_TRUE(step.bars ? content(later) : whole(later));
        }
        EXPECT_EQ(game.backdrops, step.backdrops);
        EXPECT_EQ(p.frame_painter().bar_compositions(), std::uint64_t(step.backdrops));
        if (!step.bars) continue;
        // And they still show, dimmed, with nothing of the viewport on them.
        const SDL_Color bar = p.read_pixel(1, 1);
        EXPECT_NEAR(bar.r, int(std::lround(255 * (1 - BAR_DIM.a))), 2);
        EXPECT_EQ(bar.b, bar.r);
    }
}

// What a frame leaves on the target is what composing it afresh gives: the
// bars as the first frame left them, whatever moved since (the menu's
// breathing background reaches beyond the viewport), and the content all
// of this frame's.
TEST(Screens, FramesOverStillBarsLeaveTheFrameAFreshCompositionWould) {
    auto differing = [](const std::vector<Uint8>& a, const std::vector<Uint8>& b, const SDL_Rect* outside, int w) {
        std::size_t n = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            const SDL_Point at{int(i / 4) % w, int(i / 4) / w};
            if (outside && SDL_PointInRect(&at, outside)) continue;
            n += !std::equal(a.begin() + long(i), a.begin() + long(i) + 4, b.begin() + long(i));
        }
        return n;
    };
    for (auto [w, h] : {std::pair{1000, 700}, {500, 1400}})
        for (bool busy : {false, true}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (busy ? " busy level" : " menu"));
            auto r = window_runner(w, h);
            run_dump(*r, "frame 0.016\n");
            const std::vector<Uint8> first = r->platform().snapshot_pixels();
            std::string script = "frame 0.1 60\n";
            if (busy) {
                script = "level 30\n";
                for (int i = 0; i < 10; ++i)
                    script += "ball mixed " + std::string(i % 2 ? "green" : "orange") + " " +
                              std::to_string(100 + 35 * i) + " 700 " + std::to_string(60 * (i - 5)) + " -650\n";
                script += "frame 0.016 40\n";
            }
            run_dump(*r, script);
            if (busy) ASSERT_FALSE(r->game().balls.empty());
            EXPECT_EQ(r->platform().frame_painter().bar_compositions(), 1u);
            const std::vector<Uint8> kept = r->platform().snapshot_pixels();
            const SDL_Rect content = r->platform().sdl_canvas().content_pixels();
            ASSERT_EQ(kept.size(), first.size());
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(differing(first, kept, &content, w), 0u);
            EXPECT_GT(differing(first, kept, nullptr, w), 0u);  // the content did move
            r->platform().resize_window(w, h);  // a new surface: composed again
            r->draw_frame();
            EXPECT_EQ(r->platform().frame_painter().bar_compositions(), 2u);
            EXPECT_EQ(differing(kept, r->platform().snapshot_pixels(), nullptr, w), 0u);
        }
}

// A window drawn straight onto its surface, where the canvas writes copies
// and blends itself, shows the very frames SDL's own drawing into a
// texture gives: a busy level (glows, sparks, turned balls, the black
// hole) with bars beside it, frame after frame.
TEST(Screens, AFrameOnTheSurfaceIsTheFrameDrawnIntoATexture) {
    auto onto_surface = window_runner(1000, 700);
    auto into_texture = window_runner(1001, 700);
    run_dump(*into_texture, "window 1000 700\n");
    std::string script = "level 30\nframe 0.016 20\n";
    const char* kinds[] = {"plain", "missile", "mixed", "furball"};
    for (int i = 0; i < 8; ++i)
        script += std::string("ball ") + kinds[i % 4] + " " + (i % 2 ? "green" : "orange") + " " +
                  std::to_string(90 + 45 * i) + " 800 " + std::to_string(70 * (i - 4)) + " -700\n";
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("after " + std::to_string(6 * step) + " frames of play");
        run_dump(*onto_surface, script);
        run_dump(*into_texture, script);
        script = "frame 0.016 6\n";
        const std::vector<Uint8> a = onto_surface->platform().snapshot_pixels(),
                                 b = into_texture->platform().snapshot_pixels();
        ASSERT_EQ(a.size(), std::size_t(1000) * 700 * 4);
        ASSERT_EQ(a.size(), b.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.size(); i += 4) differing += std::memcmp(&a[i], &b[i], 4) != 0;
        EXPECT_EQ(differing, 0u);
    }
    EXPECT_GT(onto_surface->game().particles.size(), 20u) << "the level was not busy";
}

// A target that loses its pixels at every present (as an accelerated
// renderer's may) gets the same bars every frame, from where they are kept.
TEST(Screens, BarsKeptApartComeBackOnATargetThatForgets) {
    SDL_Surface* base = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(base, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(base);
    ASSERT_NE(renderer, nullptr);
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1000, 700);
    ASSERT_EQ(SDL_SetRenderTarget(renderer, target), 0);
    std::vector<Uint32> first(1000 * 700), later(1000 * 700);
    {
        SdlCanvas canvas(renderer, find_data_dir());
        canvas.set_presentation(present_window({1000, 700}));
        CountingGame game(canvas);
        FramePainter painter(renderer, false);
        ListTextLayer text;
        painter.paint(canvas, text, game);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, first.data(), 4000);
        for (int i = 0; i < 3; ++i) {
            SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
            SDL_RenderClear(renderer);
            EXPECT_EQ(painter.paint(canvas, text, game).w, 1000);  // all of it is drawn
        }
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, later.data(), 4000);
        EXPECT_EQ(game.backdrops, 1);
        EXPECT_EQ(painter.bar_compositions(), 1u);
    }
    EXPECT_TRUE(first == later);
    // Dimmed backdrop in the bar, the game's blue inside.
    EXPECT_EQ(later[350 * 1000 + 5] & 0xff, (later[350 * 1000 + 5] >> 16) & 0xff);
    EXPECT_EQ(later[350 * 1000 + 500] & 0xffffff, 0x0000ffu);
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(base);
}

// The same drawing through a scale of 2 and directly at twice the size,
// one pixel for one, must give the very same pixels: shapes and text are
// made at the target's resolution, not drawn small and blown up.
TEST(Screens, DrawingThroughTheScaleIsDrawingAtFullResolution) {
    const std::string dir = ::testing::TempDir();
    const FontRef font{"assets/fonts/fusion_pixel.otf"};
    auto picture = [&](bool scaled) {
        HeadlessPlatform p(1080, 2340, dir);
        if (scaled) p.resize_window(1080, 2340);
        SdlCanvas& c = p.sdl_canvas();
        c.clear_target({0, 0, 0, 1});
        const double k = scaled ? 1.0 : 2.0;
        c.fill_circle(Vec2{100.3, 200.7} * k, 17.5 * k, {0.9f, 0.4f, 0.1f, 1});
        c.draw_line(Vec2{20, 300} * k, Vec2{300, 340} * k, {1, 1, 1, 1}, 3.0 * k, true);
        c.draw_text(font, Vec2{30, 500} * k, "Level 12", int(20 * k), {1, 1, 1, 1}, HAlign::Left, -1, int(3 * k),
                    {0.1f, 0.1f, 0.3f, 1});
        std::vector<SDL_Color> px;
        for (int y = 300; y < 1100; y += 2)
            for (int x = 0; x < 700; x += 2) px.push_back(p.read_pixel(x, y));
        return px;
    };
    const auto scaled = picture(true), direct = picture(false);
    ASSERT_EQ(scaled.size(), direct.size());
    int differing = 0, lit = 0;
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        if (brightness(direct[i]) > 0) ++lit;
        if (std::abs(brightness(scaled[i]) - brightness(direct[i])) > 3) ++differing;
    }
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace kw
