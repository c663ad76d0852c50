// SPDX-License-Identifier: MIT
// Every asset path the game's code names must exist and decode, so that a
// renamed or missing file fails here and not on a player's screen.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE_ROOT = KWIRLO_SOURCE_DATA_DIR;

// Collected from the code itself: every string literal that starts with
// "assets/" in src/ and app/.
std::set<std::string> asset_paths_in_code() {
    std::set<std::string> paths;
    const std::regex literal("\"(assets/[^\"%]+)\"");
    for (const char* folder : {"src", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(SOURCE_ROOT / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (auto it = std::sregex_iterator(s.begin(), s.end(), literal); it != std::sregex_iterator(); ++it)
                paths.insert((*it)[1].str());
        }
    }
    return paths;
}

bool starts_with_bytes(const fs::path& file, const std::string& magic) {
    std::ifstream in(file, std::ios::binary);
    std::string head(magic.size(), '\0');
    in.read(head.data(), std::streamsize(head.size()));
    return in && head == magic;
}

TEST(Assets, EveryPathTheCodeNamesExistsAndDecodes) {
    const std::set<std::string> paths = asset_paths_in_code();
    // The frame, the balls and the font at least are named by the code.
    ASSERT_TRUE(paths.count("assets/fonts/fusion_pixel.otf"));
    ASSERT_GE(paths.size(), 10u);
    ASSERT_EQ(TTF_Init(), 0);
    IMG_Init(IMG_INIT_PNG);
    for (const std::string& p : paths) {
        const fs::path file = SOURCE_ROOT / p;
        ASSERT_TRUE(fs::is_regular_file(file)) << p;
        const auto ext = file.extension();
        if (ext == ".png") {
            SDL_Surface* image = IMG_Load(file.string().c_str());
            ASSERT_NE(image, nullptr) << p << ": " << IMG_GetError();
            EXPECT_GT(image->w, 0) << p;
            SDL_FreeSurface(image);
        } else if (ext == ".otf" || ext == ".ttf") {
            TTF_Font* font = TTF_OpenFont(file.string().c_str(), 16);
            ASSERT_NE(font, nullptr) << p << ": " << TTF_GetError();
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, U'K')) << p;
            TTF_CloseFont(font);
        } else if (ext == ".ogg") {
            EXPECT_TRUE(starts_with_bytes(file, "OggS")) << p;
        } else if (ext == ".mp3") {
            EXPECT_TRUE(starts_with_bytes(file, "ID3") || starts_with_bytes(file, "\xff\xfb")) << p;
        } else {
            ADD_FAILURE() << "unexpected asset kind: " << p;
        }
    }
    TTF_Quit();
}

// The images the art generator promises beyond what the code names today
// (the power-up bar's icons come with their screens); each must decode.
TEST(Assets, EveryShippedImageDecodes) {
    int images = 0;
    for (const auto& entry : fs::directory_iterator(SOURCE_ROOT / "assets/ui")) {
        if (entry.path().extension() != ".png") continue;
        SDL_Surface* image = IMG_Load(entry.path().string().c_str());
        ASSERT_NE(image, nullptr) << entry.path() << ": " << IMG_GetError();
        SDL_FreeSurface(image);
        ++images;
    }
    EXPECT_GE(images, 40);
}

}  // namespace
