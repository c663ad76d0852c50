// SPDX-License-Identifier: MIT
// The canvas over an SDL_Renderer: the window's accelerated one and the
// headless software one share this code, so screenshots show what players see.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/lru_map.h"
#include "platform/presentation.h"
#include "platform/sdl/decode_ahead.h"
#include "platform/sdl/disc_cache.h"
#include "platform/sdl/painted_sprites.h"
#include "platform/sdl/soft_sprites.h"
#include "platform/sdl/kept_layers.h"
#include "platform/sdl/stretch_cache.h"
#include "platform/sdl/tint_cache.h"

namespace kw {

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Texture* tex, int w, int h, std::shared_ptr<bool> renderer_alive, bool opaque = false)
        : tex_(tex), w_(w), h_(h), opaque_(opaque), id_(next_id()), alive_(std::move(renderer_alive)) {}
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;
    int width() const override { return w_; }
    int height() const override { return h_; }
    SDL_Texture* sdl() const { return *alive_ ? tex_ : nullptr; }
    // Every pixel fully covered: drawn untinted-alpha it can be copied
    // rather than blended, which the software renderer does far faster.
    bool opaque() const { return opaque_; }
    // Never the same for two textures, even after one is freed: what is
    // cached of an image is found by it.
    std::uint64_t id() const { return id_; }
    // A radial gradient knows its colours by squared distance from its
    // centre, so it can be painted at any size without stretching it.
    const std::vector<Uint32>* radial_lut() const { return radial_lut_.empty() ? nullptr : &radial_lut_; }
    void set_radial_lut(std::vector<Uint32> lut) { radial_lut_ = std::move(lut); }
    // The file an image was read from (empty for text and made images).
    const std::string& file() const { return file_; }
    void set_file(std::string file) { file_ = std::move(file); }

private:
    static std::uint64_t next_id() {
        static std::uint64_t counter = 0;
        return ++counter;
    }
    SDL_Texture* tex_;
    int w_, h_;
    bool opaque_;
    std::uint64_t id_;
    std::vector<Uint32> radial_lut_;
    std::string file_;
    // SDL frees a renderer's textures with it; after that ours must not.
    std::shared_ptr<bool> alive_;
};

class SdlCanvas : public Canvas {
public:
    // `data_dir` resolves relative asset paths. `report` receives one line
    // per missing file (the platform passes it only in debug builds).
    SdlCanvas(SDL_Renderer* renderer, std::string data_dir,
              std::function<void(const std::string&)> report = {});
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Where the game's viewport lies on the target and at what scale: every
    // point the game gives goes through it, so shapes, images and text are
    // drawn with the target's own pixels. Text is rasterised at its size
    // times the scale (and cached so); widths the game measures stay in
    // viewport units at the size it asked for, so its layout does not
    // depend on the screen.
    void set_presentation(const Presentation& presentation);
    const Presentation& presentation() const { return presentation_; }
    // The viewport drawn one pixel for one at the target's top-left.
    void set_viewport_size(Vec2 size) { set_presentation(present_as_is(size)); }
    // Keeps drawing inside the content (on) or lets it reach the whole
    // target (off), as the backdrop beside the content needs.
    void clip_to_content(bool on);
    // The game's part of the target, in whole pixels.
    SDL_Rect content_pixels() const;
    // For a software renderer made on a surface rather than a window: that
    // surface, so opaque copies can be written onto it directly.
    void set_target_surface(SDL_Surface* surface) { target_surface_ = surface; }

