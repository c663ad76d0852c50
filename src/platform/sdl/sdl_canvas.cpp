// SPDX-License-Identifier: MIT
// Drawing on an SDL_Renderer.
//
// Every shape becomes triangles for SDL_RenderGeometry, with its points
// taken through the current transform first, so a rotated image and a
// rotated polygon behave the same. SDL's triangles have hard edges; where a
// shape asks for antialiasing we add a ring of vertices about one pixel wide
// whose outer side is transparent, and the interpolated alpha does the rest.
#include "platform/sdl/sdl_canvas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/sdl/asset_files.h"
#include "platform/sdl/render_target.h"
#include "platform/sdl/row_copy.h"
#include "platform/sdl/surface_copy.h"
#include "platform/system_files.h"

namespace kw {

namespace {

constexpr double FEATHER = 1.0;  // width of the transparent ring, screen pixels

Uint8 to_byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color to_sdl(Color c) { return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}; }

SDL_Color transparent(SDL_Color c) { return {c.r, c.g, c.b, 0}; }

double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

double signed_area(const std::vector<Vec2>& p) {
    double a = 0.0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) a += cross(p[i], p[(i + 1) % n]);
    return a * 0.5;
}

// Drops repeated points (and a closing point equal to the first), which
// would give edges without a direction.
std::vector<Vec2> dedupe(const std::vector<Vec2>& pts, bool closed) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (const Vec2& p : pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (out.empty() || (p - out.back()).length_squared() > 1e-12) out.push_back(p);
    }
    if (closed)
        while (out.size() > 1 && (out.front() - out.back()).length_squared() <= 1e-12) out.pop_back();
    return out;
}

bool is_convex(const std::vector<Vec2>& p) {
    int sign = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        double c = cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]);
        if (std::abs(c) < 1e-12) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

bool point_in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    double d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Triangles of a simple polygon as indices into it: a fan when convex, ear
// clipping otherwise (the game's polygons have a handful of points).
std::vector<int> triangulate(const std::vector<Vec2>& p) {
    std::vector<int> tri;
    const int n = int(p.size());
    if (n < 3) return tri;
    if (is_convex(p)) {
        // A zig-zag from the top point down, rather than a fan: each
        // triangle then spans the shape sideways and is short, and the
        // software rasteriser, which scans every triangle's bounding box,
        // does several times less work on a disc.
        int top = 0;
        for (int i = 1; i < n; ++i)
            if (p[i].y < p[top].y) top = i;
        std::vector<int> order;
        order.reserve(n);
        order.push_back(top);
        for (int k = 1; int(order.size()) < n; ++k) {
            order.push_back((top + k) % n);
            if (int(order.size()) < n) order.push_back((top - k + n) % n);
        }
        for (int i = 0; i + 2 < n; ++i) tri.insert(tri.end(), {order[i], order[i + 1], order[i + 2]});
        return tri;
    }
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    const double orient = signed_area(p) >= 0 ? 1.0 : -1.0;
    int guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        const int m = int(idx.size());
        for (int i = 0; i < m; ++i) {
            int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
            if (cross(p[b] - p[a], p[c] - p[b]) * orient <= 0) continue;  // reflex
            bool inside = false;
            for (int j : idx)
                if (j != a && j != b && j != c && point_in_triangle(p[j], p[a], p[b], p[c])) {
                    inside = true;
                    break;
                }
            if (inside) continue;
            tri.insert(tri.end(), {a, b, c});
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting: keep what we have, fan the rest
    }
    for (std::size_t i = 1; i + 1 < idx.size(); ++i) tri.insert(tri.end(), {idx[0], idx[i], idx[i + 1]});
    return tri;
}

// Outward offset directions of a closed loop's points, scaled so that moving
// every point by `d` times its direction moves every edge by `d`.
std::vector<Vec2> loop_offsets(const std::vector<Vec2>& p) {
    const std::size_t n = p.size();
    const double flip = signed_area(p) >= 0 ? 1.0 : -1.0;
    std::vector<Vec2> edge_normal(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 d = (p[(i + 1) % n] - p[i]).normalized();
        edge_normal[i] = Vec2{d.y, -d.x} * flip;
    }
    std::vector<Vec2> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = edge_normal[(i + n - 1) % n], b = edge_normal[i];
        Vec2 m = (a + b).normalized();
        double c = m.dot(b);
        if (m.length_squared() == 0.0 || c < 0.4) {  // a spike: do not let the miter run away
            m = m.length_squared() == 0.0 ? b : m;
            c = 0.4;
        }
        out[i] = m / c;
    }
    return out;
}

// Offsets of an open or closed line's points (unit normals, mitered).
std::vector<Vec2> line_offsets(const std::vector<Vec2>& p, bool closed) {
    const std::size_t n = p.size();
    const std::size_t segs = closed ? n : n - 1;
    std::vector<Vec2> seg_normal(segs);
    for (std::size_t i = 0; i < segs; ++i) {
        Vec2 d = (p[(i + 1) % n] - p[i]).normalized();
        seg_normal[i] = {-d.y, d.x};
    }
    std::vector<Vec2> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        Vec2 a = has_prev ? seg_normal[(i + segs - 1) % segs] : seg_normal[i];
        Vec2 b = has_next ? seg_normal[i % segs] : a;
        Vec2 m = (a + b).normalized();
        if (m.length_squared() == 0.0) m = b;
        double c = std::max(m.dot(b), 0.5);
        out[i] = m / c;
    }
    return out;
}

}  // namespace

SdlTexture::~SdlTexture() {
    if (*alive_ && tex_) SDL_DestroyTexture(tex_);
}

std::size_t SdlCanvas::FontKeyHash::operator()(const FontKey& k) const {
    std::size_t h = std::hash<std::string>()(k.path);
    h ^= std::size_t(k.size) * 1000003u + std::size_t(k.outline) * 7919u + (k.embolden ? 1u : 0u);
    return h;
}

std::size_t SdlCanvas::TextKeyHash::operator()(const TextKey& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    h ^= std::hash<std::string>()(k.path) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::size_t(k.size) * 1000003u + std::size_t(k.outline) * 7919u + (k.embolden ? 1u : 0u);
    return h;
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, std::string data_dir,
                     std::function<void(const std::string&)> report)
    : renderer_(renderer), data_dir_(std::move(data_dir)), report_(std::move(report)),
      alive_(std::make_shared<bool>(true)), stretch_cache_(renderer), tint_cache_(renderer), disc_cache_(renderer),
      sprites_(renderer), painted_(renderer), kept_layers_(renderer) {
    software_renderer_ = renderer_is_software(renderer_);
    if (!TTF_WasInit()) ttf_owned_ = TTF_Init() == 0;
    set_paints_sprites(true);
    // Painted pictures land on the frame too: where, for the kept layers.
    sprites_.on_put([this](const SDL_Rect& px) { note_drawn(px); });
    sprites_.draws_onto([this] { return blend_target(); });
    kept_layers_.draws_onto([this] { return blend_target(); });
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    set_viewport_size({double(w), double(h)});
}

void SdlCanvas::set_presentation(const Presentation& presentation) {
    presentation_ = presentation;
    viewport_ = presentation.viewport;
}

// Edges rounded as the shapes' own corners are, so the content's edge
// pixels are neither lost nor doubled.
SDL_Rect SdlCanvas::content_pixels() const {
    const Rect& c = presentation_.content;
    const int x0 = int(std::lround(c.x)), y0 = int(std::lround(c.y));
    return {x0, y0, int(std::lround(c.x + c.w)) - x0, int(std::lround(c.y + c.h)) - y0};
}

