// Window sizing and the search for the game's data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"

TEST(WindowSize, ShrinksToTheDesktopKeepingPortraitShape) {
    const struct {
        SDL_Rect usable;
        int w, h;
    } cases[] = {
        {{0, 0, 1920, 1080}, 540, 960},    // roomy enough: full size
        {{0, 0, 2560, 1400}, 540, 960},
        {{0, 0, 1366, 728}, 382, 680},     // 728 - 48 of title bar
        {{0, 0, 1280, 1024}, 540, 960},    // 976 of room still takes 960
        {{0, 0, 300, 1000}, 299, 533},     // narrow: the width limits
    };
    for (const auto& c : cases) {
        const SDL_Point p = kw::fit_window_size(c.usable);
        EXPECT_EQ(p.x, c.w) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(p.y, c.h) << c.usable.w << "x" << c.usable.h;
        EXPECT_LE(p.x, c.usable.w);
        EXPECT_NEAR(double(p.x) / p.y, 9.0 / 16.0, 0.01);
    }
}

TEST(DataDir, FindsAFolderWithAssets) {
    namespace fs = std::filesystem;
    const std::string dir = kw::find_data_dir();
    EXPECT_TRUE(fs::is_directory(fs::path(dir) / "assets")) << dir;
    EXPECT_EQ(kw::asset_file("assets/ui/x.png"), dir + "/assets/ui/x.png");
    EXPECT_EQ(kw::asset_file("/abs/path.png"), "/abs/path.png");
}
