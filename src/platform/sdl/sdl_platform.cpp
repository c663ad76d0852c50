// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_platform.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/sdl/data_dir.h"
#include "platform/sdl/event_translate.h"
#include "platform/sdl/render_target.h"
#include "platform/sdl/silent_audio.h"
#include "platform/sdl/surface_copy.h"
#include "platform/system_files.h"

namespace kw {

std::string xdg_user_data_dir(const char* xdg_data_home, const char* home, std::string& why) {
    // Relative paths are invalid and an empty XDG_DATA_HOME counts as unset:
    // neither may turn the working folder, or "/", into the data folder.
    const auto absolute = [](const char* p) { return p && p[0] == '/'; };
    const auto without_slashes = [](std::string p) {
        while (!p.empty() && p.back() == '/') p.pop_back();
        return p;
    };
    std::string base;
    if (absolute(xdg_data_home)) {
        base = without_slashes(xdg_data_home);
    } else if (absolute(home)) {
        base = without_slashes(home) + "/.local/share";
    } else {
        why = home && *home ? "HOME is not an absolute path" : "HOME is not set";
        return {};
    }
    return base + "/kwirlo";
}

std::string default_user_data_dir(std::string* why) {
    std::string dir, reason;
#if defined(_WIN32) || defined(__APPLE__) || defined(__EMSCRIPTEN__)
    if (char* p = SDL_GetPrefPath("", "kwirlo")) {
        dir = p;
        SDL_free(p);
    } else {
        reason = SDL_GetError();
    }
#else
    // SDL would take an empty or relative XDG_DATA_HOME or HOME as it is.
    dir = xdg_user_data_dir(SDL_getenv("XDG_DATA_HOME"), SDL_getenv("HOME"), reason);
    std::error_code ec;
    if (!dir.empty() && !std::filesystem::create_directories(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
        reason = "cannot make " + dir;
        dir.clear();
    }
#endif
    if (dir.empty() && why) *why = "no per-user data folder (" + reason + ")";
    // SDL's folder ends in a separator ('\\' on Windows); ours do not.
    while (dir.size() > 1 && sys::is_separator(dir.back()) && dir[dir.size() - 2] != ':') dir.pop_back();
    return dir;
}

std::string display_failure_text(bool display_named, const std::string& display, const std::string& sdl_reason) {
    if (!display_named) return "no display found (is DISPLAY set?)";
    return "cannot open the display" + (display.empty() ? std::string() : " " + display) + ": " +
           (sdl_reason.empty() ? std::string("SDL gave no reason") : sdl_reason);
}

DirFileStore user_file_store(std::string user_data_dir) {
    if (!user_data_dir.empty()) return DirFileStore(std::move(user_data_dir));
    std::string why;
    std::string dir = default_user_data_dir(&why);
    return DirFileStore(std::move(dir), std::move(why));
}

bool video_driver_shows_a_window(const char* driver, const char* asked_for) {
    const std::string name = driver ? driver : "";
    if (SDL_strcasecmp(name.c_str(), "offscreen") != 0 && SDL_strcasecmp(name.c_str(), "dummy") != 0) return true;
    // SDL_VIDEODRIVER may list several drivers, separated by commas.
    std::string list = asked_for ? asked_for : "";
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), name.c_str()) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool gl_renderer_is_software(const std::string& gl_renderer) {
    std::string name = gl_renderer;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

namespace {

// Whether an accelerated renderer is OpenGL drawn by the processor (Mesa's
// llvmpipe or softpipe, SwiftShader): what a machine without a GPU gets.
bool renderer_rasterises_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
    const unsigned char* text = get_string ? get_string(GL_RENDERER_NAME) : nullptr;
    return text && gl_renderer_is_software(reinterpret_cast<const char*>(text));
}

// The window's own icon (_NET_WM_ICON on X11), for the task bar and the
// window switcher wherever no desktop entry is matched to the window. A
// missing file leaves the system's default, as any missing asset does.
void set_window_icon(SDL_Window* window) {
    SDL_Surface* icon = IMG_Load(asset_file("assets/ui/window_icon.png").c_str());
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Whether the machine shows any GPU to programs. Where we cannot tell,
// assume it does and let the OpenGL renderer's name decide.
bool has_gpu_device() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

}  // namespace

SdlPlatform::SdlPlatform(std::string user_data_dir) : SdlPlatform(user_file_store(std::move(user_data_dir))) {}

SdlPlatform::SdlPlatform(DirFileStore file_store)
    : audio_(std::make_unique<SilentAudio>()), file_store_(std::move(file_store)) {
    if (!open_window()) {
        // The game object may still be made (and then told run() failed):
        // give it a canvas that draws into a scrap of memory.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        fallback_surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* scrap = fallback_surface_ ? SDL_CreateSoftwareRenderer(fallback_surface_) : nullptr;
        fallback_renderer_ = scrap;
        canvas_ = std::make_unique<SdlCanvas>(scrap, find_data_dir());
        painter_ = std::make_unique<FramePainter>(scrap, true);
        return;
    }
    canvas_ = std::make_unique<SdlCanvas>(renderer_, find_data_dir(), [this](const std::string& line) {
        if (is_debug_build()) console_print(line);
    });
    // Only SDL's software renderer is known to keep the target's pixels
    // after a present; an accelerated one may hand back any buffer.
    presents_changes_only_ = renderer_is_software(renderer_) && SDL_RenderGetWindow(renderer_) == window_;
    painter_ = std::make_unique<FramePainter>(renderer_, presents_changes_only_);
    canvas_->set_target_keeps_pixels(presents_changes_only_);
    refresh_viewport();
}

bool SdlPlatform::open_window() {
#ifdef SDL_HINT_WINDOWS_DPI_AWARENESS
    // Windows otherwise scales a blurry window up instead of giving us the
    // pixels; the drawable size is what the game lays out in.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
    if (!open_display()) return false;
    // Sound is optional: a machine without an audio device still plays.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    IMG_Init(IMG_INIT_PNG);

    WindowSize size;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = opening_window_size(usable.w, usable.h);
    auto make_window = [&] {
        window_ = SDL_CreateWindow("Kwirlo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
            return false;
        }
#ifndef __EMSCRIPTEN__
        // In the browser the page sizes the canvas to the game's column, of
        // whatever size the page has; a minimum there would make SDL draw a
        // canvas taller than the page shows, squashed.
        SDL_SetWindowMinimumSize(window_, WINDOW_MIN_WIDTH, WINDOW_MIN_HEIGHT);
#endif
        set_window_icon(window_);
        return true;
    };
    if (!make_window()) return false;
    // Told which renderer to use: take it, whatever we would guess.
    const bool chosen_by_user = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!chosen_by_user && !has_gpu_device()) {
        // Without a GPU, OpenGL can only be drawn by the processor: do not
        // even load it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ && !chosen_by_user && renderer_rasterises_in_software(renderer_)) {
        // OpenGL drawn by the processor costs a core at 60 frames a second
        // for what SDL's own software renderer does in a fraction of it.
        // A fresh window without OpenGL lets the GL library (and its 50 MB
        // of compiler) go again, and with no GL framebuffer the window's
        // pixels go straight to the display.
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_GL_UnloadLibrary();
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef KWIRLO_DEBUG_BUILD
        std::fprintf(stderr, "kwirlo: OpenGL is drawn in software here; using the software renderer\n");
#endif
        if (!make_window()) return false;
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("SDL_CreateRenderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SdlPlatform::open_display() {
    const char* asked_for = SDL_getenv("SDL_VIDEODRIVER");
    std::string display, reason;
    bool display_named = true;
#if !defined(_WIN32) && !defined(__APPLE__) && !defined(__EMSCRIPTEN__)
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    display_named = (x11 && *x11) || (wayland && *wayland);
    display = x11 && *x11 ? x11 : wayland && *wayland ? wayland : "";
#endif
    // A display that is there may still refuse a busy machine's first
    // connection: one more try before giving up.
    for (int attempt = 0; attempt < 2; ++attempt) {
#if defined(SDL_HINT_VIDEODRIVER) && !defined(_WIN32) && !defined(__APPLE__) && !defined(__EMSCRIPTEN__)
        // The second time, straight to the named display's own driver, so
        // that a failure is its own reason rather than a fallback's.
        if (attempt == 1 && !(asked_for && *asked_for)) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && *x11 ? "x11" : "wayland");
#endif
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            reason = SDL_GetError();
        } else if (video_driver_shows_a_window(SDL_GetCurrentVideoDriver(), asked_for)) {
            return true;
        } else {
            // With no display SDL settles for a driver that shows nothing,
            // and the game would run unseen for ever; those are for those
            // who ask for them.
            reason = std::string("SDL settled for the '") + SDL_GetCurrentVideoDriver() + "' driver, which shows nothing";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        if (!display_named) break;
    }
    error_ = display_failure_text(display_named, display, reason);
    return false;
}

std::string SdlPlatform::renderer_name() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return {};
    return info.name;
}

SdlPlatform::~SdlPlatform() {
    painter_.reset();
    canvas_.reset();
    audio_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (fallback_renderer_) SDL_DestroyRenderer(fallback_renderer_);
    if (fallback_surface_) SDL_FreeSurface(fallback_surface_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS);
}

bool SdlPlatform::refresh_viewport() {
    if (!renderer_ || !window_) return false;
    int w = 0, h = 0;
    // The drawable size in pixels, which a high-DPI screen makes larger than
    // the window size; the game's viewport follows from it.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    presentation_ = present_window({double(std::max(1, w)), double(std::max(1, h))});
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    window_size_ = {double(std::max(1, ww)), double(std::max(1, wh))};
    canvas_->set_presentation(presentation_);
    SDL_RenderSetViewport(renderer_, nullptr);
    const bool changed = presentation_.viewport != viewport_;
    viewport_ = presentation_.viewport;
    return changed;
}

bool SdlPlatform::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlPlatform::set_fullscreen(bool on) {
    if (!window_ || fullscreen() == on) return;
    // Desktop fullscreen keeps the screen's mode: no flicker, no resolution
    // change, and the resize arrives as an ordinary window event.
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    redraw_requested_ = true;
}

#ifdef __EMSCRIPTEN__
namespace {

// The page's own copy of the window's surface onto its canvas, for `part`
// of it (all of it if null). SDL's copies the whole surface into a second
// buffer and then sets every pixel's alpha byte from script: a third of a
// slowed phone's frame in play. Here the part's pixels are made opaque in
// place, which changes no colour (nothing SDL draws onto an XBGR surface
// reads its alpha, and SDL's copy shows every pixel opaque too), and the
// canvas reads them straight from the module's memory. False where the
// surface is not one this knows, for SDL to present.
bool present_on_page(SDL_Window* window, const SDL_Rect* part) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || s->format->format != SDL_PIXELFORMAT_BGR888 || s->pitch != s->w * 4 || SDL_MUSTLOCK(s)) return false;
    SDL_Rect r{0, 0, s->w, s->h};
    if (part && !SDL_IntersectRect(part, &r, &r)) return true;
    make_opaque(s, r);
    // The picture over the memory is made again when the memory grows (the
    // old buffer is gone) or the surface moves.
    return EM_ASM_INT({
        var canvas = Module['canvas'];
        var k = Module['kwirloPresent'] || (Module['kwirloPresent'] = {});
        if (k.canvas !== canvas) {
            k.canvas = canvas;
            k.ctx = canvas.getContext('2d');
            k.image = null;
        }
        if (!k.ctx) return 0;
        if (!k.image || k.buffer !== HEAPU8.buffer || k.pixels !== $2 || k.w !== $0 || k.h !== $1) {
            k.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $2, $0 * $1 * 4), $0, $1);
            k.buffer = HEAPU8.buffer;
            k.pixels = $2;
            k.w = $0;
            k.h = $1;
        }
        k.ctx.putImageData(k.image, 0, 0, $3, $4, $5, $6);
        return 1;
    }, s->w, s->h, s->pixels, r.x, r.y, r.w, r.h) != 0;
}

}  // namespace
#endif