void SdlCanvas::clip_to_content(bool on) {
    if (!renderer_) return;
    if (!on || !presentation_.has_bars()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r = content_pixels();
    r.w = std::max(1, r.w);
    r.h = std::max(1, r.h);
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlCanvas::push_clip(const Rect& rect) {
    if (!renderer_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_Rect now{0, 0, w, h};
    if (clipped) SDL_RenderGetClipRect(renderer_, &now);
    clip_stack_.emplace_back(clipped, now);
    // Edges rounded as the content's are, so a clip at the content's edge
    // neither gains nor loses its last pixel.
    const Vec2 a = presentation_.to_physical(rect.position()), b = presentation_.to_physical(rect.end());
    const int x0 = int(std::lround(a.x)), y0 = int(std::lround(a.y));
    const SDL_Rect wanted{x0, y0, int(std::lround(b.x)) - x0, int(std::lround(b.y)) - y0};
    SDL_Rect r{0, 0, 0, 0};
    if (!SDL_IntersectRect(&wanted, &now, &r)) {
        // Nothing may be drawn: one pixel outside the target lets nothing through.
        r = SDL_Rect{w, h, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlCanvas::pop_clip() {
    if (!renderer_ || clip_stack_.empty()) return;
    const auto [clipped, r] = clip_stack_.back();
    clip_stack_.pop_back();
    SDL_RenderSetClipRect(renderer_, clipped ? &r : nullptr);
}

SdlCanvas::~SdlCanvas() {
    text_cache_.clear();
    textures_.clear();
    stretch_cache_.clear();
    tint_cache_.clear();
    disc_cache_.clear();
    sprites_.clear();
    painted_.clear();
    radial_planes_.clear();
    kept_layers_.clear();
    fonts_.clear();
    font_files_.clear();
    // Textures the game still holds are freed by SDL with the renderer.
    *alive_ = false;
    if (ttf_owned_) TTF_Quit();
}

std::string SdlCanvas::resolve(const std::string& path) const {
    if (path.empty() || sys::is_whole_path(path) || data_dir_.empty()) return path;
    return data_dir_ + "/" + path;
}

void SdlCanvas::report_once(const std::string& what) {
    if (!report_ || reported_[what]) return;
    reported_[what] = true;
    report_(what);
}

// ---------------------------------------------------------------- textures

TextureRef SdlCanvas::load_texture(const std::string& asset_path) {
    auto it = textures_.find(asset_path);
    if (it != textures_.end()) return it->second;
    TextureRef result;
    const std::string file = resolve(asset_path);
    SDL_Surface* ready = take_decoded(asset_path);
    if (!ready && is_asset_file(file)) {
        ready = IMG_Load(file.c_str());
        ++decoded_here_[asset_path];
    }
    if (SDL_Surface* decoded = ready) {
        // On the software renderer the decoded pixels are converted straight
        // into the texture's own. Elsewhere they go before the texture is
        // made, so that a large image is held twice at most, never three
        // times, while it loads.
        SDL_Surface* argb = software_renderer_ || decoded->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? decoded
                                : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb != decoded) SDL_FreeSurface(decoded);
        if (argb) {
            auto made = make_texture(argb);
            SDL_FreeSurface(argb);
            if (made) made->set_file(file);
            result = made;
        }
    }
    if (!result) report_once("missing image: " + asset_path);
    textures_[asset_path] = result;  // a missing file is not looked for again
    resting_.erase(asset_path);
    announced_.erase(asset_path);
    return result;
}

SDL_Surface* SdlCanvas::take_decoded(const std::string& asset_path) {
    SDL_Surface* ready = ahead_ ? ahead_->take(asset_path) : nullptr;
    for (auto& soon : soon_)
        if (!ready) ready = soon->take(asset_path);
    drop_finished_decoding();
    return ready;
}

void SdlCanvas::drop_finished_decoding() {
    // A thread with nothing left to give is joined at once.
    std::erase_if(soon_, [](const std::unique_ptr<DecodeAhead>& soon) { return soon->all_taken(); });
}

void SdlCanvas::rest_images(const std::vector<std::string>& asset_paths) {
    for (const std::string& path : asset_paths) {
        // Decoded ahead, or announced, for a screen that did not show after all.
        for (auto& soon : soon_) soon->discard(path);
        announced_.erase(path);
        auto it = textures_.find(path);
        // A missing image stays known as missing; one the game still holds
        // would not be freed by forgetting it.
        if (it == textures_.end() || !it->second || it->second.use_count() > 1) continue;
        if (const auto* st = dynamic_cast<const SdlTexture*>(it->second.get())) {
            // Its stretches too: the picture comes back under a new id, and a
            // dialog's panel stretched to the screen weighs 4 MB at 1080 x 2340.
            turn_pixels_.erase(st->id());
            stretch_cache_.forget_image(st->id());
        }
        textures_.erase(it);
        resting_.insert(path);
    }
    drop_finished_decoding();
}

void SdlCanvas::decode_soon(const std::vector<std::string>& asset_paths) { decode_on_thread(asset_paths, false); }

void SdlCanvas::decode_before_drawn(const std::vector<std::string>& asset_paths) {
    decode_on_thread(asset_paths, true);
}

void SdlCanvas::decode_on_thread(const std::vector<std::string>& asset_paths, bool never_loaded_too) {
    std::vector<std::string> wanted;
    for (const std::string& path : asset_paths) {
        const bool wants = resting_.count(path) || (never_loaded_too && !textures_.count(path));
        if (!wants || std::count(wanted.begin(), wanted.end(), path)) continue;
        const auto coming = [&](const std::unique_ptr<DecodeAhead>& soon) { return soon->will_give(path); };
        if ((ahead_ && ahead_->will_give(path)) || std::any_of(soon_.begin(), soon_.end(), coming)) continue;
        wanted.push_back(path);
    }
    if (!decodes_beside_frames_) {
        // With no thread to decode them, the next screen's first frame, slow
        // anyway, decodes them before it draws (begin_frame), once the last
        // screen's pictures and stretches have gone; one drawn before another
        // screen shows (a dialog's panel, the complete panel) is decoded by
        // the frame that first draws it, where the game holds still.
        announced_.insert(wanted.begin(), wanted.end());
        return;
    }
#if KWIRLO_DECODES_AHEAD
    // Shared out over a few threads, in turn, so that a frame that has to
    // wait for the first of them waits for a share of the work.
    constexpr std::size_t THREADS = 3;
    std::vector<std::vector<std::string>> shares(std::min(THREADS, wanted.size()));
    for (std::size_t i = 0; i < wanted.size(); ++i) shares[i % shares.size()].push_back(std::move(wanted[i]));
    for (auto& share : shares) soon_.push_back(std::make_unique<DecodeAhead>(data_dir_, std::move(share)));
#endif
}

void SdlCanvas::decode_announced() {
    for (const std::string& path : std::exchange(announced_, {}))
        if (resting_.count(path) || !textures_.count(path)) load_texture(path);
}

Vec2 SdlCanvas::image_size(const std::string& asset_path) {
    if (auto it = textures_.find(asset_path); it != textures_.end())
        return it->second ? Vec2{double(it->second->width()), double(it->second->height())} : Vec2{};
    // A PNG starts with its 8-byte signature and then the IHDR chunk: its
    // length, its name, and the width and height, big-endian.
    const std::string file = resolve(asset_path);
    unsigned char head[24] = {};
    bool read = false;
    if (is_asset_file(file)) {
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            read = SDL_RWread(rw, head, 1, sizeof head) == sizeof head;
            SDL_RWclose(rw);
        }
    }
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!read || std::memcmp(head, SIGNATURE, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return Canvas::image_size(asset_path);  // not a PNG we can read: as loaded, or nothing
    const auto big_endian = [&](int at) {
        return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) |
               (std::uint32_t(head[at + 2]) << 8) | std::uint32_t(head[at + 3]);
    };
    return {double(big_endian(16)), double(big_endian(20))};
}

std::vector<std::string> SdlCanvas::decoded_images() const {
    std::vector<std::string> paths;
    for (const auto& [path, tex] : textures_)
        if (tex) paths.push_back(path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

TextureRef SdlCanvas::make_radial_gradient(int size, const std::vector<GradientStop>& stops_in) {
    if (size <= 0) return nullptr;
    std::vector<GradientStop> stops = stops_in;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.offset < b.offset; });
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surf) return nullptr;
    const double half = size * 0.5;
    auto color_at = [&](double t) {
        Color c{0, 0, 0, 0};
        if (stops.empty()) return c;
        if (t <= stops.front().offset) return stops.front().color;
        if (t >= stops.back().offset) return stops.back().color;
        for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
            const auto& a = stops[i];
            const auto& b = stops[i + 1];
            if (t >= a.offset && t <= b.offset) {
                double span = b.offset - a.offset;
                return a.color.lerp(b.color, span > 0 ? float((t - a.offset) / span) : 1.0f);
            }
        }
        return c;
    };
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<Uint8*>(surf->pixels) + y * surf->pitch;
        for (int x = 0; x < size; ++x) {
            SDL_Color s = to_sdl(color_at(std::hypot(x + 0.5 - half, y + 0.5 - half) / half));
            row[x * 4 + 0] = s.r;
            row[x * 4 + 1] = s.g;
            row[x * 4 + 2] = s.b;
            row[x * 4 + 3] = s.a;
        }
    }
    auto tex = make_texture(surf);
    SDL_FreeSurface(surf);
    if (tex) {
        // By squared distance, so painting it needs no square root; fine
        // enough that no step shows even across a whole screen.
        constexpr int STEPS = 4096;
        std::vector<Uint32> lut(STEPS + 1);
        for (int i = 0; i <= STEPS; ++i) {
            const SDL_Color c = to_sdl(color_at(std::sqrt(double(i) / STEPS)));
            lut[std::size_t(i)] = (Uint32(c.a) << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | Uint32(c.b);
        }
        tex->set_radial_lut(std::move(lut));
    }
    return tex;
}

namespace {

bool all_opaque(const void* pixels, int pitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + std::ptrdiff_t(y) * pitch);
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<SdlTexture> SdlCanvas::make_texture(SDL_Surface* surface) {
    if (!surface || !renderer_) return nullptr;
    bool opaque = true;
    SDL_Texture* tex = nullptr;
    if (software_renderer_ && !SDL_ISPIXELFORMAT_INDEXED(surface->format->format) && !SDL_HasColorKey(surface)) {
        // Streaming, so the stretch cache can read its pixels in place (the
        // software renderer keeps any texture as a plain surface), and
        // converted straight into them as SDL converts a surface: a large
        // image has no third copy on its way in, which in the page's memory,
        // never given back, would be a top of the heap of its own.
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w,
                                surface->h);
        void* pixels = nullptr;
        int pitch = 0;
        if (tex && SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
            const bool converted = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                                     surface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
            if (converted) opaque = all_opaque(pixels, pitch, surface->w, surface->h);
            SDL_UnlockTexture(tex);
            if (!converted) {
                SDL_DestroyTexture(tex);
                tex = nullptr;
            }
        } else if (tex) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
    }
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        return std::make_shared<SdlTexture>(tex, surface->w, surface->h, alive_, opaque);
    }
    // One pixel layout for every image: the software renderer's own, which
    // it blends fastest, and one every accelerated renderer takes as well.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    opaque = all_opaque(argb->pixels, argb->pitch, argb->w, argb->h);
    if (software_renderer_) {
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
        if (tex && SDL_UpdateTexture(tex, nullptr, argb->pixels, argb->pitch) != 0) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
    }
    if (!tex) tex = SDL_CreateTextureFromSurface(renderer_, argb);
    const int w = argb->w, h = argb->h;
    if (argb != surface) SDL_FreeSurface(argb);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(tex, w, h, alive_, opaque);
}

void SdlCanvas::draw_texture(const TextureRef& tex, const Rect& dst, Color tint) {
    if (!tex) return;
    draw_texture_region(tex, dst, Rect{0, 0, double(tex->width()), double(tex->height())}, tint);
}

void SdlCanvas::draw_texture_region(const TextureRef& tex, const Rect& dst, const Rect& src, Color tint) {
    auto* st = dynamic_cast<SdlTexture*>(tex.get());
    if (!st || !st->sdl() || src.w <= 0.0 || src.h <= 0.0) return;
    // SDL refuses texture coordinates outside the image: keep the part of
    // `src` that lies inside it, and the matching part of `dst`.
    const double x0 = std::max(src.x, 0.0), y0 = std::max(src.y, 0.0);
    const double x1 = std::min(src.x + src.w, double(st->width())), y1 = std::min(src.y + src.h, double(st->height()));
    if (x1 <= x0 || y1 <= y0) return;
    const double kx = dst.w / src.w, ky = dst.h / src.h;
    const Rect clipped_dst{dst.x + (x0 - src.x) * kx, dst.y + (y0 - src.y) * ky, (x1 - x0) * kx, (y1 - y0) * ky};
    textured_quad(*st, clipped_dst, Rect{x0, y0, x1 - x0, y1 - y0}, tint);
}

namespace {

// The passes of one tinted image: an opaque image at full alpha is copied
// rather than blended (the software renderer does that far faster), and
// the part of a tint above 1, which modulation cannot give, is added on top.
template <class Draw>
void tinted_passes(SDL_Texture* tex, bool opaque, Color tint, Draw draw) {
    const bool copy = opaque && tint.a >= 1.0f;
    if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    draw(to_sdl(tint));
    if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    Color extra{std::max(tint.r - 1.0f, 0.0f), std::max(tint.g - 1.0f, 0.0f), std::max(tint.b - 1.0f, 0.0f),
                std::min(tint.a, 1.0f)};
    if (extra.r > 0 || extra.g > 0 || extra.b > 0) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
        draw(to_sdl(extra));
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
}

}  // namespace

void SdlCanvas::textured_quad(const SdlTexture& tex, const Rect& dst, const Rect& src, Color tint) {
    if (tint.a <= 0.0f || tex.width() <= 0 || tex.height() <= 0) return;
    if (software_ && tex.radial_lut() && soft_radial(tex, dst, src, tint)) return;
    if (software_ && t_sin_ != 0.0 && soft_turned(tex, dst, src, tint)) return;
    if (t_sin_ == 0.0 && cached_stretch(tex, dst, src, tint)) return;
    if (software_ && t_sin_ == 0.0 && kept_tint(tex, dst, src, tint)) return;
    const double iw = 1.0 / tex.width(), ih = 1.0 / tex.height();
    const Vec2 uv0{std::clamp(src.x * iw, 0.0, 1.0), std::clamp(src.y * ih, 0.0, 1.0)};
    const Vec2 uv1{std::clamp((src.x + src.w) * iw, 0.0, 1.0), std::clamp((src.y + src.h) * ih, 0.0, 1.0)};
    // SDL's software triangle blitter overflows (and crashes) on textured
    // triangles that are large on screen and large in the image at once;
    // an upright rectangle takes another path, but a turned one must be cut
    // into cells small enough for it.
    int cells = 1;
    if (t_sin_ != 0.0) {
        const double k = presentation_.pixel_scale;
        const double area = std::abs(dst.w * t_scale_.x * dst.h * t_scale_.y) * k * k;
        const double load = area * std::max(tex.width(), tex.height());
        constexpr double SAFE_LOAD = double(1 << 26);
        if (load > SAFE_LOAD) cells = std::min(64, int(std::ceil(std::sqrt(load / SAFE_LOAD))));
    }
    const bool same_size_copy = t_sin_ == 0.0 && is_whole_pixel_copy(tex, dst, src);
    tinted_passes(tex.sdl(), tex.opaque(), tint, [&](SDL_Color c) {
        flush_is_exact_copy_ = same_size_copy;
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                const double fx = double(i) / cells, fy = double(j) / cells;
                add_vertex(snap_upright(apply({dst.x + dst.w * fx, dst.y + dst.h * fy})), c,
                           {uv0.x + (uv1.x - uv0.x) * fx, uv0.y + (uv1.y - uv0.y) * fy});
            }
        const int row = cells + 1;
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const int a = j * row + i;
                indices_.insert(indices_.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
            }
        flush(tex.sdl());
    });
}

