// SPDX-License-Identifier: MIT
// A headless game whose canvas also writes down what it was asked to draw,
// and whose platform can claim a display: the effects and the panel are
// judged by the shapes and texts they ask for, not only by their state.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/system_files.h"
#include "shell/main.h"

namespace kw {

// Lets a test run the real game without a window and read back what it drew. Draw calls made
// through RecordingPlatform::canvas() reach the recorder, which notes the arguments of selected
// calls and forwards them to the headless canvas. The fixture builds a platform in a fresh
// temporary folder, then a game on top of it, and takes them down in reverse order. Noted shapes
// pile up across frames until forget() is called, so a test clears them just before the drawing it
// wants to judge.
struct DrawnTexture {
    Rect dst;
    Color tint;
};
struct DrawnCircle {
    Vec2 center;
    double radius;
    Color color;
};
struct DrawnLine {
    Vec2 from, to;
    Color color;
    double width;
};
struct DrawnArc {
    Vec2 center;
    double radius;
    double start, end;
    int points;
    Color color;
    double width;
};
struct DrawnText {
    std::string text;
    Vec2 baseline_left;
    int size;
    Color color;
    HAlign align;
    double width;
    bool bold;
};

// Passes every call on to the real canvas and keeps a note of the shapes.
class RecordingCanvas : public Canvas {
public:
    // The inner canvas is held by reference and must outlive this object.
    explicit RecordingCanvas(Canvas& inner) : inner_(inner) {}

    std::vector<DrawnTexture> textures;
    std::vector<DrawnCircle> circles;
    std::vector<DrawnLine> lines;
    std::vector<DrawnArc> arcs;
    std::vector<DrawnText> texts;
    // Leaves clips, clip_depth and measured alone; a test that counts those over a single frame
    // has to reset them itself.
    void forget() {
        textures.clear();
        circles.clear();
        lines.clear();
        arcs.clear();
        texts.clear();
    }
    // Finds the first exact match, or null if the text was not drawn. The pointer leads into
    // texts, so the next draw_text or forget() can invalidate it.
    const DrawnText* find_text(const std::string& text) const {
        for (const DrawnText& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }

    TextureRef load_texture(const std::string& p) override { return inner_.load_texture(p); }
    TextureRef make_radial_gradient(int size, const std::vector<GradientStop>& stops) override {
        return inner_.make_radial_gradient(size, stops);
    }
    void draw_texture(const TextureRef& tex, const Rect& dst, Color tint) override {
        textures.push_back({dst, tint});
        inner_.draw_texture(tex, dst, tint);
    }
    void draw_texture_region(const TextureRef& tex, const Rect& dst, const Rect& src, Color tint) override {
        // Shares the list with whole-texture draws, and the source rectangle is not kept.
        textures.push_back({dst, tint});
        inner_.draw_texture_region(tex, dst, src, tint);
    }
    // Transforms are forwarded but not noted, so recorded positions are the caller's own numbers,
    // before any shift, turn or scale.
    void set_transform(Vec2 t, double r, Vec2 s) override { inner_.set_transform(t, r, s); }
    void reset_transform() override { inner_.reset_transform(); }
    void fill_circle(Vec2 c, double r, Color color, bool aa) override {
        circles.push_back({c, r, color});
        inner_.fill_circle(c, r, color, aa);
    }
    void fill_polygon(const std::vector<Vec2>& pts, Color color, bool aa) override {
        inner_.fill_polygon(pts, color, aa);
    }
    void fill_polygon_colors(const std::vector<Vec2>& pts, const std::vector<Color>& colors) override {
        inner_.fill_polygon_colors(pts, colors);
    }
    void fill_rect(const Rect& rect, Color color) override { inner_.fill_rect(rect, color); }
    void draw_rect_outline(const Rect& rect, Color color, double w) override { inner_.draw_rect_outline(rect, color, w); }
    void draw_line(Vec2 a, Vec2 b, Color color, double w, bool aa) override {
        lines.push_back({a, b, color, w});
        inner_.draw_line(a, b, color, w, aa);
    }
    void draw_polyline(const std::vector<Vec2>& pts, Color color, double w, bool aa) override {
        inner_.draw_polyline(pts, color, w, aa);
    }
    void draw_arc(Vec2 c, double r, double a0, double a1, int n, Color color, double w, bool aa) override {
        arcs.push_back({c, r, a0, a1, n, color, w});
        inner_.draw_arc(c, r, a0, a1, n, color, w, aa);
    }
    void draw_style_box(const StyleBox& style, const Rect& rect) override { inner_.draw_style_box(style, rect); }
    // Each rectangle is kept as it was passed, not cut to the clip around it, and stays listed
    // after its pop.
    std::vector<Rect> clips;  // every clip pushed
    // Back at zero when pushes and pops balance; a pop too many makes it negative.
    int clip_depth = 0;
    void push_clip(const Rect& rect) override {
        clips.push_back(rect);
        ++clip_depth;
        inner_.push_clip(rect);
    }
    void pop_clip() override {
        --clip_depth;
        inner_.pop_clip();
    }
    void draw_text(const FontRef& font, Vec2 at, const std::string& text, int size, Color color, HAlign align,
                   double width, int outline, Color outline_color) override {
        texts.push_back({text, at, size, color, align, width, font.embolden});
        inner_.draw_text(font, at, text, size, color, align, width, outline, outline_color);
    }
    std::map<std::string, int> measured;  // text -> times its width was asked
    double text_width(const FontRef& f, const std::string& t, int s) override {
        // A new text starts at zero, so its first request gives 1. Font and size are not part of
        // the key: one text measured at two sizes counts 2.
        ++measured[t];
        return inner_.text_width(f, t, s);
    }
    double font_ascent(const FontRef& f, int s) override { return inner_.font_ascent(f, s); }
    double font_height(const FontRef& f, int s) override { return inner_.font_height(f, s); }
    Vec2 size() const override { return inner_.size(); }
    void clear(Color color) override { inner_.clear(color); }

private:
    Canvas& inner_;
};

class RecordingPlatform : public HeadlessPlatform {
public:
    // The qualified call fetches the base class's canvas. A plain canvas() would pick the override
    // below and bind the recorder to itself.
    RecordingPlatform(int w, int h, std::string data_dir)
        : HeadlessPlatform(w, h, std::move(data_dir)), recorder(HeadlessPlatform::canvas()) {}
    Canvas& canvas() override { return recorder; }
    bool has_display() const override { return display; }

