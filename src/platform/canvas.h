// SPDX-License-Identifier: MIT
// Immediate-mode drawing, as the game sees it. Every call paints at once
// into the current frame, under the current transform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace kw {

// An image the canvas owns. Handles are cheap to copy; a null handle draws
// as nothing (a missing file, for instance).
class Texture {
public:
    virtual ~Texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    Vec2 size() const { return {double(width()), double(height())}; }
};
using TextureRef = std::shared_ptr<Texture>;

enum class HAlign { Left, Center, Right };

// A font face at no particular size; sizes are given per call.
// `embolden` asks for synthetic bold (a heavier stroke of the same face).
struct FontRef {
    std::string path;
    bool embolden = false;
    bool valid() const { return !path.empty(); }
    bool operator==(const FontRef&) const = default;
};

// A rounded box with an optional border, drawn as one shape.
struct StyleBox {
    Color bg_color{0.1f, 0.1f, 0.1f, 1.0f};
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    double border_width = 0.0;   // all four sides
    double corner_radius = 0.0;  // all four corners
    bool draw_center = true;
    // Soft shadow below the box: size in pixels and colour; 0 for none.
    double shadow_size = 0.0;
    Color shadow_color{0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 shadow_offset;
    bool antialiased = true;
};

struct GradientStop {
    double offset;  // 0 at the centre, 1 at the rim
    Color color;
};

// What a kept picture shows, value by value. Two keys are equal only when
// every value is (nothing is hashed), so one picture is never taken for
// another.
class LayerKey {
public:
    LayerKey& add(double v) { return put('d', &v, sizeof v); }
    LayerKey& add(std::int64_t v) { return put('i', &v, sizeof v); }
    LayerKey& add(int v) { return add(std::int64_t(v)); }
    LayerKey& add(bool v) { return put('b', &v, sizeof v); }
    LayerKey& add(std::string_view v) {
        add(std::int64_t(v.size()));
        return put('s', v.data(), v.size());
    }
    LayerKey& add(const char* v) { return add(std::string_view(v)); }
    LayerKey& add(const std::string& v) { return add(std::string_view(v)); }
    LayerKey& add(Vec2 v) { return add(v.x).add(v.y); }
    LayerKey& add(const Rect& r) { return add(r.x).add(r.y).add(r.w).add(r.h); }
    LayerKey& add(const LayerKey& k) { return add(std::string_view(k.bytes_)); }
    bool operator==(const LayerKey&) const = default;
    bool empty() const { return bytes_.empty(); }

private:
    LayerKey& put(char tag, const void* data, std::size_t n) {
        bytes_.push_back(tag);
        bytes_.append(static_cast<const char*>(data), n);
        return *this;
    }
    std::string bytes_;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Images. Loading is cached by path: asking twice costs nothing.
    virtual TextureRef load_texture(const std::string& asset_path) = 0;
    // The pixel size load_texture gives the image, {0, 0} when it has none;
    // a canvas may read it from the file without decoding the pixels, so
    // that laying out a screen does not load the pictures it will draw.
    virtual Vec2 image_size(const std::string& asset_path) {
        const TextureRef tex = load_texture(asset_path);
        return tex ? Vec2{double(tex->width()), double(tex->height())} : Vec2{};
    }
    // The game will not draw these images for a while (no screen that shows
    // them can open without one announced by `decode_soon` first): a canvas
    // may let their pixels go. An image drawn again comes back as it was.
    virtual void rest_images(const std::vector<std::string>& asset_paths) { (void)asset_paths; }
    // Images the game may draw shortly: a canvas may decode those it let
    // rest meanwhile, beside the frames, so that their next draw does not
    // wait for it (what was never drawn may never be, and is left alone).
    virtual void decode_soon(const std::vector<std::string>& asset_paths) { (void)asset_paths; }
    // Whether images let rest are decoded again beside the frames (on
    // threads), rather than by the frame that needs them.
    virtual bool decodes_beside_frames() const { return true; }
    // Images the game will draw shortly, drawn before or not: a canvas may
    // decode beside the frames those it does not hold.
    virtual void decode_before_drawn(const std::vector<std::string>& asset_paths) { (void)asset_paths; }
    // Another screen takes over (the start menu, or a level from it): what
    // a canvas keeps for drawing the last one may go before the next frame.
    virtual void screen_changed() {}
    // A square texture of `size` pixels filled by a radial gradient.
    virtual TextureRef make_radial_gradient(int size, const std::vector<GradientStop>& stops) = 0;

    // Whole image stretched over `dst`, multiplied by `tint`. Tint channels
    // above 1 brighten the image (drawn as an extra additive pass).
    virtual void draw_texture(const TextureRef& tex, const Rect& dst, Color tint = {}) = 0;
    // Part of an image: `src` in the image's pixels.
    virtual void draw_texture_region(const TextureRef& tex, const Rect& dst, const Rect& src,
                                     Color tint = {}) = 0;

    // Transform applied to everything drawn until it is reset: points are
    // scaled, then rotated (radians, clockwise on screen), then translated.
    virtual void set_transform(Vec2 translation, double rotation = 0.0, Vec2 scale = {1.0, 1.0}) = 0;
    virtual void reset_transform() = 0;