SdlCanvas::UprightPixels SdlCanvas::upright_pixels(const SdlTexture& tex, const Rect& dst, const Rect& src) const {
    UprightPixels u;
    u.p0 = snap_upright(apply(dst.position()));
    u.p1 = snap_upright(apply(dst.end()));
    if (!(u.p1.x > u.p0.x && u.p1.y > u.p0.y)) return u;  // mirrored: left to the general path
    // The source and destination rectangles exactly as SDL works them out
    // from the vertices (floats, truncated).
    const double iw = 1.0 / tex.width(), ih = 1.0 / tex.height();
    const float u0 = float(std::clamp(src.x * iw, 0.0, 1.0)), v0 = float(std::clamp(src.y * ih, 0.0, 1.0));
    const float u1 = float(std::clamp((src.x + src.w) * iw, 0.0, 1.0));
    const float v1 = float(std::clamp((src.y + src.h) * ih, 0.0, 1.0));
    u.sx = int(u0 * float(tex.width()));
    u.sy = int(v0 * float(tex.height()));
    u.sw = int(u1 * float(tex.width()) - float(u.sx));
    u.sh = int(v1 * float(tex.height()) - float(u.sy));
    u.dw = int(float(u.p1.x) - float(u.p0.x));
    u.dh = int(float(u.p1.y) - float(u.p0.y));
    u.valid = u.sw > 0 && u.sh > 0;
    return u;
}

bool SdlCanvas::is_whole_pixel_copy(const SdlTexture& tex, const Rect& dst, const Rect& src) const {
    const UprightPixels u = upright_pixels(tex, dst, src);
    return u.valid && u.sw == u.dw && u.sh == u.dh;
}

bool SdlCanvas::cached_stretch(const SdlTexture& tex, const Rect& dst, const Rect& src, Color tint) {
    // Kept at the very size SDL would stretch it to, so the copy is the
    // very stretch it would have made.
    const UprightPixels u = upright_pixels(tex, dst, src);
    if (!u.valid || (u.sw == u.dw && u.sh == u.dh)) return false;
    StretchCache::Key key{tex.id(), u.sx, u.sy, u.sw, u.sh, u.dw, u.dh, 0, 0, u.dw, u.dh};
    const SDL_Rect shown = shown_part(u);
    if (shown.w <= 0 || shown.h <= 0) return true;  // none of it within the region drawn again
    if (!(shown.w == u.dw && shown.h == u.dh) && stretch_cache_.keeps_parts(tex.sdl(), key)) {
        key.px = shown.x;
        key.py = shown.y;
        key.pw = shown.w;
        key.ph = shown.h;
    }
    // Where the kept part lands.
    const Vec2 p0{u.p0.x + key.px, u.p0.y + key.py}, p1{p0.x + key.pw, p0.y + key.ph};
    std::uint64_t picture = 0;
    // A background's part drawn on a new screen's first frame (its stores
    // just dropped) is stretched into the cache at once: SDL would stretch
    // it through a buffer of its whole size, larger than the screen and than
    // any hole the last screen left, and the next frame keeps it anyway.
    // Painted into a kept layer, a part is drawn once: it is copied when
    // kept already, and otherwise stretched a band at a time, kept nowhere.
    // Drawn within a region drawn again, a picture is kept at once too,
    // part or whole: only a copy is exact there (a stretch clipped may move
    // its samples, and the frame would be drawn whole instead), only the
    // part is stretched (SDL would stretch the whole picture for a few rows
    // of it), and the region comes back on the next frame.
    const bool into_layer = layer_paint_depth_ > 0 && !key.whole();
    const bool in_region = region_depth_ > 0;
    const bool at_once = first_frame_of_screen_ || in_region;
    SDL_Texture* stretched = into_layer ? stretch_cache_.find_kept(key, &picture)
                                        : stretch_cache_.find(key, tex.sdl(), &picture, at_once, in_region);
    // A size not kept (yet) is stretched by us a band at a time too, where
    // the stretch can be ours: SDL stretches through a buffer of the
    // picture's whole size on every draw, and a picture taking a new size
    // each frame (the level-complete panel popping in) then has a new one
    // each frame, a little larger than the hole the last one left.
    // Tinted, each band is tinted and blended plainly, as the kept stretch
    // below is: SDL's tinted blend rounds a level or two apart from that,
    // and the frame a size is first drawn on (a new screen's first, its
    // stretches dropped) would show other pixels than the frames after it.
    const bool tint_bands = software_ && tints_by_cache(tex.opaque(), tint) && TintCache::takes(key.pw, key.ph);
    if (!stretched && (into_layer || software_))
        return stretch_cache_.stretch_in_bands(key, tex.sdl(), [&](SDL_Texture* band, int y, int rows) {
            const Vec2 b0{p0.x, p0.y + y}, b1{p1.x, p0.y + y + rows};
            if (SDL_Texture* tinted = tint_bands ? tint_cache_.tinted_once(to_sdl(tint), band, key.pw, rows) : nullptr) {
                flush_is_exact_copy_ = true;
                copy_whole(tinted, b0, b1, SDL_Color{255, 255, 255, 255}, key.pw, rows);
                return;
            }
            tinted_passes(band, tex.opaque(), tint, [&](SDL_Color c) {
                flush_is_exact_copy_ = true;
                copy_whole(band, b0, b1, c, key.pw, rows);
            });
        });
    if (!stretched) return false;
    // Tinted too: the stretched picture is tinted once and blended plainly,
    // as an image drawn at its own size is (stretched pictures are named
    // apart from images).
    if (software_ && tints_by_cache(tex.opaque(), tint) &&
        tinted_copy(stretched, STRETCHED_PICTURE | picture, key.pw, key.ph, p0, p1, tint))
        return true;
    tinted_passes(stretched, tex.opaque(), tint, [&](SDL_Color c) {
        // A copy of the same size: clipped, each pixel it keeps is the same.
        flush_is_exact_copy_ = true;
        copy_whole(stretched, p0, p1, c, key.pw, key.ph);
    });
    return true;
}