    TextureRef load_texture(const std::string& asset_path) override;
    // Read from a PNG's header when the image is not loaded yet.
    Vec2 image_size(const std::string& asset_path) override;
    // Let go of the pixels of images the game holds no reference to; drawn
    // again, each is loaded anew from its file.
    void rest_images(const std::vector<std::string>& asset_paths) override;
    void screen_changed() override { screen_changed_ = true; }
    // Starts decoding, on a thread of its own, those of `asset_paths` that
    // rest: load_texture takes them from there (waiting for one still being
    // decoded rather than decoding it twice). Without threads they are
    // decoded on the first frame of the next screen, or as first drawn.
    void decode_soon(const std::vector<std::string>& asset_paths) override;
    // As decode_soon, and those never loaded too.
    void decode_before_drawn(const std::vector<std::string>& asset_paths) override;
    // Every image decoded on the frame's own thread, as a build without
    // threads (the page) decodes them.
    void decode_on_frame_thread_only() { decodes_beside_frames_ = false; }
    bool decodes_beside_frames() const override { return decodes_beside_frames_; }
    // How often the image was decoded on the frame's own thread (rather
    // than taken decoded from elsewhere).
    int times_decoded_here(const std::string& asset_path) const {
        auto it = decoded_here_.find(asset_path);
        return it == decoded_here_.end() ? 0 : it->second;
    }
    // The asset paths of the images loaded so far that decoded.
    std::vector<std::string> decoded_images() const;
    // Images decoded elsewhere meanwhile, taken from there when first
    // loaded; null lets go of it and of what it holds that was not taken.
    void decode_ahead(std::unique_ptr<DecodeAhead> ahead) { ahead_ = std::move(ahead); }
    TextureRef make_radial_gradient(int size, const std::vector<GradientStop>& stops) override;
    void draw_texture(const TextureRef& tex, const Rect& dst, Color tint = {}) override;
    void draw_texture_region(const TextureRef& tex, const Rect& dst, const Rect& src, Color tint = {}) override;
    void set_transform(Vec2 translation, double rotation = 0.0, Vec2 scale = {1.0, 1.0}) override;
    void reset_transform() override;
    void fill_circle(Vec2 center, double radius, Color color, bool antialiased = true) override;
    void fill_polygon(const std::vector<Vec2>& points, Color color, bool antialiased = true) override;
    void fill_polygon_colors(const std::vector<Vec2>& points, const std::vector<Color>& colors) override;
    void fill_rect(const Rect& rect, Color color) override;
    void draw_rect_outline(const Rect& rect, Color color, double width = 1.0) override;
    void draw_line(Vec2 from, Vec2 to, Color color, double width = 1.0, bool antialiased = false) override;
    void draw_polyline(const std::vector<Vec2>& points, Color color, double width = 1.0,
                       bool antialiased = false) override;
    void draw_arc(Vec2 center, double radius, double start_angle, double end_angle, int point_count,
                  Color color, double width = 1.0, bool antialiased = false) override;
    void draw_style_box(const StyleBox& style, const Rect& rect) override;
    void draw_text(const FontRef& font, Vec2 baseline_left, const std::string& text, int size, Color color,
                   HAlign align = HAlign::Left, double width = -1.0, int outline_size = 0,
                   Color outline_color = {0, 0, 0, 1}) override;
    double text_width(const FontRef& font, const std::string& text, int size) override;
    double font_ascent(const FontRef& font, int size) override;
    double font_height(const FontRef& font, int size) override;
    void push_clip(const Rect& rect) override;
    void pop_clip() override;
    Vec2 size() const override { return viewport_; }
    void clear(Color color) override;
    void clear_with_picture(Color background, const TextureRef& tex, const Rect& dst) override;
    void draw_layer(int id, const LayerKey& key, Color background, const std::function<void()>& paint) override;
    bool redraw_region(int id, const LayerKey& key, const Rect& region, const std::function<void()>& paint) override;
    void keep_part_as_layer(int id, const LayerKey& key, const Rect& part) override;
    void draw_over_layer(int id, int under, const LayerKey& key, const std::function<void()>& paint) override;
    bool keeps_layers() const override { return keep_layers_ && kept_layers_.usable(); }
    // Parts drawn over a layer that were copied from a kept picture, so far.
    std::uint64_t parts_copied() const { return parts_copied_; }
    // Clears every pixel of the target, bars included.
    void clear_target(Color color);
    // Clears the content's pixels alone; the bars beside it stay.
    void clear_content(Color color) { clear_viewport(color); }