void SdlPlatform::draw(Game& game) {
    SDL_Rect changed = painter_->paint(*canvas_, text_layer_, game);
    if (!presents_changes_only_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // What SDL_RenderPresent does on this renderer, for the changed part
    // alone: at a wide window most of the surface is bars that stay put.
    SDL_RenderFlush(renderer_);
    const bool whole = std::exchange(present_whole_, false);
#ifdef __EMSCRIPTEN__
    if (present_on_page(window_, whole ? nullptr : &changed)) return;
#endif
    if (whole) SDL_UpdateWindowSurface(window_);
    else SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
}

void SdlPlatform::handle_window_event(const SDL_WindowEvent& event, Game& game) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            // SDL sends several of these for one resize; the game hears of
            // it once, when its viewport really changed. The picture is
            // redrawn every time: the same viewport may sit differently.
            if (refresh_viewport()) game.resized();
            // SDL makes the window's surface anew: the bars are gone.
            painter_->forget_bars();
            canvas_->forget_target_pixels();
            present_whole_ = true;
            redraw_requested_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:  // a browser tab in the background
            game.focus_changed(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            game.focus_changed(true);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            present_whole_ = true;
            redraw_requested_ = true;
            break;
        default:
            break;
    }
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
            handle_window_event(ev.window, game);
            continue;
        }
        if (auto input = translate_event(ev, window_size_, presentation_.window))
            if (auto mapped = pointer_mapper_.map(*input, presentation_)) game.handle_input(*mapped);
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
        if (!first_frame_drawn_) {
            first_frame_drawn_ = true;
            if (after_first_frame_) std::exchange(after_first_frame_, nullptr)();
        }
    }
    return true;
}