SDL_Rect SdlCanvas::shown_part(const UprightPixels& u) const {
    // A picture that covers all the target shows (within the clip, outside
    // a region drawn again) is kept for that part alone: a background drawn
    // a little larger than the screen, which breathes and drifts. Others,
    // which may slide partly off the screen, are kept whole.
    const SDL_Rect whole{0, 0, u.dw, u.dh};
    int w = 0, h = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return whole;
    const SDL_Rect at{int(u.p0.x), int(u.p0.y), u.dw, u.dh};
    if (double(at.x) != u.p0.x || double(at.y) != u.p0.y) return whole;
    if (region_depth_ > 0) {
        // Drawn again within a region over a kept picture (the frame over a
        // flashing tube), a picture is drawn whole only into that kept
        // picture, once: what regions show of it is all that is drawn again,
        // frame after frame, and all that is worth keeping. Kept for the
        // region's columns, all the rows the screen shows: a wall's tubes
        // lie one above the other, and their regions, alone or merged, share
        // one part.
        SDL_Rect part{};
        const SDL_Rect columns{region_px_.x, 0, region_px_.w, h};
        if (!SDL_HasIntersection(&at, &region_px_) || !SDL_IntersectRect(&at, &columns, &part)) return {0, 0, 0, 0};
        return {part.x - at.x, part.y - at.y, part.w, part.h};
    }
    SDL_Rect bounds{0, 0, w, h};
    if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return whole;
    }
    const bool covers = at.x <= bounds.x && at.y <= bounds.y && at.x + at.w >= bounds.x + bounds.w &&
                        at.y + at.h >= bounds.y + bounds.h;
    if (!covers) return whole;
    return {bounds.x - at.x, bounds.y - at.y, bounds.w, bounds.h};
}

bool SdlCanvas::tints_by_cache(bool opaque, Color tint) {
    // Blended, tinted within what modulation gives: the draw the software
    // renderer is slowest at.
    if (tint.r > 1.0f || tint.g > 1.0f || tint.b > 1.0f || tint.r < 0.0f || tint.g < 0.0f || tint.b < 0.0f) return false;
    return !(tint == Color{}) && !(opaque && tint.a >= 1.0f);
}

bool SdlCanvas::tinted_copy(SDL_Texture* source, std::uint64_t picture, int w, int h, Vec2 p0, Vec2 p1, Color tint) {
    const SDL_Color c = to_sdl(tint);
    SDL_Texture* tinted = tint_cache_.find({picture, c.r, c.g, c.b, c.a}, source, w, h);
    if (!tinted) return false;
    flush_is_exact_copy_ = true;  // a same-size copy, as the general path's
    copy_whole(tinted, p0, p1, SDL_Color{255, 255, 255, 255}, w, h);
    return true;
}

bool SdlCanvas::kept_tint(const SdlTexture& tex, const Rect& dst, const Rect& src, Color tint) {
    // The whole image at its own size.
    if (!tints_by_cache(tex.opaque(), tint)) return false;
    if (src.x != 0.0 || src.y != 0.0 || src.w != tex.width() || src.h != tex.height()) return false;
    const UprightPixels u = upright_pixels(tex, dst, src);
    if (!u.valid || u.sw != u.dw || u.sh != u.dh) return false;
    return tinted_copy(tex.sdl(), tex.id(), tex.width(), tex.height(), u.p0, u.p1, tint);
}

// --------------------------------------------------------------- transform

void SdlCanvas::set_transform(Vec2 translation, double rotation, Vec2 scale) {
    t_translation_ = translation;
    t_cos_ = std::cos(rotation);
    t_sin_ = std::sin(rotation);
    t_scale_ = scale;
}

void SdlCanvas::reset_transform() { set_transform({0, 0}, 0.0, {1.0, 1.0}); }

Vec2 SdlCanvas::transformed(Vec2 p) const {
    const double x = p.x * t_scale_.x, y = p.y * t_scale_.y;
    return {x * t_cos_ - y * t_sin_ + t_translation_.x, x * t_sin_ + y * t_cos_ + t_translation_.y};
}

// The one place where viewport coordinates become the target's pixels.
Vec2 SdlCanvas::apply(Vec2 p) const { return presentation_.to_physical(transformed(p)); }

// The software renderer draws an upright rectangle as a blit of whole
// pixels, truncating its position and its size separately, so two slices
// meeting at y = 588.6 leave a blank row between them. Corners on whole
// pixels are drawn exactly, and shared edges stay shared.
Vec2 SdlCanvas::snap_upright(Vec2 screen) const {
    if (t_sin_ != 0.0) return screen;
    return {std::round(screen.x), std::round(screen.y)};
}

double SdlCanvas::screen_scale() const {
    return presentation_.pixel_scale * std::sqrt(std::abs(t_scale_.x * t_scale_.y));
}

// ---------------------------------------------------------------- geometry

void SdlCanvas::add_vertex(Vec2 screen, SDL_Color c, Vec2 uv) {
    SDL_Vertex v;
    v.position = {float(screen.x), float(screen.y)};
    v.color = c;
    v.tex_coord = {float(uv.x), float(uv.y)};
    verts_.push_back(v);
}

void SdlCanvas::copy_whole(SDL_Texture* tex, Vec2 p0, Vec2 p1, SDL_Color c, int w, int h) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (w < 0 || h < 0) {
        w = tw;
        h = th;
    }
    if (software_renderer_) {
        // The very copy SDL makes of this quad (whole pixels, the vertex
        // colour as the texture's modulation), kept off its streaming stores.
        const SDL_Rect dst{int(float(p0.x)), int(float(p0.y)), int(float(p1.x) - float(p0.x)),
                           int(float(p1.y) - float(p0.y))};
        if (dst.w == w && dst.h == h && w <= tw && h <= th && double(dst.x) == p0.x && double(dst.y) == p0.y) {
            note_flushed(float(p0.x), float(p0.y), float(p1.x), float(p1.y));
            SDL_SetTextureAlphaMod(tex, c.a);
            SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
            const SDL_Rect src{0, 0, w, h};
            // Onto the window itself, SDL's pixel-by-pixel conversion done many at a time.
            SDL_Surface* surface = blend_target();
            if (copy_opaque_to_surface(renderer_, surface, tex, src, dst) ||
                blend_to_surface(renderer_, surface, tex, src, dst))
                return;
            copy_rows(renderer_, tex, src, dst, true);
            return;
        }
    }
    // Elsewhere kept pictures fill their textures (u = v = 1).
    const double u = tw > 0 ? double(w) / tw : 1.0, v = th > 0 ? double(h) / th : 1.0;
    add_vertex(p0, c, {0, 0});
    add_vertex({p1.x, p0.y}, c, {u, 0});
    add_vertex(p1, c, {u, v});
    add_vertex({p0.x, p1.y}, c, {0, v});
    indices_.insert(indices_.end(), {0, 1, 2, 0, 2, 3});
    flush(tex);
}

// What drawing within these bounds means for a redrawn region, a measure
// and the pixels a kept layer no longer shows.
void SdlCanvas::note_flushed(float x0, float y0, float x1, float y1) {
    if (region_depth_ > 0 && !flush_is_exact_copy_) region_exact_ = false;
    flush_is_exact_copy_ = false;
    if (measure_depth_ > 0 || (frame_layer_ != 0 && layer_paint_depth_ == 0)) {
        // A pixel more all round: whatever SDL rounds, it stays inside.
        const int ix0 = int(std::floor(x0)) - 1, iy0 = int(std::floor(y0)) - 1;
        note_drawn({ix0, iy0, int(std::ceil(x1)) + 1 - ix0, int(std::ceil(y1)) + 1 - iy0});
    }
}

void SdlCanvas::flush(SDL_Texture* tex) {
    if (verts_.empty()) {
        flush_is_exact_copy_ = false;
    } else {
        float x0 = verts_[0].position.x, y0 = verts_[0].position.y, x1 = x0, y1 = y0;
        for (const SDL_Vertex& v : verts_) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        note_flushed(x0, y0, x1, y1);
    }
    if (!verts_.empty() && !indices_.empty()) {
        if (!tex) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, tex, verts_.data(), int(verts_.size()), indices_.data(),
                           int(indices_.size()));
    }
    verts_.clear();
    indices_.clear();
}

void SdlCanvas::fill_loop(const std::vector<Vec2>& raw, Color color, bool antialiased) {
    if (color.a <= 0.0f) return;
    std::vector<Vec2> loop = dedupe(raw, true);
    if (loop.size() < 3 || std::abs(signed_area(loop)) < 1e-9) return;
    const SDL_Color c = to_sdl(color);
    const int n = int(loop.size());
    if (!antialiased) {
        for (const Vec2& p : loop) add_vertex(p, c);
        std::vector<int> tri = triangulate(loop);
        indices_.insert(indices_.end(), tri.begin(), tri.end());
        flush();
        return;
    }
    // The solid part stops half the feather inside the true edge and the ring
    // ends half outside, so the shape keeps its size.
    const std::vector<Vec2> off = loop_offsets(loop);
    std::vector<Vec2> inner(n);
    for (int i = 0; i < n; ++i) inner[i] = loop[i] - off[i] * (FEATHER * 0.5);
    for (int i = 0; i < n; ++i) add_vertex(inner[i], c);
    for (int i = 0; i < n; ++i) add_vertex(loop[i] + off[i] * (FEATHER * 0.5), transparent(c));
    std::vector<int> tri = triangulate(inner);
    indices_.insert(indices_.end(), tri.begin(), tri.end());
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        indices_.insert(indices_.end(), {i, j, n + j, i, n + j, n + i});
    }
    flush();
}