    RecordingCanvas recorder;
    bool display = false;
};

// A game on the recording platform, started as the window starts it and
// seeded so that every run draws the same random values.
class RecordedGameTest : public ::testing::Test {
protected:
    void SetUp() override { make(false); }
    void TearDown() override { drop(); }

    // Can be called again within a test for another size or display setting, as it drops the
    // previous game first.
    void make(bool display, int width = 540, int height = 960) {
        drop();
        dir_ = sys::make_temp_dir("kwirlo-fx-");
        ASSERT_FALSE(dir_.empty());
        platform_ = std::make_unique<RecordingPlatform>(width, height, dir_);
        // Set before Main is built, so that construction and startup() already see the chosen
        // value.
        platform_->display = display;
        game_ = std::make_unique<Main>(*platform_);
        game_->startup();
        // Seeded after startup(), so random values used up during startup do not shift the
        // sequence a test sees.
        game_->rng.seed(7);
    }
    // The game goes before the platform it was built on, and the folder last. Works on empty
    // members too, as in the first make(). The error code keeps a failed removal from throwing.
    void drop() {
        game_.reset();
        platform_.reset();
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(sys::fs_path(dir_), ec);
            dir_.clear();
        }
    }
    void start(int level) {
        g().current_level = level;
        g()._start_level();
        // Cleared after _start_level(), so that an intro raised there does not hold up the frames
        // that follow.
        g().level_intro_active = false;
    }

    Main& g() { return *game_; }
    RecordingPlatform& p() { return *platform_; }
    RecordingCanvas& canvas() { return platform_->recorder; }

private:
    std::string dir_;
    std::unique_ptr<RecordingPlatform> platform_;
    std::unique_ptr<Main> game_;
};

}  // namespace kw