    // How many times a line of text was rasterised: an unchanged frame adds none.
    std::uint64_t text_rasterizations() const { return text_rasterizations_; }
    // Seconds spent drawing and measuring text so far (benchmarks report the share).
    double text_seconds() const;
    std::size_t text_cache_size() const { return text_cache_.size(); }
    static constexpr std::size_t TEXT_CACHE_CAPACITY = 384;
    // Lines of text rasterised at a large window's scale weigh a hundred
    // kilobytes and more each: the cache is bounded by their pixels too.
    static constexpr std::size_t TEXT_CACHE_BYTES = std::size_t(12) << 20;
    // Text not drawn for this many frames goes: a closed dialog's lines, the
    // last floating scores, and on the menus the level's HUD (which a level
    // draws every frame, so it never goes there).
    static constexpr std::uint64_t TEXT_IDLE_FRAMES = 120;
    std::size_t text_cache_bytes() const { return text_cache_.bytes(); }
    // Open faces, one per font, size, weight and outline; the least recently
    // used is closed past this, so sizes that came and went with a window
    // size do not pile up.
    std::size_t open_font_count() const { return fonts_.size(); }
    static constexpr std::size_t FONT_CACHE_CAPACITY = 48;
    const StretchCache& stretch_cache() const { return stretch_cache_; }
    const TintCache& tint_cache() const { return tint_cache_; }
    const DiscCache& disc_cache() const { return disc_cache_; }
    // Bytes of turned images' tinted pixels kept; a tint not drawn in this
    // many frames goes.
    std::size_t tinted_turn_bytes() const { return tinted_turn_pixels_.bytes(); }
    static constexpr std::uint64_t TINTED_TURN_IDLE_FRAMES = 120;
    // True when the renderer is SDL's software one: effects are then painted
    // by the CPU and copied (see soft_sprites.h).
    bool paints_sprites() const { return software_; }
    // Off: every shape the general way, as an accelerated renderer draws it
    // (tests compare the two). Only a software renderer can turn it on.
    void set_paints_sprites(bool on);
    const SpriteScratch& sprites() const { return sprites_; }
    const PaintedSprites& painted_sprites() const { return painted_; }
    const RadialPlanes& radial_planes() const { return radial_planes_; }
    const KeptLayers& kept_layers() const { return kept_layers_; }
    // Regions drawn again over a kept picture, exactly, so far.
    std::uint64_t exact_region_redraws() const { return exact_region_redraws_; }
    // Off, every layer is painted straight onto the frame (to compare).
    void keep_layers(bool on) { keep_layers_ = on; }
    // Whether the target still holds the last frame's pixels when the next
    // begins (SDL's software renderer into a window's surface or a texture):
    // a frame opening with the picture the last one opened with then copies
    // back only what was drawn over it. Told again whenever the target loses
    // them (a new surface after a resize).
    void set_target_keeps_pixels(bool on) {
        target_keeps_pixels_ = on;
        forget_target_pixels();
    }
    void forget_target_pixels() { shown_version_ = 0; }

private:
    struct TextKey {
        std::string path;
        bool embolden;
        std::string text;
        int size;
        int outline;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& k) const;
    };

    Vec2 transformed(Vec2 p) const;  // local point -> viewport, by the game's transform
    Vec2 apply(Vec2 p) const;        // local point -> target pixels
    Vec2 snap_upright(Vec2 screen) const;  // whole pixels unless turned
    double screen_scale() const;
    std::string resolve(const std::string& path) const;
    void report_once(const std::string& what);
    void begin_frame();
    void clear_viewport(Color color);
    // The game's key with where and how the picture lands on the target.
    LayerKey screen_key(const LayerKey& key) const;
    // Target pixels `px` were drawn: on the frame, they are no longer the
    // opening layer's; while a part is painted, they are part of it.
    void note_drawn(const SDL_Rect& px);
    void note_drawn_everywhere();
    // `region`'s whole target pixels, rounded outward, within the clip and
    // the target; false when none are.
    bool region_pixels(const Rect& region, SDL_Rect& px) const;
    // Calls `paint` with a layer as the target: nothing it draws is on the frame.
    void paint_into_layer(const std::function<void()>& paint);

    TTF_Font* font_for(const FontRef& font, int size, int outline);
    std::shared_ptr<SdlTexture> text_texture(const FontRef& font, const std::string& text, int size, int outline);

    // Geometry in screen space.
    void flush(SDL_Texture* tex = nullptr);
    void note_flushed(float x0, float y0, float x1, float y1);
    void add_vertex(Vec2 screen, SDL_Color c, Vec2 uv = {});
    // The whole of `tex` (or its top left `w` x `h` pixels) onto the upright
    // rectangle from p0 to p1 (screen), of that size.
    void copy_whole(SDL_Texture* tex, Vec2 p0, Vec2 p1, SDL_Color c, int w = -1, int h = -1);
    void fill_loop(const std::vector<Vec2>& loop, Color color, bool antialiased);
    void stroke(const std::vector<Vec2>& pts, bool closed, Color color, double width, bool antialiased);
    void textured_quad(const SdlTexture& tex, const Rect& dst, const Rect& src, Color tint);
    // The same, through the stretch cache when `dst` is upright and a size
    // other than `src`'s; false when it is not cached (draw it directly).
    bool cached_stretch(const SdlTexture& tex, const Rect& dst, const Rect& src, Color tint);
    // A tinted image at its own size, from the tint cache; false when not kept.
    bool kept_tint(const SdlTexture& tex, const Rect& dst, const Rect& src, Color tint);
    static bool tints_by_cache(bool opaque, Color tint);
    // `source`'s top left w x h, named `picture` in the tint cache, tinted
    // onto p0..p1 (the same size); false when the tint cache cannot.
    bool tinted_copy(SDL_Texture* source, std::uint64_t picture, int w, int h, Vec2 p0, Vec2 p1, Color tint);
    // Image ids count up from 1; stretched pictures are named with this bit.
    static constexpr std::uint64_t STRETCHED_PICTURE = std::uint64_t(1) << 63;
    // An upright image's corners on the target and its source and target
    // sizes in whole pixels, as SDL works them out from the vertices.
    struct UprightPixels {
        Vec2 p0, p1;
        int sx = 0, sy = 0, sw = 0, sh = 0, dw = 0, dh = 0;
        bool valid = false;
    };
    UprightPixels upright_pixels(const SdlTexture& tex, const Rect& dst, const Rect& src) const;
    bool is_whole_pixel_copy(const SdlTexture& tex, const Rect& dst, const Rect& src) const;
    // The part of a stretched picture at `u` worth keeping, in its own pixels.
    SDL_Rect shown_part(const UprightPixels& u) const;
    // A round disc (width 0) or ring about a local centre, from the disc
    // cache; false when it must be drawn as geometry (an ellipse, a huge one).
    bool round_shape(Vec2 center, double radius, double width, Color color);
    // The software renderer's ways: painted by the CPU and copied once.
    // Each returns false when it cannot draw the shape (the caller then
    // draws it the general way); true also when nothing was to be seen.
    bool soft_radial(const SdlTexture& tex, const Rect& dst, const Rect& src, Color tint);
    bool soft_radial_turned(const SdlTexture& tex, const Rect& dst, Color tint);
    bool soft_turned(const SdlTexture& tex, const Rect& dst, const Rect& src, Color tint);
    bool soft_streak(Vec2 a, Vec2 b, double width, Color color);
    bool soft_disc(const DiscCache::Placement& place, Color color);
    // A kept painted picture onto the target box of its size.
    void put_painted(SDL_Texture* picture, const SDL_Rect& box);
    // The window's surface on the software renderer while it draws there,
    // for copies and blends written onto it directly; else null.
    SDL_Surface* blend_target() const;
    bool soft_polyline(const std::vector<Vec2>& pts, bool closed, Color color, double width, bool smooth);
    // The pixels of an image file for turning, read once; null when too big.
    const std::vector<Uint32>* turn_pixels(const SdlTexture& tex);
    // The screen box [x0, x1) x [y0, y1) cut to the window; false when empty.
    bool on_window(double x0, double y0, double x1, double y1, SDL_Rect& box) const;
    // A texture from a surface of any format (the surface is not freed).
    std::shared_ptr<SdlTexture> make_texture(SDL_Surface* surface);

    SDL_Renderer* renderer_;
    std::string data_dir_;
    std::function<void(const std::string&)> report_;
    std::shared_ptr<bool> alive_;
    Presentation presentation_ = present_as_is({1.0, 1.0});
    Vec2 viewport_;

    // Current transform: screen = translation + rotate(scale * p).
    Vec2 t_translation_;
    double t_cos_ = 1.0, t_sin_ = 0.0;
    Vec2 t_scale_{1.0, 1.0};

    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;

    std::unordered_map<std::string, TextureRef> textures_;
    std::unique_ptr<DecodeAhead> ahead_;
    // What decode_soon asked for, until every image of each is taken.
    std::vector<std::unique_ptr<DecodeAhead>> soon_;
    std::map<std::string, int> decoded_here_;
    // Images let go by rest_images and not loaded since.
    std::set<std::string> resting_;
    bool decodes_beside_frames_ = KWIRLO_DECODES_AHEAD != 0;
    // Without threads: images decode_soon asked for, for the next screen's
    // first frame to decode (decode_announced) unless drawn or rested first.
    std::set<std::string> announced_;
    void decode_announced();
    // The image decoded ahead for `asset_path`, if any (the caller owns it).
    SDL_Surface* take_decoded(const std::string& asset_path);
    void drop_finished_decoding();
    void decode_on_thread(const std::vector<std::string>& asset_paths, bool never_loaded_too);
    std::map<std::string, bool> reported_;
    struct FontKey {
        std::string path;
        int size;
        bool embolden;
        int outline;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        std::size_t operator()(const FontKey& k) const;
    };
    struct FontClose {
        void operator()(TTF_Font* font) const {
            if (font) TTF_CloseFont(font);
        }
    };
    // A face that failed to open is kept as null, so it is not tried again.
    LruMap<FontKey, std::unique_ptr<TTF_Font, FontClose>, FontKeyHash> fonts_{FONT_CACHE_CAPACITY};
    // Font files read once: every size and outline opens from memory, so a
    // new size in the middle of play does not touch the disk. Declared
    // after nothing that outlives it: the fonts are closed first.
    std::unordered_map<std::string, std::shared_ptr<std::vector<char>>> font_files_;

    LruMap<TextKey, std::shared_ptr<SdlTexture>, TextKeyHash> text_cache_{TEXT_CACHE_CAPACITY, TEXT_CACHE_BYTES};
    // Widths the game asks for again and again (every frame's HUD, the
    // shrink-to-fit loops); the least recently asked go first.
    LruMap<TextKey, double, TextKeyHash> width_cache_{4096};
    std::uint64_t text_rasterizations_ = 0;
    Uint64 text_ticks_ = 0;
    int text_depth_ = 0;
    bool ttf_owned_ = false;
    StretchCache stretch_cache_;
    TintCache tint_cache_;
    DiscCache disc_cache_;
    bool software_ = false;
    bool software_renderer_ = false;  // SDL's own, whatever set_paints_sprites says
    SDL_Surface* target_surface_ = nullptr;  // see set_target_surface
    SpriteScratch sprites_;
    PaintedSprites painted_;
    RadialPlanes radial_planes_;
    // Image files' pixels kept for turning them (by texture id); images are
    // loaded once per path, so this holds at most one copy of each.
    std::unordered_map<std::uint64_t, std::vector<Uint32>> turn_pixels_;
    // Those pixels tinted, by image and tint (10 bits a channel): a ball is
    // turned every frame in the one tint of its kind, so it is tinted once
    // and each frame only looks its pixels up. A tint not drawn for two
    // seconds goes (the last level's kinds, a ball that fades).
    static constexpr std::size_t TINTED_TURNS = 24;
    static constexpr std::size_t TINTED_TURN_BYTES = std::size_t(2) << 20;
    struct TintedTurnKey {
        std::uint64_t image;
        std::uint64_t tint;
        bool operator==(const TintedTurnKey& o) const { return image == o.image && tint == o.tint; }
    };
    struct TintedTurnHash {
        std::size_t operator()(const TintedTurnKey& k) const {
            return std::size_t(k.image * 0x9e3779b97f4a7c15ULL ^ k.tint);
        }
    };
    LruMap<TintedTurnKey, std::vector<Uint32>, TintedTurnHash> tinted_turn_pixels_{TINTED_TURNS, TINTED_TURN_BYTES};
    const std::vector<Uint32>* tinted_turn_pixels(const SdlTexture& tex, const std::vector<Uint32>& pixels, Tint8 tint);
    KeptLayers kept_layers_;
    bool screen_changed_ = false;  // told since the last frame began
    bool first_frame_of_screen_ = false;  // this frame is the new screen's first
    bool keep_layers_ = true;
    // While a region is redrawn: whether every draw so far was one whose
    // pixels do not depend on the clip (a whole-pixel copy of the same
    // size), and whether the draw being flushed is one.
    int region_depth_ = 0;
    // The clips in force before each push_clip still open: on, and where.
    std::vector<std::pair<bool, SDL_Rect>> clip_stack_;
    SDL_Rect region_px_{0, 0, 0, 0};
    bool region_exact_ = true;
    bool flush_is_exact_copy_ = false;
    std::uint64_t exact_region_redraws_ = 0;
    // The layer the frame opened with and its key (0: none, or drawn over
    // everywhere), and where the frame was drawn since.
    int frame_layer_ = 0;
    LayerKey frame_layer_key_;
    std::vector<SDL_Rect> drawn_since_layer_;
    // The picture of that layer the target shows under what was drawn
    // since, and the target (0: none known).
    bool target_keeps_pixels_ = false;
    std::uint64_t shown_version_ = 0;
    SDL_Texture* shown_target_ = nullptr;
    int layer_paint_depth_ = 0;
    // Bounds of what a part being painted drew.
    int measure_depth_ = 0;
    SDL_Rect measured_{0, 0, 0, 0};
    std::uint64_t parts_copied_ = 0;
};

}  // namespace kw