void SdlCanvas::stroke(const std::vector<Vec2>& raw, bool closed, Color color, double width, bool antialiased) {
    if (color.a <= 0.0f || !(width > 0.0)) return;
    std::vector<Vec2> pts = dedupe(raw, closed);
    if (pts.size() < 2) return;
    if (pts.size() == 2) closed = false;
    if (software_ && antialiased && pts.size() == 2 && soft_streak(pts[0], pts[1], width, color)) return;
    const std::vector<Vec2> off = line_offsets(pts, closed);
    const int n = int(pts.size());
    const int segs = closed ? n : n - 1;
    SDL_Color c = to_sdl(color);
    if (!antialiased) {
        const double hw = width * 0.5;
        for (int i = 0; i < n; ++i) {
            add_vertex(pts[i] + off[i] * hw, c);
            add_vertex(pts[i] - off[i] * hw, c);
        }
        for (int s = 0; s < segs; ++s) {
            int a = 2 * s, b = 2 * ((s + 1) % n);
            indices_.insert(indices_.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
        flush();
        return;
    }
    // Hairlines keep a one-pixel footprint and get fainter instead of thinner.
    if (width < FEATHER) {
        c.a = to_byte(color.a * float(width / FEATHER));
        width = FEATHER;
    }
    const double core = width * 0.5 - FEATHER * 0.5, outer = width * 0.5 + FEATHER * 0.5;
    for (int i = 0; i < n; ++i) {
        add_vertex(pts[i] + off[i] * outer, transparent(c));
        add_vertex(pts[i] + off[i] * core, c);
        add_vertex(pts[i] - off[i] * core, c);
        add_vertex(pts[i] - off[i] * outer, transparent(c));
    }
    for (int s = 0; s < segs; ++s) {
        int a = 4 * s, b = 4 * ((s + 1) % n);
        for (int k = 0; k < 3; ++k) {
            if (k == 1 && core <= 0.0) continue;
            indices_.insert(indices_.end(), {a + k, a + k + 1, b + k + 1, a + k, b + k + 1, b + k});
        }
    }
    flush();
}

// ------------------------------------------------------------------ shapes

bool SdlCanvas::round_shape(Vec2 center, double radius, double width, Color color) {
    if (std::abs(std::abs(t_scale_.x) - std::abs(t_scale_.y)) > 1e-9) return false;
    const double scale = screen_scale();
    const double r = radius * scale;
    if (!(r <= DiscCache::MAX_RADIUS)) return false;
    if (color.a <= 0.0f) return true;
    const Vec2 c = apply(center);
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::abs(c.x) > 1e6 || std::abs(c.y) > 1e6) return true;
    const DiscCache::Placement p = DiscCache::place(c.x, c.y, r, width * scale);
    const Vec2 window = presentation_.window;
    if (p.x + p.size <= 0 || p.y + p.size <= 0 || p.x >= window.x || p.y >= window.y) return true;
    if (software_ && soft_disc(p, color)) return true;
    SDL_Texture* tex = disc_cache_.find(p.key, p.size);
    if (!tex) return false;
    const SDL_Color sc = to_sdl(color);
    const Vec2 p0{double(p.x), double(p.y)}, p1{double(p.x + p.size), double(p.y + p.size)};
    copy_whole(tex, p0, p1, sc);
    return true;
}

// ------------------------------------------------------- painted sprites

namespace {

Tint8 tint8(Color c) { return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}; }

std::uint32_t packed(Tint8 t) { return (t.a << 24) | (t.r << 16) | (t.g << 8) | t.b; }

}  // namespace

void SdlCanvas::set_paints_sprites(bool on) { software_ = on && renderer_is_software(renderer_); }

bool SdlCanvas::on_window(double x0, double y0, double x1, double y1, SDL_Rect& box) const {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return false;
    const double w = presentation_.window.x, h = presentation_.window.y;
    const int ix0 = int(std::max(0.0, std::floor(x0))), iy0 = int(std::max(0.0, std::floor(y0)));
    const int ix1 = int(std::min(w, std::ceil(x1))), iy1 = int(std::min(h, std::ceil(y1)));
    box = SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};
    return box.w > 0 && box.h > 0;
}

bool SdlCanvas::soft_radial(const SdlTexture& tex, const Rect& dst, const Rect& src, Color tint) {
    // The whole gradient, tinted within what modulation gives.
    if (src.x != 0.0 || src.y != 0.0 || src.w != tex.width() || src.h != tex.height()) return false;
    if (tint.r > 1.0f || tint.g > 1.0f || tint.b > 1.0f) return false;
    double cx, cy, hx, hy;
    if (t_sin_ == 0.0) {
        // Where the general path would put it: corners on whole pixels.
        const Vec2 p0 = snap_upright(apply(dst.position())), p1 = snap_upright(apply(dst.end()));
        cx = (p0.x + p1.x) * 0.5;
        cy = (p0.y + p1.y) * 0.5;
        hx = std::abs(p1.x - p0.x) * 0.5;
        hy = std::abs(p1.y - p0.y) * 0.5;
    } else {
        // Turned, a round glow looks the same upright; any other is painted
        // as the turned ellipse it is.
        const double sx = std::abs(dst.w * t_scale_.x), sy = std::abs(dst.h * t_scale_.y);
        if (std::abs(sx - sy) > 1e-9 * std::max(sx, 1.0)) return soft_radial_turned(tex, dst, tint);
        const Vec2 c = apply(dst.center());
        cx = c.x;
        cy = c.y;
        hx = hy = sx * 0.5 * presentation_.pixel_scale;
    }
    if (!(hx > 0.0 && hy > 0.0)) return true;
    SDL_Rect box;
    if (!on_window(cx - hx, cy - hy, cx + hx, cy + hy, box)) return std::isfinite(cx) && std::isfinite(cy);
    const Tint8 t = tint8(tint);
    const std::vector<Uint32>& lut = *tex.radial_lut();
    // Upright, its centre on a pixel's corner or centre, and whole on the
    // window: the same picture wherever it is, so it may be kept.
    const bool whole = box.x == std::floor(cx - hx) && box.y == std::floor(cy - hy) &&
                       box.x + box.w == std::ceil(cx + hx) && box.y + box.h == std::ceil(cy + hy);
    if (t_sin_ == 0.0 && whole && 2.0 * cx == std::floor(2.0 * cx) && 2.0 * cy == std::floor(2.0 * cy)) {
        const PaintedSprites::Key key{tex.id(), box.w, box.h, {cx - box.x, cy - box.y, hx, hy}, packed(t)};
        SDL_Texture* kept = painted_.find(key, [&](const SpriteArea& area) {
            paint_radial(area, box.x, box.y, cx, cy, hx, hy, lut, t);
        });
        if (kept) {
            put_painted(kept, box);
            return true;
        }
    }
    SpriteArea area;
    const RadialPlane* plane =
        t_sin_ == 0.0 ? radial_planes_.find({tex.id(), lut.size(), box.x, box.y, box.w, box.h, cx, cy, hx, hy}) : nullptr;
    if (!sprites_.begin(box.w, box.h, area)) return false;
    if (plane) paint_radial_plane(area, *plane, lut, t);
    else paint_radial(area, box.x, box.y, cx, cy, hx, hy, lut, t);
    sprites_.put(box.x, box.y);
    return true;
}

void SdlCanvas::put_painted(SDL_Texture* picture, const SDL_Rect& box) {
    note_drawn(box);
    const SDL_Rect all{0, 0, box.w, box.h};
    if (!blend_to_surface(renderer_, blend_target(), picture, all, box)) SDL_RenderCopy(renderer_, picture, &all, &box);
}

SDL_Surface* SdlCanvas::blend_target() const {
    return software_renderer_ ? software_target_surface(renderer_, target_surface_) : nullptr;
}

bool SdlCanvas::soft_radial_turned(const SdlTexture& tex, const Rect& dst, Color tint) {
    // Half the quad's two edges on the target: a pixel at c + a e1 + b e2
    // lies on the gradient at a^2 + b^2.
    const Vec2 c = apply(dst.center()), p0 = apply(dst.position());
    const Vec2 e1 = (apply({dst.x + dst.w, dst.y}) - p0) * 0.5, e2 = (apply({dst.x, dst.y + dst.h}) - p0) * 0.5;
    const double det = e1.x * e2.y - e1.y * e2.x;
    if (!(std::abs(det) > 1e-9)) return std::isfinite(det);
    const double m[4] = {e2.y / det, -e2.x / det, -e1.y / det, e1.x / det};
    const double rx = std::hypot(e1.x, e2.x), ry = std::hypot(e1.y, e2.y);
    SDL_Rect box;
    if (!on_window(c.x - rx, c.y - ry, c.x + rx, c.y + ry, box)) return std::isfinite(c.x) && std::isfinite(c.y);
    SpriteArea area;
    if (!sprites_.begin(box.w, box.h, area)) return false;
    paint_radial_turned(area, box.x, box.y, c.x, c.y, m, *tex.radial_lut(), tint8(tint));
    sprites_.put(box.x, box.y);
    return true;
}

