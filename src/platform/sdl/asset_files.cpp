#include "platform/sdl/asset_files.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>

namespace kw {

namespace {

namespace fs = std::filesystem;

std::string extension_of(const std::string& path) {
    const auto dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

// Sound decoders are SDL_mixer's, which opens them only with a device open.
// The silent driver gives it one without touching the machine's sound; the
// user's own SDL_AUDIODRIVER choice is back in force once this is gone.
class SilentMixer {
public:
    SilentMixer() {
        if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
            usable_ = true;  // the game's own mixer is already open
            return;
        }
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return;  // someone else's driver: leave it alone
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        owns_audio_ = true;
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        owns_mixer_ = Mix_OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr, 0) == 0;
        usable_ = owns_mixer_;
    }
    ~SilentMixer() {
        if (owns_mixer_) Mix_CloseAudio();
        if (owns_audio_) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        }
    }
    SilentMixer(const SilentMixer&) = delete;
    SilentMixer& operator=(const SilentMixer&) = delete;
    bool usable() const { return usable_; }

private:
    bool usable_ = false;
    bool owns_audio_ = false;
    bool owns_mixer_ = false;
};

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
    if (!fs::is_regular_file(file, ec)) return false;
    const std::uintmax_t size = fs::file_size(file, ec);
    return !ec && size > 0 && size <= MAX_ASSET_BYTES;
}

std::optional<std::vector<char>> read_asset_file(const std::string& file) {
    if (!is_asset_file(file)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!in || ec) return std::nullopt;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return std::nullopt;
    return bytes;
}

std::vector<AssetProblem> check_assets(const std::string& data_dir, const std::vector<std::string>& paths) {
    std::vector<AssetProblem> problems;
    std::optional<SilentMixer> mixer;
    for (const std::string& path : paths) {
        const std::string file = data_dir.empty() ? path : data_dir + "/" + path;
        if (!is_asset_file(file)) {
            problems.push_back({path, true, ""});
            continue;
        }
        const std::string ext = extension_of(path);
        std::string error;
        if (ext == ".png") {
            error = image_error(file);
        } else if (ext == ".otf" || ext == ".ttf") {
            error = font_error(file);
        } else if (ext == ".ogg" || ext == ".mp3") {
            if (!mixer) mixer.emplace();
            error = sound_error(file, *mixer);
        }
        if (!error.empty()) problems.push_back({path, false, error});
    }
    return problems;
}

std::string asset_problem_line(const AssetProblem& problem) {
    if (problem.missing) return "kwirlo: missing asset " + problem.path;
    return "kwirlo: cannot decode asset " + problem.path + ": " + problem.reason;
}

}  // namespace kw
