#include "platform/sdl/sdl_platform.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/event_translate.h"
#include "platform/sdl/silent_audio.h"

namespace kw {

std::string default_user_data_dir() {
    std::string dir;
    if (char* p = SDL_GetPrefPath("", "kwirlo")) {
        dir = p;
        SDL_free(p);
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir.empty() ? std::string(".") : dir;
}

SDL_Point fit_window_size(const SDL_Rect& usable) {
    // A title bar and frame take some of the usable height.
    constexpr int decoration = 48;
    const double room_w = std::max(1, usable.w);
    const double room_h = std::max(1, usable.h - decoration);
    const double k = std::min({1.0, room_w / WINDOW_LOGICAL_WIDTH, room_h / WINDOW_LOGICAL_HEIGHT});
    const int h = std::max(16, int(WINDOW_LOGICAL_HEIGHT * k));
    return {std::max(9, h * 9 / 16), h};
}

SdlPlatform::SdlPlatform(std::string user_data_dir)
    : audio_(std::make_unique<SilentAudio>()),
      file_store_(user_data_dir.empty() ? default_user_data_dir() : std::move(user_data_dir)) {
    if (!open_window()) {
        // The game object may still be made (and then told run() failed):
        // give it a canvas that draws into a scrap of memory.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        fallback_surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* scrap = fallback_surface_ ? SDL_CreateSoftwareRenderer(fallback_surface_) : nullptr;
        fallback_renderer_ = scrap;
        canvas_ = std::make_unique<SdlCanvas>(scrap, find_data_dir());
        return;
    }
    canvas_ = std::make_unique<SdlCanvas>(renderer_, find_data_dir(), [this](const std::string& line) {
        if (is_debug_build()) console_print(line);
    });
    refresh_viewport();
}

bool SdlPlatform::open_window() {
#ifdef SDL_HINT_WINDOWS_DPI_AWARENESS
    // Windows otherwise scales a blurry window up instead of giving us the
    // pixels; the drawable size is what the game lays out in.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL_Init: ") + SDL_GetError();
        return false;
    }
    // Sound is optional: a machine without an audio device still plays.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    IMG_Init(IMG_INIT_PNG);

    SDL_Point size{WINDOW_LOGICAL_WIDTH, WINDOW_LOGICAL_HEIGHT};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = fit_window_size(usable);
    window_ = SDL_CreateWindow("Kwirlo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("SDL_CreateRenderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return true;
}

SdlPlatform::~SdlPlatform() {
    canvas_.reset();
    audio_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (fallback_renderer_) SDL_DestroyRenderer(fallback_renderer_);
    if (fallback_surface_) SDL_FreeSurface(fallback_surface_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS);
}

void SdlPlatform::refresh_viewport() {
    if (!renderer_ || !window_) return;
    int w = 0, h = 0;
    // The drawable size in pixels, which a high-DPI screen makes larger than
    // the window size.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_ = {double(std::max(1, w)), double(std::max(1, h))};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    window_size_ = {double(std::max(1, ww)), double(std::max(1, wh))};
    canvas_->set_viewport_size(viewport_);
    SDL_RenderSetViewport(renderer_, nullptr);
}

void SdlPlatform::draw(Game& game) {
    canvas_->reset_transform();
    canvas_->clear({0, 0, 0, 1});
    game.draw();
    canvas_->reset_transform();
    text_layer_.draw_all(*canvas_);
    SDL_RenderPresent(renderer_);
}

bool SdlPlatform::start(Game& game) {
    if (!ok()) {
        std::fprintf(stderr, "kwirlo: %s\n", error_.c_str());
        return false;
    }
    game.startup();
    last_counter_ = SDL_GetPerformanceCounter();
    return true;
}

bool SdlPlatform::run_frame(Game& game) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) return false;
        if (ev.type == SDL_WINDOWEVENT) {
            const auto what = ev.window.event;
            if (what == SDL_WINDOWEVENT_SIZE_CHANGED || what == SDL_WINDOWEVENT_RESIZED ||
                what == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                // SDL sends several of these for one resize; the game
                // hears of it once, when the pixels really changed.
                const Vec2 before = viewport_;
                refresh_viewport();
                if (viewport_ != before) game.resized();
                redraw_requested_ = true;
            } else if (what == SDL_WINDOWEVENT_EXPOSED) {
                redraw_requested_ = true;
            }
            continue;
        }
        if (auto input = translate_event(ev, window_size_, viewport_)) game.handle_input(*input);
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double delta = double(now - last_counter_) / double(SDL_GetPerformanceFrequency());
    last_counter_ = now;
    game.update(delta);
    last_frame_drew_ = false;
    if (redraw_requested_) {
        redraw_requested_ = false;
        draw(game);
        last_frame_drew_ = true;
    }
    return true;
}

int SdlPlatform::run(Game& game) {
    if (!start(game)) return 1;
    const double freq = double(SDL_GetPerformanceFrequency());
    while (true) {
        const Uint64 began = SDL_GetPerformanceCounter();
        if (!run_frame(game)) return 0;
        // A vsynced present already waited for the display; otherwise wait
        // out the rest of one refresh ourselves rather than spin a core.
        if (!last_frame_drew_ || !vsync_) {
            const double spent = double(SDL_GetPerformanceCounter() - began) / freq;
            const double rest = refresh_seconds() - spent;
            if (rest > 0.0005) SDL_Delay(Uint32(rest * 1000.0));
        }
    }
}

double SdlPlatform::refresh_seconds() const {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}

std::int64_t SdlPlatform::ticks_ms() const { return ticks_usec() / 1000; }

std::int64_t SdlPlatform::ticks_usec() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
}

bool SdlPlatform::is_debug_build() const {
#ifdef KWIRLO_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

void SdlPlatform::console_print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool SdlPlatform::left_button_held() const { return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0; }

}  // namespace kw