int SdlPlatform::run(Game& game) {
    if (!start(game)) return 1;
    const double freq = double(SDL_GetPerformanceFrequency());
    // KWIRLO_FRAME_STATS=1: one line a second on how many frames were drawn
    // and how long the first took to come, for measuring the window from
    // outside (tools/measure).
    const char* stats_env = SDL_getenv("KWIRLO_FRAME_STATS");
    const bool stats = stats_env && *stats_env && *stats_env != '0';
    Uint64 stats_since = SDL_GetPerformanceCounter();
    int stats_frames = 0;
    bool first_drawn = false;
    double due = double(SDL_GetPerformanceCounter()) / freq;  // when this frame should start
    [[maybe_unused]] double trimmed_at = due;
    while (true) {
        if (!run_frame(game)) return 0;
        if (stats && last_frame_drew_) {
            ++stats_frames;
            if (!first_drawn) {
                first_drawn = true;
                std::printf("kwirlo: first frame drawn %.0f ms after start\n", double(ticks_usec()) / 1000.0);
                std::fflush(stdout);  // read as it comes, to time the start-up from outside
            }
            const double span = double(SDL_GetPerformanceCounter() - stats_since) / freq;
            if (span >= 1.0) {
                std::printf("kwirlo: %d frames drawn in %.2f s\n", stats_frames, span);
                std::fflush(stdout);
                stats_frames = 0;
                stats_since = SDL_GetPerformanceCounter();
            }
        }
        // Whatever vsync the renderer claims, a frame that came back early
        // (no draw, a present that did not wait for the display, a software
        // window) sleeps until the next is due rather than spin a core. A
        // present that really waited leaves nothing to sleep.
        const double refresh = refresh_seconds();
        const double now = double(SDL_GetPerformanceCounter()) / freq;
        due = next_frame_due(due, now, refresh);
        const Uint32 rest_ms = pacing_delay_ms(refresh, refresh - (due - now));
#ifdef __GLIBC__
        // Every two seconds, in a frame's spare time: the heap's free pages
        // go back to the system. Text, glyphs, sparks' discs and small
        // pictures come and go with every level, and the holes they leave
        // would otherwise stay resident for the rest of the session. Ten
        // seconds of a busy 1080 x 2340 level leave 3 to 6 MB of such pages,
        // two seconds under 2 MB; a trim then takes about half a millisecond.
        if (rest_ms > 2 && now - trimmed_at >= 2.0) {
            malloc_trim(0);
            trimmed_at = now;
        }
#endif
        if (rest_ms > 0) SDL_Delay(rest_ms);
    }
}

double next_frame_due(double due, double now, double refresh_seconds) {
    return std::max(due + refresh_seconds, now);
}

Uint32 pacing_delay_ms(double refresh_seconds, double spent_seconds) {
    const double rest = refresh_seconds - spent_seconds;
    // SDL_Delay sleeps at least as long as asked: round down, and leave a
    // vsynced present that came back a hair early alone.
    return rest > 0.001 ? Uint32(rest * 1000.0) : 0;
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
