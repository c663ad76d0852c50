// SPDX-License-Identifier: MIT
// The game in a desktop window: SDL2 video, input and the frame loop.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/dir_file_store.h"
#include "platform/platform.h"
#include "platform/presentation.h"
#include "platform/sdl/paint_frame.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/text_layer_impl.h"

namespace kw {

// The per-user folder for the progress file (made if missing). Empty when
// there is none (no HOME, or it cannot be made), with `why` set: the
// progress file then is not written at all, never into the working folder.
std::string default_user_data_dir(std::string* why = nullptr);
// The data folder by the XDG rules, from the values of XDG_DATA_HOME and
// HOME (null when unset): an empty or relative one counts as unset. Empty,
// with `why`, when neither gives an absolute path.
std::string xdg_user_data_dir(const char* xdg_data_home, const char* home, std::string& why);
// The file store over `user_data_dir`, or over the default folder when empty.
DirFileStore user_file_store(std::string user_data_dir = "");

// Why no window could be shown: "no display found" only when none is named
// (DISPLAY, WAYLAND_DISPLAY); else the display and SDL's own reason.
std::string display_failure_text(bool display_named, const std::string& display, const std::string& sdl_reason);

// False for SDL's drivers that show nothing ("offscreen", "dummy") unless
// `asked_for` (SDL_VIDEODRIVER, may be null) names the driver in use.
bool video_driver_shows_a_window(const char* driver, const char* asked_for);


// Whether an OpenGL renderer name (GL_RENDERER) is a software rasteriser.
bool gl_renderer_is_software(const std::string& gl_renderer);

// Milliseconds to sleep after a frame that took `spent_seconds` of a
// refresh interval of `refresh_seconds`: the rest of it, rounded down.
Uint32 pacing_delay_ms(double refresh_seconds, double spent_seconds);
// When the next frame is due, after the frame that was due at `due` ended
// at `now`: one refresh after it, so that a sleep that overran (a busy
// machine wakes us late) shortens the next one instead of slowing the rate;
// at once when the frame ran past that, and counted from then, so a stall
// is not made up for with a burst of frames.
double next_frame_due(double due, double now, double refresh_seconds);

class SdlPlatform : public Platform {
public:
    // Opens the window at once so that the game object may ask for the
    // canvas while it is being made. `user_data_dir` empty: the default.
    explicit SdlPlatform(std::string user_data_dir = "");
    // Over a file store made (and locked) beforehand.
    explicit SdlPlatform(DirFileStore file_store);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool ok() const { return window_ != nullptr && renderer_ != nullptr; }
    // The renderer SDL gave the window ("software", "opengl", ...).
    std::string renderer_name() const;
    const std::string& error() const { return error_; }

    // Start-up, then the frame loop until the window closes. Returns the
    // process exit status.
    int run(Game& game);
    // The same in pieces, for hosts that own the loop (a browser calls back
    // once per display frame): start-up, then one frame per call until it
    // returns false because the window closed.
    bool start(Game& game);
    bool run_frame(Game& game);

    // Called once, right after the first frame has been drawn: for start-up
    // work that can wait until something shows.
    void after_first_frame(std::function<void()> then) { after_first_frame_ = std::move(then); }
    SdlCanvas& sdl_canvas() { return *canvas_; }

    // Sound output: a silent stand-in unless a real one is set (before run).
    void set_audio(std::unique_ptr<Audio> audio) { audio_ = std::move(audio); }
    // For a host without threads: progress is written on the spot, and
    // `after_save` runs after each save that reached the data folder.
    void write_saves_on_the_spot(std::function<void()> after_save) {
        file_store_.write_on_the_spot(std::move(after_save));
    }

    Vec2 viewport_size() const override { return viewport_; }
    std::int64_t ticks_ms() const override;
    std::int64_t ticks_usec() const override;
    bool has_display() const override { return true; }
    bool is_debug_build() const override;
    void console_print(const std::string& line) override;
    bool left_button_held() const override;
    void request_redraw() override { redraw_requested_ = true; }
    bool fullscreen() const override;
    void set_fullscreen(bool on) override;
    const Presentation& presentation() const override { return presentation_; }

    Canvas& canvas() override { return *canvas_; }
    TextLayer& text_layer() override { return text_layer_; }
    Audio& audio() override { return *audio_; }
    FileStore& file_store() override { return file_store_; }

private:
    bool open_window();
    // SDL's video on a driver that shows a window; else error_ says why.
    bool open_display();
    // True when the game's viewport changed (the game is then told).
    bool refresh_viewport();
    void handle_window_event(const SDL_WindowEvent& event, Game& game);
    void draw(Game& game);
    double refresh_seconds() const;

    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* fallback_surface_ = nullptr;
    SDL_Renderer* fallback_renderer_ = nullptr;
    Presentation presentation_ = present_window({double(WINDOW_SHAPE_WIDTH), double(WINDOW_SHAPE_HEIGHT)});
    Vec2 viewport_ = presentation_.viewport;
    Vec2 window_size_{double(WINDOW_SHAPE_WIDTH), double(WINDOW_SHAPE_HEIGHT)};
    PointerMapper pointer_mapper_;
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<FramePainter> painter_;
    // SDL's software renderer draws into the window's surface, which keeps
    // its pixels: a frame pushes only what it changed to the screen.
    bool presents_changes_only_ = false;
    // The window system lost what it showed (an exposed window): the next
    // frame pushes the whole surface again.
    bool present_whole_ = true;
    ListTextLayer text_layer_;
    std::unique_ptr<Audio> audio_;
    DirFileStore file_store_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool redraw_requested_ = true;
    Uint64 last_counter_ = 0;
    bool last_frame_drew_ = false;
    std::function<void()> after_first_frame_;
    bool first_frame_drawn_ = false;
};

}  // namespace kw