const std::vector<Uint32>* SdlCanvas::turn_pixels(const SdlTexture& tex) {
    if (auto it = turn_pixels_.find(tex.id()); it != turn_pixels_.end())
        return it->second.empty() ? nullptr : &it->second;
    // Backgrounds and the like are never turned; only what fits a ball.
    constexpr int MAX_TURNED = 512 * 512;
    std::vector<Uint32>& kept = turn_pixels_[tex.id()];
    if (tex.file().empty() || tex.width() * tex.height() > MAX_TURNED) return nullptr;
    SDL_Surface* loaded = IMG_Load(tex.file().c_str());
    SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (argb && argb->w == tex.width() && argb->h == tex.height()) {
        kept.resize(std::size_t(argb->w) * std::size_t(argb->h));
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            std::copy(row, row + argb->w, kept.begin() + std::ptrdiff_t(y) * argb->w);
        }
    }
    if (argb) SDL_FreeSurface(argb);
    return kept.empty() ? nullptr : &kept;
}

const std::vector<Uint32>* SdlCanvas::tinted_turn_pixels(const SdlTexture& tex, const std::vector<Uint32>& pixels,
                                                          Tint8 tint) {
    const TintedTurnKey key{tex.id(), (std::uint64_t(tint.a) << 30) | (std::uint64_t(tint.r) << 20) |
                                          (std::uint64_t(tint.g) << 10) | std::uint64_t(tint.b)};
    if (std::vector<Uint32>* kept = tinted_turn_pixels_.find(key)) return kept;
    std::vector<Uint32> tinted(pixels.size());
    tint_pixels(pixels.data(), tinted.data(), pixels.size(), tint);
    const std::size_t bytes = tinted.size() * sizeof(Uint32);
    return &tinted_turn_pixels_.put(key, std::move(tinted), bytes);
}

bool SdlCanvas::soft_turned(const SdlTexture& tex, const Rect& dst, const Rect& src, Color tint) {
    constexpr float BRIGHTEST = 4.0f;  // tints beyond this are left to the general path
    if (tint.r > BRIGHTEST || tint.g > BRIGHTEST || tint.b > BRIGHTEST) return false;
    const std::vector<Uint32>* pixels = turn_pixels(tex);
    if (!pixels) return false;
    const Vec2 p0 = apply(dst.position()), p1 = apply({dst.x + dst.w, dst.y}), p3 = apply({dst.x, dst.y + dst.h});
    const Vec2 p2 = p1 + p3 - p0;
    const Vec2 e1 = p1 - p0, e2 = p3 - p0;
    const double det = e1.x * e2.y - e1.y * e2.x;
    if (!(std::abs(det) > 1e-9)) return true;
    SDL_Rect box;
    if (!on_window(std::min({p0.x, p1.x, p2.x, p3.x}), std::min({p0.y, p1.y, p2.y, p3.y}),
                   std::max({p0.x, p1.x, p2.x, p3.x}), std::max({p0.y, p1.y, p2.y, p3.y}), box))
        return std::isfinite(det);
    // The part of the image used, on whole pixels.
    const int sx = int(std::floor(src.x)), sy = int(std::floor(src.y));
    const int sw = std::min(tex.width(), int(std::ceil(src.x + src.w))) - sx;
    const int sh = std::min(tex.height(), int(std::ceil(src.y + src.h))) - sy;
    if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0) return false;
    Tint8 t{Uint32(std::lround(std::max(tint.r, 0.0f) * 255.0f)), Uint32(std::lround(std::max(tint.g, 0.0f) * 255.0f)),
            Uint32(std::lround(std::max(tint.b, 0.0f) * 255.0f)), to_byte(tint.a)};
    if (!(t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255)) {
        pixels = tinted_turn_pixels(tex, *pixels, t);
        t = Tint8{};
    }
    const ImageView image{pixels->data() + std::size_t(sy) * std::size_t(tex.width()) + std::size_t(sx), sw, sh,
                          tex.width()};
    // Target pixel -> the image: the inverse of the quad's two edges.
    const Vec2 d = Vec2{box.x + 0.5, box.y + 0.5} - p0;
    const double fx = (d.x * e2.y - d.y * e2.x) / det, fy = (e1.x * d.y - e1.y * d.x) / det;
    const AffineMap map{src.x - sx + fx * src.w, src.y - sy + fy * src.h, e2.y / det * src.w, -e1.y / det * src.h,
                        -e2.x / det * src.w,     e1.x / det * src.h};
    SpriteArea area;
    if (!sprites_.begin(box.w, box.h, area)) return false;
    paint_turned(area, image, map, t);
    sprites_.put(box.x, box.y);
    return true;
}

bool SdlCanvas::soft_streak(Vec2 a, Vec2 b, double width, Color color) {
    const double reach = std::max(width, 1.0) * 0.5 + 1.0;
    SDL_Rect box;
    if (!on_window(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
                   std::max(a.y, b.y) + reach, box))
        return true;
    SpriteArea area;
    if (!sprites_.begin(box.w, box.h, area)) return false;
    paint_streak(area, box.x, box.y, a.x, a.y, b.x, b.y, width, tint8(color));
    sprites_.put(box.x, box.y);
    return true;
}

bool SdlCanvas::soft_polyline(const std::vector<Vec2>& raw, bool closed, Color color, double width, bool smooth) {
    if (color.a <= 0.0f || !(width > 0.0)) return true;
    const std::vector<Vec2> pts = dedupe(raw, closed);
    if (pts.size() < 2) return true;
    double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    std::vector<double> xy;
    xy.reserve(pts.size() * 2);
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    const double reach = std::max(width, 1.0) + 1.0;
    SDL_Rect box;
    if (!on_window(x0 - reach, y0 - reach, x1 + reach, y1 + reach, box)) return true;
    SpriteArea area;
    if (!sprites_.begin(box.w, box.h, area)) return false;
    paint_polyline(area, box.x, box.y, xy, closed && pts.size() > 2, width, smooth, tint8(color));
    sprites_.put(box.x, box.y);
    return true;
}

bool SdlCanvas::soft_disc(const DiscCache::Placement& place, Color color) {
    // Only the box the shape covers is painted and copied: the image's
    // margins are empty.
    const DiscCache::Coverage c = disc_cache_.coverage(place.key, place.size);
    if (c.x1 <= c.x0 || c.y1 <= c.y0) return true;
    SpriteArea area;
    if (!sprites_.begin(c.x1 - c.x0, c.y1 - c.y0, area)) return false;
    paint_alpha(area, *c.alpha, place.size, c.x0, c.y0, tint8(color));
    sprites_.put(place.x + c.x0, place.y + c.y0);
    return true;
}

