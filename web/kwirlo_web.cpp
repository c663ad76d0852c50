// SPDX-License-Identifier: MIT
// kwirlo in a web page: the same game and SDL platform as the desktop window,
// with the browser owning the frame loop.
//
// The page (index.html, with pre.js) has mounted the persistent progress folder before
// main runs; after every save the file store asks the page to write it
// through to IndexedDB.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "dump_state.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/presentation.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/main.h"

namespace {

struct WebGame {
    std::unique_ptr<kw::SdlPlatform> platform;
    std::unique_ptr<kw::Main> game;
};

WebGame* running = nullptr;

// The page's own line in the bars of a phone on its side follows the
// game's language: told once at start and again whenever it changes.
void tell_page_the_language(const kw::Main& game) {
    static std::string told;
    if (game.settings_language == told) return;
    told = game.settings_language;
    const std::string turn = game._t("Turn your phone upright");
    EM_ASM({ Module.kwirloLanguage && Module.kwirloLanguage(UTF8ToString($0), UTF8ToString($1)); }, told.c_str(),
           turn.c_str());
}

void frame(void* arg) {
    auto* web = static_cast<WebGame*>(arg);
    tell_page_the_language(*web->game);
    if (!web->platform->run_frame(*web->game)) emscripten_cancel_main_loop();
}

// The page asks for WebGL with ?renderer=webgl; anything else draws with
// SDL's software renderer.
bool page_wants_webgl() {
    return EM_ASM_INT({ return (typeof Module !== "undefined" && Module.kwirloRenderer === "webgl") ? 1 : 0; }) != 0;
}

}  // namespace

// The game's state as the probe's `dump` prints it; the page reads it as
// Module.kwirloDump(). The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kwirlo_dump_json() {
    static std::string text;
    text = running ? kw::dump_state(*running->game, *running->platform).dump() : std::string("null");
    return text.c_str();
}

// The page has written files that came after the first frame (the music)
// into the file system.
extern "C" EMSCRIPTEN_KEEPALIVE void kwirlo_files_arrived() {
    if (running) running->game->music_arrived();
}

// The pack of the levels' and the settings panel's files has been unpacked.
extern "C" EMSCRIPTEN_KEEPALIVE void kwirlo_late_files_arrived() {
    if (running) running->game->late_files_arrived();
}

// The page keeps nothing of what the game saves: 1, the browser has no
// storage for it; 2, another tab of the game holds the progress.
extern "C" EMSCRIPTEN_KEEPALIVE void kwirlo_progress_not_kept(int why) {
    if (running && why > 0)
        running->game->progress_not_kept(why == 2 ? kw::Main::ProgressLoss::OtherTab : kw::Main::ProgressLoss::NoStorage);
}

int main() {
    // Without a GPU, WebGL in the browser is a software rasteriser too, and
    // SDL's own software renderer drew our frames faster there; a page with a
    // real GPU may ask for WebGL.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, page_wants_webgl() ? "opengles2" : "software");

    // The page sizes the canvas to the game's column before SDL makes its
    // window of the canvas: one uniform scale whatever the page's shape, the
    // bars beside it drawn by the page, and no frame painting them.
    EM_ASM({ Module.kwirloColumn && Module.kwirloColumn($0, $1, $2); }, kw::VIEWPORT_WIDTH, kw::VIEWPORT_MIN_HEIGHT,
           kw::VIEWPORT_MAX_HEIGHT);
    auto* web = new WebGame;
    web->platform = std::make_unique<kw::SdlPlatform>();
    if (!web->platform->ok()) {
        EM_ASM({ Module.kwirloFailed && Module.kwirloFailed(UTF8ToString($0)); },
               web->platform->error().c_str());
        return 1;
    }
    web->platform->write_saves_on_the_spot([] { EM_ASM({ Module.kwirloSync && Module.kwirloSync(); }); });
    web->platform->set_audio(kw::open_sdl_audio());
    web->game = std::make_unique<kw::Main>(*web->platform);
    web->game->late_files_coming();
    web->platform->after_first_frame([] { EM_ASM({ Module.kwirloFirstFrame && Module.kwirloFirstFrame(); }); });
    if (!web->platform->start(*web->game)) return 1;
    running = web;
    // What the page learnt about its storage before the game ran.
    kwirlo_progress_not_kept(EM_ASM_INT({ return Module.kwirloProgressLoss || 0; }));
    EM_ASM({ Module.kwirloStarted && Module.kwirloStarted(); });
    // 0 fps: once per display frame. main returns and the runtime lives on.
    emscripten_set_main_loop_arg(frame, web, 0, 0);
    return 0;
}
