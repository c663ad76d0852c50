// SPDX-License-Identifier: MIT
// The platform of tests and the probe: SDL's software renderer drawing into
// memory, a clock that moves only when told, recorded audio and console.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dir_file_store.h"
#include "platform/headless/headless_audio.h"
#include "platform/sdl/data_dir.h"
#include "platform/platform.h"
#include "platform/presentation.h"
#include "platform/sdl/paint_frame.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/text_layer_impl.h"

namespace kw {

class HeadlessPlatform : public Platform {
public:
    // `data_dir` is the per-user folder the file store reads and writes;
    // assets are looked up under `asset_dir` (the game's data folder).
    HeadlessPlatform(int width, int height, std::string data_dir, std::string asset_dir = find_data_dir());
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // False when the renderer could not be made (then nothing is drawn).
    bool ok() const { return renderer_ != nullptr; }

    Vec2 viewport_size() const override { return presentation_.viewport; }
    std::int64_t ticks_ms() const override;
    std::int64_t ticks_usec() const override;
    bool has_display() const override { return false; }
    bool is_debug_build() const override { return debug_build_; }
    void console_print(const std::string& line) override;
    bool left_button_held() const override { return left_button_held_; }
    void request_redraw() override { ++redraw_requests_; }
    bool fullscreen() const override { return fullscreen_; }
    void set_fullscreen(bool on) override { fullscreen_ = on; }

    Canvas& canvas() override { return *canvas_; }
    TextLayer& text_layer() override { return text_layer_; }
    Audio& audio() override { return audio_; }
    FileStore& file_store() override { return file_store_; }
    DirFileStore& dir_file_store() { return file_store_; }

    SdlCanvas& sdl_canvas() { return *canvas_; }
    ListTextLayer& list_text_layer() { return text_layer_; }
    HeadlessAudio& headless_audio() { return audio_; }

    // A new drawing surface of this size that is the viewport itself, one
    // pixel for one (the game is not told: call its resized() yourself).
    // Textures and cached text survive it.
    void resize(int width, int height);
    // A new drawing surface that stands for a window of this many pixels:
    // the viewport follows from it as in the real window. Returns true when
    // the viewport changed (then call the game's resized()).
    bool resize_window(int width, int height);
    const Presentation& presentation() const override { return presentation_; }
    // A pointer event at window pixels, as the game receives it (nothing
    // for a press in the bars or the rest of its gesture).
    std::optional<InputEvent> map_input(const InputEvent& physical) {
        return pointer_mapper_.map(physical, presentation_);
    }
    // One draw pass as a window would do it (see FramePainter): the bars
    // where there are any, composed when the window's shape or the game's
    // backdrop changed, the game's draw, then the text layer on top.
    // Returns the part of the surface it changed.
    SDL_Rect draw_frame(Game& game);
    const FramePainter& frame_painter() const { return *painter_; }
    bool write_png(const std::string& path);
    // The colour of one pixel of the frame drawn so far (0s outside it).
    SDL_Color read_pixel(int x, int y);
    // The whole frame as a new RGBA32 surface (the caller frees it).
    SDL_Surface* snapshot();
    // The same, as RGBA bytes row after row (empty when it cannot be read),
    // for comparing frames.
    std::vector<Uint8> snapshot_pixels();

    // Game time: moves by `seconds` (audio queues drain by the same amount).
    void advance_clock(double seconds);
    double clock_seconds() const;
    // Take the machine's monotonic clock instead (benchmarks, manual runs).
    void use_real_clock(bool real);

    void set_left_button_held(bool held) { left_button_held_ = held; }
    void set_debug_build(bool debug) { debug_build_ = debug; }
    void set_echo_console(bool echo) { echo_console_ = echo; }
    const std::vector<std::string>& console_lines() const { return console_lines_; }
    void clear_console() { console_lines_.clear(); }
    long long redraw_requests() const { return redraw_requests_; }

private:
    bool make_target();

    int width_;   // of the drawing surface, in pixels
    int height_;
    Presentation presentation_;
    PointerMapper pointer_mapper_;
    bool fullscreen_ = false;
    SDL_Surface* base_surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;  // when the size is not the base surface's
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<FramePainter> painter_;
    ListTextLayer text_layer_;
    HeadlessAudio audio_;
    DirFileStore file_store_;

    double clock_ = 0.0;
    bool real_clock_ = false;
    Uint64 real_start_ = 0;
    bool left_button_held_ = false;
#ifdef KWIRLO_DEBUG_BUILD
    bool debug_build_ = true;
#else
    bool debug_build_ = false;
#endif
    bool echo_console_ = false;
    std::vector<std::string> console_lines_;
    long long redraw_requests_ = 0;
};

}  // namespace kw