    // Shapes. `antialiased` feathers the edge by about one pixel.
    virtual void fill_circle(Vec2 center, double radius, Color color, bool antialiased = true) = 0;
    virtual void fill_polygon(const std::vector<Vec2>& points, Color color, bool antialiased = true) = 0;
    // A polygon with one colour per point, blended across the shape.
    virtual void fill_polygon_colors(const std::vector<Vec2>& points, const std::vector<Color>& colors) = 0;
    virtual void fill_rect(const Rect& rect, Color color) = 0;
    virtual void draw_rect_outline(const Rect& rect, Color color, double width = 1.0) = 0;
    virtual void draw_line(Vec2 from, Vec2 to, Color color, double width = 1.0, bool antialiased = false) = 0;
    virtual void draw_polyline(const std::vector<Vec2>& points, Color color, double width = 1.0,
                               bool antialiased = false) = 0;
    // Arc from `start_angle` to `end_angle` (radians) drawn with
    // `point_count` points along it.
    virtual void draw_arc(Vec2 center, double radius, double start_angle, double end_angle,
                          int point_count, Color color, double width = 1.0, bool antialiased = false) = 0;
    virtual void draw_style_box(const StyleBox& style, const Rect& rect) = 0;

    // Text. `baseline_left` is the left end of the baseline of a box of
    // `width` pixels; the text is aligned within that box (a width of 0 or
    // less means no box: Left, Center and Right then align on the point).
    // With `outline_size` > 0 the outline is drawn first, then the fill.
    virtual void draw_text(const FontRef& font, Vec2 baseline_left, const std::string& text, int size,
                           Color color, HAlign align = HAlign::Left, double width = -1.0,
                           int outline_size = 0, Color outline_color = {0, 0, 0, 1}) = 0;
    virtual double text_width(const FontRef& font, const std::string& text, int size) = 0;
    virtual double font_ascent(const FontRef& font, int size) = 0;
    virtual double font_height(const FontRef& font, int size) = 0;

    // Until the matching pop_clip, drawing reaches only the part of `rect`
    // (viewport units, whole target pixels) that the clip already in force
    // lets through. Pushes nest; every push needs its pop.
    virtual void push_clip(const Rect& rect) = 0;
    virtual void pop_clip() = 0;

    // Viewport pixels of the current frame.
    virtual Vec2 size() const = 0;
    virtual void clear(Color color) = 0;
    // Opens a frame as `clear(background); draw_texture(tex, dst);` does. A
    // canvas may skip the clear where the picture, opaque, hides all of it.
    virtual void clear_with_picture(Color background, const TextureRef& tex, const Rect& dst) {
        clear(background);
        draw_texture(tex, dst);
    }

    // A still picture that opens a frame: draws exactly what
    // `clear(background); paint();` draws. A canvas that can keep pictures
    // keeps what `paint` drew as layer `id` and, while `key` and the screen
    // stay the same, copies it instead of calling `paint`; so `paint` must
    // draw nothing that `key` does not describe.
    virtual void draw_layer(int id, const LayerKey& key, Color background, const std::function<void()>& paint) {
        (void)id;
        (void)key;
        clear(background);
        paint();
    }
    // Draws `region` (viewport units) of the frame again over what layer
    // `id` showed there with `key`: copies that part of the layer back,
    // then calls `paint` with drawing clipped to the region. True when the
    // region now holds exactly what drawing the layer and then `paint`
    // unclipped would have left there. False when the layer is not kept so,
    // or when some of `paint` cannot be clipped without changing a pixel;
    // the region may then be half drawn, and the caller draws the frame's
    // backdrop whole.
    // Whether this canvas keeps layers at all: when not, a caller has no
    // use for a kept picture's quicker ways and draws step by step.
    virtual bool keeps_layers() const { return false; }
    // Draws what `paint` draws, later in a frame that `draw_layer(under)`
    // opened. A canvas that keeps pictures keeps layer `under` with `paint`
    // drawn over it as layer `id` and, while `key` and `under`'s key stay the
    // same and nothing drawn since `under` touched the pixels `paint` covers,
    // copies those pixels instead of calling `paint`.
    virtual void draw_over_layer(int id, int under, const LayerKey& key, const std::function<void()>& paint) {
        (void)id;
        (void)under;
        (void)key;
        paint();
    }
    virtual bool redraw_region(int id, const LayerKey& key, const Rect& region, const std::function<void()>& paint) {
        (void)id;
        (void)key;
        (void)region;
        (void)paint;
        return false;
    }
    // While a layer's `paint` runs: what it has drawn so far within `part`
    // (viewport units) is what a layer `id` drawn with `key` would show
    // there. A canvas may keep just that part as layer `id`, for as long as
    // the layer being painted is drawn, so that `redraw_region(id, key, r)`
    // of a region `r` within `part` needs no whole screen kept for it.
    virtual void keep_part_as_layer(int id, const LayerKey& key, const Rect& part) {
        (void)id;
        (void)key;
        (void)part;
    }
};

}  // namespace kw
