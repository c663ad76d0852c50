// SPDX-License-Identifier: MIT
#include "platform/headless/headless_platform.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdio>


namespace kw {

// Runs the game without a window by drawing in software into memory, from which frames can be read
// back as a surface, packed bytes, a PNG or a single pixel. The constructor builds the surface,
// the renderer on it, then the canvas and painter that share that renderer. Both resize calls go
// through make_target() and then hand the canvas a new presentation. Time is either stepped by
// advance_clock(), which moves the audio along, or read from the performance counter.
HeadlessPlatform::HeadlessPlatform(int width, int height, std::string data_dir, std::string asset_dir)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      presentation_(present_as_is({double(width_), double(height_)})), audio_(asset_dir),
      file_store_(std::move(data_dir)) {
    // No subsystem: the software renderer needs no video driver or display.
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    // The renderer draws straight onto a surface of the first size, as a
    // window's renderer does onto the window's, so the copies and blends the
    // canvas writes onto such a surface itself are the ones measured and
    // checked here. A later size is drawn into a target texture instead,
    // which lets a resize keep every texture the renderer made.
    base_surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (base_surface_) renderer_ = SDL_CreateSoftwareRenderer(base_surface_);
    // The canvas and painter do not exist yet, which is why make_target() checks both for null.
    if (renderer_) make_target();
    // The debug flag is read for each line, not once here, so a later change of it takes effect.
    canvas_ = std::make_unique<SdlCanvas>(renderer_, std::move(asset_dir), [this](const std::string& line) {
        if (debug_build_) console_print(line);
    });
    canvas_->set_target_surface(base_surface_);
    canvas_->set_presentation(presentation_);
    // The target texture keeps what is drawn on it.
    painter_ = std::make_unique<FramePainter>(renderer_, true);
    canvas_->set_target_keeps_pixels(true);
}

HeadlessPlatform::~HeadlessPlatform() {
    // Users go before what they use: painter and canvas hold the renderer, and the renderer draws
    // onto the base surface, which is therefore freed last.
    painter_.reset();
    canvas_.reset();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (base_surface_) SDL_FreeSurface(base_surface_);
}

bool HeadlessPlatform::make_target() {
    SDL_Texture* fresh = nullptr;
    // A null target means the base surface itself. Starting at 640x480, a resize to 800x600 makes
    // a texture, and going back to 640x480 drops it and draws on the surface again.
    if (width_ != base_surface_->w || height_ != base_surface_->h) {
        fresh = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!fresh) return false;
    }
    // The new target is bound before the old texture is destroyed, so the renderer is never left
    // pointing at a freed one.
    SDL_SetRenderTarget(renderer_, fresh);
    if (target_) SDL_DestroyTexture(target_);
    target_ = fresh;
    // A new texture's contents are undefined, so it starts as opaque black. What painter and
    // canvas remember of the old pixels no longer holds and is forgotten below.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (painter_) painter_->forget_bars();
    if (canvas_) canvas_->forget_target_pixels();
    return true;
}

void HeadlessPlatform::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    if (renderer_) make_target();
    presentation_ = present_as_is({double(width_), double(height_)});
    canvas_->set_presentation(presentation_);
}

bool HeadlessPlatform::resize_window(int width, int height) {
    const Vec2 before = presentation_.viewport;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    if (renderer_) make_target();
    presentation_ = present_window({double(width_), double(height_)});
    canvas_->set_presentation(presentation_);
    // True only when the viewport changed; a new window size alone does not count.
    return presentation_.viewport != before;
}

SDL_Rect HeadlessPlatform::draw_frame(Game& game) {
    const SDL_Rect changed = painter_->paint(*canvas_, text_layer_, game);
    // SDL may batch draw calls; flushing carries them out before anyone looks at the surface's
    // memory directly.
    if (renderer_) SDL_RenderFlush(renderer_);
    return changed;
}


// The caller owns the returned surface and must free it.
SDL_Surface* HeadlessPlatform::snapshot() {
    if (!ok()) return nullptr;
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surf) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surf->pixels, surf->pitch) != 0) {
        SDL_FreeSurface(surf);
        return nullptr;
    }
    return surf;
}

std::vector<Uint8> HeadlessPlatform::snapshot_pixels() {
    std::vector<Uint8> out;
    SDL_Surface* s = snapshot();
    if (!s) return out;
    for (int y = 0; y < s->h; ++y) {
        // Rows are copied one by one because the pitch may be wider than the pixels. The result
        // has no padding: 4 bytes a pixel in the order R, G, B, A.
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return out;
}

bool HeadlessPlatform::write_png(const std::string& path) {
    SDL_Surface* surf = snapshot();
    if (!surf) return false;
    const bool ok = IMG_SavePNG(surf, path.c_str()) == 0;
    SDL_FreeSurface(surf);
    return ok;
}

SDL_Color HeadlessPlatform::read_pixel(int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    // A point outside the picture reads as transparent black, the same as a failed read.
    if (!renderer_ || x < 0 || y < 0 || x >= width_ || y >= height_) return c;
    Uint8 px[4] = {0, 0, 0, 0};
    SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, px, 4) == 0) c = {px[0], px[1], px[2], px[3]};
    return c;
}

double HeadlessPlatform::clock_seconds() const {
    if (!real_clock_) return clock_;
    return double(SDL_GetPerformanceCounter() - real_start_) / double(SDL_GetPerformanceFrequency());
}

std::int64_t HeadlessPlatform::ticks_usec() const { return std::int64_t(std::floor(clock_seconds() * 1e6 + 1e-6)); }

std::int64_t HeadlessPlatform::ticks_ms() const { return ticks_usec() / 1000; }

void HeadlessPlatform::advance_clock(double seconds) {
    if (!(seconds > 0.0)) return;
    clock_ += seconds;
    audio_.advance(seconds);
}

void HeadlessPlatform::use_real_clock(bool real) {
    // The start is set back by the time already counted, so the reading carries on without a jump:
    // at 2 s it lies two seconds' worth of ticks in the past. Switching back stores the real
    // reading in `clock_` for the same reason.
    if (real && !real_clock_) real_start_ = SDL_GetPerformanceCounter() - Uint64(clock_ * SDL_GetPerformanceFrequency());
    else if (!real && real_clock_) clock_ = clock_seconds();
    // Set last, since clock_seconds() above must still read the real clock when leaving it.
    real_clock_ = real;
}

void HeadlessPlatform::console_print(const std::string& line) {
    console_lines_.push_back(line);
    if (echo_console_) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

}  // namespace kw