void SdlCanvas::fill_circle(Vec2 center, double radius, Color color, bool antialiased) {
    if (!(radius > 0.0)) return;
    if (antialiased && round_shape(center, radius, 0.0, color)) return;
    const double r_screen = radius * screen_scale();
    const int n = std::clamp(int(std::ceil(2.0 * std::numbers::pi * r_screen / 3.0)), 16, 360);
    std::vector<Vec2> loop(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        loop[i] = apply(center + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    fill_loop(loop, color, antialiased);
}

void SdlCanvas::fill_polygon(const std::vector<Vec2>& points, Color color, bool antialiased) {
    std::vector<Vec2> loop;
    loop.reserve(points.size());
    for (const Vec2& p : points) loop.push_back(apply(p));
    fill_loop(loop, color, antialiased);
}

void SdlCanvas::fill_polygon_colors(const std::vector<Vec2>& points, const std::vector<Color>& colors) {
    if (points.size() < 3) return;
    std::vector<Vec2> loop;
    for (const Vec2& p : points) loop.push_back(apply(p));
    for (std::size_t i = 0; i < loop.size(); ++i)
        add_vertex(loop[i], to_sdl(colors.empty() ? Color{} : colors[std::min(i, colors.size() - 1)]));
    std::vector<int> tri = triangulate(loop);
    indices_.insert(indices_.end(), tri.begin(), tri.end());
    flush();
}

void SdlCanvas::fill_rect(const Rect& rect, Color color) {
    if (color.a <= 0.0f || rect.w <= 0.0 || rect.h <= 0.0) return;
    const SDL_Color c = to_sdl(color);
    add_vertex(snap_upright(apply({rect.x, rect.y})), c);
    add_vertex(snap_upright(apply({rect.x + rect.w, rect.y})), c);
    add_vertex(snap_upright(apply({rect.x + rect.w, rect.y + rect.h})), c);
    add_vertex(snap_upright(apply({rect.x, rect.y + rect.h})), c);
    indices_.insert(indices_.end(), {0, 1, 2, 0, 2, 3});
    flush();
}

void SdlCanvas::draw_rect_outline(const Rect& rect, Color color, double width) {
    stroke({apply({rect.x, rect.y}), apply({rect.x + rect.w, rect.y}), apply({rect.x + rect.w, rect.y + rect.h}),
            apply({rect.x, rect.y + rect.h})},
           true, color, width * screen_scale(), false);
}

void SdlCanvas::draw_line(Vec2 from, Vec2 to, Color color, double width, bool antialiased) {
    stroke({apply(from), apply(to)}, false, color, width * screen_scale(), antialiased);
}

void SdlCanvas::draw_polyline(const std::vector<Vec2>& points, Color color, double width, bool antialiased) {
    std::vector<Vec2> pts;
    pts.reserve(points.size());
    for (const Vec2& p : points) pts.push_back(apply(p));
    stroke(pts, false, color, width * screen_scale(), antialiased);
}

void SdlCanvas::draw_arc(Vec2 center, double radius, double start_angle, double end_angle, int point_count,
                         Color color, double width, bool antialiased) {
    if (point_count < 2 || !(radius > 0.0)) return;
    std::vector<Vec2> pts(point_count);
    for (int i = 0; i < point_count; ++i) {
        const double a = start_angle + (end_angle - start_angle) * i / (point_count - 1);
        pts[i] = apply(center + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    // A full turn closes on itself: join it without a seam.
    const bool closed = std::abs(end_angle - start_angle) >= 2.0 * std::numbers::pi - 1e-9;
    // A smooth full ring is a ring image.
    if (closed && antialiased && point_count >= 24 && round_shape(center, radius, width, color)) return;
    if (software_ && soft_polyline(pts, closed, color, width * screen_scale(), antialiased)) return;
    stroke(pts, closed, color, width * screen_scale(), antialiased);
}

namespace {

// Outline of a rounded rectangle, clockwise on screen from the top-left
// corner, always with the same number of points for the same `segs`, so
// outlines of different sizes can be joined point by point into rings.
std::vector<Vec2> rounded_outline(const Rect& r, double radius, int segs) {
    radius = std::clamp(radius, 0.0, std::max(0.0, std::min(r.w, r.h) * 0.5));
    const Vec2 centers[4] = {{r.x + radius, r.y + radius},
                             {r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius}};
    std::vector<Vec2> out;
    out.reserve(4 * (segs + 1));
    for (int k = 0; k < 4; ++k) {
        const double a0 = std::numbers::pi * (1.0 + 0.5 * k);
        for (int i = 0; i <= segs; ++i) {
            const double a = a0 + 0.5 * std::numbers::pi * i / segs;
            out.push_back(centers[k] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
    }
    return out;
}

}  // namespace

void SdlCanvas::draw_style_box(const StyleBox& style, const Rect& rect) {
    if (rect.w <= 0.0 || rect.h <= 0.0) return;
    const double scale = screen_scale();
    const double half_min = std::min(rect.w, rect.h) * 0.5;
    const double radius = std::clamp(style.corner_radius, 0.0, half_min);
    const double border = std::clamp(style.border_width, 0.0, half_min);
    const int segs = std::clamp(int(std::ceil(radius * scale / 2.0)), 1, 16);
    const bool aa = style.antialiased;
    const double f = aa ? FEATHER * 0.5 / std::max(scale, 1e-6) : 0.0;  // half feather, local units

    auto outline = [&](double grow) {
        std::vector<Vec2> pts = rounded_outline(rect.grown(grow), std::max(radius + grow, 0.0), segs);
        for (Vec2& p : pts) p = apply(p);
        return pts;
    };
    // A ring between two outlines of the same point count.
    auto ring = [&](const std::vector<Vec2>& a, SDL_Color ca, const std::vector<Vec2>& b, SDL_Color cb) {
        const int n = int(a.size());
        for (const Vec2& p : a) add_vertex(p, ca);
        for (const Vec2& p : b) add_vertex(p, cb);
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            indices_.insert(indices_.end(), {i, j, n + j, i, n + j, n + i});
        }
        flush();
    };
    auto fan = [&](const std::vector<Vec2>& a, SDL_Color c) {
        for (const Vec2& p : a) add_vertex(p, c);
        std::vector<int> tri = triangulate(a);
        indices_.insert(indices_.end(), tri.begin(), tri.end());
        flush();
    };

    if (style.shadow_size > 0.0 && style.shadow_color.a > 0.0f) {
        const Vec2 saved_t = t_translation_;
        // The shadow offset is in the box's own space, like the box.
        t_translation_ = transformed(style.shadow_offset);
        const SDL_Color sc = to_sdl(style.shadow_color);
        std::vector<Vec2> body = outline(0.0);
        fan(body, sc);
        ring(body, sc, outline(style.shadow_size), transparent(sc));
        t_translation_ = saved_t;
    }

    const bool has_border = border > 0.0 && style.border_color.a > 0.0f;
    const SDL_Color bg = to_sdl(style.bg_color);
    const SDL_Color bc = to_sdl(style.border_color);
    const SDL_Color edge = has_border ? bc : bg;
    const bool edge_visible = has_border || (style.draw_center && style.bg_color.a > 0.0f);
    if (!edge_visible) return;

    // Outer edge: feathered when asked.
    std::vector<Vec2> outer_solid = outline(-f);
    if (aa) ring(outer_solid, edge, outline(f), transparent(edge));
    if (has_border) {
        // The fill reaches half a feather under the border, and the border's
        // inner edge fades out over it, so the rounded inner corners are as
        // smooth as the outer ones.
        const double inner_edge = std::min(border, std::max(half_min - 1e-3, 0.0));
        std::vector<Vec2> inner_solid = outline(-inner_edge + f);
        if (style.draw_center && style.bg_color.a > 0.0f) fan(inner_solid, bg);
        ring(outer_solid, bc, inner_solid, bc);
        if (aa) ring(inner_solid, bc, outline(-inner_edge - f), transparent(bc));
    } else if (style.draw_center) {
        fan(outer_solid, bg);
    }
}

// -------------------------------------------------------------------- text

TTF_Font* SdlCanvas::font_for(const FontRef& font, int size, int outline) {
    if (!font.valid() || size <= 0) return nullptr;
    const FontKey key{font.path, size, font.embolden, outline};
    // Text already drawn keeps its textures when the least recently used
    // face is closed to make room; only the face goes.
    if (auto* open = fonts_.find(key)) return open->get();
    auto& bytes = font_files_[font.path];
    if (!bytes) {
        auto file = read_asset_file(resolve(font.path));
        bytes = std::make_shared<std::vector<char>>(file ? std::move(*file) : std::vector<char>());
    }
    TTF_Font* f = nullptr;
    SDL_RWops* mem = bytes->empty() ? nullptr : SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    if (mem) f = TTF_OpenFontRW(mem, 1, size);  // closes `mem` itself, even on failure
    if (f) {
        if (font.embolden) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    } else {
        report_once("missing font: " + font.path);
    }
    fonts_.put(key, std::unique_ptr<TTF_Font, FontClose>(f));
    return f;
}

std::shared_ptr<SdlTexture> SdlCanvas::text_texture(const FontRef& font, const std::string& text, int size,
                                                    int outline) {
    TextKey key{font.path, font.embolden, text, size, outline};
    if (auto* kept = text_cache_.find(key)) return *kept;
    TTF_Font* f = font_for(font, size, outline);
    if (!f) return nullptr;
    // Rendered in white once; colour modulation gives every colour from it.
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    ++text_rasterizations_;
    std::shared_ptr<SdlTexture> tex;
    if (surf) {
        tex = make_texture(surf);
        SDL_FreeSurface(surf);
    }
    const std::size_t bytes = tex ? std::size_t(tex->width()) * std::size_t(tex->height()) * 4 : 0;
    text_cache_.put(key, tex, bytes);
    return tex;
}

namespace {

// Adds the time spent in one text call to a running total; a call made
// from inside another (drawing measures its width) is counted once.
struct TextClock {
    TextClock(Uint64& total, int& depth) : total_(total), depth_(depth) {
        if (depth_++ == 0) start_ = SDL_GetPerformanceCounter();
    }
    ~TextClock() {
        if (--depth_ == 0) total_ += SDL_GetPerformanceCounter() - start_;
    }
    TextClock(const TextClock&) = delete;
    TextClock& operator=(const TextClock&) = delete;
    Uint64& total_;
    int& depth_;
    Uint64 start_ = 0;
};

}  // namespace

double SdlCanvas::text_seconds() const {
    return double(text_ticks_) / double(SDL_GetPerformanceFrequency());
}

void SdlCanvas::draw_text(const FontRef& font, Vec2 baseline_left, const std::string& text, int size, Color color,
                          HAlign align, double width, int outline_size, Color outline_color) {
    if (text.empty() || size <= 0) return;
    const TextClock clock(text_ticks_, text_depth_);
    // Laid out at the size asked for, in viewport units; rasterised at the
    // size it has on the target, so it is as sharp as the screen allows.
    const double k = presentation_.pixel_scale;
    const int raster = std::max(1, int(std::lround(size * k)));
    TTF_Font* f = font_for(font, raster, 0);
    if (!f) return;
    const double tw = text_width(font, text, size);
    double x = baseline_left.x;
    if (width > 0.0) {
        if (align == HAlign::Center) x += (width - tw) * 0.5;
        else if (align == HAlign::Right) x += width - tw;
    } else {
        if (align == HAlign::Center) x -= tw * 0.5;
        else if (align == HAlign::Right) x -= tw;
    }
    auto fill = text_texture(font, text, raster, 0);
    if (!fill) return;
    const double ascent = TTF_FontAscent(f) / k;  // raster pixels to viewport units
    double top = baseline_left.y - ascent;
    // Unrotated, unscaled text lands on whole target pixels at its raster
    // size, where a pixel font is sharp; anything else is filtered anyway.
    if (t_sin_ == 0.0 && t_cos_ == 1.0 && t_scale_.x == 1.0 && t_scale_.y == 1.0) {
        const Vec2 at = apply({x, top});
        const Vec2 snapped = presentation_.to_logical({std::round(at.x), std::round(at.y)}) - t_translation_;
        x = snapped.x;
        top = snapped.y;
    }
    const double fw = fill->width() / k, fh = fill->height() / k;
    if (outline_size > 0 && outline_color.a > 0.0f) {
        const int ring = std::max(1, int(std::lround(outline_size * k)));
        if (auto out = text_texture(font, text, raster, ring)) {
            const double ow = out->width() / k, oh = out->height() / k;
            textured_quad(*out, Rect{x - (ow - fw) * 0.5, top - (oh - fh) * 0.5, ow, oh},
                          Rect{0, 0, double(out->width()), double(out->height())}, outline_color);
        }
    }
    textured_quad(*fill, Rect{x, top, fw, fh}, Rect{0, 0, double(fill->width()), double(fill->height())}, color);
}

double SdlCanvas::text_width(const FontRef& font, const std::string& text, int size) {
    if (text.empty()) return 0.0;
    const TextClock clock(text_ticks_, text_depth_);
    TextKey key{font.path, font.embolden, text, size, 0};
    if (const double* known = width_cache_.find(key)) return *known;
    TTF_Font* f = font_for(font, size, 0);
    if (!f) return 0.0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
    width_cache_.put(key, w);
    return w;
}

double SdlCanvas::font_ascent(const FontRef& font, int size) {
    TTF_Font* f = font_for(font, size, 0);
    return f ? TTF_FontAscent(f) : 0.0;
}

double SdlCanvas::font_height(const FontRef& font, int size) {
    TTF_Font* f = font_for(font, size, 0);
    return f ? TTF_FontHeight(f) : 0.0;
}

void SdlCanvas::clear_target(Color color) {
    note_drawn_everywhere();
    const SDL_Color c = to_sdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

// The game clears once at the start of its draw pass (or opens it with a
// layer): a frame has begun.
void SdlCanvas::begin_frame() {
    first_frame_of_screen_ = screen_changed_;
    if (screen_changed_) {
        // The menu and a level share no kept screen and no stretch: the last
        // screen's would otherwise wait out their idle frames beside the new
        // one's (the return to the menu and a level's start were a session's
        // highest memory). The new screen keeps its own from its second frame
        // (a background's part from its first, see cached_stretch).
        screen_changed_ = false;
        stretch_cache_.clear();
        if (layer_paint_depth_ == 0) kept_layers_.clear();
        decode_announced();
    }
    stretch_cache_.next_frame();
    tint_cache_.next_frame();
    disc_cache_.next_frame();
    tinted_turn_pixels_.next_frame();
    tinted_turn_pixels_.drop_idle(TINTED_TURN_IDLE_FRAMES);
    painted_.next_frame();
    radial_planes_.next_frame();
    kept_layers_.next_frame();
    text_cache_.next_frame();
    text_cache_.drop_idle(TEXT_IDLE_FRAMES);
    if (layer_paint_depth_ == 0) frame_layer_ = 0;
}

void SdlCanvas::note_drawn(const SDL_Rect& drawn) {
    SDL_Rect px = drawn;
    // A region drawn again is clipped to itself.
    if (region_depth_ > 0 && !SDL_IntersectRect(&drawn, &region_px_, &px)) return;
    if (px.w <= 0 || px.h <= 0) return;
    if (measure_depth_ > 0) {
        SDL_Rect u = px;
        if (measured_.w > 0 && measured_.h > 0) SDL_UnionRect(&measured_, &px, &u);
        measured_ = u;
    }
    if (frame_layer_ != 0 && layer_paint_depth_ == 0) {
        // Many small draws in one place (particles) need not each be listed.
        if (!drawn_since_layer_.empty() && SDL_HasIntersection(&drawn_since_layer_.back(), &px)) {
            SDL_Rect u;
            SDL_UnionRect(&drawn_since_layer_.back(), &px, &u);
            drawn_since_layer_.back() = u;
        } else {
            drawn_since_layer_.push_back(px);
        }
    }
}

void SdlCanvas::note_drawn_everywhere() {
    if (layer_paint_depth_ == 0) frame_layer_ = 0;
}

void SdlCanvas::paint_into_layer(const std::function<void()>& paint) {
    ++layer_paint_depth_;
    paint();
    --layer_paint_depth_;
}

void SdlCanvas::draw_over_layer(int id, int under, const LayerKey& key, const std::function<void()>& paint) {
    if (!keep_layers_ || region_depth_ > 0 || layer_paint_depth_ > 0 || frame_layer_ == 0 || frame_layer_ != under) {
        paint();
        return;
    }
    const LayerKey full = LayerKey(screen_key(key)).add(frame_layer_key_);
    SDL_Rect part{0, 0, 0, 0};
    if (!kept_layers_.part(id, full, part)) {
        // Drawn on the frame, and what it drew kept from there if nothing
        // else was drawn where it lies since the layer under it: those are
        // then the very pixels the layer with this drawn over it would hold,
        // without a second screen of memory for a strip of it.
        const std::vector<SDL_Rect> drawn_before = drawn_since_layer_;
        ++measure_depth_;
        measured_ = SDL_Rect{0, 0, 0, 0};
        paint();
        --measure_depth_;
        for (const SDL_Rect& r : drawn_before)
            if (SDL_HasIntersection(&r, &measured_)) return;
        kept_layers_.keep_part(id, full, under, measured_);
        return;
    }
    for (const SDL_Rect& r : drawn_since_layer_)
        if (SDL_HasIntersection(&r, &part)) {
            paint();
            return;
        }
    if (part.w > 0 && part.h > 0) {
        kept_layers_.copy_part(id, full, part);
        ++parts_copied_;
    }
    note_drawn(part);
}

void SdlCanvas::clear(Color color) {
    begin_frame();
    clear_viewport(color);
}

void SdlCanvas::clear_with_picture(Color background, const TextureRef& tex, const Rect& dst) {
    // Filling a 1080 x 2340 screen the picture then copies over costs
    // about 1 ms on the software renderer.
    const auto* st = dynamic_cast<const SdlTexture*>(tex.get());
    bool hidden = software_renderer_ && st && st->opaque() && st->sdl() && t_sin_ == 0.0 && t_scale_.x > 0.0 &&
                  t_scale_.y > 0.0;
    if (hidden) {
        const Vec2 p0 = snap_upright(apply(dst.position())), p1 = snap_upright(apply(dst.end()));
        // What clear_viewport fills.
        SDL_Rect cleared{0, 0, 0, 0};
        if (presentation_.has_bars()) cleared = content_pixels();
        else SDL_GetRendererOutputSize(renderer_, &cleared.w, &cleared.h);
        hidden = p0.x <= cleared.x && p0.y <= cleared.y && p1.x >= cleared.x + cleared.w &&
                 p1.y >= cleared.y + cleared.h;
        // The clear ignores a clip that the picture keeps to, unless the
        // clip is exactly what is cleared.
        if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
            SDL_Rect clip;
            SDL_RenderGetClipRect(renderer_, &clip);
            hidden = hidden && SDL_RectEquals(&clip, &cleared);
        }
    }
    if (hidden) {
        begin_frame();
        note_drawn_everywhere();
    } else {
        clear(background);
    }
    draw_texture(tex, dst);
}

LayerKey SdlCanvas::screen_key(const LayerKey& key) const {
    LayerKey full = key;
    const Presentation& p = presentation_;
    full.add(p.window).add(p.viewport).add(p.pixel_scale).add(p.content);
    full.add(t_translation_).add(t_cos_).add(t_sin_).add(t_scale_);
    return full;
}

bool SdlCanvas::region_pixels(const Rect& region, SDL_Rect& px) const {
    const Vec2 a = presentation_.to_physical(region.position()), b = presentation_.to_physical(region.end());
    int x0 = int(std::floor(a.x)), y0 = int(std::floor(a.y)), x1 = int(std::ceil(b.x)), y1 = int(std::ceil(b.y));
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect clip{0, 0, w, h};
    if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) SDL_RenderGetClipRect(renderer_, &clip);
    x0 = std::max(x0, clip.x);
    y0 = std::max(y0, clip.y);
    x1 = std::min(x1, clip.x + clip.w);
    y1 = std::min(y1, clip.y + clip.h);
    px = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}

void SdlCanvas::keep_part_as_layer(int id, const LayerKey& key, const Rect& part) {
    if (!keep_layers_ || !renderer_ || layer_paint_depth_ == 0 || region_depth_ > 0) return;
    SDL_Rect px;
    if (region_pixels(part, px)) kept_layers_.keep_part(id, screen_key(key), 0, px);
}

bool SdlCanvas::redraw_region(int id, const LayerKey& key, const Rect& region, const std::function<void()>& paint) {
    if (!keep_layers_ || !renderer_ || region_depth_ > 0) return false;
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_Rect clip{0, 0, 0, 0};
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
    SDL_Rect px;
    if (!region_pixels(region, px)) return true;  // nothing of it shows
    if (!kept_layers_.copy_part(id, screen_key(key), px)) return false;
    note_drawn(px);
    SDL_RenderSetClipRect(renderer_, &px);
    region_px_ = px;
    ++region_depth_;
    region_exact_ = true;
    paint();
    --region_depth_;
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    if (region_exact_) ++exact_region_redraws_;
    return region_exact_;
}

void SdlCanvas::draw_layer(int id, const LayerKey& key, Color background, const std::function<void()>& paint) {
    // The last frame opened with this layer and everything drawn over it
    // since is listed: the rest of the target already shows it.
    const bool top = layer_paint_depth_ == 0 && region_depth_ == 0;
    const bool shown = top && target_keeps_pixels_ && frame_layer_ == id && shown_version_ != 0 &&
                       SDL_GetRenderTarget(renderer_) == shown_target_;
    begin_frame();
    // Where the picture lands and through what transform belong to it too.
    const LayerKey full = screen_key(key);
    if (keep_layers_ && region_depth_ == 0 &&
        kept_layers_.draw(id, full, to_sdl(background), [&] { paint_into_layer(paint); },
                          shown ? shown_version_ : 0, drawn_since_layer_)) {
        if (layer_paint_depth_ == 0) {
            frame_layer_ = id;
            frame_layer_key_ = full;
            drawn_since_layer_.clear();
            shown_version_ = kept_layers_.version(id);
            shown_target_ = SDL_GetRenderTarget(renderer_);
        } else {
            note_drawn_everywhere();
        }
        return;
    }
    note_drawn_everywhere();
    clear_viewport(background);
    paint();
}

void SdlCanvas::clear_viewport(Color color) {
    note_drawn_everywhere();
    const SDL_Color c = to_sdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (!presentation_.has_bars()) {
        SDL_RenderClear(renderer_);
        return;
    }
    // The game's clear is of its viewport: the backdrop beside it stays.
    const SDL_Rect px = content_pixels();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &px);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

}  // namespace kw
