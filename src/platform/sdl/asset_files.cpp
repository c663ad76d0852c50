// SPDX-License-Identifier: MIT
#include "platform/sdl/asset_files.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/sdl/file_length.h"
#include "platform/system_files.h"

namespace kw {

namespace {

namespace fs = std::filesystem;

std::string extension_of(const std::string& path) {
    const auto dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

// A decoder that fails without a word still fails.
std::string complaint(const char* said) { return said && *said ? said : "not decodable"; }

// Empty when the file decodes, else the decoder's complaint.
std::string image_error(const std::string& file) {
    SDL_Surface* image = IMG_Load_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!image) return complaint(IMG_GetError());
    const bool empty = image->w <= 0 || image->h <= 0;
    SDL_FreeSurface(image);
    return empty ? "no pixels" : "";
}

std::string font_error(const std::string& file) {
    const auto bytes = read_asset_file(file);
    if (!bytes) return "cannot be read";
    const bool owns_ttf = !TTF_WasInit();
    if (owns_ttf && TTF_Init() != 0) return "";  // no font engine: nothing to test it with
    std::string error;
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1, 16);
    if (!font) error = complaint(TTF_GetError());
    else TTF_CloseFont(font);
    if (owns_ttf) TTF_Quit();
    return error;
}

std::string sound_error(const std::string& file, const SilentMixer& mixer) {
    if (!mixer.usable()) return "";
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!music) return complaint(Mix_GetError());
    Mix_FreeMusic(music);
    return "";
}

}  // namespace

bool is_asset_file(const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(sys::fs_path(file), ec)) return false;
    const std::uintmax_t size = fs::file_size(sys::fs_path(file), ec);
    return !ec && size > 0 && size <= MAX_ASSET_BYTES;
}

std::optional<std::vector<char>> read_asset_file(const std::string& file) {
    if (!is_asset_file(file)) return std::nullopt;
    std::ifstream in(sys::fs_path(file), std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(sys::fs_path(file), ec);
    if (!in || ec) return std::nullopt;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return std::nullopt;
    return bytes;
}

namespace {

bool is_sound_path(const std::string& path) {
    const std::string ext = extension_of(path);
    return ext == ".ogg" || ext == ".mp3";
}

bool is_font_path(const std::string& path) {
    const std::string ext = extension_of(path);
    return ext == ".otf" || ext == ".ttf";
}

// One asset's problem, if it has one. `mixer` is made on the first sound
// that needs it.
std::optional<AssetProblem> check_asset(const std::string& data_dir, const std::string& path,
                                        std::optional<SilentMixer>& mixer) {
    const std::string file = data_dir.empty() ? path : data_dir + "/" + path;
    if (!is_asset_file(file)) return AssetProblem{path, true, ""};
    std::string error;
    if (extension_of(path) == ".png") {
        error = image_error(file);
    } else if (is_font_path(path)) {
        error = font_error(file);
    } else if (is_sound_path(path)) {
        if (!mixer) mixer.emplace();
        error = sound_error(file, *mixer);
    }
    if (error.empty()) return std::nullopt;
    return AssetProblem{path, false, error};
}

}  // namespace

std::vector<AssetProblem> check_assets(const std::string& data_dir, const std::vector<std::string>& paths) {
    std::vector<AssetProblem> problems;
    std::optional<SilentMixer> mixer;
    for (const std::string& path : paths)
        if (auto problem = check_asset(data_dir, path, mixer)) problems.push_back(std::move(*problem));
    return problems;
}

BackgroundAssetCheck::BackgroundAssetCheck(std::string data_dir, std::vector<std::string> paths, Report report)
    : data_dir_(std::move(data_dir)), paths_(std::move(paths)), found_(paths_.size()), report_(std::move(report)) {
    // The font engine is the one the game's text uses, and it takes no
    // callers from two threads; without an open mixer, sounds need a silent
    // device of their own, whose driver is chosen through SDL's hints, which
    // the window is reading as it opens. Both are checked here and now (the
    // font in well under a millisecond); the rest waits for the thread.
    const bool game_mixer_open = Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
    std::optional<SilentMixer> mixer;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const bool now = is_font_path(paths_[i]) || (is_sound_path(paths_[i]) && !game_mixer_open);
        later_.push_back(!now);
        if (now) found_[i] = check_asset(data_dir_, paths_[i], mixer);
    }
}

BackgroundAssetCheck::~BackgroundAssetCheck() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

void BackgroundAssetCheck::start(const std::vector<std::string>& decoded) {
    if (started_) return;
    started_ = true;
    // Decoded once by the game is decodable: the same test, passed.
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (later_[i] && extension_of(paths_[i]) == ".png" &&
            std::find(decoded.begin(), decoded.end(), paths_[i]) != decoded.end())
            later_[i] = false;
    worker_ = std::thread([this] {
        run();
        // SDL keeps its error text per thread; a thread it did not start
        // lets it go itself.
        SDL_TLSCleanup();
    });
}

void BackgroundAssetCheck::wait() {
    start();
    if (worker_.joinable()) worker_.join();
}

void BackgroundAssetCheck::run() {
    // The game's frames come first; this fits in around them.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    // Sounds go through the game's own mixer, already open: opening a file
    // with it is the decoder's business alone.
    std::optional<SilentMixer> mixer;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (stop_) return;  // quitting: nobody is left to read the list
        if (later_[i]) found_[i] = check_asset(data_dir_, paths_[i], mixer);
    }
    std::vector<AssetProblem> problems;
    for (auto& problem : found_)
        if (problem) problems.push_back(std::move(*problem));
#ifdef __GLIBC__
    // The decoders' freed buffers would stay with this thread's heap.
    malloc_trim(0);
#endif
    if (report_) report_(problems);
}

std::string asset_problem_line(const AssetProblem& problem) {
    if (problem.missing) return "kwirlo: missing asset " + problem.path;
    return "kwirlo: cannot decode asset " + problem.path + ": " + problem.reason;
}

}  // namespace kw
